#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// The spell list and casting: a spell that adds to a vital works on the
// caster, one that takes away works on whoever the caster faces, and "Give
// Item" conjures its item into the inventory.
class Spells : public Feature {
public:
    explicit Spells(ServerContext& ctx);

private:
    void onSpells(Session& s);
    void onCast(Session& s, const MessageFields& f);
    // Carries the spell out; false (and the caster told why) when it cannot be.
    bool apply(Session& s, const SpellRecord& spell);
    bool strike(Session& s, const SpellRecord& spell);

    ServerContext& ctx_;
};

} // namespace corvel::server
