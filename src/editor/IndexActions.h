#pragma once

#include "editor/DefinitionLists.h"
#include "model/ClientState.h"

// The index window's buttons and the flags that say which kinds of
// definition are being edited, apart from the widgets.
namespace corvel {

class Client;

// The flag of a kind: ListingItems, ListingNpcs, ListingShops or ListingSpells.
bool& ListingFlag(ClientState& state, EditorKind kind);

// "Ok": the chosen number is the selected line plus 1 (0 when no line is
// selected); one request with it for every flag that is set, items, NPCs,
// shops, spells in that order. The flags stay set.
void ConfirmIndex(Client& client, int selectedLine);
// "Cancel": every flag is cleared; nothing is sent.
void CancelIndex(ClientState& state);

} // namespace corvel
