#include "platform/FontAtlas.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <bit>

#include "model/CodePage.h"

namespace corvel {

namespace {

// DejaVu Sans Mono (Debian's fonts-dejavu-core) hints to an 8-pixel advance at 13 and 14 pixels.
const char* const kFaceFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const char* const kFaceFamily = "DejaVu Sans Mono";
constexpr int kPreferredPixelSizes[] = {14, 13, 15, 12, 16, 11, 17, 18};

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
    font.setPixelSize(kPreferredPixelSizes[0]);
    return font;
}

bool Drawable(char32_t cp) {
    return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F);
}

} // namespace

FontAtlas FontAtlas::Build() {
    FontAtlas atlas;
    atlas.font_ = GameFont();
    const QFontMetrics metrics(atlas.font_);
    atlas.ascent_ = metrics.ascent();
    atlas.cellHeight_ = metrics.height();
    atlas.masks_.assign(256u * static_cast<std::size_t>(atlas.cellHeight_), 0);

    // One glyph at a time onto a 32-pixel-wide strip, the cell starting at MASK_ORIGIN
    // so that ink hanging over either side of the 8-pixel cell is kept.
    QImage strip(32, atlas.cellHeight_, QImage::Format_RGB32);
    for (int ch = 0; ch < 256; ++ch) {
        const char32_t cp = Cp1252ToCodePoint(static_cast<unsigned char>(ch));
        if (!Drawable(cp)) continue;
        strip.fill(Qt::black);
        {
            QPainter painter(&strip);
            painter.setRenderHint(QPainter::TextAntialiasing, false);
            painter.setFont(atlas.font_);
            painter.setPen(Qt::white);
            painter.drawText(MASK_ORIGIN, atlas.ascent_, QString::fromUcs4(&cp, 1));
        }
        GlyphRows& rows = atlas.rows_[static_cast<std::size_t>(ch)];
        rows.first = atlas.cellHeight_;
        for (int r = 0; r < atlas.cellHeight_; ++r) {
            const auto* line = reinterpret_cast<const QRgb*>(strip.constScanLine(r));
            std::uint32_t bits = 0;
            for (int b = 0; b < 32; ++b) {
                if (qGray(line[b]) >= 128) bits |= 1u << b;
            }
            atlas.masks_[static_cast<std::size_t>(ch * atlas.cellHeight_ + r)] = bits;
            if (bits != 0) {
                rows.first = std::min(rows.first, r);
                rows.last = r + 1;
            }
        }
        if (rows.last == 0) rows.first = 0;
    }
    return atlas;
}

std::uint32_t FontAtlas::maskRow(unsigned char ch, int row) const {
    if (row < 0 || row >= cellHeight_) return 0;
    return masks_[static_cast<std::size_t>(ch * cellHeight_ + row)];
}

void FontAtlas::Draw(PixelView dst, int x, int y, std::string_view text, std::uint32_t colour) const {
    if (dst.pixels == nullptr || !valid() || y >= dst.height || y + cellHeight_ <= 0) return;
    long long cellX = x;
    for (char c : text) {
        const long long left = cellX - MASK_ORIGIN; // pixel of mask bit 0
        cellX += ADVANCE;
        if (left >= dst.width) break;
        if (left + 32 <= 0) continue;
        const auto ch = static_cast<unsigned char>(c);
        const GlyphRows& rows = rows_[ch];
        if (rows.last == 0) continue;
        // Bits whose pixels lie inside the surface.
        std::uint32_t keep = ~0u;
        if (left < 0) keep &= ~0u << static_cast<int>(-left);
        if (left + 32 > dst.width) keep &= ~0u >> static_cast<int>(left + 32 - dst.width);
        const std::uint32_t* mask = masks_.data() + static_cast<std::size_t>(ch) * cellHeight_;
        for (int r = rows.first; r < rows.last; ++r) {
            const int py = y + r;
            if (py < 0 || py >= dst.height) continue;
            std::uint32_t bits = mask[r] & keep;
            const std::ptrdiff_t base = static_cast<std::ptrdiff_t>(py) * dst.stride + left;
            while (bits != 0) {
                dst.pixels[base + std::countr_zero(bits)] = colour;
                bits &= bits - 1;
            }
        }
    }
}

} // namespace corvel
