/*
 * Turns the own character's non-walking inputs into server requests, each gated locally: pick-up
 * and attack by time since the last tick stored on the own record, search by map bounds.
 */
#include "game/GameActions.h"

#include "game/GameWindow.h"
#include "model/FixedText.h"
#include "net/GameSenders.h"
#include "net/ItemSenders.h"
#include "shell/Client.h"

namespace corvel {

void TryPickUp(Client& client) {
    ClientState& s = client.state();
    PlayerRecord* own = s.Own();
    if (!own) return;
    const std::int64_t now = client.clock().NowMs();
    // Strictly after: a pick-up exactly 250 ms after the last one is refused.
    if (now > own->PickUpTick + PICKUP_INTERVAL_MS && TrimBlanks(s.TypedLine).empty()) {
        own->PickUpTick = now;
        SendMapGetItem(client);
    }
}

void TryAttack(Client& client) {
    ClientState& s = client.state();
    PlayerRecord* own = s.Own();
    if (!own) return;
    const std::int64_t now = client.clock().NowMs();
    // Setting AttackPose here blocks further swings until the pose is reset to 0.
    if (s.ControlHeld && own->AttackTick + ATTACK_INTERVAL_MS < now && own->AttackPose == 0) {
        own->AttackPose = 1;
        own->AttackTick = now;
        client.gameWindow().sound().Play(SoundEffect::Swing);
        SendAttack(client);
    }
}

void SearchAt(Client& client, int x, int y) {
    // Division truncates toward zero, so x = -5 would otherwise land in column 0.
    if (x < 0 || y < 0) return;
    const int column = x / TILE_SIZE;
    const int row = y / TILE_SIZE;
    if (column < MAP_COLUMNS && row < MAP_ROWS) SendSearch(client, column, row);
}

} // namespace corvel
