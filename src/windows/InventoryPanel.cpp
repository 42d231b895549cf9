/*
 * Lays out the inventory and spell panels inside the panel widgets they are given, with every
 * position derived from the frame's own size: a list under the title, then rows of links along the
 * bottom. Each constructor sets the links' geometry before matching their captions, because the
 * caption size depends on each link's width, then sets the tab order from the list through the
 * links.
 */
#include "windows/InventoryPanel.h"

namespace corvel {

namespace {
constexpr int kSide = 4;
constexpr int kLinkHeight = 22;
} // namespace

InventoryPanel::InventoryPanel(QWidget* panel) : PanelFrame(QStringLiteral("Inventory"), panel) {
    const int w = width() - 2 * kSide;
    const int half = w / 2;
    // Top of the two link rows: two rows of 22 plus a 2-pixel gap, above the bottom margin; a
    // 300-high frame gives 300 - 4 - 44 - 2 = 250.
    const int links = height() - kSide - 2 * kLinkHeight - 2;
    lstInv = AddList(QStringLiteral("lstInv"), QStringLiteral("Inventory"));
    // The list runs from just under the title to 6 pixels above the links.
    lstInv->setGeometry(kSide, TITLE_HEIGHT + 2, w, links - TITLE_HEIGHT - 6);
    lblUseItem = new PanelLink(QStringLiteral("lblUseItem"), QStringLiteral("Use Item"), this);
    lblUseItem->setGeometry(kSide, links, half - 1, kLinkHeight);
    lblDropItem = new PanelLink(QStringLiteral("lblDropItem"), QStringLiteral("Drop Item"), this);
    // The right link takes what the left leaves: with w = 201, half is 100, so the left link is 99
    // wide and the right one starts at 4 + 101 and is 100 wide.
    lblDropItem->setGeometry(kSide + half + 1, links, w - half - 1, kLinkHeight);
    lblCancel = new PanelLink(QStringLiteral("lblCancel"), QStringLiteral("Cancel"), this);
    lblCancel->setGeometry(kSide, links + kLinkHeight + 2, w, kLinkHeight);
    PanelLink::MatchCaptions({lblUseItem, lblDropItem, lblCancel});
    setTabOrder(lstInv, lblUseItem);
    setTabOrder(lblUseItem, lblDropItem);
    setTabOrder(lblDropItem, lblCancel);
}

SpellPanel::SpellPanel(QWidget* panel) : PanelFrame(QStringLiteral("Spells"), panel) {
    const int w = width() - 2 * kSide;
    const int half = w / 2;
    // One row of links only, so it sits right above the bottom margin.
    const int links = height() - kSide - kLinkHeight;
    lstSpells = AddList(QStringLiteral("lstSpells"), QStringLiteral("Spells"));
    lstSpells->setGeometry(kSide, TITLE_HEIGHT + 2, w, links - TITLE_HEIGHT - 6);
    lblCast = new PanelLink(QStringLiteral("lblCast"), QStringLiteral("Cast"), this);
    lblCast->setGeometry(kSide, links, half - 1, kLinkHeight);
    lblSpellsCancel = new PanelLink(QStringLiteral("lblSpellsCancel"), QStringLiteral("Cancel"), this);
    lblSpellsCancel->setGeometry(kSide + half + 1, links, w - half - 1, kLinkHeight);
    PanelLink::MatchCaptions({lblCast, lblSpellsCancel});
    setTabOrder(lstSpells, lblCast);
    setTabOrder(lblCast, lblSpellsCancel);
}

} // namespace corvel
