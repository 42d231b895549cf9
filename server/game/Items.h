#pragma once

#include "server/game/ServerContext.h"

namespace corvel::server {

// Using and dropping items from the inventory: equipment is put on and taken
// off, potions are drunk, spell scrolls read, keys open the door faced;
// dropped items land where the player stands (currency by the amount asked).
class Items : public Feature {
public:
    explicit Items(ServerContext& ctx);

private:
    void onUseItem(Session& s, const MessageFields& f);
    void onDropItem(Session& s, const MessageFields& f);
    void wear(Session& s, long slot, const ItemRecord& def);
    void drink(Session& s, long slot, const ItemRecord& def);
    void read(Session& s, long slot, const ItemRecord& def);
    void unlock(Session& s, long slot, const InventorySlot& key);

    ServerContext& ctx_;
};

} // namespace corvel::server
