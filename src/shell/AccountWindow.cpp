/*
 * Builds one of three fixed-size account windows (new account, delete account or login) from a
 * single constructor. LookOf picks the object name, heading picture, heading and help text for the
 * kind. The window holds a name box and a password box, both capped at NAME_LENGTH, plus connect
 * and cancel picture buttons. Button clicks and the base window's close request become the
 * connectRequested and cancelRequested signals, and the owner acts on them. For the new-account
 * and login kinds, Enter in the password box also raises connectRequested through the event
 * filter.
 */
#include "shell/AccountWindow.h"

#include <QKeyEvent>

#include "model/Limits.h"
#include "shell/MenuFlowChecks.h"

namespace corvel {

namespace {
// The texts that differ between the three kinds. Every field points at a string literal, so a Look
// can be returned and copied by value.
struct Look {
    const char* objectName;
    const char* pictureName;
    const char* heading;
    const char* help;
};

// Login breaks out of the switch and uses the return after it. That look reuses the picture name
// picNewAccount from the new-account look.
Look LookOf(AccountWindow::Kind kind) {
    switch (kind) {
    case AccountWindow::Kind::NewAccount:
        return {"frmNewAccount", "picNewAccount", "New Account",
                "Enter a account name and password.  You can name yourself whatever you want, we have no "
                "restrictions on names."};
    case AccountWindow::Kind::DeleteAccount:
        return {"frmDeleteAccount", "picDeleteAccount", "Delete Account",
                "Enter a account name and password of the account you wish to delete."};
    case AccountWindow::Kind::Login:
        break;
    }
    return {"frmLogin", "picNewAccount", "Login", "Enter a account name and password.  "};
}

// Makes a bold 16-pixel caption, right-aligned so it ends next to its box. The constructor then
// makes the caption the buddy of the box it names.
QLabel* CaptionLabel(QWidget* parent, const char* objectName, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    label->setFont(ArtTextFont(16, true));
    label->setGeometry(geometry);
    label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    return label;
}
} // namespace

// LookOf is called once for each base-class argument and again in the body, because the base is
// built before any local can hold the result. Each call returns the same literals.
AccountWindow::AccountWindow(Kind kind)
    : FrontEndWindow(QLatin1String(LookOf(kind).objectName), QSize(480, 390),
                     QLatin1String(LookOf(kind).heading)),
      kind_(kind) {
    const Look look = LookOf(kind);
    auto* heading = new ArtPicture(QLatin1String(look.pictureName), ArtPicture::Kind::Ribbon,
                                   QLatin1String(look.heading), this);
    heading->setGeometry(60, 30, 360, 56);

    auto* help = new QLabel(QLatin1String(look.help), this);
    help->setObjectName(QStringLiteral("lblHelp"));
    help->setWordWrap(true);
    help->setAlignment(Qt::AlignCenter);
    help->setFont(ArtTextFont(14));
    help->setGeometry(44, 96, 392, 64);

    auto* nameCaption = CaptionLabel(this, "lblNameCaption", QStringLiteral("Name"), QRect(40, 176, 110, 32));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    // The password box uses the same NAME_LENGTH limit as the name box.
    txtName->setMaxLength(NAME_LENGTH);
    txtName->setAccessibleName(QStringLiteral("Name"));
    txtName->setGeometry(162, 176, 250, 34);
    nameCaption->setBuddy(txtName);

    auto* passwordCaption =
        CaptionLabel(this, "lblPasswordCaption", QStringLiteral("Password"), QRect(40, 222, 110, 32));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setMaxLength(NAME_LENGTH);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    txtPassword->setGeometry(162, 222, 250, 34);
    passwordCaption->setBuddy(txtPassword);
    // The rule label exists only in the new-account window. It sits at y 257, directly under the
    // password box, which spans y 222 to 256.
    if (kind_ == Kind::NewAccount) {
        // The rule is told before sending, under the box it is about.
        auto* rule = new QLabel(kPasswordRuleText, this);
        rule->setObjectName(QStringLiteral("lblPasswordRule"));
        rule->setAccessibleName(kPasswordRuleText);
        rule->setGeometry(162, 257, 250, 24);
    }

    picConnect = new PictureButton(QStringLiteral("picConnect"), QStringLiteral("Connect"), this);
    picConnect->setGeometry(60, 292, 170, 44);
    picCancel = new PictureButton(QStringLiteral("picCancel"), QStringLiteral("Cancel"), this);
    picCancel->setGeometry(250, 292, 170, 44);

    // Tab goes from name to password to Connect to Cancel, matching the visual top-to-bottom,
    // left-to-right order.
    setTabOrder(txtName, txtPassword);
    setTabOrder(txtPassword, picConnect);
    setTabOrder(picConnect, picCancel);
    txtName->setFocus();

    connect(picConnect, &QAbstractButton::clicked, this, &AccountWindow::connectRequested);
    connect(picCancel, &QAbstractButton::clicked, this, &AccountWindow::cancelRequested);
    // A close request from the base window is treated exactly like pressing Cancel.
    connect(this, &FrontEndWindow::closeRequested, this, &AccountWindow::cancelRequested);
    // The delete-account window leaves Enter alone.
    if (kind_ != Kind::DeleteAccount) txtPassword->installEventFilter(this);
}

// Only key presses on the password box are looked at. Both the main Return key and the keypad
// Enter raise connectRequested.
bool AccountWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Acted on, and still passed on to the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) emit connectRequested();
    }
    return FrontEndWindow::eventFilter(watched, event);
}

} // namespace corvel
