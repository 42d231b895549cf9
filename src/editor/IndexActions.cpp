/*
 * Implements the index window's Ok and Cancel apart from its widgets. A kind maps to its listing
 * flag in ClientState. Ok turns a list row into ChosenNumber and sends one edit request for each
 * set flag, and Cancel clears every flag.
 */
#include "editor/IndexActions.h"

#include "net/EditorSenders.h"
#include "shell/Client.h"

namespace corvel {

bool& ListingFlag(ClientState& state, EditorKind kind) {
    switch (kind) {
    case EditorKind::Npc:
        return state.ListingNpcs;
    case EditorKind::Shop:
        return state.ListingShops;
    case EditorKind::Spell:
        return state.ListingSpells;
    case EditorKind::Item:
        break;
    }
    // Item, and any value the switch does not name, resolves to ListingItems.
    return state.ListingItems;
}

void ConfirmIndex(Client& client, int selectedLine) {
    ClientState& s = client.state();
    // Row 0 becomes definition 1 and row 4 becomes 5. No selection (-1) becomes 0.
    s.ChosenNumber = selectedLine < 0 ? 0 : selectedLine + 1;
    const long n = s.ChosenNumber;
    // Sending yields, and a handler may change the flags meanwhile: read them first.
    const bool items = s.ListingItems, npcs = s.ListingNpcs, shops = s.ListingShops, spells = s.ListingSpells;
    if (items) SendEditItem(client, n);
    if (npcs) SendEditNpc(client, n);
    if (shops) SendEditShop(client, n);
    if (spells) SendEditSpell(client, n);
}

void CancelIndex(ClientState& state) {
    state.ListingItems = state.ListingNpcs = state.ListingShops = state.ListingSpells = false;
}

} // namespace corvel
