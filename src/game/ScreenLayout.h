#pragma once

#include <QRect>
#include <string_view>

namespace corvel {

// How the game window shares its room: the map view at the largest whole
// multiple of 512 by 384 that leaves the chat log its lines below it, the
// side panel beside the map and as tall as it (its controls keep their size
// at its top), the map editor's column (while it is open) beside the panel,
// the chat log under all of them.
inline constexpr int SCREEN_MARGIN = 4;
inline constexpr int SIDE_PANEL_WIDTH = 164;
// The chat log ends this far above the window's outer bottom edge.
inline constexpr int CHAT_BOTTOM_GAP = 32;
// The lines the chat log keeps in view when the map grows.
inline constexpr int CHAT_LINES_KEPT = 6;

struct ScreenRoom {
    int width = 0;         // inside width of the window
    int outerHeight = 0;   // outer height, frame included, as the chat log's rule measures it
    int chatMinHeight = 0; // the chat log's height for CHAT_LINES_KEPT lines
    int editorWidth = 0;   // the map editor's column; 0 while it is closed
    int zoomCap = 0;       // the largest zoom allowed; 0 for as large as fits
};

struct ScreenLayout {
    int scale = 1;
    QRect map;            // the map view, 512 by 384 times the scale
    QRect panel;          // the side panel, beside the map's top
    QPoint editorTopLeft; // where the map editor's column goes, beside the panel
    int chatTop = 0;      // the chat log starts here, below the map
};

// The largest zoom the room holds, never below 1: a window too small for even
// the 1:1 map keeps the map whole and leaves the chat log what remains.
int MapScaleFor(const ScreenRoom& room);
ScreenLayout LayOutScreen(const ScreenRoom& room);
// The inside width the window needs to show the map at `scale` with the panel
// and the editor's column (editorWidth 0 when closed) beside it.
int WindowWidthFor(int scale, int editorWidth);

// The zoom cap of the settings file: a whole number of 0 or more, blanks
// around it allowed; anything else reads as 0, no cap.
int ZoomCapSetting(std::string_view text);

} // namespace corvel
