// The map editor's work on a map, as a world builder's hand drives it: a drag
// that paints every one of the 192 cells (press, 191 moves, release), its
// undo and redo, the same drag with Shift (a rectangle redrawn at every move),
// and a flood fill of the whole map. Prints the time of each against the
// 50 ms of one pass of the game loop: an edit must show in the next frame.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/SummaryReporter.h"
#include "editor/MapEditSession.h"
#include "editor/MapPainting.h"

namespace {

using namespace corvel;

constexpr double kFrameBudgetUs = 50'000;

// Every cell once, row by row, turning at the ends as a hand would sweep.
std::vector<std::pair<double, double>> SweepPath() {
    std::vector<std::pair<double, double>> path;
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int i = 0; i < MAP_COLUMNS; ++i) {
            const int x = y % 2 == 0 ? i : MAP_COLUMNS - 1 - i;
            path.emplace_back(x * TILE_SIZE + 16.0, y * TILE_SIZE + 16.0);
        }
    return path;
}

struct Editing {
    MapEditorState editor;
    EditorView view;
    MapEditSession session{editor, view};
    MapRecord map;
    std::vector<std::pair<double, double>> path = SweepPath();

    Editing() {
        for (int i = 0; i < MAP_TILE_COUNT; ++i) map.Tile.byIndex(i) = TileRecord{3, 4, 0, 5, 1, 2, 3, 4};
        editor.PickedRow = 10;
        editor.PickedColumn = 3;
        session.Start();
    }
    void Drag(bool shift) {
        session.Press(map, LEFT_BUTTON, path.front().first, path.front().second, shift);
        for (std::size_t i = 1; i < path.size(); ++i)
            session.Move(map, LEFT_BUTTON, path[i].first, path[i].second);
        session.Release(map);
    }
};

void BM_PaintDragAcrossTheMap(benchmark::State& st) {
    Editing e;
    const MapRecord blank = e.map;
    for (auto _ : st) {
        e.Drag(false);
        benchmark::DoNotOptimize(e.map);
        st.PauseTiming();
        e.map = blank;
        e.session.Start();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_PaintDragAcrossTheMap)->Unit(benchmark::kMicrosecond);

void BM_UndoTheDrag(benchmark::State& st) {
    Editing e;
    e.Drag(false);
    for (auto _ : st) {
        e.session.Undo(e.map);
        benchmark::DoNotOptimize(e.map);
        st.PauseTiming();
        e.session.Redo(e.map);
        st.ResumeTiming();
    }
}
BENCHMARK(BM_UndoTheDrag)->Unit(benchmark::kMicrosecond);

void BM_RedoTheDrag(benchmark::State& st) {
    Editing e;
    e.Drag(false);
    for (auto _ : st) {
        st.PauseTiming();
        e.session.Undo(e.map);
        st.ResumeTiming();
        e.session.Redo(e.map);
        benchmark::DoNotOptimize(e.map);
    }
}
BENCHMARK(BM_RedoTheDrag)->Unit(benchmark::kMicrosecond);

// Shift held: every move puts the map back as the press found it and fills the rectangle again.
void BM_RectangleDragAcrossTheMap(benchmark::State& st) {
    Editing e;
    const MapRecord blank = e.map;
    for (auto _ : st) {
        e.Drag(true);
        benchmark::DoNotOptimize(e.map);
        st.PauseTiming();
        e.map = blank;
        e.session.Start();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_RectangleDragAcrossTheMap)->Unit(benchmark::kMicrosecond);

void BM_FloodFillTheWholeMap(benchmark::State& st) {
    Editing e;
    e.editor.tool = MapTool::Fill;
    const MapRecord blank = e.map;
    for (auto _ : st) {
        e.session.Press(e.map, LEFT_BUTTON, 16, 16, false);
        e.session.Release(e.map);
        benchmark::DoNotOptimize(e.map);
        st.PauseTiming();
        e.map = blank;
        e.session.Start();
        st.ResumeTiming();
    }
}
BENCHMARK(BM_FloodFillTheWholeMap)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nMap editing against one 50 ms pass (%d cells)\n", MAP_TILE_COUNT);
    std::printf("                                 real time      CPU time   share of 50 ms\n");
    const struct {
        const char* name;
        const char* what;
    } rows[] = {{"BM_PaintDragAcrossTheMap", "drag over all cells"},
                {"BM_UndoTheDrag", "undo of that drag"},
                {"BM_RedoTheDrag", "redo of that drag"},
                {"BM_RectangleDragAcrossTheMap", "rectangle drag (Shift)"},
                {"BM_FloodFillTheWholeMap", "flood fill of the map"}};
    for (const auto& row : rows) {
        const auto it = reporter.times.find(row.name);
        if (it == reporter.times.end()) continue; // filtered out
        const SummaryReporter::Time t = it->second;
        std::printf("  %-26s %9.1f us  %9.1f us   %9.3f %%  goal under 50 ms: %s\n", row.what, t.real, t.cpu,
                    t.real / kFrameBudgetUs * 100, t.real < kFrameBudgetUs ? "met" : "NOT met");
    }
    return 0;
}
