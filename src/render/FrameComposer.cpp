/*
 * Turns the client state into a FramePlan for one map-view frame. Through FrameComposer, it draws
 * that plan on a Display only when it differs from the plan last drawn there. PlanFrame first
 * works out, per tile, the part that items, NPCs and players cover. It then plans tiles, items,
 * characters, the fringe over them and the sky, and last the unshaded text, placed by a NameLayout
 * that was told where items and characters stand. PlayerIsDrawn and MapNpcIsDrawn are the one
 * selection used by covering, drawing, name placement and ExpireAttackPoses, which is the only
 * function here that writes to the state.
 */
#include "render/FrameComposer.h"

#include <algorithm>
#include <array>
#include <optional>

#include "model/Codes.h"
#include "model/Legibility.h"
#include "platform/FontAtlas.h"
#include "render/Display.h"
#include "render/FramePlan.h"
#include "render/NameLayout.h"
#include "render/SpriteFrame.h"

namespace corvel {

namespace {

constexpr int kCharacterLift = 4;
// Top of the typed chat line in view pixels; DrawMapName also derives the map name's lowest
// allowed place from it.
constexpr int kTypedLineY = 364;
constexpr int kMapNameY = 1;
// Offset of an editor attribute letter from its cell's top-left corner, both across and down.
constexpr int kLetterInset = 8;

bool OnMap(long x, long y) {
    return TileGrid::contains(x, y);
}

// Whether a layer is drawn: always, but while the map editor hides it.
bool Shown(const FrameContext& context, MapLayer layer) {
    return context.editorView == nullptr || context.editorView->shows(layer);
}

// What of each tile a character's or item's 32 by 32 box covers (one box
// round all of them). A tile's fringe goes with its ground; where something
// stands on the tile, the fringe is drawn over it again, in that box alone.
using CoveredParts = std::array<CellBox, MAP_TILE_COUNT>;

// Adds to each tile the part of the 32-pixel box at (px, py) that lies on it, clipped to the map.
// The lambda rounds towards minus infinity, so a box partly left of or above the map still starts
// at the right cell. Example: a box at (40, 28) touches tiles x 1..2 and y 0..1; on tile (1, 0) it
// covers {8, 28, 24, 4}, and on tile (2, 1) it covers {0, 0, 8, 28}.
void Cover(CoveredParts& covered, int px, int py) {
    const auto cell = [](int p) { return p >= 0 ? p / TILE_SIZE : -((-p + TILE_SIZE - 1) / TILE_SIZE); };
    for (int y = std::max(cell(py), 0); y <= std::min(cell(py + TILE_SIZE - 1), MAP_ROWS - 1); ++y) {
        for (int x = std::max(cell(px), 0); x <= std::min(cell(px + TILE_SIZE - 1), MAP_COLUMNS - 1); ++x) {
            const int left = std::max(px - x * TILE_SIZE, 0), top = std::max(py - y * TILE_SIZE, 0);
            const int right = std::min(px + TILE_SIZE - x * TILE_SIZE, TILE_SIZE);
            const int bottom = std::min(py + TILE_SIZE - y * TILE_SIZE, TILE_SIZE);
            CellBox& part = covered[static_cast<std::size_t>(y * MAP_COLUMNS + x)];
            // Joined keeps one box round every part, so two characters on one tile make the fringe
            // be redrawn over the whole box enclosing both.
            part = part.Joined({left, top, right - left, bottom - top});
        }
    }
}

// The tile's fringe cell, where it shows one.
std::optional<CellOrigin> FringeOf(const TileRecord& tile, const FrameContext& context) {
    // A fringe number of 0 or less means the tile has none.
    if (tile.Fringe <= 0 || !Shown(context, MapLayer::Fringe)) return std::nullopt;
    return TileCell(tile.Fringe);
}

// Ground, then animation or mask, and the fringe with them in one step; the
// answer is whether the fringe went with them (not over a missing ground).
bool DrawTileBase(FramePlan& plan, const Display& display, const ClientState& state,
                  const FrameContext& context, int x, int y) {
    const TileRecord& tile = state.CurrentMap.Tile.at(x, y);
    const int px = x * TILE_SIZE, py = y * TILE_SIZE;
    std::optional<CellOrigin> over;
    const bool anim = Shown(context, MapLayer::Anim) && tile.Anim > 0;
    // The animation cell replaces the mask only in a nonzero phase and only where the tile has an
    // animation. In phase 0, or without one, the mask shows, but only while the tile's door state
    // is 0.
    if (context.animPhase != 0 && anim)
        over = TileCell(tile.Anim);
    else if (Shown(context, MapLayer::Mask) && state.DoorState.get(x, y) == 0 && tile.Mask > 0)
        over = TileCell(tile.Mask);
    // A ground cell the sheet lacks shows black rather than what the last frame left there.
    const auto ground = TileCell(tile.Ground);
    // Only a ground the sheet holds goes into one CellStack with the cells over it. The fringe is
    // then drawn here, under the characters, and later only its covered part is drawn again.
    if (Shown(context, MapLayer::Ground) && ground && display.HasCell(SheetKind::Tiles, *ground)) {
        // A cell the sheet lacks draws nothing, in a stack as alone.
        const auto held = [&](const std::optional<CellOrigin>& c) {
            // The pointer points into `over` or `fringe`, both alive until CellStack has copied
            // their origins.
            return c && display.HasCell(SheetKind::Tiles, *c) ? &*c : nullptr;
        };
        const std::optional<CellOrigin> fringe = FringeOf(tile, context);
        plan.CellStack(SheetKind::Tiles, *ground, held(over), held(fringe), px, py);
        return true;
    }
    // Without a ground, the over cell is still drawn keyed on black. The false answer makes
    // PlanFrame draw the whole fringe cell later, over the characters.
    plan.FillRect(px, py, TILE_SIZE, TILE_SIZE, OpaquePixel({0, 0, 0}));
    if (over) plan.Cell(SheetKind::Tiles, *over, px, py, BlitMode::Keyed);
    return false;
}

void DrawTileFringe(FramePlan& plan, const ClientState& state, const FrameContext& context, int x, int y,
                    const CellBox& part) {
    // `part` is the covered box for a tile whose fringe was already stacked, or the whole cell
    // otherwise; an empty box plans nothing, since CellPart skips it.
    if (const auto cell = FringeOf(state.CurrentMap.Tile.at(x, y), context))
        plan.CellPart(SheetKind::Tiles, *cell, x * TILE_SIZE, y * TILE_SIZE, part, BlitMode::Keyed);
}

void DrawMapItem(FramePlan& plan, const ClientState& state, const MapItemRecord& item) {
    const ItemRecord* def = state.Items.find(item.Num);
    // An item whose number has no record, or which lies off the map, draws nothing; so does a
    // picture with no cell.
    if (def == nullptr || !OnMap(item.X, item.Y)) return;
    if (auto cell = ItemCell(def->Pic))
        plan.Cell(SheetKind::Items, *cell, item.X * TILE_SIZE, item.Y * TILE_SIZE, BlitMode::Keyed);
}

// The fields DrawWalker needs, copied out of an NPC or a player record so that both are drawn by
// one path.
struct Walker {
    long sprite;
    int x, y, dir, xOffset, yOffset, attackPose;
    std::int64_t attackTick;
};

// Where a character's sprite is drawn: 4 pixels above its cell, but on the top row the whole cell stays in
// view.
int DrawnY(int y, int yOffset) {
    // Example with 32-pixel tiles: row 0 with yOffset 0 gives max(0, -4) = 0, and row 2 gives 60.
    return std::max(0, y * TILE_SIZE + yOffset - kCharacterLift);
}

void DrawWalker(FramePlan& plan, const Walker& w, std::int64_t now) {
    if (!OnMap(w.x, w.y)) return;
    // The walking or attack frame is chosen from `now`, so the plan records this tick's picture,
    // and a new frame changes the plan.
    const int frame = ChooseSpriteFrame(w.dir, w.xOffset, w.yOffset, w.attackPose, w.attackTick, now);
    const auto cell = SpriteCell(w.sprite, w.dir, frame);
    if (!cell) return;
    plan.Cell(SheetKind::Sprites, *cell, w.x * TILE_SIZE + w.xOffset, DrawnY(w.y, w.yOffset),
              BlitMode::Keyed);
}

void DrawMapNpc(FramePlan& plan, const ClientState& state, long slot, std::int64_t now) {
    if (!MapNpcIsDrawn(state, slot)) return;
    const MapNpcRecord& npc = state.MapNpcs[slot];
    const NpcRecord* def = state.Npcs.find(npc.Num);
    // An NPC whose number has no record draws nothing.
    if (def == nullptr) return;
    DrawWalker(plan,
               {def->Sprite, npc.X, npc.Y, npc.Dir, npc.XOffset, npc.YOffset, npc.AttackPose, npc.AttackTick},
               now);
}

void DrawPlayer(FramePlan& plan, const PlayerRecord& p, std::int64_t now) {
    DrawWalker(plan, {p.Sprite, p.X, p.Y, p.Dir, p.XOffset, p.YOffset, p.AttackPose, p.AttackTick}, now);
}

// The outline of each name colour, worked out once a frame rather than once a name.
class NameOutlines {
public:
    Rgb For(ColorCode code) {
        // The code is taken modulo 16 to index the cache, so each outline is computed at most once
        // per NameOutlines; PlanFrame makes a new one each frame.
        const auto i = static_cast<std::size_t>(code) % kCodes;
        if (!known_[i]) outline_[i] = OutlineFor(PaletteColor(static_cast<int>(code))), known_[i] = true;
        return outline_[i];
    }

private:
    static constexpr std::size_t kCodes = 16;
    std::array<Rgb, kCodes> outline_{};
    std::array<bool, kCodes> known_{};
};

void DrawPlayerName(FramePlan& plan, NameLayout& layout, NameOutlines& outlines, const PlayerRecord& p) {
    // A player off the map, or one whose name is only blanks, gets no name and takes no place in
    // the layout.
    if (!OnMap(p.X, p.Y) || TrimBlanks(p.Name.raw()).empty()) return;
    const TextPlace place = layout.PlaceName(p.X * TILE_SIZE + p.XOffset, p.Y * TILE_SIZE + p.YOffset,
                                             DrawnY(p.Y, p.YOffset), TrimBlanks(p.Name.raw()));
    // The layout may refuse a place, and the name is then left out.
    if (!place.shown) return;
    // Outlined, so the name reads on any ground: grass, water, a dark cave.
    const ColorCode code = NameColor(p.Access, p.Flagged);
    plan.OutlinedText(place.x, place.y, place.text, PaletteColor(static_cast<int>(code)), outlines.For(code));
}

// Everything names and the map name must keep clear of.
void AddObstacles(NameLayout& layout, const ClientState& state) {
    // The same items, NPCs and players that PlanFrame draws, at the same pixel positions, so names
    // keep clear of exactly what is on screen.
    for (const MapItemRecord& item : state.MapItems)
        if (item.Num > 0 && OnMap(item.X, item.Y)) layout.AddItem(item.X * TILE_SIZE, item.Y * TILE_SIZE);
    for (long i = MapNpcTable::first(); i <= MapNpcTable::last(); ++i) {
        if (!MapNpcIsDrawn(state, i)) continue;
        const MapNpcRecord& n = state.MapNpcs[i];
        if (OnMap(n.X, n.Y)) layout.AddCharacter(n.X * TILE_SIZE + n.XOffset, DrawnY(n.Y, n.YOffset));
    }
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i) {
        if (!PlayerIsDrawn(state, i)) continue;
        const PlayerRecord& p = state.Players[i];
        if (OnMap(p.X, p.Y)) layout.AddCharacter(p.X * TILE_SIZE + p.XOffset, DrawnY(p.Y, p.YOffset));
    }
}

// The map editor's letter and colour for a tile attribute; no letter for None or an unknown code.
struct AttributeLetter {
    std::string_view letter;
    ColorCode colour;
};
AttributeLetter LetterFor(int type) {
    switch (type) {
    case 1:
        return {"B", ColorCode::LightRed};
    case 2:
        return {"W", ColorCode::LightBlue};
    case 3:
        return {"I", ColorCode::White};
    case 4:
        return {"N", ColorCode::White};
    case 5:
        return {"K", ColorCode::White};
    case 6:
        return {"O", ColorCode::White};
    default:
        return {{}, ColorCode::White};
    }
}

void DrawEditorLetters(FramePlan& plan, const ClientState& state) {
    for (int y = 0; y < MAP_ROWS; ++y) {
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const AttributeLetter a = LetterFor(state.CurrentMap.Tile.at(x, y).Type);
            if (a.letter.empty()) continue;
            plan.ShadowText(x * TILE_SIZE + kLetterInset, y * TILE_SIZE + kLetterInset, a.letter,
                            PaletteColor(static_cast<int>(a.colour)));
        }
    }
}

