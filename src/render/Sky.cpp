#include "render/Sky.h"

#include <array>
#include <cmath>
#include <numbers>

#include "model/Limits.h"

namespace corvel {

namespace {

constexpr int kWidth = MAP_VIEW_WIDTH;
constexpr int kHeight = MAP_VIEW_HEIGHT;

// Night keeps a little of every colour and more of the blue, with a faint blue
// lift, so the map reads as moonlit rather than just dim.
constexpr Shade kNight{100, 112, 160, 0, 4, 16};
// Clouds: rain greys the day a little, a storm a lot; snow turns it pale and cold.
constexpr Shade kRainClouds{224, 224, 232, 0, 0, 6};
constexpr Shade kStormClouds{176, 176, 190, 0, 0, 8};
constexpr Shade kSnowClouds{226, 230, 240, 12, 12, 14};
// A flash of lightning washes everything out towards a cold white.
constexpr Shade kLightning{96, 96, 100, 170, 172, 182};

// Lightning: within each stretch of this length, two flashes at a moment the
// stretch's number decides.
constexpr std::int64_t kStormBeatMs = 7000;
constexpr std::int64_t kFirstFlashMs = 100;
constexpr std::int64_t kSecondFlashFromMs = 180;
constexpr std::int64_t kSecondFlashToMs = 260;

// How a kind of rain falls: so many streaks, each a few pixels long, falling
// at a speed in pixels per second and drifting one pixel left every `slant` rows.
struct RainLook {
    int drops;
    int minSpeed, maxSpeed;
    int minLength, maxLength;
    int slant;
};
constexpr RainLook kRain{130, 420, 560, 7, 12, 4};
constexpr RainLook kStormRain{260, 560, 760, 9, 15, 3};
// A streak comes round to the top again this many pixels after it started above the view.
constexpr int kRainPeriod = kHeight + 16;

constexpr int kFlakes = 140;
constexpr int kSnowPeriod = kHeight + 4;

// A well-mixed number from a small one (a 32-bit integer hash), so every drop
// gets its own place, speed and length without any state kept between frames.
std::uint32_t Mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

std::uint32_t Between(std::uint32_t bits, int lo, int hi) {
    return static_cast<std::uint32_t>(lo) + bits % static_cast<std::uint32_t>(hi - lo + 1);
}

std::int64_t FloorDiv(std::int64_t v, std::int64_t m) {
    return v >= 0 ? v / m : -((-v + m - 1) / m);
}

std::uint32_t* PixelAt(PixelView frame, int x, int y) {
    return frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride + x;
}

bool Inside(PixelView frame, int x, int y) {
    return x >= 0 && y >= 0 && x < frame.width && y < frame.height;
}

// Wraps into 0..m-1; m a constant, so the division is a multiplication.
template <int m> int Wrap(std::int64_t v) {
    const auto r = static_cast<int>(v % m);
    return r < 0 ? r + m : r;
}

// One streak of rain or one flake of snow: where it starts, how fast it falls
// (pixels per second), and its length or size and sway.
struct Drop {
    int x0, y0, speed, length;
    int sway, swayPeriod, swayPhase; // snow: pixels to either side, milliseconds, 0..255
    bool near;                       // snow: a bigger, faster flake
};

template <std::size_t N> std::array<Drop, N> MakeRain(const RainLook& look) {
    std::array<Drop, N> drops{};
    for (std::size_t i = 0; i < N; ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const std::uint32_t a = Mix(4 * n + 1), b = Mix(4 * n + 2), c = Mix(4 * n + 3);
        Drop& d = drops[i];
        d.x0 = static_cast<int>(a % kWidth);
        d.y0 = static_cast<int>(b % kRainPeriod);
        d.speed = static_cast<int>(Between(c, look.minSpeed, look.maxSpeed));
        d.length = static_cast<int>(Between(c >> 16, look.minLength, look.maxLength));
    }
    return drops;
}

std::array<Drop, kFlakes> MakeSnow() {
    std::array<Drop, kFlakes> flakes{};
    for (std::size_t i = 0; i < flakes.size(); ++i) {
        const auto n = static_cast<std::uint32_t>(i);
        const std::uint32_t a = Mix(4 * n + 101), b = Mix(4 * n + 102), c = Mix(4 * n + 103);
        Drop& f = flakes[i];
        f.near = (c & 3) == 0; // every fourth flake
        f.x0 = static_cast<int>(a % kWidth);
        f.y0 = static_cast<int>(b % kSnowPeriod);
        f.speed = (f.near ? 45 : 22) + static_cast<int>((c >> 2) % 20);
        f.sway = 2 + static_cast<int>((c >> 24) % 5);
        f.swayPeriod = 2200 + static_cast<int>((c >> 8) % 1800);
        f.swayPhase = static_cast<int>((c >> 16) & 255);
    }
    return flakes;
}

// Sine in 256 steps of a turn, scaled by 1024.
std::array<int, 256> MakeSine() {
    std::array<int, 256> sine{};
    for (std::size_t i = 0; i < sine.size(); ++i)
        sine[i] = static_cast<int>(
            std::lround(1024.0 * std::sin(2.0 * std::numbers::pi * static_cast<double>(i) / 256.0)));
    return sine;
}

template <std::size_t N, int slant>
void DrawRain(PixelView frame, const std::array<Drop, N>& drops, std::uint32_t colour, std::int64_t now) {
    for (const Drop& d : drops) {
        // The distance fallen so far decides both how low the streak is and how far the wind took it.
        const std::int64_t fallen = d.y0 + now * d.speed / 1000;
        int y = Wrap<kRainPeriod>(fallen) - d.length;
        int x = Wrap<kWidth>(d.x0 - fallen / slant);
        for (int k = 0; k < d.length; ++k, ++y) {
            if (k > 0 && k % slant == 0) --x;
            if (static_cast<unsigned>(y) >= static_cast<unsigned>(frame.height) ||
                static_cast<unsigned>(x) >= static_cast<unsigned>(frame.width))
                continue;
            std::uint32_t* p = PixelAt(frame, x, y);
            *p = HalfwayPixel(*p, colour);
        }
    }
}

void DrawSnow(PixelView frame, std::uint32_t colour, std::int64_t now) {
    static const std::array<Drop, kFlakes> flakes = MakeSnow();
    static const std::array<int, 256> sine = MakeSine();
    // A near flake is a small cross of five pixels, a far one a square of four.
    static constexpr int square[][2] = {{0, 1}, {1, 1}, {0, 2}, {1, 2}};
    static constexpr int cross[][2] = {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}};
    for (const Drop& f : flakes) {
        const std::int64_t fallen = f.y0 + now * f.speed / 1000;
        const int top = Wrap<kSnowPeriod>(fallen) - 3;
        // Flakes sway from side to side as they drift slowly to the right.
        const int turn = static_cast<int>((now % (256LL * f.swayPeriod)) * 256 / f.swayPeriod);
        const int sway = f.sway * sine[static_cast<std::size_t>((turn + f.swayPhase) & 255)] / 1024;
        const int left = Wrap<kWidth>(f.x0 + fallen / 6 + sway);
        const auto put = [&](const auto& cells) {
            for (const auto& d : cells)
                if (Inside(frame, left + d[0], top + d[1])) *PixelAt(frame, left + d[0], top + d[1]) = colour;
        };
        if (f.near)
            put(cross);
        else
            put(square);
    }
}

} // namespace

