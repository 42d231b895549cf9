#pragma once

#include <QLabel>
#include <QLineEdit>

#include "shell/FrontEndArt.h"

namespace corvel {

// The three account windows (new account, delete account, login): a name and
// a password box, a connect and a cancel button.
class AccountWindow final : public FrontEndWindow {
    Q_OBJECT
public:
    enum class Kind { NewAccount, DeleteAccount, Login };
    explicit AccountWindow(Kind kind);

    Kind kind() const { return kind_; }
    QString name() const { return txtName->text(); }
    QString password() const { return txtPassword->text(); }

    QLineEdit* txtName;
    QLineEdit* txtPassword;
    PictureButton* picConnect;
    PictureButton* picCancel;

signals:
    void connectRequested();
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Kind kind_;
};

} // namespace corvel
