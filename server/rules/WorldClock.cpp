/*
 * Maps elapsed milliseconds to day or night, and a percent roll to a weather code.
 */
#include "server/rules/WorldClock.h"

namespace corvel::server {

TimeOfDay TimeOfDayAt(std::int64_t msSinceDawn) {
    // C++'s % keeps the sign of the dividend, so negative times are shifted into range. Example:
    // −5 minutes becomes 25 minutes, which is night.
    std::int64_t t = msSinceDawn % DAY_LENGTH_MS;
    if (t < 0) t += DAY_LENGTH_MS;
    return t < NIGHT_STARTS_MS ? TimeOfDay::Day : TimeOfDay::Night;
}

Weather WeatherForRoll(int percentRoll) {
    // Rolls 1–60 give clear, 61–85 rain, 86–95 snow and 96–100 thunder. A roll below 1 gives clear
    // and one above 100 gives thunder.
    if (percentRoll <= 60) return Weather::Clear;
    if (percentRoll <= 85) return Weather::Rain;
    if (percentRoll <= 95) return Weather::Snow;
    return Weather::Thunder;
}

Weather NextWeather(Random& random) {
    return WeatherForRoll(random.between(1, 100));
}

} // namespace corvel::server