// A frame of `thickness` pixels just inside the rectangle's cells.
void DrawCellFrame(FramePlan& plan, const CellRect& r, Rgb colour, int thickness) {
    // Cell coordinates become pixels, and each side is one filled strip, so the corners are filled
    // twice with the same colour. Example: a 2 by 1 rectangle at cell (3, 4) gives a 64 by 32
    // frame at (96, 128).
    const int x = r.left * TILE_SIZE, y = r.top * TILE_SIZE;
    const int w = r.columns() * TILE_SIZE, h = r.rows() * TILE_SIZE;
    const std::uint32_t c = OpaquePixel(colour);
    plan.FillRect(x, y, w, thickness, c);
    plan.FillRect(x, y + h - thickness, w, thickness, c);
    plan.FillRect(x, y, thickness, h, c);
    plan.FillRect(x + w - thickness, y, thickness, h, c);
}

void DrawEditorView(FramePlan& plan, const EditorView& view) {
    if (view.grid) {
        // Half-light lines between the cells: seen on any ground, hiding none of it.
        for (int x = TILE_SIZE; x < MAP_VIEW_WIDTH; x += TILE_SIZE)
            plan.TintRect(x, 0, 1, MAP_VIEW_HEIGHT, {255, 255, 255}, 96);
        for (int y = TILE_SIZE; y < MAP_VIEW_HEIGHT; y += TILE_SIZE)
            plan.TintRect(0, y, MAP_VIEW_WIDTH, 1, {255, 255, 255}, 96);
    }
    // The marked region is drawn before the outline, so the outline shows where the two overlap.
    if (view.marked) DrawCellFrame(plan, *view.marked, PaletteColor(static_cast<int>(ColorCode::Yellow)), 2);
    if (view.outline)
        DrawCellFrame(plan, *view.outline, PaletteColor(static_cast<int>(ColorCode::LightCyan)), 2);
}

