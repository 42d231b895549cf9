/*
 * Registers the game face, picks a pixel size whose hinted advance is 8, and renders each drawable
 * Windows-1252 byte once into one-bit masks. Build fills three mask sets: the plain glyph, a
 * shadow combining the glyph moved by one and by two pixels, and an outline growing the glyph a
 * pixel every way. Each mask row is a 32-bit word, bit b being one column, and each set records
 * the first and last inked rows per glyph so Paint scans only those. The drawing methods paint the
 * shadow or outline set first and the glyph over it.
 */
#include "platform/FontAtlas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <bit>

#include "model/CodePage.h"

namespace corvel {

namespace {

// DejaVu Sans Mono (Debian's fonts-dejavu-core) hints to an 8-pixel advance at 13 and 14 pixels.
const char* const kFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kFaceFamily = "DejaVu Sans Mono";
constexpr int kPreferredPixelSizes[] = {14, 13, 15, 12, 16, 11, 17, 18};
// Glyph ink is kept in mask bits 0..29, leaving room for the shadow's two-pixel shift.
constexpr int kInkBits = 30;

// If the face file cannot be registered or yields no family, the family is requested by name
// instead.
QString GameFaceFamily() {
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFaceFile));
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList{};
    return families.isEmpty() ? QString::fromLatin1(kFaceFamily) : families.first();
}

QFont GameFont() {
    QFont font(GameFaceFamily());
    font.setStyleHint(QFont::Monospace, QFont::NoAntialias);
    font.setFixedPitch(true);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    // The first size whose hinted advance is exactly 8; if none is, the atlas
    // still places glyphs 8 pixels apart.
    for (int px : kPreferredPixelSizes) {
        font.setPixelSize(px);
        if (QFontMetrics(font).horizontalAdvance(QLatin1Char('M')) == FontAtlas::ADVANCE) return font;
    }
    // No size gave an advance of 8, so the first preferred size, 14, is kept.
    font.setPixelSize(kPreferredPixelSizes[0]);
    return font;
}

// Control code points below 0x20 and from 0x7F to 0x9F are skipped; their masks stay all zero, so
// Paint passes over them.
bool Drawable(char32_t cp) {
    return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F);
}

} // namespace

// Every glyph starts with no ink; last 0 marks a glyph without any inked row.
void FontAtlas::MaskSet::Reset(int h) {
    height = h;
    rows.assign(256u * static_cast<std::size_t>(h), 0);
    first.fill(0);
    last.fill(0);
}

// Widens the half-open ink range [first, last): ink on rows 3 and 7 gives first 3 and last 8. Zero
// rows leave the range alone.
void FontAtlas::MaskSet::Set(int ch, int row, std::uint32_t bits) {
    rows[static_cast<std::size_t>(ch * height + row)] = bits;
    if (bits == 0) return;
    auto& f = first[static_cast<std::size_t>(ch)];
    auto& l = last[static_cast<std::size_t>(ch)];
    if (l == 0 || row < f) f = static_cast<std::uint8_t>(row);
    l = static_cast<std::uint8_t>(std::max<int>(l, row + 1));
}

void FontAtlas::MaskSet::Paint(PixelView dst, int x, int y, std::string_view text,
                               std::uint32_t colour) const {
    // Nothing to do when the surface or the set is empty, or the text's rows lie wholly above or
    // below the surface.
    if (dst.pixels == nullptr || height == 0 || y >= dst.height || y + height <= 0) return;
    long long cellX = x;
    for (char c : text) {
        // Every character advances the pen by 8, drawn or not; long long keeps far-off pens from
        // overflowing.
        const long long left = cellX - MASK_ORIGIN; // pixel of mask bit 0
        cellX += ADVANCE;
        // Later cells lie further right, so the first cell starting past the right edge ends the
        // text; a cell whose 32 mask columns end left of 0 is skipped.
        if (left >= dst.width) break;
        if (left + 32 <= 0) continue;
        const auto ch = static_cast<unsigned char>(c);
        const int rowEnd = last[ch];
        if (rowEnd == 0) continue;
        // Bits whose pixels lie inside the surface.
        std::uint32_t keep = ~0u;
        // Clears the bits left of column 0: left -5 clears bits 0 to 4. The shift stays between 1
        // and 31 because the cell overlaps the surface.
        if (left < 0) keep &= ~0u << static_cast<int>(-left);
        // With dst.width 100 and left 80, 12 bits overhang, so bits 0 to 19 (columns 80 to 99) are
        // kept.
        if (left + 32 > dst.width) keep &= ~0u >> static_cast<int>(left + 32 - dst.width);
        const std::uint32_t* mask = rows.data() + static_cast<std::size_t>(ch) * height;
        // Rows are clipped to the surface as well as to the glyph's ink range.
        const int rowBegin = std::max<int>(first[ch], -y);
        const int rowStop = std::min(rowEnd, dst.height - y);
        for (int r = rowBegin; r < rowStop; ++r) {
            std::uint32_t bits = mask[r] & keep;
            const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(y + r) * dst.stride + left;
            // Visits the set bits lowest first, clearing each once painted.
            while (bits != 0) {
                dst.pixels[base + std::countr_zero(bits)] = colour;
                bits &= bits - 1;
            }
        }
    }
}

