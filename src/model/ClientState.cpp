/*
 * Implements ClientState's start-up reset and its per-slot helpers. Each helper looks the slot up
 * with find and does nothing when the index is outside the player table.
 */
#include "model/ClientState.h"

namespace corvel {

ClientState::ClientState() {
    ResetForStart();
}

void ClientState::ResetForStart() {
    GameActive = false;
    // AwaitingMap stays true until the first mapdone makes a map current.
    AwaitingMap = true;
    MapEditing = false;
    ListingItems = false;
    ListingNpcs = false;
    ListingShops = false;
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i) ResetPlayerSlot(i);
    CloseAllDoors();
}

void ClientState::ResetPlayerSlot(long index) {
    if (PlayerRecord* p = Players.find(index)) *p = PlayerRecord{};
}

std::string ClientState::TrimmedPlayerName(long index) const {
    const PlayerRecord* p = Players.find(index);
    return p ? p->Name.trimmed() : std::string();
}

bool ClientState::SlotInUse(long index) const {
    const PlayerRecord* p = Players.find(index);
    // A slot counts as used by its name alone.
    return p && !p->Name.blank();
}

void ClientState::StorePlayerName(long index, std::string_view text) {
    if (PlayerRecord* p = Players.find(index)) p->Name.set(text);
}

namespace {
void StoreClamped(std::int32_t& field, std::int32_t value, std::int32_t maximum) {
    // Only the upper bound applies: value 120 with maximum 100 stores 100, and a value of 80 is
    // stored as it is.
    field = value > maximum ? maximum : value;
}
} // namespace

void ClientState::StoreHP(long index, std::int32_t value) {
    if (PlayerRecord* p = Players.find(index)) StoreClamped(p->HP, value, p->MaxHP);
}
void ClientState::StoreMP(long index, std::int32_t value) {
    if (PlayerRecord* p = Players.find(index)) StoreClamped(p->MP, value, p->MaxMP);
}
void ClientState::StoreSP(long index, std::int32_t value) {
    if (PlayerRecord* p = Players.find(index)) StoreClamped(p->SP, value, p->MaxSP);
}

} // namespace corvel
