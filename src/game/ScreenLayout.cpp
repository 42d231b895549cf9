/*
 * Works out the game window's arrangement from the room it has. MapScaleFor picks the largest zoom
 * that fits, testing each candidate's width with WindowWidthFor and the chat log's remaining
 * height. LayOutScreen then places the map, the side panel, the editor's column and the chat log
 * from that scale. ZoomCapSetting reads the settings text that becomes ScreenRoom::zoomCap.
 */
#include "game/ScreenLayout.h"

#include <algorithm>
#include <charconv>
#include <climits>

#include "model/Limits.h"

namespace corvel {

int WindowWidthFor(int scale, int editorWidth) {
    const int beside = SCREEN_MARGIN + SIDE_PANEL_WIDTH + SCREEN_MARGIN;
    return SCREEN_MARGIN + MAP_VIEW_WIDTH * scale + beside +
           (editorWidth > 0 ? editorWidth + SCREEN_MARGIN : 0);
}

int MapScaleFor(const ScreenRoom& room) {
    int scale = 1;
    // Tries 2, 3 and so on, keeping the last scale that fits. For example, with outerHeight 900
    // and chatMinHeight 100, next 2 leaves 900 - (4 + 768 + 4) - 32 = 92 lines of room, which is
    // below 100, so the scale stays 1. With zoomCap 0 only the fit ends the loop.
    for (int next = 2; room.zoomCap == 0 || next <= room.zoomCap; ++next) {
        const int chatRoom =
            room.outerHeight - (SCREEN_MARGIN + MAP_VIEW_HEIGHT * next + SCREEN_MARGIN) - CHAT_BOTTOM_GAP;
        if (WindowWidthFor(next, room.editorWidth) > room.width || chatRoom < room.chatMinHeight) break;
        scale = next;
    }
    return scale;
}

ScreenLayout LayOutScreen(const ScreenRoom& room) {
    ScreenLayout l;
    l.scale = MapScaleFor(room);
    l.map = QRect(SCREEN_MARGIN, SCREEN_MARGIN, MAP_VIEW_WIDTH * l.scale, MAP_VIEW_HEIGHT * l.scale);
    // QRect::right() is left + width - 1, so the +1 puts the margin after the map's last pixel
    // column. The same holds for bottom() below.
    l.panel = QRect(l.map.right() + 1 + SCREEN_MARGIN, SCREEN_MARGIN, SIDE_PANEL_WIDTH, l.map.height());
    l.editorTopLeft = QPoint(l.panel.right() + 1 + SCREEN_MARGIN, SCREEN_MARGIN);
    l.chatTop = l.map.bottom() + 1 + SCREEN_MARGIN;
    return l;
}

int ZoomCapSetting(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return 0;
    // Trims spaces and tabs from both ends. For example, " 12\t" becomes "12".
    text = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    // Any sign, point or inner blank reads as 0. For example, "-3" and "1 2" both give no cap.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
    int cap = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cap);
    // Digits beyond what an int holds still ask for no smaller cap than any screen allows.
    if (error == std::errc::result_out_of_range) return INT_MAX;
    return end == text.data() + text.size() ? cap : 0;
}

} // namespace corvel
