/*
 * Loads the three graphics sheets from the program folder, makes keyed copies of them, takes raw
 * pixel views of both, and composes each frame on the back buffer through those views. Each
 * drawing method bumps revision_ first, even when it then draws nothing. SetShade selects or
 * builds a shaded set of all six sheets, and while a set is current, View returns that set's
 * views, so copies and stacks pick up the shade unaware. Tile stacks and text stamps are cached;
 * stacks_ is cleared on every load and release, and ForgetFinished clears both caches.
 */
#include "render/Display.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "platform/DialogService.h"
#include "platform/ExitService.h"
#include "platform/ImageSheet.h"

namespace corvel {

Display::Display(QString programFolder, DialogService& dialogs, ExitService& exit)
    : folder_(std::move(programFolder)), dialogs_(dialogs), exit_(exit) {}

bool Display::CreateDisplay() {
    // The atlas is rebuilt only while it is invalid, so a restore reuses it. created_ is set even
    // if the load then fails, so SurfacesLost reports that case.
    if (!font_.valid()) font_ = FontAtlas::Build();
    created_ = true;
    return LoadSurfaces();
}

bool Display::LoadSurfaces() {
    ++revision_;
    const QDir dir(folder_);
    const QString names[] = {QString::fromLatin1(TILE_FILE), QString::fromLatin1(SPRITE_FILE),
                             QString::fromLatin1(ITEM_FILE)};
    // All three are tested before anything is read.
    bool present = true;
    // isFile is evaluated first, so each file is still checked after one is found missing.
    for (const QString& name : names) present = QFileInfo(dir.filePath(name)).isFile() && present;

    QImage tiles, sprites, items;
    if (present) {
        tiles = LoadSheetImage(dir.filePath(names[0]));
        sprites = LoadSheetImage(dir.filePath(names[1]));
        items = LoadSheetImage(dir.filePath(names[2]));
    }
    // When present is false the three images stay null, so missing files take this path as well.
    if (tiles.isNull() || sprites.isNull() || items.isNull()) {
        // An unreadable sheet is as useless as a missing one.
        dialogs_.Inform(QString::fromLatin1(MISSING_GRAPHICS_MESSAGE));
        exit_.Exit();
        return false;
    }

    backBuffer_ = QImage(MAP_VIEW_WIDTH, MAP_VIEW_HEIGHT, QImage::Format_RGB32);
    backBuffer_.fill(Qt::black);
    tiles_ = std::move(tiles);
    sprites_ = std::move(sprites);
    items_ = std::move(items);
    keyedTiles_ = KeyedSheetImage(tiles_);
    keyedSprites_ = KeyedSheetImage(sprites_);
    keyedItems_ = KeyedSheetImage(items_);
    tileView_ = ReadablePixels(tiles_);
    spriteView_ = ReadablePixels(sprites_);
    itemView_ = ReadablePixels(items_);
    keyedTileView_ = ReadablePixels(keyedTiles_);
    keyedSpriteView_ = ReadablePixels(keyedSprites_);
    keyedItemView_ = ReadablePixels(keyedItems_);
    backView_ = WritablePixels(backBuffer_);
    // The shaded sets were copied from the old sheets and the stacks were built from them, so both
    // are dropped on every reload.
    ForgetShades();
    stacks_.Clear();
    return true;
}

bool Display::SurfacesLost() const {
    return created_ && (backBuffer_.isNull() || tiles_.isNull() || sprites_.isNull() || items_.isNull());
}

void Display::ReleaseDisplay() {
    ++revision_;
    created_ = false;
    ForgetShades();
    stacks_.Clear();
    backView_ = {};
    tileView_ = spriteView_ = itemView_ = {};
    keyedTileView_ = keyedSpriteView_ = keyedItemView_ = {};
    backBuffer_ = QImage();
    tiles_ = sprites_ = items_ = QImage();
    keyedTiles_ = keyedSprites_ = keyedItems_ = QImage();
}

const QImage& Display::Sheet(SheetKind kind) const {
    switch (kind) {
    case SheetKind::Tiles:
        return tiles_;
    case SheetKind::Sprites:
        return sprites_;
    case SheetKind::Items:
        // Items breaks out of the switch, so any value outside the three cases also returns
        // items_.
        break;
    }
    return items_;
}

void Display::BeginFrame() {
    ++revision_;
    stamps_.NextFrame();
    stacks_.NextFrame();
    backView_ = WritablePixels(backBuffer_);
}

void Display::FillBackBuffer(std::uint32_t colour) {
    ++revision_;
    if (backView_.pixels == nullptr) return;
    for (int y = 0; y < backView_.height; ++y) {
        std::uint32_t* row = backView_.pixels + static_cast<std::ptrdiff_t>(y) * backView_.stride;
        std::fill(row, row + backView_.width, colour);
    }
}

void Display::ForgetShades() {
    shaded_.clear();
    current_ = nullptr;
    shade_ = {};
}

void Display::SetShade(const Shade& shade) {
    if (shade == shade_) return;
    shade_ = shade;
    current_ = nullptr;
    // current_ is already null here, so the identity shade, or a display with no sheets, leaves
    // drawing unshaded while shade_ still records the request.
    if (shade.Identity() || tiles_.isNull()) return;
    ShadedSheets* found = nullptr;
    // At most kShadesKept sets exist, so a linear search is enough.
    for (ShadedSheets& s : shaded_)
        if (s.shade == shade) found = &s;
    if (!found) {
        if (shaded_.size() < kShadesKept) {
            shaded_.reserve(kShadesKept); // the sets stay where they are
            found = &shaded_.emplace_back();
        } else {
            // When every slot is full, the set used longest ago is rebuilt; for example, with
            // lastUsed values of 4, 7 and 9, the set at 4 is replaced.
            found = &*std::min_element(shaded_.begin(), shaded_.end(),
                                       [](const auto& a, const auto& b) { return a.lastUsed < b.lastUsed; });
        }
        found->shade = shade;
        found->number = ++shadeNumbers_; // stacks made from the sheets this set held are no longer found
        const QImage* plain[] = {&tiles_, &sprites_, &items_};
        const QImage* keyed[] = {&keyedTiles_, &keyedSprites_, &keyedItems_};
        for (int i = 0; i < 3; ++i) {
            // copy() gives the set its own pixels to shade, which leaves the plain and keyed
            // sheets as they were loaded.
            found->sheets[i] = plain[i]->copy();
            ShadePixels(WritablePixels(found->sheets[i]), shade);
            found->keyed[i] = keyed[i]->copy();
            ShadeOpaquePixels(WritablePixels(found->keyed[i]), shade);
            found->views[i] = ReadablePixels(found->sheets[i]);
            found->keyedViews[i] = ReadablePixels(found->keyed[i]);
        }
    }
    // This rising counter on every use is what lets the search above find the least recently used
    // set.
    found->lastUsed = ++shadeUses_;
    current_ = found;
}

const ConstPixelView& Display::View(SheetKind kind, BlitMode mode) const {
    const bool keyed = mode == BlitMode::Keyed;
    if (current_) {
        // Slots 0, 1 and 2 follow the same order as the plain and keyed arrays filled in SetShade.
        const int i = kind == SheetKind::Tiles ? 0 : kind == SheetKind::Sprites ? 1 : 2;
        return keyed ? current_->keyedViews[i] : current_->views[i];
    }
    switch (kind) {
    case SheetKind::Tiles:
        return keyed ? keyedTileView_ : tileView_;
    case SheetKind::Sprites:
        return keyed ? keyedSpriteView_ : spriteView_;
    case SheetKind::Items:
        break;
    }
    return keyed ? keyedItemView_ : itemView_;
}

void Display::CopyCell(SheetKind kind, CellOrigin cell, int x, int y, BlitMode mode) {
    ++revision_;
    // A cell cut by the sheet's edge belongs to a broken sheet: nothing of it is drawn.
    if (!HasCell(kind, cell)) return;
    BlitRect(backView_, x, y, View(kind, mode), cell.left, cell.top, TILE_SIZE, TILE_SIZE, mode);
}

void Display::CopyCellPart(SheetKind kind, CellOrigin cell, int x, int y, const CellBox& part,
                           BlitMode mode) {
    ++revision_;
    // The part must lie inside the 32 by 32 cell; for example, left 20 with width 16 reaches 36
    // and is refused. The part is drawn at the same offset from (x, y) that it has inside the
    // cell.
    if (!HasCell(kind, cell) || part.left < 0 || part.top < 0 || part.left + part.width > TILE_SIZE ||
        part.top + part.height > TILE_SIZE)
        return;
    BlitRect(backView_, x + part.left, y + part.top, View(kind, mode), cell.left + part.left,
             cell.top + part.top, part.width, part.height, mode);
}

void Display::CopyCellStack(SheetKind kind, CellOrigin under, const CellOrigin* over, const CellOrigin* top,
                            int x, int y) {
    ++revision_;
    // The cached path is tried only when every given cell lies inside the sheet. Otherwise each
    // layer goes through CopyCell, which skips only the cells that do not fit.
    const bool whole = HasCell(kind, under) && (over == nullptr || HasCell(kind, *over)) &&
                       (top == nullptr || HasCell(kind, *top));
    const ConstPixelView& keyed = View(kind, BlitMode::Keyed);
    if (whole) {
        CellStacks::Key key;
        key.underLeft = under.left, key.underTop = under.top;
        if (over) key.layers |= CellStacks::OVER, key.overLeft = over->left, key.overTop = over->top;
        if (top) key.layers |= CellStacks::TOP, key.topLeft = top->left, key.topTop = top->top;
        // The sheets number is part of the key, so a stack built from the plain sheets, or from a
        // shaded set since rebuilt, is not reused under another shade.
        key.sheets = SheetsNumber(kind);
        if (stacks_.Draw(backView_, x, y, key, View(kind, BlitMode::Opaque), over ? keyed : ConstPixelView{},
                         top ? keyed : ConstPixelView{}))
            return;
    }
    // This is reached when a cell is out of the sheet or stacks_.Draw returns false: the same
    // layers are drawn one copy at a time.
    CopyCell(kind, under, x, y, BlitMode::Opaque);
    if (over) CopyCell(kind, *over, x, y, BlitMode::Keyed);
    if (top) CopyCell(kind, *top, x, y, BlitMode::Keyed);
}

void Display::ForgetFinished() {
    stacks_.Clear();
    // Shaded sets are kept; only the per-frame caches start anew.
    stamps_.Clear();
}

std::uint32_t Display::SheetsNumber(SheetKind kind) const {
    constexpr std::uint32_t kKinds = 3;
    // The current set's number is multiplied by the three kinds before the kind is added; the
    // plain sheets use 0, which no shaded set's number ever is.
    return (current_ ? current_->number : 0) * kKinds + static_cast<std::uint32_t>(kind);
}

bool Display::HasCell(SheetKind kind, CellOrigin cell) const {
    // This checks against the opaque view of the sheets now in use. For example, on a sheet 256
    // pixels wide, a cell at left 224 fits (224 + 32 = 256), but one at 225 does not.
    const ConstPixelView& v = View(kind, BlitMode::Opaque);
    return cell.left >= 0 && cell.top >= 0 && cell.left + TILE_SIZE <= v.width &&
           cell.top + TILE_SIZE <= v.height;
}

void Display::FillCell(int x, int y, std::uint32_t colour) {
    FillRect(x, y, TILE_SIZE, TILE_SIZE, colour);
}

void Display::FillRect(int x, int y, int width, int height, std::uint32_t colour) {
    ++revision_;
    if (backView_.pixels == nullptr) return;
    // Fills are shaded only while a shaded set is current, which matches what the cell copies see.
    if (current_) colour = ShadePixel(colour, shade_);
    const int x0 = std::max(x, 0), x1 = std::min(x + width, backView_.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + height, backView_.height);
    for (int row = y0; row < y1; ++row) {
        std::uint32_t* line = backView_.pixels + static_cast<std::ptrdiff_t>(row) * backView_.stride;
        // When the block lies wholly left of the buffer, x1 falls below x0, and std::max turns the
        // fill into an empty range.
        std::fill(line + x0, line + std::max(x0, x1), colour);
    }
}

void Display::TintRect(int x, int y, int width, int height, Rgb colour, int weight) {
    ++revision_;
    if (backView_.pixels == nullptr) return;
    // The clamp keeps the weight within 0 to 256: 0 keeps the pixel and 256 gives the colour. For
    // example, weight 64 mixing channel 200 towards 0 gives (0*64 + 200*192) >> 8 = 150.
    const int w = std::clamp(weight, 0, 256);
    const auto mix = [w](std::uint32_t was, std::uint32_t to) {
        return (to * static_cast<std::uint32_t>(w) + was * static_cast<std::uint32_t>(256 - w)) >> 8;
    };
    const int x0 = std::max(x, 0), x1 = std::min(x + width, backView_.width);
    const int y0 = std::max(y, 0), y1 = std::min(y + height, backView_.height);
    for (int row = y0; row < y1; ++row) {
        std::uint32_t* line = backView_.pixels + static_cast<std::ptrdiff_t>(row) * backView_.stride;
        for (int col = x0; col < x1; ++col) {
            const std::uint32_t p = line[col];
            // Each channel is mixed separately, and the result is always made opaque, whatever
            // alpha the pixel had.
            line[col] = 0xFF000000u | (mix((p >> 16) & 0xFF, colour.r) << 16) |
                        (mix((p >> 8) & 0xFF, colour.g) << 8) | mix(p & 0xFF, colour.b);
        }
    }
}

void Display::DrawShadowText(int x, int y, std::string_view cp1252Text, Rgb colour) {
    ++revision_;
    // Shadowed and outlined text goes through the stamp cache, with the shadow or outline as the
    // second colour. Plain DrawText paints straight from the atlas.
    stamps_.Draw(backView_, font_, TextStamps::Style::Shadowed, x, y, cp1252Text, OpaquePixel(colour),
                 OpaquePixel({0, 0, 0}));
}

void Display::DrawOutlinedText(int x, int y, std::string_view cp1252Text, Rgb colour, Rgb outline) {
    ++revision_;
    stamps_.Draw(backView_, font_, TextStamps::Style::Outlined, x, y, cp1252Text, OpaquePixel(colour),
                 OpaquePixel(outline));
}

void Display::DrawText(int x, int y, std::string_view cp1252Text, Rgb colour) {
    ++revision_;
    font_.Draw(backView_, x, y, cp1252Text, OpaquePixel(colour));
}

} // namespace corvel
