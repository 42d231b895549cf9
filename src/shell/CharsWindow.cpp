/*
 * Builds the character list window: a dusk scene, a ribbon heading, a single-selection list of
 * slots and four picture buttons. The owner fills the list with setRows, reads the choice with
 * selectedSlot and wires the buttons. A close request from the window clicks Cancel, so closing
 * and cancelling take the same path.
 */
#include "shell/CharsWindow.h"

namespace corvel {

CharsWindow::CharsWindow()
    : FrontEndWindow(QStringLiteral("frmChars"), QSize(520, 440), QStringLiteral("Character list")) {
    auto* scene = new ArtPicture(QStringLiteral("Picture1"), ArtPicture::Kind::DuskScene,
                                 QStringLiteral("A keep under the moon at dusk"), this);
    scene->setGeometry(28, 28, 464, 86);
    auto* heading = new ArtPicture(QStringLiteral("picNewAccount"), ArtPicture::Kind::Ribbon,
                                   QStringLiteral("Characters"), this);
    heading->setGeometry(90, 88, 340, 52);

    lstChars = new QListWidget(this);
    lstChars->setObjectName(QStringLiteral("lstChars"));
    lstChars->setAccessibleName(QStringLiteral("Character slots"));
    lstChars->setSelectionMode(QAbstractItemView::SingleSelection);
    // No scroll bars are shown. The 116-pixel list is sized for the few slot rows it is given.
    lstChars->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstChars->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstChars->setGeometry(60, 154, 400, 116);

    auto button = [this](const char* name, const char* caption, QRect geometry) {
        auto* b = new PictureButton(QLatin1String(name), QLatin1String(caption), this);
        b->setGeometry(geometry);
        return b;
    };
    picUseChar = button("picUseChar", "Use Character", QRect(60, 292, 192, 42));
    picNewChar = button("picNewChar", "New Character", QRect(268, 292, 192, 42));
    picDelChar = button("picDelChar", "Delete Character", QRect(60, 342, 192, 42));
    picCancel = button("picCancel", "Cancel", QRect(268, 342, 192, 42));

    setTabOrder(lstChars, picUseChar);
    setTabOrder(picUseChar, picNewChar);
    setTabOrder(picNewChar, picDelChar);
    setTabOrder(picDelChar, picCancel);
    lstChars->setFocus();
    // Closing the window is routed through Cancel's click, so any handler connected to that button
    // runs for both.
    connect(this, &FrontEndWindow::closeRequested, picCancel, &QAbstractButton::click);
}

void CharsWindow::setRows(const QStringList& rows) {
    lstChars->clear();
    lstChars->addItems(rows);
    // When rows is empty, there is no row 0 to select. currentRow then stays -1, and selectedSlot
    // falls back to slot 1.
    lstChars->setCurrentRow(0);
}

int CharsWindow::selectedSlot() const {
    const int row = lstChars->currentRow();
    // For example, row 2 gives slot 3, and no selection (row -1) gives slot 1.
    return (row < 0 ? 0 : row) + 1;
}

} // namespace corvel
