/*
 * Tests FramePlan, the summary that PlanFrame builds from a Display, a ClientState and a
 * FrameContext, and FrameComposer, which compares plans to decide whether a pass draws. The
 * fixture fills a state with a named outdoor map, an item, an NPC and a player. Plan builds a plan
 * for a copy of a state at a given time and animation phase. The tests check four things: that
 * every visible change gives an unequal plan; that time alone changes the plan only through attack
 * expiry, animation, falling weather and lightning; that the composer's back buffer matches a full
 * composition on a second display pass after pass; and that the composer draws again after
 * anything else has touched the buffer or sheets.
 */
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "render/FramePlan.h"
#include "render/Sky.h"

// The game loop leaves a pass's frame undrawn and unshown when its plan equals
// the last one drawn. These tests make sure every change a player could see
// changes the plan, and that a left-out pass leaves on the back buffer exactly
// what a full composition would have drawn.
namespace corvel::test {
namespace {

// A fixed start time keeps the timed cases repeatable.
constexpr std::int64_t kPlanNow = 100000;

// A moment of lightning in a storm, and one without, near `from`.
std::int64_t Lightning(std::int64_t from, bool lit) {
    // Steps forward from `from` ten ticks at a time until LightningAt gives the wanted state, then
    // returns that moment.
    std::int64_t t = from;
    while (LightningAt(t) != lit) t += 10;
    return t;
}

class FramePlanTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A little of everything a frame draws, outdoors on a clear day.
        state.CurrentMap.Name = "Harbour";
        state.CurrentMap.Moral = 1;
        state.CurrentMap.Right = 2;
        // This tile is animated, so tests that need a still map clear its Anim first.
        state.CurrentMap.Tile.at(2, 2) = TileRecord{1, 5, 6, 4, 0, 0, 0, 0};
        state.CurrentMap.Tile.at(4, 4).Type = 1;
        state.Items[1].Pic = 2;
        state.MapItems[1] = MapItemRecord{1, 1, 0, 6, 6};
        state.Npcs[1].Sprite = 1;
        state.MapNpcs[1] = MapNpcRecord{1, 5, 5, 1};
        AddPlayer(2, "Ann", 3, 3, 1);
    }

    FramePlan Plan(const ClientState& s, std::int64_t now, int phase) const {
        FramePlan plan;
        // FromState builds the frame context from the state, the time and the animation phase.
        PlanFrame(plan, *display, s, FrameContext::FromState(s, now, phase));
        return plan;
    }
};

struct Change {
    const char* what;
    // The time and phase are passed by reference so a change can move them as well as the state.
    std::function<void(ClientState&, std::int64_t& now, int& phase)> apply;
};

TEST_F(FramePlanTest, EveryVisibleChangeChangesThePlan) {
    const std::vector<Change> changes = {
        {"ground", [](ClientState& s, auto&, auto&) { s.CurrentMap.Tile.at(7, 7).Ground = 2; }},
        {"mask", [](ClientState& s, auto&, auto&) { s.CurrentMap.Tile.at(2, 2).Mask = 7; }},
        {"door opened", [](ClientState& s, auto&, auto&) { s.DoorState.set(2, 2, 1); }},
        {"animation phase", [](ClientState&, auto&, int& phase) { phase = 1; }},
        {"fringe", [](ClientState& s, auto&, auto&) { s.CurrentMap.Tile.at(2, 2).Fringe = 3; }},
        {"item dropped",
         [](ClientState& s, auto&, auto&) {
             s.MapItems[2] = MapItemRecord{1, 1, 0, 8, 8};
         }},
        {"item taken", [](ClientState& s, auto&, auto&) { s.MapItems[1].Num = 0; }},
        {"item's picture edited", [](ClientState& s, auto&, auto&) { s.Items[1].Pic = 3; }},
        {"npc walking", [](ClientState& s, auto&, auto&) { s.MapNpcs[1].YOffset = -20; }},
        {"npc turned", [](ClientState& s, auto&, auto&) { s.MapNpcs[1].Dir = 2; }},
        {"npc's sprite edited", [](ClientState& s, auto&, auto&) { s.Npcs[1].Sprite = 2; }},
        {"npc attacking", [](ClientState& s, std::int64_t& now,
                             auto&) { s.MapNpcs[1].AttackPose = 1, s.MapNpcs[1].AttackTick = now; }},
        {"player walking", [](ClientState& s, auto&, auto&) { s.Players[2].XOffset = 8; }},
        {"player stepping on", [](ClientState& s, auto&, auto&) { s.Players[2].YOffset = -20; }},
        {"player turned", [](ClientState& s, auto&, auto&) { s.Players[2].Dir = 3; }},
        {"player's sprite", [](ClientState& s, auto&, auto&) { s.Players[2].Sprite = 2; }},
        {"player's name, as long", [](ClientState& s, auto&, auto&) { s.Players[2].Name = "Amy"; }},
        {"player's access", [](ClientState& s, auto&, auto&) { s.Players[2].Access = 4; }},
        {"player flagged", [](ClientState& s, auto&, auto&) { s.Players[2].Flagged = 1; }},
        {"player left the map", [](ClientState& s, auto&, auto&) { s.Players[2].Map = 2; }},
        {"player arrived",
         [](ClientState& s, auto&, auto&) {
             PlayerRecord& p = s.Players[3];
             p.Name = "Cy", p.Map = 1, p.X = 9, p.Y = 9, p.Sprite = 1;
         }},
        {"typed line", [](ClientState& s, auto&, auto&) { s.TypedLine = "hello"; }},
        {"typed line full", [](ClientState& s, auto&, auto&) { s.TypedLineFull = true; }},
        {"map name", [](ClientState& s, auto&, auto&) { s.CurrentMap.Name = "Arbours"; }},
        {"map moral", [](ClientState& s, auto&, auto&) { s.CurrentMap.Moral = 0; }},
        {"map editor opened", [](ClientState& s, auto&, auto&) { s.MapEditing = true; }},
        {"night", [](ClientState& s, auto&, auto&) { s.TimeCode = TIME_NIGHT; }},
        {"rain", [](ClientState& s, auto&, auto&) { s.WeatherCode = WEATHER_RAIN; }},
        {"snow", [](ClientState& s, auto&, auto&) { s.WeatherCode = WEATHER_SNOW; }},
    };
    for (const Change& change : changes) {
        // Each change is applied to a fresh copy and checked against the plan for the untouched
        // state at kPlanNow, phase 0.
        ClientState changed = state;
        std::int64_t now = kPlanNow;
        int phase = 0;
        change.apply(changed, now, phase);
        EXPECT_FALSE(Plan(changed, now, phase) == Plan(state, kPlanNow, 0)) << change.what;
    }
}

