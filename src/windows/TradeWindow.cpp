/*
 * Shows a shop's offers in a single-selection list above Deal, Fix Items and Cancel buttons.
 * AddOffers fills the list after construction and decides whether Fix Items shows. Deal sends a
 * trade request for the selected line through the client. Fix Items runs a modal repair window
 * filled from the client's state. Until AddOffers adds lines, Deal sends nothing.
 */
#include "windows/TradeWindow.h"

#include "net/ItemSenders.h"
#include "platform/QtText.h"
#include "shell/Client.h"
#include "windows/FixItemWindow.h"
#include "windows/ListLines.h"
#include "windows/PanelWidgets.h"

namespace corvel {

TradeWindow::TradeWindow(Client& client, QWidget* parent)
    : GameDialog(parent, QStringLiteral("frmTrade"), QSize(540, 392), QStringLiteral("Trade")),
      client_(client) {
    AddHeading(QStringLiteral("Trade"));
    lstTrade = new QListWidget(this);
    lstTrade->setObjectName(QStringLiteral("lstTrade"));
    lstTrade->setAccessibleName(QStringLiteral("Trade"));
    lstTrade->setSelectionMode(QAbstractItemView::SingleSelection);
    lstTrade->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstTrade->setWordWrap(true);
    lstTrade->setGeometry(40, 78, 460, 216);

    picDeal = new PictureButton(QStringLiteral("picDeal"), QStringLiteral("Deal"), this);
    picFixItems = new PictureButton(QStringLiteral("picFixItems"), QStringLiteral("Fix Items"), this);
    picCancel = new PictureButton(QStringLiteral("picCancel"), QStringLiteral("Cancel"), this);
    picDeal->setGeometry(40, 314, 148, 44);
    picFixItems->setGeometry(196, 314, 148, 44);
    picCancel->setGeometry(352, 314, 148, 44);
    picFixItems->hide();
    connect(picDeal, &QAbstractButton::clicked, this, &TradeWindow::Deal);
    connect(picFixItems, &QAbstractButton::clicked, this, &TradeWindow::OpenRepair);
    connect(picCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    setTabOrder(lstTrade, picDeal);
    setTabOrder(picDeal, picFixItems);
    setTabOrder(picFixItems, picCancel);
    lstTrade->setFocus();
}

void TradeWindow::AddOffers(const std::vector<std::string>& lines, bool repairs) {
    picFixItems->setVisible(repairs);
    for (const std::string& line : lines) lstTrade->addItem(FromWire(line));
    // Row 0 is selected after each call, even when earlier lines were already listed.
    if (lstTrade->count() > 0) lstTrade->setCurrentRow(0);
}

void TradeWindow::Deal() {
    const int line = SelectedPosition(*lstTrade);
    // An empty list, or a position of zero or less, sends nothing; the window stays open either
    // way.
    if (lstTrade->count() > 0 && line > 0) SendTradeRequest(client_, line);
}

void TradeWindow::OpenRepair() {
    // A local, so the repair window exists only while RunModal runs.
    FixItemWindow repair(client_, this);
    repair.SetSlots(RepairLines(client_.state()));
    repair.RunModal();
}

} // namespace corvel
