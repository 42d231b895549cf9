#pragma once

#include "server/game/ServerContext.h"
#include "server/rules/WorldClock.h"

namespace corvel::server {

// The time of day and the weather of the whole world: every player hears them
// when entering the game ("time", "weather") and again whenever they change.
class WorldClock : public Feature {
public:
    explicit WorldClock(ServerContext& ctx);
    void playerEntered(Session& s) override;

private:
    void checkTime();
    void changeWeather();

    ServerContext& ctx_;
    std::int64_t dawnMs_;
    TimeOfDay time_;
    Weather weather_ = Weather::Clear;
};

} // namespace corvel::server
