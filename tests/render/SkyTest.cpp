/*
 * Tests how the sky's time and weather codes change the composed frame. The first tests cover
 * which codes show no sky, how shade and rain or snow touch every pixel except text, that one
 * moment always redraws the same frame, and that indoor maps and the map editor show no sky.
 * SkyTest extends the fixture with a varied outdoor map and three texts, and World composes the
 * same moment with all text removed, then restores the state. Pixels where the day frame and World
 * differ count as text, and the sky must leave them as they are. Further tests compare shaded and
 * stacked cell copies with plain per-cell copies, and check lightning timing and the pixel shading
 * routines.
 */
#include <QDir>
#include <optional>
#include <random>
#include <vector>

#include "RenderFixture.h"
#include "platform/ImageSheet.h"
#include "render/Sky.h"

namespace corvel::test {
namespace {

// An outdoor map of varied tiles (none of them black, so every black pixel is a
// text's shadow), a player who is only a name, a typed line and a map name.
class SkyTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A neighbour on the right makes the map outdoor, as the indoor test below shows.
        state.CurrentMap.Right = 2;
        for (int i = 0; i < MAP_TILE_COUNT; ++i) {
            TileRecord& t = state.CurrentMap.Tile.byIndex(i);
            t.Ground = 0;
            // Every fifth tile gets a mask from 1 to 20, for example i = 25 gives 1 + 25 % 20 = 6;
            // all other tiles have none.
            t.Mask = static_cast<std::int16_t>(i % 5 == 0 ? 1 + i % 20 : 0);
        }
        AddPlayer(2, "Nightwalker", 3, 5, 99); // the sprite lies beyond the sheet: a name alone
        state.TypedLine = "is it raining?";
        state.CurrentMap.Name = "Wet Fields";
    }

    // The same frame with no text at all: the world the sky falls on.
    QImage World(std::int64_t now) {
        // Saves the whole state; the changes below are undone by restoring it.
        const ClientState full = state;
        // Moving player 2 to map 2 takes its name out of this map's frame.
        state.Players[2].Map = 2;
        state.TypedLine.clear();
        state.CurrentMap.Name = "";
        QImage world = Compose(now).copy();
        state = full;
        return world;
    }

    // Only the two codes change between calls, so frames at the same now differ by the sky alone.
    QImage Frame(std::int32_t time, std::int32_t weather, std::int64_t now) {
        state.TimeCode = time;
        state.WeatherCode = weather;
        return Compose(now).copy();
    }
};

constexpr std::int64_t kNow = 123456;

// Sums red, green and blue over every pixel; used only to tell a brighter frame from a darker one.
std::int64_t Brightness(const QImage& image) {
    std::int64_t sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qRed(image.pixel(x, y)) + qGreen(image.pixel(x, y)) + qBlue(image.pixel(x, y));
    return sum;
}

// The first moment from `from` at which lightning lights the sky, or the first without it.
std::int64_t FindLightning(std::int64_t from, bool lit) {
    while (LightningAt(from) != lit) ++from;
    return from;
}

TEST_F(SkyTest, AClearDayAndEveryUnknownCodeDrawExactlyTheFrameWithoutASky) {
    // The context from the state with its sky reset to the default gives the reference frame with
    // no sky at all.
    FrameContext plain = FrameContext::FromState(state, kNow, 0);
    plain.sky = {};
    ComposeFrame(*display, state, plain);
    const QImage today = display->BackBuffer().copy();
    const struct {
        std::int32_t time, weather;
    } codes[] = {{0, 0}, {-1, 0}, {2, 0}, {0, 4}, {0, -1}, {7, 99}, {256, 257}};
    for (const auto& c : codes) {
        SCOPED_TRACE(testing::Message() << "time " << c.time << ", weather " << c.weather);
        EXPECT_EQ(Frame(c.time, c.weather, kNow), today);
    }
    // The two codes are judged separately: time 1 still means night beside weather 9, and weather
    // 2 still means snow beside time 5.
    EXPECT_EQ(SkyFromCodes(1, 9), (Sky{true, Fall::None}))
        << "a known time keeps its meaning beside an unknown weather";
    EXPECT_EQ(SkyFromCodes(5, 2), (Sky{false, Fall::Snow}));
}