TEST_F(FramePlanTest, TimeChangesThePlanOnlyWhereTheFrameMovesWithIt) {
    state.CurrentMap.Tile.at(2, 2).Anim = 0;
    // With no animated tile, a later time and the other phase leave the plan equal.
    EXPECT_TRUE(Plan(state, kPlanNow + 50, 1) == Plan(state, kPlanNow, 0))
        << "later, and in the other phase, on a map with no animation where anything stands";
    // HP is not drawn, so changing it leaves the plan equal.
    state.Players[2].HP = 3;
    EXPECT_TRUE(Plan(state, kPlanNow, 0) == Plan(state, kPlanNow - 50, 0)) << "a change nothing draws";

    const auto differsLater = [&](std::int64_t from, std::int64_t later) {
        return !(Plan(state, later, 0) == Plan(state, from, 0));
    };
    state.Players[2].AttackPose = 1;
    state.Players[2].AttackTick = kPlanNow;
    // The pose starts at kPlanNow; 1000 ticks later frame 0 replaces the attack frame, so the plan
    // differs.
    EXPECT_TRUE(differsLater(kPlanNow, kPlanNow + 1000)) << "the attack's picture ends";
    state.Players[2].AttackPose = 0;
    state.CurrentMap.Tile.at(2, 2).Anim = 6;
    // Once a tile is animated, the phase alone changes the plan.
    EXPECT_FALSE(Plan(state, kPlanNow, 1) == Plan(state, kPlanNow, 0)) << "an animated tile";

    state.WeatherCode = WEATHER_RAIN;
    // Rain and snow move on every pass, so 50 ticks are enough to change the plan.
    EXPECT_TRUE(differsLater(kPlanNow, kPlanNow + 50)) << "rain falls on every pass";
    state.WeatherCode = WEATHER_SNOW;
    EXPECT_TRUE(differsLater(kPlanNow, kPlanNow + 50)) << "snow falls on every pass";
    state.WeatherCode = WEATHER_CLEAR;
    state.TimeCode = TIME_NIGHT;
    // Night without weather stays the same from pass to pass.
    EXPECT_FALSE(differsLater(kPlanNow, kPlanNow + 50)) << "a still night";
    state.WeatherCode = WEATHER_THUNDER;
    // A dark moment is found first, then the next lit one, so the two plans differ only by the
    // flash.
    const std::int64_t dark = Lightning(kPlanNow, false);
    EXPECT_TRUE(differsLater(dark, Lightning(dark, true))) << "lightning";
}

