/*
 * Records drawing steps into a FramePlan and replays them on a Display. Each recording method
 * appends one fixed-size DrawStep. Text goes into one shared string and shades and skies into
 * their own vectors, while the step keeps only offsets or indices into them. Equality compares
 * those side stores by value and the steps byte for byte, which lets FrameComposer skip unchanged
 * frames. DrawOn walks the steps once, in recording order, after BeginFrame.
 */
#include "render/FramePlan.h"

#include <algorithm>
#include <cstring>

#include "render/Display.h"

namespace corvel {

namespace {

// Unpacks bits 16 to 23, 8 to 15 and 0 to 7 as red, green and blue; any higher byte is dropped.
Rgb ColourOf(std::uint32_t pixel) {
    return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
            static_cast<std::uint8_t>(pixel)};
}

} // namespace

void FramePlan::Clear() {
    // Room for a crowded frame at once, rather than growing step by step.
    constexpr std::size_t kUsualSteps = 1024;
    // Reserving before clearing keeps the capacity, and clear gives no memory back, so later
    // frames allocate only when one outgrows it.
    steps_.reserve(kUsualSteps);
    text_.reserve(kUsualSteps * 2);
    steps_.clear();
    text_.clear();
    shades_.clear();
    skies_.clear();
}

void FramePlan::SetShade(const Shade& shade) {
    DrawStep step;
    step.kind = DrawStep::Kind::Shade;
    // The step stores the shade's index in shades_, since the Shade itself is not kept inside the
    // step.
    step.start = static_cast<std::uint32_t>(shades_.size());
    shades_.push_back(shade);
    steps_.push_back(step);
}

void FramePlan::Cell(SheetKind sheet, CellOrigin cell, int x, int y, BlitMode mode) {
    DrawStep step;
    step.kind = DrawStep::Kind::Cell;
    step.sheet = sheet;
    step.mode = mode;
    step.x = x;
    step.y = y;
    step.left = cell.left;
    step.top = cell.top;
    steps_.push_back(step);
}

void FramePlan::CellPart(SheetKind sheet, CellOrigin cell, int x, int y, const CellBox& part, BlitMode mode) {
    // Clamping to 0..TILE_SIZE keeps each value within the step's uint8 fields.
    const auto within = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, TILE_SIZE)); };
    // An empty part records no step at all, so an uncovered tile adds nothing to the plan.
    if (part.Empty()) return;
    Cell(sheet, cell, x, y, mode);
    // Cell has just appended the step, which is turned into a CellPart in place.
    DrawStep& step = steps_.back();
    step.kind = DrawStep::Kind::CellPart;
    step.part[0] = within(part.left), step.part[1] = within(part.top);
    step.part[2] = within(part.width), step.part[3] = within(part.height);
}

void FramePlan::CellStack(SheetKind sheet, CellOrigin under, const CellOrigin* over, const CellOrigin* top,
                          int x, int y) {
    DrawStep step;
    step.kind = DrawStep::Kind::CellStack;
    step.sheet = sheet;
    step.x = x;
    step.y = y;
    step.left = under.left;
    step.top = under.top;
    // Each present cell sets its bit in `layers`; an absent one leaves its origin fields at 0, so
    // equal stacks compare equal byte for byte.
    if (over) step.layers |= DrawStep::OVER, step.overLeft = over->left, step.overTop = over->top;
    if (top) step.layers |= DrawStep::TOP, step.topLeft = top->left, step.topTop = top->top;
    steps_.push_back(step);
}

void FramePlan::FillRect(int x, int y, int width, int height, std::uint32_t colour) {
    DrawStep step;
    step.kind = DrawStep::Kind::Fill;
    step.x = x;
    step.y = y;
    // A fill reuses left and top for its width and height.
    step.left = width;
    step.top = height;
    step.colour = colour;
    steps_.push_back(step);
}

void FramePlan::TintRect(int x, int y, int width, int height, Rgb colour, int weight) {
    DrawStep step;
    step.kind = DrawStep::Kind::Tint;
    step.x = x;
    step.y = y;
    step.left = width;
    step.top = height;
    step.colour = OpaquePixel(colour);
    // The weight travels in `second`, as the outline colour does for text.
    step.second = static_cast<std::uint32_t>(weight);
    steps_.push_back(step);
}

