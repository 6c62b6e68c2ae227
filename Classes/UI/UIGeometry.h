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
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The box around both; an empty one adds nothing.
    UIRect JoinedWith(const UIRect& other) const {
        if (other.IsEmpty()) return *this;
        if (IsEmpty()) return other;
        const int32_t x0 = x < other.x ? x : other.x, y0 = y < other.y ? y : other.y;
        const int32_t x1 = x + width > other.x + other.width ? x + width : other.x + other.width;
        const int32_t y1 = y + height > other.y + other.height ? y + height : other.y + other.height;
        return {x0, y0, x1 - x0, y1 - y0};
    }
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