void DrawMapName(FramePlan& plan, int lineHeight, NameLayout& layout, const ClientState& state) {
    // The map name stays above the typed line by one line height plus the layout's ink margin.
    const int bottom = kTypedLineY - lineHeight - NameLayout::INK_MARGIN;
    const TextPlace place = layout.PlaceMapName(TrimBlanks(state.CurrentMap.Name.raw()), kMapNameY, bottom);
    if (!place.shown) return;
    // Moral 0 draws the map name in light red; any other value draws it in white.
    const ColorCode colour = state.CurrentMap.Moral == 0 ? ColorCode::LightRed : ColorCode::White;
    plan.ShadowText(place.x, place.y, place.text, PaletteColor(static_cast<int>(colour)));
}

} // namespace

bool PlayerIsDrawn(const ClientState& state, long slot) {
    const PlayerRecord* own = state.Own();
    const PlayerRecord* p = state.Player(slot);
    // With no own player no player is drawn at all, and a player on another map is left out too.
    return own != nullptr && p != nullptr && state.SlotInUse(slot) && p->Map == own->Map;
}

bool MapNpcIsDrawn(const ClientState& state, long slot) {
    const MapNpcRecord* npc = state.MapNpcs.find(slot);
    // An NPC number of 0 or less marks an empty slot.
    return npc != nullptr && npc->Num > 0;
}