// Every pixel of the composed frame for each time and weather: text pixels
// (names, the typed line, the map name with their shadows) exactly as by day,
// every other pixel the world under the sky's shade, with or without a drop
// or a flake on it.
TEST_F(SkyTest, EachTimeAndWeatherShadesTheWorldUnderTheTextAndNothingElse) {
    // One moment from kNow with lightning lit and one without, so storms are checked both during a
    // flash and between flashes.
    const std::int64_t flash = FindLightning(kNow, true);
    const std::int64_t dark = FindLightning(kNow, false);
    const struct {
        const char* what;
        std::int32_t time, weather;
        std::int64_t now;
        Fall fall;
        int minFallen; // pixels covered by rain or snow at least
        int brighter;  // +1 brighter than the day, -1 darker, 0 either
    } cases[] = {
        {"night", 1, 0, kNow, Fall::None, 0, -1},
        {"rain by day", 0, 1, kNow, Fall::Rain, 500, -1},
        {"rain at night", 1, 1, kNow, Fall::Rain, 500, -1},
        {"snow by day", 0, 2, kNow, Fall::Snow, 400, 0},
        {"snow at night", 1, 2, kNow, Fall::Snow, 400, -1},
        {"storm between flashes", 0, 3, dark, Fall::Storm, 1200, -1},
        {"storm at night", 1, 3, dark, Fall::Storm, 1200, -1},
        {"a flash of lightning", 0, 3, flash, Fall::Storm, 1200, +1},
        {"a flash at night", 1, 3, flash, Fall::Storm, 1200, +1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The day frame, the same frame without text, and the frame under the case's sky, all at
        // one moment.
        const QImage day = Frame(0, 0, c.now);
        const QImage world = World(c.now);
        const QImage frame = Frame(c.time, c.weather, c.now);
        // The shade expected for this sky; it must not be the identity, otherwise shaded and
        // unshaded pixels could not be told apart.
        const Shade shade = SkyShade(SkyFromCodes(c.time, c.weather), c.now);
        ASSERT_FALSE(shade.Identity());
        int text = 0, fallen = 0, wrong = 0;
        for (int y = 0; y < frame.height(); ++y) {
            for (int x = 0; x < frame.width(); ++x) {
                const QRgb got = Px(frame, x, y);
                // Where day and World differ, text was drawn; those pixels must equal the day
                // frame, so text lies above the sky.
                if (Px(day, x, y) != Px(world, x, y)) {
                    ++text;
                    wrong += got != Px(day, x, y);
                    continue;
                }
                // Every other pixel must be the shaded world, or rain or snow on top of it.
                const QRgb under = ShadePixel(Px(world, x, y), shade);
                if (got == under) continue;
                // Where drops cross, each one goes halfway to the rain's colour again.
                bool fell = c.fall == Fall::Snow && got == ShadePixel(SNOW_COLOUR, shade);
                QRgb wet = under;
                // For rain and storm, up to four crossing drops: each step goes halfway from the
                // previous value to the shaded rain colour, and a match at any step counts.
                for (int drops = 1; drops <= 4 && (c.fall == Fall::Rain || c.fall == Fall::Storm); ++drops) {
                    wet = HalfwayPixel(wet, ShadePixel(RAIN_COLOUR, shade));
                    fell = fell || got == wet;
                }
                // Pixels matching none of these count as wrong.
                ++(fell ? fallen : wrong);
            }
        }
        EXPECT_GT(text, 300) << "the names, the typed line and the map name were drawn";
        EXPECT_EQ(wrong, 0);
        EXPECT_GE(fallen, c.minFallen);
        // Rain or snow may cover less than a tenth of all pixels.
        EXPECT_LT(fallen, frame.width() * frame.height() / 10) << "the rain or snow leaves the map in view";
        if (c.brighter > 0) {
            // A flash must raise total brightness by more than a quarter; snow by day may go
            // either way, so it is not checked.
            EXPECT_GT(Brightness(frame), Brightness(day) * 5 / 4);
        } else if (c.brighter < 0) {
            EXPECT_LT(Brightness(frame), Brightness(day));
        }
    }
}

TEST_F(SkyTest, RainAndSnowMoveOnEveryPassAndTheSameMomentDrawsTheSameFrame) {
    for (std::int32_t weather : {WEATHER_RAIN, WEATHER_SNOW, WEATHER_THUNDER}) {
        SCOPED_TRACE(weather);
        // A moment without lightning, so the frame 50 later can differ only by moving rain or
        // snow, not by a flash.
        const std::int64_t now = FindLightning(kNow, false);
        const QImage first = Frame(0, weather, now);
        // The same moment drawn twice must give the same frame, and 50 later a different one.
        EXPECT_EQ(Frame(0, weather, now), first);
        EXPECT_NE(Frame(0, weather, now + 50), first);
    }
}

TEST_F(SkyTest, IndoorMapsAndTheOpenMapEditorShowNoSky) {
    // With no neighbour on any edge the map is indoor, and night with a storm must draw the plain
    // day frame.
    state.CurrentMap.Right = 0;
    EXPECT_TRUE(IsIndoors(state.CurrentMap));
    EXPECT_EQ(Frame(1, 3, kNow), Frame(0, 0, kNow)) << "a map reached only by warps keeps its look";
    // Setting any single edge, here to map 4, makes a map outdoor.
    for (auto edge : {&MapRecord::Up, &MapRecord::Down, &MapRecord::Left, &MapRecord::Right}) {
        MapRecord map;
        map.*edge = 4;
        EXPECT_FALSE(IsIndoors(map));
    }

    // Outdoor again through Up; while the editor is open, night rain must match a clear day.
    state.CurrentMap.Up = 3;
    state.MapEditing = true;
    const QImage editing = Frame(0, 0, kNow);
    EXPECT_EQ(Frame(1, 1, kNow), editing);
    state.MapEditing = false;
    // Closing the editor brings the sky back.
    EXPECT_NE(Frame(1, 1, kNow), editing);
}

// The display keeps shaded sheets for a few shades; going back and forth
// between more of them than it keeps still shades every copy exactly.
TEST_F(SkyTest, ShadedCellCopiesMatchTheShadeWhateverShadesCameBefore) {
    const std::uint32_t background = 0xFF010203u; // a colour no sheet holds
    // Draws opaque and keyed tiles, a keyed sprite, a keyed item and a filled cell into the top
    // 192 by 32 strip under a shade, then resets the shade and returns that strip.
    const auto copy = [&](const Shade& shade) {
        display->BeginFrame();
        display->FillBackBuffer(background);
        display->SetShade(shade);
        display->CopyCell(SheetKind::Tiles, *TileCell(3), 0, 0, BlitMode::Opaque);
        display->CopyCell(SheetKind::Tiles, *TileCell(5), 40, 0, BlitMode::Keyed);
        display->CopyCell(SheetKind::Sprites, *SpriteCell(1, 2, 1), 80, 0, BlitMode::Keyed);
        display->CopyCell(SheetKind::Items, *ItemCell(2), 120, 0, BlitMode::Keyed);
        // The fill colour must be shaded like the pixels of copied cells.
        display->FillCell(160, 0, 0xFF000000u);
        display->SetShade({});
        return display->BackBuffer().copy(0, 0, 192, 32);
    };
    // The unshaded strip: pixels still showing the background are keyed holes and must stay
    // background under any shade.
    const QImage plain = copy({});
    const Shade shades[] = {{100, 112, 160, 0, 4, 16},
                            {96, 96, 100, 170, 172, 182},
                            {224, 224, 232, 0, 0, 6},
                            {10, 20, 30, 40, 50, 60},
                            {256, 0, 256, 0, 255, 0}};
    // Three rounds over five shades switch back and forth between them; each copy must equal
    // ShadePixel of the plain pixel whatever came before.
    for (int round = 0; round < 3; ++round) {
        for (const Shade& shade : shades) {
            const QImage shaded = copy(shade);
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 192; ++x) {
                    const QRgb was = Px(plain, x, y);
                    ASSERT_EQ(Px(shaded, x, y), was == background ? background : ShadePixel(was, shade))
                        << round << ": " << x << "," << y;
                }
        }
    }
}

