/*
 * Tracks one touch's points and sums the length of each step, so a path that returns still counts.
 */
#include "App/TouchState.h"

#include <cstdlib>

TouchState::TouchState(int x, int y, int64_t startTimeMs)
    : startX_(x), startY_(y), prevX_(x), prevY_(y), x_(x), y_(y), startTimeMs_(startTimeMs) {}

void TouchState::MoveTo(int x, int y) {
    prevX_ = x_;
    prevY_ = y_;
    travel_ += std::abs(x - x_) + std::abs(y - y_);
    x_ = x;
    y_ = y;
}
