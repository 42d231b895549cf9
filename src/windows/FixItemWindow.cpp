/*
 * A dialog that lists the lines given by SetSlots in a combo box. Fix sends a fix request for the
 * chosen line as a slot numbered from 1, and Cancel rejects the dialog.
 */
#include "windows/FixItemWindow.h"

#include <QLabel>

#include "net/ItemSenders.h"
#include "platform/QtText.h"
#include "shell/Client.h"

namespace corvel {

FixItemWindow::FixItemWindow(Client& client, QWidget* parent)
    : GameDialog(parent, QStringLiteral("frmFixItem"), QSize(460, 280), QStringLiteral("Fix Item")),
      client_(client) {
    AddHeading(QStringLiteral("Fix Item"));
    auto* prompt = new QLabel(QStringLiteral("Please select the item you wish to fix."), this);
    prompt->setGeometry(40, 80, 380, 28);
    auto* itemCaption = new QLabel(QStringLiteral("Item"), this);
    itemCaption->setGeometry(40, 128, 60, 34);

    cmbItem = new QComboBox(this);
    cmbItem->setObjectName(QStringLiteral("cmbItem"));
    cmbItem->setAccessibleName(QStringLiteral("Item"));
    cmbItem->setMaxVisibleItems(12);
    cmbItem->setGeometry(104, 128, 316, 36);
    itemCaption->setBuddy(cmbItem);

    chkFix = new PictureButton(QStringLiteral("chkFix"), QStringLiteral("Fix"), this);
    chkFix->setGeometry(104, 196, 152, 44);
    picCancel = new PictureButton(QStringLiteral("picCancel"), QStringLiteral("Cancel"), this);
    picCancel->setGeometry(268, 196, 152, 44);
    connect(chkFix, &QAbstractButton::clicked, this,
            [this] { SendFixItem(client_, std::max(0, cmbItem->currentIndex()) + 1); });
    connect(picCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    setTabOrder(cmbItem, chkFix);
    setTabOrder(chkFix, picCancel);
    cmbItem->setFocus();
}

void FixItemWindow::SetSlots(const std::vector<std::string>& lines) {
    // The list is rebuilt whole, so the order of the lines must match slot order for the slot
    // number that Fix sends.
    cmbItem->clear();
    for (const std::string& line : lines) cmbItem->addItem(FromWire(line));
    cmbItem->setCurrentIndex(0);
}

} // namespace corvel
