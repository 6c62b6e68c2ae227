#pragma once
// Small value types shared by the widget tree: whole-point positions and sizes (y grows downwards)
// and the four-byte tint colour.
#include <cstdint>

struct UIPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const UIPoint&) const = default;
};

struct UISize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const UISize&) const = default;
};

struct UIRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Contains(UIPoint p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool operator==(const UIRect&) const = default;
};

// Red, green, blue and alpha, 8 bits each; the tint multiplies the picture.
struct UIColor {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    bool operator==(const UIColor&) const = default;
};