Sky SkyFromCodes(std::int32_t timeCode, std::int32_t weatherCode) {
    Sky sky;
    sky.night = timeCode == TIME_NIGHT;
    switch (weatherCode) {
    case WEATHER_RAIN:
        sky.fall = Fall::Rain;
        break;
    case WEATHER_SNOW:
        sky.fall = Fall::Snow;
        break;
    case WEATHER_THUNDER:
        sky.fall = Fall::Storm;
        break;
    default:
        break;
    }
    return sky;
}

bool IsIndoors(const MapRecord& map) {
    return map.Up <= 0 && map.Down <= 0 && map.Left <= 0 && map.Right <= 0;
}

Sky SkyOver(const ClientState& state) {
    if (state.MapEditing || IsIndoors(state.CurrentMap)) return {};
    return SkyFromCodes(state.TimeCode, state.WeatherCode);
}

bool LightningAt(std::int64_t now) {
    const std::int64_t beat = FloorDiv(now, kStormBeatMs);
    const std::int64_t start =
        beat * kStormBeatMs + 1000 + static_cast<std::int64_t>(Mix(static_cast<std::uint32_t>(beat)) % 4500);
    const std::int64_t t = now - start;
    return (t >= 0 && t < kFirstFlashMs) || (t >= kSecondFlashFromMs && t < kSecondFlashToMs);
}

Shade SkyShade(const Sky& sky, std::int64_t now) {
    if (sky.fall == Fall::Storm && LightningAt(now)) return kLightning;
    Shade shade;
    switch (sky.fall) {
    case Fall::Rain:
        shade = kRainClouds;
        break;
    case Fall::Snow:
        shade = kSnowClouds;
        break;
    case Fall::Storm:
        shade = kStormClouds;
        break;
    case Fall::None:
        break;
    }
    return sky.night ? Combine(shade, kNight) : shade;
}

void DrawSky(PixelView frame, const Sky& sky, std::int64_t now) {
    if (frame.pixels == nullptr || sky.fall == Fall::None) return;
    static const auto rain = MakeRain<kRain.drops>(kRain);
    static const auto storm = MakeRain<kStormRain.drops>(kStormRain);
    // The drops and flakes lie under the same sky as the cells they fall over.
    const Shade shade = SkyShade(sky, now);
    switch (sky.fall) {
    case Fall::Rain:
        DrawRain<kRain.drops, kRain.slant>(frame, rain, ShadePixel(RAIN_COLOUR, shade), now);
        break;
    case Fall::Storm:
        DrawRain<kStormRain.drops, kStormRain.slant>(frame, storm, ShadePixel(RAIN_COLOUR, shade), now);
        break;
    case Fall::Snow:
        DrawSnow(frame, ShadePixel(SNOW_COLOUR, shade), now);
        break;
    case Fall::None:
        break;
    }
}

} // namespace corvel
