#include "platform/TextStamps.h"

#include <algorithm>
#include <cstring>

#include "platform/FontAtlas.h"

namespace corvel {

namespace {

// Where a text's ink can reach from its (x, y): the glyph masks start
// MASK_ORIGIN pixels left of each cell and are 32 bits wide; the outline
// starts a row above the text, the shadow ends two rows below it.
constexpr int kReachLeft = FontAtlas::MASK_ORIGIN;
constexpr int kReachRight = 32 - FontAtlas::MASK_ORIGIN - FontAtlas::ADVANCE;
constexpr int kReachUp = 1;
constexpr int kReachDown = 2;
// Texts up to this long are stamped: a line across the widest view, with room to spare.
constexpr std::size_t kLongestStamped = 256;
// Pixels a keyed copy blends at once.
constexpr int kBlendWidth = 8;
// Farther than any view: a text placed beyond it is not drawn at all.
constexpr long long kFarAway = 1 << 20;

void PaintText(PixelView dst, const FontAtlas& font, TextStamps::Style style, int x, int y,
               std::string_view text, std::uint32_t colour, std::uint32_t second) {
    if (style == TextStamps::Style::Outlined)
        font.DrawOutlined(dst, x, y, text, colour, second);
    else
        font.DrawShadowed(dst, x, y, text, colour, second);
}

} // namespace

void TextStamps::Draw(PixelView dst, const FontAtlas& font, Style style, int x, int y,
                      std::string_view cp1252Text, std::uint32_t colour, std::uint32_t second) {
    if (dst.pixels == nullptr || cp1252Text.empty() || !font.valid()) return;
    if (x < -kFarAway || x > kFarAway || y < -kFarAway || y > kFarAway) return;
    if (cp1252Text.size() > kLongestStamped) {
        // Longer than any view is wide: painted where it lies, as a stamp would be mostly off the view.
        PaintText(dst, font, style, x, y, cp1252Text, colour, second);
        return;
    }
    key_.clear();
    key_.push_back(static_cast<char>(style));
    key_.append(reinterpret_cast<const char*>(&colour), sizeof colour);
    key_.append(reinterpret_cast<const char*>(&second), sizeof second);
    key_.append(cp1252Text);
    auto found = stamps_.find(key_);
    if (found == stamps_.end()) {
        if (stamps_.size() >= KEPT) DropUnused();
        found = stamps_.emplace(key_, Paint(font, style, cp1252Text, colour, second)).first;
    }
    Stamp& stamp = found->second;
    stamp.used = frame_;
    if (stamp.width == 0) return;
    BlitRect(dst, x + stamp.left, y + stamp.top,
             {stamp.pixels.data(), stamp.width, stamp.height, stamp.width}, 0, 0, stamp.width, stamp.height,
             BlitMode::Keyed);
}

TextStamps::Stamp TextStamps::Paint(const FontAtlas& font, Style style, std::string_view text,
                                    std::uint32_t colour, std::uint32_t second) const {
    // Painted whole on a clear canvas, then cut to the pixels it holds.
    const int width = kReachLeft + static_cast<int>(text.size()) * FontAtlas::ADVANCE + kReachRight;
    const int height = kReachUp + font.cellHeight() + kReachDown;
    std::vector<std::uint32_t> canvas(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const PixelView view{canvas.data(), width, height, width};
    PaintText(view, font, style, kReachLeft, kReachUp, text, colour, second);

    int left = width, right = 0, top = height, bottom = 0;
    for (int r = 0; r < height; ++r) {
        const std::uint32_t* row = canvas.data() + static_cast<std::ptrdiff_t>(r) * width;
        for (int c = 0; c < width; ++c) {
            if (row[c] == 0) continue;
            left = std::min(left, c), right = std::max(right, c + 1);
            top = std::min(top, r), bottom = std::max(bottom, r + 1);
        }
    }
    Stamp stamp;
    if (left >= right) return stamp; // blanks only
    stamp.left = left - kReachLeft;
    stamp.top = top - kReachUp;
    // Clear pixels pad each row to whole blends of eight, so no row ends in single pixels.
    stamp.width = (right - left + kBlendWidth - 1) / kBlendWidth * kBlendWidth;
    stamp.height = bottom - top;
    stamp.pixels.assign(static_cast<std::size_t>(stamp.width) * static_cast<std::size_t>(stamp.height), 0);
    for (int r = 0; r < stamp.height; ++r)
        std::memcpy(stamp.pixels.data() + static_cast<std::ptrdiff_t>(r) * stamp.width,
                    canvas.data() + static_cast<std::ptrdiff_t>(top + r) * width + left,
                    static_cast<std::size_t>(right - left) * sizeof(std::uint32_t));
    return stamp;
}

void TextStamps::DropUnused() {
    // Whatever this frame drew stays: a frame with more texts than KEPT still
    // draws each from its stamp.
    std::erase_if(stamps_, [this](const auto& entry) { return entry.second.used != frame_; });
}

} // namespace corvel