TEST_F(FramePlanTest, EveryEditorOverlayChangesThePlan) {
    state.MapEditing = true;
    const std::vector<std::function<void(EditorView&)>> changes = {
        [](EditorView& v) { v.grid = true; },
        [](EditorView& v) { v.layerShown[static_cast<std::size_t>(MapLayer::Ground)] = false; },
        [](EditorView& v) { v.layerShown[static_cast<std::size_t>(MapLayer::Mask)] = false; },
        [](EditorView& v) { v.layerShown[static_cast<std::size_t>(MapLayer::Fringe)] = false; },
        [](EditorView& v) {
            v.marked = CellRect{1, 1, 2, 2};
        },
        [](EditorView& v) {
            v.outline = CellRect{3, 3, 4, 5};
        },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        ClientState changed = state;
        changes[i](changed.MapEditorView);
        // Each overlay is turned on by itself, so every field of EditorView is checked separately.
        EXPECT_FALSE(Plan(changed, kPlanNow, 0) == Plan(state, kPlanNow, 0)) << "overlay " << i;
    }
    ClientState moved = state;
    moved.MapEditorView.marked = CellRect{1, 1, 2, 2};
    state.MapEditorView.marked = CellRect{1, 1, 2, 3};
    // Changing only the size of the marked region must still change the plan.
    EXPECT_FALSE(Plan(moved, kPlanNow, 0) == Plan(state, kPlanNow, 0)) << "a marked region grown";
}

// The loop's composer against a full composition on a second display, pass
// after pass, whether or not the pass drew: the same pixels each time.
TEST_F(FramePlanTest, ALeftOutPassLeavesWhatAFullCompositionDraws) {
    QTemporaryDir otherDir;
    WriteSheets(otherDir.path());
    // A second display loaded from its own copy of the sheets gives the full composition to
    // compare with.
    Display reference(otherDir.path(), dialogs, exits);
    ASSERT_TRUE(reference.CreateDisplay());
    FrameComposer composer;
    // With no animated tile, a phase change with nothing else gives a pass that is not drawn.
    state.CurrentMap.Tile.at(2, 2).Anim = 0;

    struct Pass {
        const char* what;
        std::function<void()> change;
        bool drawn;
    };
    // Time moves 50 ticks on every pass, so a pass with no change shows that time alone does not
    // force a draw.
    std::int64_t now = kPlanNow;
    int phase = 0;
    const std::vector<Pass> passes = {
        {"first", [] {}, true},
        {"still", [] {}, false},
        {"ground", [&] { state.CurrentMap.Tile.at(1, 1).Ground = 9; }, true},
        {"still again", [] {}, false},
        {"walking", [&] { state.Players[2].XOffset = 12; }, true},
        {"phase, nothing animated", [&] { phase = 1; }, false},
        {"animated tile", [&] { state.CurrentMap.Tile.at(8, 8).Anim = 3; }, true},
        {"phase back", [&] { phase = 0; }, true},
        {"night", [&] { state.TimeCode = TIME_NIGHT; }, true},
        {"still night", [] {}, false},
        {"rain", [&] { state.WeatherCode = WEATHER_RAIN; }, true},
        {"more rain", [] {}, true},
        {"clear again", [&] { state.WeatherCode = WEATHER_CLEAR; }, true},
        {"still clear", [] {}, false},
        {"typing", [&] { state.TypedLine = "hi"; }, true},
        {"editor grid", [&] { state.MapEditing = true, state.MapEditorView.grid = true; }, true},
        {"still editing", [] {}, false},
    };
    for (const Pass& pass : passes) {
        pass.change();
        now += 50;
        const FrameContext context = FrameContext::FromState(state, now, phase);
        // Compose returns whether it drew this pass.
        EXPECT_EQ(composer.Compose(*display, state, context), pass.drawn) << pass.what;
        ComposeFrame(reference, state, context);
        // Drawn or skipped, the back buffer must equal what the reference display drew.
        EXPECT_TRUE(display->BackBuffer() == reference.BackBuffer()) << pass.what;
    }
}

TEST_F(FramePlanTest, TheComposerDrawsAgainAfterTheBackBufferWasTouched) {
    FrameComposer composer;
    const auto pass = [&] {
        return composer.Compose(*display, state, FrameContext::FromState(state, kPlanNow, 0));
    };
    ASSERT_TRUE(pass());
    // The drawn frame is copied now so it stays as it is when the buffer is painted over later.
    const QImage drawn = display->BackBuffer().copy();
    ASSERT_FALSE(pass());

    display->BeginFrame();
    // Painting over the buffer outside the composer must make the next pass draw again and bring
    // the frame back.
    display->FillBackBuffer(0xFF123456u);
    EXPECT_TRUE(pass()) << "drawn on elsewhere";
    EXPECT_TRUE(display->BackBuffer() == drawn);

    // Loading the sheets again also makes the composer draw.
    ASSERT_TRUE(display->LoadSurfaces());
    EXPECT_TRUE(pass()) << "sheets read again";
    EXPECT_TRUE(display->BackBuffer() == drawn);

    display->ReleaseDisplay();
    // After release the pass still reports drawing, so no plan is kept for the next display.
    EXPECT_TRUE(pass()) << "released: nothing to draw on, but nothing kept either";
    ASSERT_TRUE(display->CreateDisplay());
    EXPECT_TRUE(pass()) << "created again";
    EXPECT_TRUE(display->BackBuffer() == drawn);

    // Forget drops the kept plan, so the next pass draws even though nothing has changed.
    composer.Forget();
    EXPECT_TRUE(pass()) << "forgotten";
}

} // namespace
} // namespace corvel::test