FontAtlas FontAtlas::Build() {
    FontAtlas atlas;
    atlas.font_ = GameFont();
    const QFontMetrics metrics(atlas.font_);
    atlas.ascent_ = metrics.ascent();
    atlas.cellHeight_ = metrics.height();
    const int h = atlas.cellHeight_;
    // The shadow and outline sets are two rows taller, for the rows their shift or growth adds
    // below the glyph.
    atlas.glyphs_.Reset(h);
    atlas.shadows_.Reset(h + 2);
    atlas.outlines_.Reset(h + 2);

    // One glyph at a time onto a strip, the cell starting at MASK_ORIGIN so that
    // ink hanging over either side of the 8-pixel cell is kept.
    QImage strip(kInkBits, h, QImage::Format_RGB32);
    // Scratch copy of the current glyph's rows, read by the shadow and outline passes.
    std::vector<std::uint32_t> ink(static_cast<std::size_t>(h));
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t cp = Cp1252ToCodePoint(static_cast<unsigned char>(ch));
        if (!Drawable(cp)) continue;
        // Fresh black strip per glyph; the painter lives in its own block so painting has ended
        // before the scan lines are read.
        strip.fill(Qt::black);
        {
            QPainter painter(&strip);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(atlas.font_);
            painter.setPen(Qt::white);
            // Baseline at the ascent puts the cell top at strip row 0, and x at MASK_ORIGIN makes
            // mask bit 8 the cell's left column.
            painter.drawText(MASK_ORIGIN, atlas.ascent_, QString::fromUcs4(&cp, 1));
        }
        for (int r = 0; r < h; ++r) {
            const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(r));
            std::uint32_t bits = 0;
            for (int b = 0; b < kInkBits; ++b) {
                // A pixel counts as ink when its grey level is 128 or more.
                if (qGray(line[b]) >= 128) bits |= 1u << b;
            }
            ink[static_cast<std::size_t>(r)] = bits;
            atlas.glyphs_.Set(ch, r, bits);
        }
        for (int r = 0; r < h + 2; ++r) {
            // A left shift raises the bit, moving ink right: ink at bit 10 of row 4 gives shadow
            // bit 11 on row 5 and bit 12 on row 6.
            const std::uint32_t byOne = r >= 1 && r <= h ? ink[static_cast<std::size_t>(r - 1)] << 1 : 0;
            const std::uint32_t byTwo = r >= 2 ? ink[static_cast<std::size_t>(r - 2)] << 2 : 0;
            atlas.shadows_.Set(ch, r, byOne | byTwo);
        }
        for (int r = 0; r < h + 2; ++r) {
            std::uint32_t rows = 0; // ink rows r - 2 .. r, since outline row r lies over ink row r - 1
            for (int k = r - 2; k <= r; ++k)
                if (k >= 0 && k < h) rows |= ink[static_cast<std::size_t>(k)];
            // Growing sideways completes the ring: ink only at glyph row 0, bit 10 gives outline
            // rows 0 to 2 bits 9 to 11, which cover glyph rows -1 to 1 once painted a row higher.
            atlas.outlines_.Set(ch, r, rows | rows << 1 | rows >> 1);
        }
    }
    return atlas;
}

// Rows outside the cell read as empty, so callers may ask past either edge.
std::uint32_t FontAtlas::maskRow(unsigned char ch, int row) const {
    if (row < 0 || row >= cellHeight_) return 0;
    return glyphs_.rows[static_cast<std::size_t>(ch * cellHeight_ + row)];
}

void FontAtlas::Draw(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour) const {
    glyphs_.Paint(dst, x, y, text, colour);
}

// The shadow goes first so the glyph, painted second, overwrites any shadow pixel it shares.
void FontAtlas::DrawShadowed(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour,
                             std::uint32_t shadow) const {
    shadows_.Paint(dst, x, y, text, shadow);
    glyphs_.Paint(dst, x, y, text, colour);
}

void FontAtlas::DrawOutlined(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour,
                             std::uint32_t outline) const {
    // One row up, so outline row r lands on glyph row r - 1, matching how Build combined the rows.
    outlines_.Paint(dst, x, y - 1, text, outline);
    glyphs_.Paint(dst, x, y, text, colour);
}

} // namespace corvel
