/*
 * Hands out planned rolls in order before random ones, with one mutex guarding both the queue and
 * the generator.
 */
#include "DrawPlan.h"

#include <algorithm>

namespace server {
int64_t DrawPlan::Roll(int64_t range) {
    range = std::max<int64_t>(range, 1);
    std::lock_guard lock(mutex_);
    if (!planned_.empty()) {
        const int64_t roll = planned_.front();
        planned_.pop_front();
        // A planned roll outside the range moves to its nearest end: 7 planned for a range of 5
        // gives 4.
        return std::clamp<int64_t>(roll, 0, range - 1);
    }
    return static_cast<int64_t>(random_() % static_cast<uint64_t>(range));
}

void DrawPlan::Plan(const std::vector<int64_t>& rolls) {
    std::lock_guard lock(mutex_);
    planned_.insert(planned_.end(), rolls.begin(), rolls.end());
}

void DrawPlan::Clear() {
    std::lock_guard lock(mutex_);
    planned_.clear();
}

void DrawPlan::Reseed() {
    std::lock_guard lock(mutex_);
    random_.seed(std::random_device{}());
}
}  // namespace server
