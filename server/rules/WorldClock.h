#pragma once

#include <cstdint>

#include "server/rules/Random.h"

// The server's time of day and weather, sent to every client as "time" and
// "weather" codes.
namespace corvel::server {

// Time codes: 0 day, 1 night. A day lasts 30 minutes: 20 of daylight, then 10 of night.
enum class TimeOfDay : int { Day = 0, Night = 1 };
inline constexpr std::int64_t DAY_LENGTH_MS = 30 * 60 * 1000;
inline constexpr std::int64_t NIGHT_STARTS_MS = 20 * 60 * 1000;
TimeOfDay TimeOfDayAt(std::int64_t msSinceDawn);

// Weather codes: 0 clear, 1 rain, 2 snow, 3 thunderstorm. The weather is drawn
// anew every 10 minutes: clear 60 %, rain 25 %, snow 10 %, thunderstorm 5 %.
enum class Weather : int { Clear = 0, Rain = 1, Snow = 2, Thunder = 3 };
inline constexpr std::int64_t WEATHER_PERIOD_MS = 10 * 60 * 1000;
Weather WeatherForRoll(int percentRoll); // roll from 1 to 100
Weather NextWeather(Random& random);

} // namespace corvel::server
