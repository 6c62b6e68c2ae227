#pragma once
// One touch (a finger, or the mouse with its left button held), in integer engine pixels.
#include <cstdint>

class TouchState {
public:
    // Travel beyond this many pixels makes the touch a drag rather than a tap.
    static constexpr int kMoveThreshold = 30;

    TouchState() = default;
    TouchState(int x, int y, int64_t startTimeMs);

    // A move: the previous position becomes the old current one, the current one the new point, and
    // |dx| + |dy| is added to the travel.
    void MoveTo(int x, int y);

    // True once the travel exceeds 30 pixels.
    bool IsMoved() const { return travel_ > kMoveThreshold; }

    int StartX() const { return startX_; }
    int StartY() const { return startY_; }
    int PrevX() const { return prevX_; }
    int PrevY() const { return prevY_; }
    int X() const { return x_; }
    int Y() const { return y_; }
    int Travel() const { return travel_; }
    int64_t StartTimeMs() const { return startTimeMs_; }

private:
    int startX_ = 0;
    int startY_ = 0;
    int prevX_ = 0;
    int prevY_ = 0;
    int x_ = 0;
    int y_ = 0;
    int travel_ = 0;
    int64_t startTimeMs_ = 0;
};
