#pragma once

#include <QComboBox>

#include "shell/FrontEndArt.h"
#include "windows/GameDialog.h"

namespace corvel {

class Client;

// The training window "frmTraining": one statistic point spent per click of
// Train, on the statistic chosen; it stays open for the next.
class TrainingWindow final : public GameDialog {
    Q_OBJECT
public:
    TrainingWindow(Client& client, QWidget* parent);

    QComboBox* cmbStat;
    PictureButton* picTrain;
    PictureButton* picCancel;
    QWidget* picTraining;

private:
    Client& client_;
};

} // namespace corvel
