#pragma once
// A box in whole pixels: left and top inside, right and bottom just past it.

struct SpriteRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const SpriteRect&) const = default;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};
