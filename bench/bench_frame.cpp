// One full frame of the map view at its worst case: 192 tiles with every
// layer, 20 items, 5 NPCs, 70 named players, 192 editor letters, the typed
// line and the map name; and the same frame under a stormy night sky (every
// cell shaded, the heaviest rain, the lightning's flashes). Prints the times
// per frame side by side, their share of the 50 ms pass and the ratio to a
// plain memcpy of the same number of cell bytes, and what a change of sky
// costs once, what a pass costs that finds its frame unchanged, and what the
// frame costs the first time it is drawn (nothing finished kept yet); then
// what a map view at 2x and 3x adds: scaling the frame and copying it.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/SummaryReporter.h"
#include "model/ClientState.h"
#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "render/Display.h"
#include "render/FrameComposer.h"
#include "render/FrameScaling.h"
#include "render/SheetGeometry.h"
#include "render/Sky.h"

namespace {

using namespace corvel;

constexpr int kFrameBudgetMs = 50;
// Cells copied per frame: ground, mask or anim, fringe for 192 tiles, 20 items, 5 NPCs, 70 players.
constexpr int kCells = 3 * MAP_TILE_COUNT + LIMIT_MAP_ITEMS + LIMIT_MAP_NPCS + LIMIT_PLAYERS;
constexpr std::size_t kCellBytes = std::size_t{kCells} * TILE_SIZE * TILE_SIZE * 4;

// Sheets with a pattern of colours and black key pixels, so keyed copies do real work.
QImage PatternSheet(int columns, int rows) {
    QImage sheet(columns * TILE_SIZE, rows * TILE_SIZE, QImage::Format_RGB32);
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            sheet.setPixel(x, y, ((x ^ y) & 7) == 0 ? qRgb(0, 0, 0) : qRgb(x & 255, y & 255, (x + y) & 255));
    return sheet;
}

struct World {
    QTemporaryDir dir;
    ScriptedDialogService dialogs;
    RecordingExitService exits;
    std::unique_ptr<corvel::Display> display;
    ClientState state;

