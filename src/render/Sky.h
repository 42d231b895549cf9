#pragma once

#include <cstdint>

#include "model/ClientState.h"
#include "platform/Blit.h"
#include "platform/Shade.h"

// The sky over the map: night, rain, snow and thunderstorms, drawn over the
// map and the characters and under every text. The server sends the time of
// day and the weather as codes ("time", "weather"); a code the client does
// not know is a clear day, and a clear day draws nothing at all.
namespace corvel {

// The codes the server sends.
inline constexpr std::int32_t TIME_DAY = 0;
inline constexpr std::int32_t TIME_NIGHT = 1;
inline constexpr std::int32_t WEATHER_CLEAR = 0;
inline constexpr std::int32_t WEATHER_RAIN = 1;
inline constexpr std::int32_t WEATHER_SNOW = 2;
inline constexpr std::int32_t WEATHER_THUNDER = 3;

enum class Fall : std::uint8_t { None, Rain, Snow, Storm };

struct Sky {
    bool night = false;
    Fall fall = Fall::None;

    bool Clear() const { return !night && fall == Fall::None; }
    bool operator==(const Sky&) const = default;
};

// The sky the codes describe; unknown codes count as day and clear weather.
Sky SkyFromCodes(std::int32_t timeCode, std::int32_t weatherCode);

// A map with no neighbour over any of its four edges is reached only through
// warps (a house, a shop, a cave) and lies indoors: it has no sky.
bool IsIndoors(const MapRecord& map);

// The sky over the current map: none indoors, and none while the map editor
// is open, so a map maker sees the tiles as they are.
Sky SkyOver(const ClientState& state);

// The sky is drawn in two parts. The display shades every cell it copies
// with SkyShade (Display::SetShade): the darkening of night and clouds, or
// during a storm the brief flashes of lightning. DrawSky then draws the rain
// or snow over the frame at `now` (milliseconds, the loop's clock), falling
// smoothly with time, in colours under the same shade. Nothing for a clear sky.
void DrawSky(PixelView frame, const Sky& sky, std::int64_t now);

// The colour change of the whole frame under this sky at `now`; the identity
// for a clear day.
Shade SkyShade(const Sky& sky, std::int64_t now);

// Whether lightning lights up a stormy sky at `now`: two short flashes now
// and then, at moments that follow from the time alone.
bool LightningAt(std::int64_t now);

// The colours of drops and flakes before the shade: a rain pixel lies
// halfway between what was there and RAIN_COLOUR; a snowflake pixel is SNOW_COLOUR.
inline constexpr std::uint32_t RAIN_COLOUR = 0xFFB4C8E6u;
inline constexpr std::uint32_t SNOW_COLOUR = 0xFFF4F6FCu;

} // namespace corvel
