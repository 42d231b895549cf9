/*
 * Builds every game feature in one fixed order and returns a vector that owns them. Each feature's
 * constructor registers its own handlers with the shared context, as Items does through ctx.on
 * with lambdas that capture `this`.
 */
#include "server/game/Features.h"

#include "server/game/Accounts.h"
#include "server/game/Characters.h"
#include "server/game/Chat.h"
#include "server/game/Combat.h"
#include "server/game/Editing.h"
#include "server/game/Items.h"
#include "server/game/MapChange.h"
#include "server/game/MapItems.h"
#include "server/game/Movement.h"
#include "server/game/Npcs.h"
#include "server/game/Parties.h"
#include "server/game/Regeneration.h"
#include "server/game/Search.h"
#include "server/game/Shops.h"
#include "server/game/Spells.h"
#include "server/game/Staff.h"
#include "server/game/Training.h"
#include "server/game/WorldClock.h"

namespace corvel::server {

// The handlers each constructor registers point back into the feature object, so the returned
// vector must stay alive for as long as the context can dispatch requests. Editing is added last,
// so its hooks run after those of every other feature.
std::vector<std::unique_ptr<Feature>> CreateFeatures(ServerContext& ctx) {
    std::vector<std::unique_ptr<Feature>> features;
    // One line a feature; the order is the order its hooks run in.
    features.push_back(std::make_unique<Accounts>(ctx));
    features.push_back(std::make_unique<Characters>(ctx));
    features.push_back(std::make_unique<MapChange>(ctx));
    features.push_back(std::make_unique<Movement>(ctx));
    features.push_back(std::make_unique<Chat>(ctx));
    features.push_back(std::make_unique<Items>(ctx));
    features.push_back(std::make_unique<Shops>(ctx));
    features.push_back(std::make_unique<Spells>(ctx));
    features.push_back(std::make_unique<Staff>(ctx));
    features.push_back(std::make_unique<Search>(ctx));
    features.push_back(std::make_unique<Parties>(ctx));
    features.push_back(std::make_unique<Training>(ctx));
    features.push_back(std::make_unique<MapItems>(ctx));
    features.push_back(std::make_unique<Combat>(ctx));
    features.push_back(std::make_unique<Npcs>(ctx));
    features.push_back(std::make_unique<Regeneration>(ctx));
    features.push_back(std::make_unique<WorldClock>(ctx));
    features.push_back(std::make_unique<Editing>(ctx));
    return features;
}

} // namespace corvel::server
