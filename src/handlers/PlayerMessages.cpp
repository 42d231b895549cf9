/*
 * Handles the own player's inventory, equipment, vitals and stats, and any player's data,
 * position, facing and attack, storing the results in the client's ClientState. A handler that
 * reads fields reads all of them first and writes only when every one came back, so a bad message
 * leaves the state as it was. Handlers for the own record go through ClientState::Own and drop the
 * message while it is null. Steps and turns go to ApplyStep and ApplyTurn, and vitals also refresh
 * the game window's percentage text.
 */
#include <cmath>
#include <optional>

#include "game/GameWindow.h"
#include "game/Walking.h"
#include "handlers/FieldReading.h"
#include "handlers/MessageGroups.h"
#include "shell/Client.h"

// Player state messages. A message naming a slot, coordinate or direction
// outside its range, holding a value too wide for its field, or lacking a
// field is ignored whole: nothing of it is stored.
namespace corvel {

namespace {

using F = const MessageFields&;

using fields::Column;
using fields::Row;
using fields::Value;

// Limited to the player table's index range, so the later Players[*slot] lookup stays inside the
// table.
std::optional<long> Slot(F f, std::size_t i) {
    return fields::InRange<long>(f, i, PlayerTable::first(), PlayerTable::last());
}
std::optional<std::uint8_t> Dir(F f, std::size_t i) {
    return fields::Direction(f, i);
}
// Accepts any pace up to Running, unlike NPC moves, which stop at Walking.
std::optional<std::uint8_t> Moving(F f, std::size_t i) {
    return fields::Moving(f, i);
}

// ⌊current / maximum × 100⌋ and "%", the division in floating point.
QString VitalPercent(std::int32_t current, std::int32_t maximum) {
    // E.g. current 37 and maximum 120: 37 / 120 × 100 = 30.83, floored to 30, giving "30%".
    const double share = static_cast<double>(current) / static_cast<double>(maximum) * 100.0;
    return QString::number(static_cast<long long>(std::floor(share))) + QLatin1Char('%');
}

void OnInGame(Client& client) {
    ClientState& s = client.state();
    // The game runs once per program; a repeated announcement changes nothing.
    if (s.GameActive) return;
    s.GameActive = true;
    client.EnterGameWindow();
    client.gameWindow().StartGameLoop();
}

void OnPlayerInv(Client& client, F f) {
    PlayerRecord* own = client.state().Own();
    if (!own) return;
    // Filled locally and copied in only after all LIMIT_INVENTORY slots have been read, so a
    // truncated message leaves the old inventory intact.
    Table<InventorySlot, 1, LIMIT_INVENTORY> inv;
    for (long slot = 1; slot <= LIMIT_INVENTORY; ++slot) {
        // Each slot takes three fields starting at 3·slot − 2: slot 1 uses fields 1–3 and slot 2
        // uses fields 4–6.
        const std::size_t k = static_cast<std::size_t>(3 * slot);
        auto num = Value<std::uint8_t>(f, k - 2);
        auto value = Value<std::int32_t>(f, k - 1);
        auto dur = Value<std::int16_t>(f, k);
        if (!num || !value || !dur) return;
        inv[slot] = InventorySlot{*num, *value, *dur};
    }
    own->Inv = inv;
    client.gameWindow().InventoryChanged();
}

void OnPlayerInvUpdate(Client& client, F f) {
    PlayerRecord* own = client.state().Own();
    auto slot = fields::InRange<long>(f, 1, 1, LIMIT_INVENTORY);
    auto num = Value<std::uint8_t>(f, 2);
    auto value = Value<std::int32_t>(f, 3);
    auto dur = Value<std::int16_t>(f, 4);
    // Because the own record is checked together with the fields, a message that arrives before
    // the own slot is known is dropped whole.
    if (!own || !slot || !num || !value || !dur) return;
    own->Inv[*slot] = InventorySlot{*num, *value, *dur};
    client.gameWindow().InventoryChanged();
}

void OnPlayerWornEq(Client& client, F f) {
    PlayerRecord* own = client.state().Own();
    if (!own) return;
    // The staging array counts from 0 while WornEquipment counts from 1; k − 1 maps one to the
    // other.
    std::uint8_t worn[WORN_SLOTS];
    for (int k = 1; k <= WORN_SLOTS; ++k) {
        auto v = Value<std::uint8_t>(f, static_cast<std::size_t>(k));
        if (!v) return;
        worn[k - 1] = *v;
    }
    for (int k = 1; k <= WORN_SLOTS; ++k) own->WornEquipment[k] = worn[k - 1];
    client.gameWindow().InventoryChanged();
}

void OnVital(Client& client, F f, Vital vital) {
    PlayerRecord* own = client.state().Own();
    auto maximum = Value<std::int32_t>(f, 1);
    auto current = Value<std::int32_t>(f, 2);
    if (!own || !maximum || !current) return;
    const long slot = client.state().OwnSlot;
    std::int32_t stored = 0;
    // The maximum is written before the Store call, because the Store call clamps the new value to
    // it. E.g. maximum 50 and current 70 store HP 50, and the text reads 100%.
    switch (vital) {
    case Vital::HP:
        own->MaxHP = *maximum;
        client.state().StoreHP(slot, *current);
        stored = own->HP;
        break;
    case Vital::MP:
        own->MaxMP = *maximum;
        client.state().StoreMP(slot, *current);
        stored = own->MP;
        break;
    case Vital::SP:
        own->MaxSP = *maximum;
        client.state().StoreSP(slot, *current);
        stored = own->SP;
        break;
    }
    // A maximum of 0 or less shows no percentage, so the text keeps its previous value.
    if (*maximum > 0) client.gameWindow().SetVitalText(vital, VitalPercent(stored, *maximum));
}

void OnPlayerStats(Client& client, F f) {
    PlayerRecord* own = client.state().Own();
    auto str = Value<std::uint8_t>(f, 1);
    auto def = Value<std::uint8_t>(f, 2);
    auto speed = Value<std::uint8_t>(f, 3);
    auto magi = Value<std::uint8_t>(f, 4);
    if (!own || !str || !def || !speed || !magi) return;
    own->STR = *str;
    own->DEF = *def;
    own->SPEED = *speed;
    own->MAGI = *magi;
}

void OnPlayerData(Client& client, F f) {
    ClientState& s = client.state();
    auto slot = Slot(f, 1);
    auto sprite = Value<std::int16_t>(f, 3);
    // Map 0 is accepted here. It is the value OnCheckForMap gives every other player when a new
    // map begins.
    auto map = fields::InRange<std::int16_t>(f, 4, 0, LIMIT_MAPS);
    auto x = Column(f, 5);
    auto y = Row(f, 6);
    auto dir = Dir(f, 7);
    auto access = Value<std::uint8_t>(f, 8);
    auto flagged = Value<std::uint8_t>(f, 9);
    // Field 2 is the name, a string, so only its presence is checked before it is copied.
    if (!slot || !fields::Present(f, 2) || !sprite || !map || !x || !y || !dir || !access || !flagged) return;
    PlayerRecord& p = s.Players[*slot];
    p.Name.set(f[2]);
    p.Sprite = *sprite;
    p.Map = *map;
    p.X = *x;
    p.Y = *y;
    p.Dir = *dir;
    p.Access = *access;
    p.Flagged = *flagged;
    // The position is set outright, so any walk in progress and its drawing offsets are cancelled.
    p.Moving = 0;
    p.XOffset = 0;
    p.YOffset = 0;
    // A held arrow key must not carry the own character on from where the server put it.
    if (*slot == s.OwnSlot) {
        s.KeyUpHeld = false;
        s.KeyDownHeld = false;
        s.KeyLeftHeld = false;
        s.KeyRightHeld = false;
    }
}

void OnPlayerMove(Client& client, F f) {
    auto slot = Slot(f, 1);
    auto x = Column(f, 2);
    auto y = Row(f, 3);
    auto dir = Dir(f, 4);
    auto moving = Moving(f, 5);
    if (!slot || !x || !y || !dir || !moving) return;
    ApplyStep(client.state().Players[*slot], *x, *y, *dir, *moving);
}

void OnPlayerDir(Client& client, F f) {
    auto slot = Slot(f, 1);
    auto dir = Dir(f, 2);
    if (!slot || !dir) return;
    ApplyTurn(client.state().Players[*slot], *dir);
}

void OnPlayerXY(Client& client, F f) {
    PlayerRecord* own = client.state().Own();
    auto x = Column(f, 1);
    auto y = Row(f, 2);
    if (!own || !x || !y) return;
    own->X = *x;
    own->Y = *y;
    // This matches the reset in OnPlayerData, but it touches only the own record and leaves the
    // held-key flags alone.
    own->Moving = 0;
    own->XOffset = 0;
    own->YOffset = 0;
}

void OnAttack(Client& client, F f) {
    auto slot = Slot(f, 1);
    if (!slot) return;
    PlayerRecord& p = client.state().Players[*slot];
    p.AttackPose = 1;
    // The attack pose is stamped with the client clock so drawing can time it.
    p.AttackTick = client.clock().NowMs();
}

} // namespace

void RegisterPlayerMessages(Client& client) {
    Dispatcher& d = client.dispatcher();
    Client* c = &client;
    // Each lambda keeps the client by pointer, so the client must outlive these registrations.
    // "ingame" ignores its fields.
    d.on("ingame", [c](F) { OnInGame(*c); });
    d.on("playerinv", [c](F f) { OnPlayerInv(*c, f); });
    d.on("playerinvupdate", [c](F f) { OnPlayerInvUpdate(*c, f); });
    d.on("playerworneq", [c](F f) { OnPlayerWornEq(*c, f); });
    // The three vital messages share one handler and differ only in which maximum and current
    // fields it writes.
    d.on("playerhp", [c](F f) { OnVital(*c, f, Vital::HP); });
    d.on("playermp", [c](F f) { OnVital(*c, f, Vital::MP); });
    d.on("playersp", [c](F f) { OnVital(*c, f, Vital::SP); });
    d.on("playerstats", [c](F f) { OnPlayerStats(*c, f); });
    d.on("playerdata", [c](F f) { OnPlayerData(*c, f); });
    d.on("playermove", [c](F f) { OnPlayerMove(*c, f); });
    d.on("playerdir", [c](F f) { OnPlayerDir(*c, f); });
    d.on("playerxy", [c](F f) { OnPlayerXY(*c, f); });
    d.on("attack", [c](F f) { OnAttack(*c, f); });
}

} // namespace corvel
