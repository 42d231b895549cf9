/*
 * Shows the program's message boxes through QMessageBox, parented to the active window and sharing
 * one title; questions offer Yes and No, with No as the default.
 */
#include "platform/DialogService.h"

#include <QApplication>
#include <QMessageBox>

namespace corvel {

namespace {
const QString kDialogTitle = QStringLiteral("Corvel");
}

void QtDialogService::Inform(const QString& text) {
    QMessageBox::information(QApplication::activeWindow(), kDialogTitle, text, QMessageBox::Ok);
}

bool QtDialogService::Ask(const QString& text) {
    return QMessageBox::question(QApplication::activeWindow(), kDialogTitle, text,
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

} // namespace corvel
