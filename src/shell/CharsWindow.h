#pragma once

#include <QListWidget>
#include <QStringList>

#include "shell/FrontEndArt.h"

namespace corvel {

// The character list: the account's three slots and what to do with the selected one.
class CharsWindow final : public FrontEndWindow {
    Q_OBJECT
public:
    CharsWindow();

    // Puts the rows in, selecting the first.
    void setRows(const QStringList& rows);
    // The character slot of the selected row (row + 1); the first when none is selected.
    int selectedSlot() const;

    QListWidget* lstChars;
    PictureButton* picUseChar;
    PictureButton* picNewChar;
    PictureButton* picDelChar;
    PictureButton* picCancel;
};

} // namespace corvel