void FramePlan::Text(DrawStep::Kind kind, int x, int y, std::string_view text, std::uint32_t colour,
                     std::uint32_t second) {
    DrawStep step;
    step.kind = kind;
    step.x = x;
    step.y = y;
    step.colour = colour;
    step.second = second;
    // The step keeps the offset and length of its bytes in text_, so the caller's string may
    // change afterwards.
    step.start = static_cast<std::uint32_t>(text_.size());
    step.size = static_cast<std::uint32_t>(text.size());
    text_.append(text);
    steps_.push_back(step);
}

void FramePlan::ShadowText(int x, int y, std::string_view cp1252Text, Rgb colour) {
    Text(DrawStep::Kind::ShadowText, x, y, cp1252Text, OpaquePixel(colour), 0);
}

void FramePlan::OutlinedText(int x, int y, std::string_view cp1252Text, Rgb colour, Rgb outline) {
    Text(DrawStep::Kind::OutlinedText, x, y, cp1252Text, OpaquePixel(colour), OpaquePixel(outline));
}

void FramePlan::SkyFall(const Sky& sky, std::int64_t now) {
    // A sky with nothing falling adds no step, so a clear sky leaves the plan unchanged.
    if (sky.fall == Fall::None) return;
    DrawStep step;
    step.kind = DrawStep::Kind::Sky;
    step.start = static_cast<std::uint32_t>(skies_.size());
    skies_.push_back({sky, now});
    steps_.push_back(step);
}

bool FramePlan::operator==(const FramePlan& other) const {
    // The step counts are compared first, so memcmp reads only as far as both vectors reach.
    // Comparing bytes works because DrawStep has no padding, as its static_assert checks.
    return steps_.size() == other.steps_.size() && text_ == other.text_ && shades_ == other.shades_ &&
           skies_ == other.skies_ &&
           std::memcmp(steps_.data(), other.steps_.data(), steps_.size() * sizeof(DrawStep)) == 0;
}

std::string_view FramePlan::TextOf(const DrawStep& step) const {
    return std::string_view(text_).substr(step.start, step.size);
}

void FramePlan::DrawOn(Display& display) const {
    display.BeginFrame();
    for (const DrawStep& step : steps_) {
        switch (step.kind) {
        case DrawStep::Kind::Shade:
            // A Shade step changes the display's shading for every later step, so its place in the
            // order matters.
            display.SetShade(shades_[step.start]);
            break;
        case DrawStep::Kind::Cell:
            display.CopyCell(step.sheet, {step.left, step.top}, step.x, step.y, step.mode);
            break;
        case DrawStep::Kind::CellPart:
            display.CopyCellPart(step.sheet, {step.left, step.top}, step.x, step.y,
                                 {step.part[0], step.part[1], step.part[2], step.part[3]}, step.mode);
            break;
        case DrawStep::Kind::CellStack: {
            const CellOrigin over{step.overLeft, step.overTop}, top{step.topLeft, step.topTop};
            display.CopyCellStack(step.sheet, {step.left, step.top},
                                  (step.layers & DrawStep::OVER) ? &over : nullptr,
                                  (step.layers & DrawStep::TOP) ? &top : nullptr, step.x, step.y);
            break;
        }
        case DrawStep::Kind::Fill:
            display.FillRect(step.x, step.y, step.left, step.top, step.colour);
            break;
        case DrawStep::Kind::Tint:
            // The tint colour was stored as an opaque pixel and is turned back into RGB here.
            display.TintRect(step.x, step.y, step.left, step.top, ColourOf(step.colour),
                             static_cast<int>(step.second));
            break;
        case DrawStep::Kind::ShadowText:
            display.DrawShadowText(step.x, step.y, TextOf(step), ColourOf(step.colour));
            break;
        case DrawStep::Kind::OutlinedText:
            display.DrawOutlinedText(step.x, step.y, TextOf(step), ColourOf(step.colour),
                                     ColourOf(step.second));
            break;
        case DrawStep::Kind::Sky:
            // The sky is drawn straight onto the back buffer's pixels with the recorded tick
            // rather than the current time, so redrawing an equal plan gives the same rain.
            DrawSky(display.BackPixels(), skies_[step.start].sky, skies_[step.start].now);
            break;
        }
    }
}

} // namespace corvel