    World() {
        const QDir d(dir.path());
        PatternSheet(TILE_SHEET_COLUMNS, 20).save(d.filePath("tiles.bmp"), "BMP");
        PatternSheet(SPRITE_SHEET_COLUMNS, 10).save(d.filePath("sprites.bmp"), "BMP");
        PatternSheet(1, 30).save(d.filePath("items.bmp"), "BMP");
        display = std::make_unique<corvel::Display>(dir.path(), dialogs, exits);
        if (!display->CreateDisplay()) std::fprintf(stderr, "bench_frame: sheets could not be loaded\n");

        for (int i = 0; i < MAP_TILE_COUNT; ++i) {
            TileRecord& t = state.CurrentMap.Tile.byIndex(i);
            t.Ground = static_cast<std::int16_t>(i % 50);
            t.Mask = static_cast<std::int16_t>(1 + i % 40);
            t.Anim = static_cast<std::int16_t>(1 + i % 30);
            t.Fringe = static_cast<std::int16_t>(1 + i % 60);
            t.Type = static_cast<std::uint8_t>(1 + i % 6);
        }
        state.CurrentMap.Name = "Duskmoor Northern Co";
        state.CurrentMap.Moral = 1;
        state.MapEditing = true;
        state.TypedLine = std::string(100, 'w');
        for (long i = 1; i <= LIMIT_MAP_ITEMS; ++i) {
            state.Items[i].Pic = static_cast<std::int16_t>(i);
            state.MapItems[i] = {static_cast<std::uint8_t>(i), 1, 0, static_cast<std::uint8_t>(i % 16),
                                 static_cast<std::uint8_t>(i % 12)};
        }
        for (long i = 1; i <= LIMIT_MAP_NPCS; ++i) {
            state.Npcs[i].Sprite = static_cast<std::int16_t>(i);
            state.MapNpcs[i] = {static_cast<std::uint8_t>(i),
                                static_cast<std::uint8_t>(2 * i),
                                static_cast<std::uint8_t>(i),
                                1,
                                0,
                                -12,
                                1};
        }
        state.OwnSlot = 1;
        for (long i = 1; i <= LIMIT_PLAYERS; ++i) {
            PlayerRecord& p = state.Players[i];
            p.Name = "Wanderer of the Moor"; // all 20 characters
            p.Map = 1;
            p.X = static_cast<std::uint8_t>(i % 16);
            p.Y = static_cast<std::uint8_t>(i % 12);
            p.Dir = static_cast<std::uint8_t>(i % 4);
            p.Sprite = static_cast<std::int16_t>(i % 10);
            p.Access = static_cast<std::uint8_t>(i % 6);
            p.XOffset = static_cast<std::int16_t>(i % 3 == 0 ? 12 : 0);
        }
    }
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_FullFrame(benchmark::State& st) {
    World& w = TheWorld();
    std::int64_t now = 100000;
    for (auto _ : st) {
        ComposeFrame(*w.display, w.state, FrameContext::FromState(w.state, now, 0));
        benchmark::DoNotOptimize(w.display->BackBuffer().constBits());
        now += 50;
    }
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

// The same frame the first time it is drawn (a map just entered): every tile
// stack and every text made anew rather than copied finished.
void BM_FirstFrame(benchmark::State& st) {
    World& w = TheWorld();
    std::int64_t now = 100000;
    for (auto _ : st) {
        w.display->ForgetFinished();
        ComposeFrame(*w.display, w.state, FrameContext::FromState(w.state, now, 0));
        benchmark::DoNotOptimize(w.display->BackBuffer().constBits());
        now += 50;
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMicrosecond);

// A pass of the loop over the same frame when nothing changed: the frame is
// planned and found equal to the one shown, so nothing is drawn.
void BM_StillFrame(benchmark::State& st) {
    World& w = TheWorld();
    FrameComposer composer;
    std::int64_t now = 100000;
    composer.Compose(*w.display, w.state, FrameContext::FromState(w.state, now, 0));
    for (auto _ : st) {
        now += 50;
        benchmark::DoNotOptimize(
            composer.Compose(*w.display, w.state, FrameContext::FromState(w.state, now, 0)));
    }
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMicrosecond);

// The same frame at night in a thunderstorm: every cell shaded, the heaviest
// rain, and the lightning's flashes whenever they come.
void BM_FullFrameStormyNight(benchmark::State& st) {
    World& w = TheWorld();
    std::int64_t now = 100000;
    FrameContext context = FrameContext::FromState(w.state, now, 0);
    context.sky = Sky{true, Fall::Storm};
    for (auto _ : st) {
        context.now = now;
        ComposeFrame(*w.display, w.state, context);
        benchmark::DoNotOptimize(w.display->BackBuffer().constBits());
        now += 50;
    }
}
BENCHMARK(BM_FullFrameStormyNight)->Unit(benchmark::kMicrosecond);

// The rain of that frame alone, drawn over the last frame again and again.
void BM_SkyOnly(benchmark::State& st) {
    World& w = TheWorld();
    w.display->BeginFrame();
    std::int64_t now = 100000;
    for (auto _ : st) {
        DrawSky(w.display->BackPixels(), Sky{true, Fall::Storm}, now);
        benchmark::DoNotOptimize(w.display->BackBuffer().constBits());
        now += 50;
    }
}
BENCHMARK(BM_SkyOnly)->Unit(benchmark::kMicrosecond);

// What a change of sky costs once: the sheets shaded anew (more shades in
// turn than the display keeps, so every one is made again).
void BM_SkyChange(benchmark::State& st) {
    World& w = TheWorld();
    const Shade shades[] = {{100, 112, 160, 0, 4, 16},
                            {176, 176, 190, 0, 0, 8},
                            {96, 96, 100, 170, 172, 182},
                            {226, 230, 240, 12, 12, 14}};
    std::size_t i = 0;
    for (auto _ : st) {
        w.display->SetShade(shades[i++ % std::size(shades)]);
        benchmark::DoNotOptimize(w.display->BackBuffer().constBits());
    }
    w.display->SetShade({});
}
BENCHMARK(BM_SkyChange)->Unit(benchmark::kMicrosecond);

// The text of the same frame alone: 70 names, 192 letters, the typed line and the map name.
void BM_TextOnly(benchmark::State& st) {
    World& w = TheWorld();
    corvel::Display& d = *w.display;
    const std::string name = w.state.Players[1].Name.trimmed();
    for (auto _ : st) {
        d.BeginFrame();
        for (int i = 0; i < LIMIT_PLAYERS; ++i)
            d.DrawOutlinedText((i * 37) % 480, (i * 53) % 370, name, {128, 128, 0}, {255, 255, 255});
        for (int i = 0; i < MAP_TILE_COUNT; ++i)
            d.DrawShadowText((i % 16) * 32 + 8, (i / 16) * 32 + 8, "B", {255, 0, 0});
        d.DrawShadowText(0, 364, w.state.TypedLine, {255, 255, 255});
        d.DrawShadowText(176, 1, "Duskmoor Northern Co", {255, 255, 255});
        benchmark::DoNotOptimize(d.BackBuffer().constBits());
    }
}
BENCHMARK(BM_TextOnly)->Unit(benchmark::kMicrosecond);

void BM_MemcpyFloor(benchmark::State& st) {
    std::vector<char> from(kCellBytes, 1), to(kCellBytes);
    for (auto _ : st) {
        std::memcpy(to.data(), from.data(), kCellBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyFloor)->Unit(benchmark::kMicrosecond);

// Scaling the composed frame for a map view at 2x or 3x, as the view does once
// per presented frame, and the plain copy of the scaled picture that every
// repaint then costs.
void BM_ScaleFrame(benchmark::State& st) {
    World& w = TheWorld();
    const int scale = static_cast<int>(st.range(0));
    QImage scaled;
    for (auto _ : st) {
        ScaleFrameInto(w.display->BackBuffer(), scale, scaled);
        benchmark::DoNotOptimize(scaled.constBits());
    }
}
BENCHMARK(BM_ScaleFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_CopyScaledFrame(benchmark::State& st) {
    World& w = TheWorld();
    const int scale = static_cast<int>(st.range(0));
    QImage scaled, screen(w.display->BackBuffer().size() * scale, w.display->BackBuffer().format());
    ScaleFrameInto(w.display->BackBuffer(), scale, scaled);
    for (auto _ : st) {
        QPainter p(&screen);
        p.drawImage(QPoint(0, 0), scaled);
        benchmark::DoNotOptimize(screen.constBits());
    }
}
BENCHMARK(BM_CopyScaledFrame)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto get = [&](const char* name) {
        const auto it = reporter.times.find(name);
        return it == reporter.times.end() ? SummaryReporter::Time{} : it->second;
    };
    const auto frame = get("BM_FullFrame"), text = get("BM_TextOnly"), floor = get("BM_MemcpyFloor");
    const auto stormy = get("BM_FullFrameStormyNight"), sky = get("BM_SkyOnly");
    if (frame.real <= 0 || text.real <= 0 || floor.real <= 0 || stormy.real <= 0 || sky.real <= 0)
        return 0; // some were filtered out
    std::printf("\nWorst-case frame (%d cells, 70 names, 192 letters, typed line, map name)\n", kCells);
    std::printf("                           clear day                 stormy night\n");
    std::printf("                       real time    CPU time     real time    CPU time\n");
    const auto line = [](const char* what, SummaryReporter::Time a, SummaryReporter::Time b) {
        std::printf("  %-18s %9.1f us %9.1f us  %9.1f us %9.1f us\n", what, a.real, a.cpu, b.real, b.cpu);
    };
    const auto minus = [](SummaryReporter::Time a, SummaryReporter::Time b) {
        return SummaryReporter::Time{a.real - b.real, a.cpu - b.cpu};
    };
    line("full frame", frame, stormy);
    line("  of which text", text, text);
    line("  of which rain", {}, sky);
    line("  cells and rest", minus(frame, text), minus(minus(stormy, text), sky));
    std::printf("  %-18s %9.1f us %9.1f us\n", "memcpy floor", floor.real, floor.cpu);
    const auto ratio = [](const char* what, double a, double b, double c, double d, const char* unit) {
        std::printf("  %-18s %9.2f %s %9.2f %s  %9.2f %s %9.2f %s\n", what, a, unit, b, unit, c, unit, d,
                    unit);
    };
    ratio("share of 50 ms", frame.real / (kFrameBudgetMs * 10.0), frame.cpu / (kFrameBudgetMs * 10.0),
          stormy.real / (kFrameBudgetMs * 10.0), stormy.cpu / (kFrameBudgetMs * 10.0), "% ");
    ratio("frame / memcpy", frame.real / floor.real, frame.cpu / floor.cpu, stormy.real / floor.real,
          stormy.cpu / floor.cpu, "x ");
    std::printf("  %-18s %9.2f x  %9.2f x\n", "cells / memcpy", (frame.real - text.real) / floor.real,
                (frame.cpu - text.cpu) / floor.cpu);
    std::printf("  %-18s %9.2f x  %9.2f x   (stormy night / clear day)\n", "sky's cost",
                stormy.real / frame.real, stormy.cpu / frame.cpu);
    const auto still = get("BM_StillFrame");
    if (still.real > 0)
        std::printf("  %-18s %9.1f us %9.1f us   (a pass that finds the frame unchanged draws nothing)\n",
                    "still frame", still.real, still.cpu);
    const auto first = get("BM_FirstFrame");
    if (first.real > 0)
        std::printf(
            "  %-18s %9.1f us %9.1f us   (the frame drawn the first time: stacks and texts made anew)\n",
            "first frame", first.real, first.cpu);
    const auto change = get("BM_SkyChange");
    if (change.real > 0)
        std::printf("  %-18s %9.1f us %9.1f us   (once, when the sky changes: the sheets shaded anew)\n",
                    "change of sky", change.real, change.cpu);
    const auto met = [](double us, double goal) { return us < goal ? "met" : "NOT met"; };
    std::printf("  goal at most 150 us: clear day %s (real), %s (CPU)\n", met(frame.real, 150.001),
                met(frame.cpu, 150.001));
    std::printf("  goal under 1000 us:  clear day %s (real), %s (CPU)\n", met(frame.real, 1000),
                met(frame.cpu, 1000));
    std::printf("  goal under 250 us:   stormy night %s (real), %s (CPU)\n", met(stormy.real, 250),
                met(stormy.cpu, 250));
    return 0;
}
