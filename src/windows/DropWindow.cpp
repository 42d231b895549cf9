/*
 * A dialog for choosing how much to drop from one inventory slot. Eight step buttons move a
 * DropAmount, which each refresh clamps against the slot's current Value and shows as
 * amount/total; Ok sends the drop for the slot fixed at construction and closes. The item name is
 * read once, while the total is read again at every step and at Ok.
 */
#include "windows/DropWindow.h"

#include "net/ItemSenders.h"
#include "platform/QtText.h"
#include "shell/Client.h"

namespace corvel {

namespace {
struct StepButton {
    const char* name;
    const char* caption;
    long by;
};
// Order matters: the constructor places entry i in column i % 4 and row i / 4, so the plus steps
// form the top row and the minus steps the bottom one.
constexpr StepButton kSteps[] = {
    {"cmdPlus1", "+1", 1},          {"cmdPlus10", "+10", 10},         {"cmdPlus100", "+100", 100},
    {"cmdPlus1000", "+1000", 1000}, {"cmdMinus1", "-1", -1},          {"cmdMinus10", "-10", -10},
    {"cmdMinus100", "-100", -100},  {"cmdMinus1000", "-1000", -1000},
};
} // namespace

DropWindow::DropWindow(Client& client, int slot, QWidget* parent)
    : GameDialog(parent, QStringLiteral("frmDrop"), QSize(440, 330), QStringLiteral("Drop Item")),
      client_(client), slot_(slot) {
    AddHeading(QStringLiteral("Drop Item"));

    auto label = [this](const QString& text, QRect geometry, const QString& name = {}) {
        auto* l = new QLabel(text, this);
        if (!name.isEmpty()) l->setObjectName(name);
        l->setGeometry(geometry);
        return l;
    };
    auto* itemCaption = label(QStringLiteral("Item"), QRect(40, 78, 90, 26));
    const PlayerRecord* own = client.state().Own();
    const InventorySlot* inv = own ? own->Inv.find(slot) : nullptr;
    // The lookup matches DropChoice's; an empty or unknown slot shows a blank name.
    const ItemRecord* item = inv && inv->Num >= 1 ? client.state().Items.find(inv->Num) : nullptr;
    lblName = label(item ? FromWire(item->Name.trimmed()) : QString(), QRect(130, 78, 250, 26),
                    QStringLiteral("lblName"));
    auto* amountCaption = label(QStringLiteral("Ammount"), QRect(40, 108, 90, 26));
    lblAmmount = label(QStringLiteral("1"), QRect(130, 108, 250, 26), QStringLiteral("lblAmmount"));
    itemCaption->setBuddy(lblName);
    amountCaption->setBuddy(lblAmmount);
    QFont bold = lblName->font();
    bold.setBold(true);
    lblName->setFont(bold);
    lblAmmount->setFont(bold);

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const StepButton& s = kSteps[i];
        auto* b = new PictureButton(QLatin1String(s.name), QLatin1String(s.caption), this);
        // For example, entry 5 (-10) lands at x 124, y 192.
        b->setGeometry(26 + static_cast<int>(i % 4) * 98, 146 + static_cast<int>(i / 4) * 46, 94, 42);
        connect(b, &QAbstractButton::clicked, this, [this, by = s.by] { Step(by); });
        steps[i] = b;
    }
    cmdOk = new PictureButton(QStringLiteral("cmdOk"), QStringLiteral("Ok"), this);
    cmdOk->setGeometry(68, 254, 148, 44);
    cmdCancel = new PictureButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), this);
    cmdCancel->setGeometry(224, 254, 148, 44);
    connect(cmdOk, &QAbstractButton::clicked, this, &DropWindow::Drop);
    connect(cmdCancel, &QAbstractButton::clicked, this, &QDialog::reject);

    QWidget* previous = steps[0];
    for (std::size_t i = 1; i < steps.size(); ++i) {
        setTabOrder(previous, steps[i]);
        previous = steps[i];
    }
    setTabOrder(previous, cmdOk);
    setTabOrder(cmdOk, cmdCancel);
    steps[0]->setFocus();
    // The first refresh turns the initial "1" into amount/total, such as "1/250".
    RefreshDropAmount();
}

std::int32_t DropWindow::Total() const {
    const PlayerRecord* own = client_.state().Own();
    const InventorySlot* inv = own ? own->Inv.find(slot_) : nullptr;
    // A slot that is no longer found counts as holding 0, which the clamp turns into an amount of
    // 1.
    return inv ? inv->Value : 0;
}

void DropWindow::RefreshDropAmount() {
    const std::int32_t total = Total();
    amount_.Clamp(total);
    lblAmmount->setText(FromWire(DropAmount::Text(amount_.value(), total)));
}

void DropWindow::Step(long by) {
    amount_.Add(by, Total());
    RefreshDropAmount();
}

void DropWindow::Drop() {
    // Refreshing first means the amount sent is no larger than what the slot holds when Ok is
    // pressed, and still at least 1.
    RefreshDropAmount();
    SendMapDropItem(client_, slot_, amount_.value());
    accept();
}

} // namespace corvel
