/*
 * On each REGEN_PERIOD_MS tick, every player not between maps regains the Vitals rules' amount,
 * capped by SetVitals.
 */
#include "server/game/Regeneration.h"

#include "server/game/PlayerState.h"

namespace corvel::server {

Regeneration::Regeneration(ServerContext& ctx) : ctx_(ctx) {
    ctx.every(REGEN_PERIOD_MS, [this] { regenerate(); });
}

void Regeneration::regenerate() {
    for (Session* p : ctx_.players())
        if (p && !p->mapPending) AddVitals(ctx_, *p, Regained(MaxVitalsOf(ctx_, *p->character)));
}

} // namespace corvel::server