void PlanFrame(FramePlan& plan, const Display& display, const ClientState& state,
               const FrameContext& context) {
    plan.Clear();
    // The shade set here applies to every cell and fill until SetShade({}) below.
    plan.SetShade(SkyShade(context.sky, context.now));
    // Covered parts come from the same selection and positions the characters are drawn with, so
    // the fringe is redrawn exactly over them.
    CoveredParts covered{};
    for (const MapItemRecord& item : state.MapItems)
        if (item.Num > 0 && OnMap(item.X, item.Y)) Cover(covered, item.X * TILE_SIZE, item.Y * TILE_SIZE);
    for (long i = MapNpcTable::first(); i <= MapNpcTable::last(); ++i) {
        const MapNpcRecord* n = state.MapNpcs.find(i);
        // MapNpcIsDrawn has already checked find, so `n` is non-null once it returns true.
        if (MapNpcIsDrawn(state, i) && OnMap(n->X, n->Y))
            Cover(covered, n->X * TILE_SIZE + n->XOffset, DrawnY(n->Y, n->YOffset));
    }
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i) {
        const PlayerRecord& p = state.Players[i];
        if (PlayerIsDrawn(state, i) && OnMap(p.X, p.Y))
            Cover(covered, p.X * TILE_SIZE + p.XOffset, DrawnY(p.Y, p.YOffset));
    }
    // True where DrawTileBase put the fringe into the tile's stack; false sends the whole fringe
    // cell to the later pass.
    std::array<bool, MAP_TILE_COUNT> fringeDrawn{};
    for (int y = 0; y < MAP_ROWS; ++y)
        for (int x = 0; x < MAP_COLUMNS; ++x)
            fringeDrawn[static_cast<std::size_t>(y * MAP_COLUMNS + x)] =
                DrawTileBase(plan, display, state, context, x, y);
    // Items, then NPCs, then players in ascending slot: later ones cover earlier ones where they
    // overlap.
    for (const MapItemRecord& item : state.MapItems)
        if (item.Num > 0) DrawMapItem(plan, state, item);
    for (long i = MapNpcTable::first(); i <= MapNpcTable::last(); ++i)
        DrawMapNpc(plan, state, i, context.now);
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i)
        if (PlayerIsDrawn(state, i)) DrawPlayer(plan, state.Players[i], context.now);
    constexpr CellBox kWholeCell{0, 0, TILE_SIZE, TILE_SIZE};
    for (int y = 0; y < MAP_ROWS; ++y) {
        for (int x = 0; x < MAP_COLUMNS; ++x) {
            const auto i = static_cast<std::size_t>(y * MAP_COLUMNS + x);
            // A stacked fringe is drawn again only over its covered box, which puts it back on top
            // of the characters; an unstacked fringe is drawn whole.
            DrawTileFringe(plan, state, context, x, y, fringeDrawn[i] ? covered[i] : kWholeCell);
        }
    }
    // Over the whole world but under every text, so names and lines stay readable.
    plan.SkyFall(context.sky, context.now);
    // Shading ends here, so the text after it keeps its palette colours at night.
    plan.SetShade({});

    const int lineHeight = display.Font().cellHeight();
    NameLayout layout(lineHeight);
    // Obstacles are added to the layout before any name is placed.
    AddObstacles(layout, state);
    NameOutlines outlines;
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i)
        if (PlayerIsDrawn(state, i)) DrawPlayerName(plan, layout, outlines, state.Players[i]);
    if (context.editorLetters) DrawEditorLetters(plan, state);
    if (context.editorView) DrawEditorView(plan, *context.editorView);
    // A line wider than the view shows its end, where the typing happens.
    constexpr std::size_t kShown = MAP_VIEW_WIDTH / FontAtlas::ADVANCE;
    std::string_view typed = context.typedLine;
    if (typed.size() > kShown) typed.remove_prefix(typed.size() - kShown);
    const ColorCode typedColour = context.typedLineFull ? ColorCode::Yellow : ColorCode::White;
    plan.ShadowText(0, kTypedLineY, typed, PaletteColor(static_cast<int>(typedColour)));
    // Placed last, in the same layout as the player names.
    DrawMapName(plan, lineHeight, layout, state);
}