// A tile's stack is made once and then copied finished; under any shade, and
// after the shades' sets were remade for others, it still shows exactly its
// cells copied one after the other.
TEST_F(SkyTest, StackedCellsMatchTheirCellsInTurnUnderEveryShadeAndAfterAReload) {
    struct Stack {
        int under;
        std::optional<int> over, top;
    };
    // Each stack has an under tile and optional over and top tiles; the stacks vary their order,
    // leave layers out, and the last changes the under tile.
    const Stack stacks[] = {{3, 5, 7}, {3, 7, 5}, {3, std::nullopt, 5}, {3, 5, std::nullopt}, {4, 5, 7}};
    const Shade shades[] = {{},
                            {100, 112, 160, 0, 4, 16},
                            {96, 96, 100, 170, 172, 182},
                            {224, 224, 232, 0, 0, 6},
                            {10, 20, 30, 40, 50, 60}};
    // Draws each stack in its own TILE_SIZE-wide column, either with one CopyCellStack or as an
    // opaque copy followed by keyed copies, and returns the strip.
    const auto draw = [&](const Shade& shade, bool stacked) {
        display->BeginFrame();
        display->FillBackBuffer(0xFF010203u);
        display->SetShade(shade);
        for (std::size_t i = 0; i < std::size(stacks); ++i) {
            const Stack& s = stacks[i];
            const int x = static_cast<int>(i) * TILE_SIZE;
            // Optional cells are looked up only when present; absent ones are passed to
            // CopyCellStack as nullptr.
            const auto over = s.over ? TileCell(*s.over) : std::nullopt;
            const auto top = s.top ? TileCell(*s.top) : std::nullopt;
            if (stacked) {
                display->CopyCellStack(SheetKind::Tiles, *TileCell(s.under), over ? &*over : nullptr,
                                       top ? &*top : nullptr, x, 0);
                continue;
            }
            display->CopyCell(SheetKind::Tiles, *TileCell(s.under), x, 0, BlitMode::Opaque);
            if (over) display->CopyCell(SheetKind::Tiles, *over, x, 0, BlitMode::Keyed);
            if (top) display->CopyCell(SheetKind::Tiles, *top, x, 0, BlitMode::Keyed);
        }
        display->SetShade({});
        return display->BackBuffer().copy(0, 0, static_cast<int>(std::size(stacks)) * TILE_SIZE, TILE_SIZE);
    };
    for (int round = 0; round < 3; ++round) {
        if (round == 2) { // another tile sheet on disk, read again
            ASSERT_TRUE(
                MakeTileSheet().mirrored(true, false).save(QDir(dir.path()).filePath("tiles.bmp"), "BMP"));
            ASSERT_TRUE(display->RestoreSurfaces());
        }
        for (const Shade& shade : shades) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", shade " << shade.scaleR);
            const QImage inTurn = draw(shade, false);
            // The first stacked draw builds each stack and the second copies it finished; both
            // must equal the copies made in turn.
            EXPECT_EQ(draw(shade, true), inTurn);
            EXPECT_EQ(draw(shade, true), inTurn) << "copied finished";
        }
    }
}

