#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Blit.h"

// Texts drawn on the map view, each painted once into a small keyed image
// (its stamp) and from then on copied: the same names, letters and lines come
// back frame after frame, and copying a stamp costs a few vector blends per
// row where painting it glyph by glyph costs a store per pixel of ink.
namespace corvel {

class FontAtlas;

class TextStamps {
public:
    enum class Style : std::uint8_t {
        Shadowed, // FontAtlas::DrawShadowed
        Outlined, // FontAtlas::DrawOutlined
    };

    // The same pixels as the atlas's own drawing of the text in that style.
    // Both colours must be opaque (alpha 255): a stamp's clear pixels are 0.
    void Draw(PixelView dst, const FontAtlas& font, Style style, int x, int y, std::string_view cp1252Text,
              std::uint32_t colour, std::uint32_t second);
    // A new frame begins: stamps its texts do not use may be dropped from now on.
    void NextFrame() { ++frame_; }
    // Drops every stamp (the atlas changed).
    void Clear() { stamps_.clear(); }
    std::size_t size() const { return stamps_.size(); }

    // More stamps than this and the ones the current frame has not used are dropped.
    static constexpr std::size_t KEPT = 256;

private:
    struct Stamp {
        int left = 0, top = 0; // from the text's (x, y)
        int width = 0, height = 0;
        std::vector<std::uint32_t> pixels;
        std::uint64_t used = 0;
    };
    Stamp Paint(const FontAtlas& font, Style style, std::string_view text, std::uint32_t colour,
                std::uint32_t second) const;
    void DropUnused();

    std::unordered_map<std::string, Stamp> stamps_;
    std::string key_; // reused, so a hit allocates nothing
    std::uint64_t frame_ = 0;
};

} // namespace corvel
