#pragma once

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <array>

#include "model/Codes.h"
#include "shell/FrontEndArt.h"

namespace corvel {

// The new-character window: name, class with its values, and sex.
class NewCharWindow final : public FrontEndWindow {
    Q_OBJECT
public:
    NewCharWindow();

    // Fills the class list and selects its first entry.
    void setClasses(const QStringList& names);
    // The seven value labels, HP, MP, SP, STR, DEF, SPEED, MAGI.
    void showClassValues(const std::array<QString, 7>& texts);

    QString name() const { return txtName->text(); }
    Sex sex() const { return optMale->isChecked() ? Sex::Male : Sex::Female; }
    // The selected class's index in Classes; the first when none is selected.
    int classIndex() const { return cmbClass->currentIndex() < 0 ? 0 : cmbClass->currentIndex(); }

    QLineEdit* txtName;
    QComboBox* cmbClass;
    QRadioButton* optMale;
    QRadioButton* optFemale;
    std::array<QLabel*, 7> valueLabels; // lblHP .. lblMAGI
    PictureButton* picAddChar;
    PictureButton* picCancel;

signals:
    void classSelected(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvel
