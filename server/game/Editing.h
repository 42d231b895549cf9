#pragma once

#include <functional>
#include <string_view>

#include "server/game/ServerContext.h"
#include "server/rules/Access.h"
#include "server/world/World.h"

namespace corvel::server {

// Staff editing: map makers edit the map they stand on, content makers the
// item, NPC, shop and spell definitions. Every request is checked against the
// sender's access level; a refusal is a light-red chat line and a log entry.
// What is sent back is checked field by field and refused whole when one is
// out of range; what is stored reaches everyone in the game at once and the
// database, so it outlives the server.
class Editing : public Feature {
public:
    explicit Editing(ServerContext& ctx);

private:
    void onEditItem(Session& s, const MessageFields& f);
    void onEditNpc(Session& s, const MessageFields& f);
    void onEditShop(Session& s, const MessageFields& f);
    void onEditSpell(Session& s, const MessageFields& f);
    void onSaveItem(Session& s, const MessageFields& f);
    void onSaveNpc(Session& s, const MessageFields& f);
    void onSaveShop(Session& s, const MessageFields& f);
    void onSaveSpell(Session& s, const MessageFields& f);
    void onMapData(Session& s, const MessageFields& f);

    // Registers an editing request: it reaches `handler` only from a sender
    // whose level allows it; anyone else is refused.
    void staff(const char* request, When when, StaffRequest kind,
               std::function<void(Session&, const MessageFields&)> handler);
    // Registers a request that saves a definition: as `staff`, and a refusal
    // for want of rank also sends back what every player holds of it.
    void save(const char* request, DefinitionKind kind,
              std::function<void(Session&, const MessageFields&)> handler);
    void refuse(Session& s, std::string_view why);
    // A refused definition: the reason, then the stored definition in its
    // editor message, so the sender's copy holds only what was saved.
    void refuseDefinition(Session& s, DefinitionKind kind, int n, std::string_view what,
                          std::string_view why);
    // The stored definition in its editor message ("edititem"...), or in the
    // message every player gets ("updateitem"...).
    void sendStored(Session& s, DefinitionKind kind, int n);
    void sendStoredSummary(Session& s, DefinitionKind kind, int n);
    void tell(Session& s, std::string_view what);
    // The definition number of field 1 (1..255); refuses and gives 0 when there is none.
    int definitionNumber(Session& s, const MessageFields& f, std::string_view kind);

    ServerContext& ctx_;
};

} // namespace corvel::server
