/*
 * Holds the world's time of day and weather. A one-second timer recomputes the time of day from
 * the time elapsed since construction. A second timer draws new weather every WEATHER_PERIOD_MS.
 * Each change is broadcast to the whole game, and playerEntered gives newcomers the current state.
 */
#include "server/game/WorldClock.h"

#include "net/wire/MessageBuilder.h"

namespace corvel::server {

namespace {
std::string TimeMessage(TimeOfDay t) {
    return MessageBuilder("time").number(static_cast<int>(t)).build();
}
std::string WeatherMessage(Weather w) {
    return MessageBuilder("weather").number(static_cast<int>(w)).build();
}
} // namespace

// Construction counts as the start of the clock: dawnMs_ is the reference for every later
// TimeOfDayAt, and time_ begins as Day.
WorldClock::WorldClock(ServerContext& ctx) : ctx_(ctx), dawnMs_(ctx.now()), time_(TimeOfDay::Day) {
    ctx.every(1000, [this] { checkTime(); });
    ctx.every(WEATHER_PERIOD_MS, [this] { changeWeather(); });
}

void WorldClock::playerEntered(Session& s) {
    ctx_.send(s, TimeMessage(time_));
    ctx_.send(s, WeatherMessage(weather_));
}

void WorldClock::checkTime() {
    const TimeOfDay t = TimeOfDayAt(ctx_.now() - dawnMs_);
    // Only a change is broadcast, so the one-second tick costs nothing while the time of day stays
    // the same.
    if (t == time_) return;
    time_ = t;
    ctx_.sendToGame(TimeMessage(t));
}

void WorldClock::changeWeather() {
    const Weather w = NextWeather(ctx_.random());
    // Drawing the same weather again sends nothing.
    if (w == weather_) return;
    weather_ = w;
    ctx_.sendToGame(WeatherMessage(w));
}

} // namespace corvel::server