TEST(Lightning, TwoShortFlashesInEverySevenSecondsAtMomentsTheTimeDecides) {
    // Whole seven-second windows, starting at beats that include a negative one and a large one.
    for (std::int64_t beat : {-3, 0, 1, 2, 500, 300000}) {
        SCOPED_TRACE(beat);
        int lit = 0, flashes = 0;
        bool was = false;
        // One step per unit across a window of 7000.
        for (std::int64_t t = beat * 7000; t < (beat + 1) * 7000; ++t) {
            const bool now = LightningAt(t);
            lit += now;
            // A flash begins wherever a lit moment follows an unlit one.
            flashes += now && !was;
            was = now;
        }
        // Lit for 180 moments of the window, in exactly two separate flashes.
        EXPECT_EQ(lit, 180);
        EXPECT_EQ(flashes, 2);
    }
}

TEST(Shade, EveryPixelOfASurfaceChangesAsOnePixelDoes) {
    // A fixed seed gives the same random pixels on every run.
    std::mt19937 random(7);
    const Shade shades[] = {{100, 112, 160, 0, 4, 16},
                            {256, 256, 256, 0, 0, 0},
                            {0, 0, 0, 255, 255, 255},
                            {96, 96, 100, 170, 172, 182},
                            {256, 128, 7, 200, 1, 0}};
    for (const Shade& shade : shades) {
        // Widths that are not a multiple of the 8 or 16 pixels done at once, and a stride beyond the width.
        for (const auto& [width, code] : {std::pair{1, ShadeCode::Best},
                                          {7, ShadeCode::Avx2},
                                          {13, ShadeCode::Best},
                                          {21, ShadeCode::Avx2},
                                          {35, ShadeCode::Best},
                                          {512, ShadeCode::Avx2},
                                          {512, ShadeCode::Best},
                                          {37, ShadeCode::Plain}}) {
            SCOPED_TRACE(static_cast<int>(code));
            // Three columns beyond the view's width must stay unchanged, which checks that the
            // routine stops at the width.
            QImage image(width + 3, 5, QImage::Format_RGB32);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, random());
            const QImage before = image.copy();
            // The width is narrowed after the view is taken, so the stride still spans the full
            // row.
            PixelView view = WritablePixels(image);
            view.width = width;
            ShadePixels(view, shade, code);
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QRgb expected =
                        x < width ? ShadePixel(before.pixel(x, y), shade) : before.pixel(x, y);
                    ASSERT_EQ(image.pixel(x, y), expected) << width << ": " << x << "," << y;
                }
        }
    }
    // The default shade leaves a pixel unchanged.
    EXPECT_EQ(ShadePixel(0xFF102030u, Shade{}), 0xFF102030u);
    EXPECT_EQ(ShadePixel(0xFFFFFFFFu, Shade{256, 256, 256, 9, 9, 9}), 0xFFFFFFFFu) << "saturates";
    // Each channel is scaled over 256, then its offset is added: 0x80 * 128 / 256 + 1 = 0x41, 0x40
    // gives 32 + 2 = 0x22, and 0x20 gives 16 + 3 = 0x13.
    EXPECT_EQ(ShadePixel(0xFF804020u, Shade{128, 128, 128, 1, 2, 3}), 0xFF412213u);
}

} // namespace
} // namespace corvel::test
