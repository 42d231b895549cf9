#include "server/game/Spells.h"

#include "net/wire/MessageBuilder.h"

namespace corvel::server {

Spells::Spells(ServerContext& ctx) : ctx_(ctx) {
    ctx.on("spells", When::InGame, [this](Session& s, const MessageFields&) { onSpells(s); });
}

void Spells::onSpells(Session& s) {
    MessageBuilder m("spells");
    for (std::uint8_t spell : s.character->spells) m.number(spell);
    ctx_.send(s, m.build());
}

} // namespace corvel::server