void ComposeFrame(Display& display, const ClientState& state, const FrameContext& context) {
    // A fresh plan on each call: ComposeFrame keeps nothing and always draws.
    FramePlan plan;
    PlanFrame(plan, display, state, context);
    plan.DrawOn(display);
}

bool FrameComposer::Compose(Display& display, const ClientState& state, const FrameContext& context) {
    // The plan is always built; only the drawing is skipped when nothing changed.
    PlanFrame(next_, display, state, context);
    // Nothing is drawn when the same display, still at the same revision, already holds a frame
    // with an equal plan.
    if (display_ == &display && revision_ == display.Revision() && next_ == shown_) return false;
    next_.DrawOn(display);
    // After the swap, shown_ holds the plan just drawn and next_ the older one, whose memory the
    // next Clear reuses.
    std::swap(shown_, next_);
    display_ = &display;
    revision_ = display.Revision();
    return true;
}

void FrameComposer::Forget() {
    // A null display never matches, so the next Compose draws.
    display_ = nullptr;
}

void ExpireAttackPoses(ClientState& state, std::int64_t now) {
    for (long i = PlayerTable::first(); i <= PlayerTable::last(); ++i) {
        // Only the characters the frame draws have their poses ended; the others keep them until
        // they are drawn again.
        if (!PlayerIsDrawn(state, i)) continue;
        PlayerRecord& p = state.Players[i];
        // The tick is zeroed together with the pose, so no old attack time stays behind.
        if (AttackPoseExpired(p.AttackTick, now)) p.AttackPose = 0, p.AttackTick = 0;
    }
    for (long i = MapNpcTable::first(); i <= MapNpcTable::last(); ++i) {
        if (!MapNpcIsDrawn(state, i)) continue;
        MapNpcRecord& npc = state.MapNpcs[i];
        if (AttackPoseExpired(npc.AttackTick, now)) npc.AttackPose = 0, npc.AttackTick = 0;
    }
}

} // namespace corvel
