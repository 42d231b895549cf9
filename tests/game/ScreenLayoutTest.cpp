#include <climits>
#include <gtest/gtest.h>

#include "game/ScreenLayout.h"
#include "model/Limits.h"

// How the game window shares its room between the map at a whole zoom, the
// panels beside it and the chat log below.
namespace corvel::test {
namespace {

constexpr int kChat = 100;   // six lines of the log, for these cases
constexpr int kEditor = 300; // an open editor column

// The outer height that holds the map at `scale` and exactly the log's lines.
int HeightFor(int scale) {
    return SCREEN_MARGIN + MAP_VIEW_HEIGHT * scale + SCREEN_MARGIN + kChat + CHAT_BOTTOM_GAP;
}

TEST(ScreenLayout, TheMapTakesTheLargestWholeZoomThatLeavesTheChatItsLines) {
    const struct {
        int width, height, editor, cap, scale;
    } cases[] = {
        {WindowWidthFor(1, 0), HeightFor(1), 0, 0, 1},
        {WindowWidthFor(2, 0), HeightFor(2), 0, 0, 2},
        {WindowWidthFor(2, 0) - 1, HeightFor(2), 0, 0, 1},   // one pixel too narrow
        {WindowWidthFor(2, 0), HeightFor(2) - 1, 0, 0, 1},   // the log would lose a line
        {1200, 940, 0, 0, 2},                                // a modest large window
        {1720, 1300, 0, 0, 3},                               // and a larger one
        {1720, 1300, 0, 2, 2},                               // capped
        {1720, 1300, 0, 1, 1},                               // capped at 1:1
        {1720, 1300, 0, INT_MAX, 3},                         // a cap above what fits
        {1920, 1080, 0, 0, 2},                               // a full HD screen
        {WindowWidthFor(2, 0), HeightFor(2), kEditor, 0, 1}, // the open column needs its room
        {WindowWidthFor(2, kEditor), HeightFor(2), kEditor, 0, 2},
        {300, 200, 0, 0, 1}, // smaller than 1:1: the map stays whole
        {0, 0, 0, 3, 1},
    };
    for (const auto& c : cases) {
        const ScreenRoom room{c.width, c.height, kChat, c.editor, c.cap};
        EXPECT_EQ(MapScaleFor(room), c.scale)
            << c.width << "x" << c.height << " editor " << c.editor << " cap " << c.cap;
    }
}

TEST(ScreenLayout, PanelsStandBesideTheMapAndTheChatBelowIt) {
    for (int scale = 1; scale <= 3; ++scale) {
        const ScreenLayout l =
            LayOutScreen({WindowWidthFor(scale, kEditor), HeightFor(scale), kChat, kEditor, 0});
        ASSERT_EQ(l.scale, scale);
        EXPECT_EQ(l.map, QRect(SCREEN_MARGIN, SCREEN_MARGIN, 512 * scale, 384 * scale));
        EXPECT_EQ(l.panel.left(), l.map.right() + 1 + SCREEN_MARGIN);
        EXPECT_EQ(l.panel.top(), l.map.top());
        EXPECT_EQ(l.panel.size(), QSize(SIDE_PANEL_WIDTH, l.map.height()))
            << "as wide as ever, as tall as the map";
        EXPECT_EQ(l.editorTopLeft, QPoint(l.panel.right() + 1 + SCREEN_MARGIN, SCREEN_MARGIN));
        EXPECT_EQ(l.editorTopLeft.x() + kEditor + SCREEN_MARGIN, WindowWidthFor(scale, kEditor));
        EXPECT_EQ(l.chatTop, l.map.bottom() + 1 + SCREEN_MARGIN);
    }
}

TEST(ScreenLayout, TheZoomCapIsAWholeNumberOrNoCap) {
    const struct {
        const char* text;
        int cap;
    } cases[] = {
        {"", 0},
        {"0", 0},
        {"2", 2},
        {" 3 ", 3},
        {"\t1", 1},
        {"007", 7},
        {"2.5", 0},
        {"-1", 0},
        {"+2", 0},
        {"two", 0},
        {"2x", 0},
        {"1 2", 0},
        {"99999999999999999999", INT_MAX},
    };
    for (const auto& c : cases) EXPECT_EQ(ZoomCapSetting(c.text), c.cap) << '"' << c.text << '"';
}

} // namespace
} // namespace corvel::test
