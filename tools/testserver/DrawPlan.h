#pragma once
// The server's chance: every outcome a desk draws (a treasure box's reward, the laboratory's
// success) is a roll of this one source. A test names an outcome by planning the next rolls
// (/_control/draws?next=R1,R2...), each taken as it stands, held to the roll's range; without a
// plan the rolls are random.
#include <cstdint>
#include <deque>
#include <mutex>
#include <random>
#include <vector>

namespace server {
class DrawPlan {
public:
    // A roll in [0, range), range at least 1.
    int64_t Roll(int64_t range);
    // The next rolls, after those still planned.
    void Plan(const std::vector<int64_t>& rolls);
    void Clear();
    // A process forked from this one draws its own rolls, not its siblings'.
    void Reseed();

private:
    std::mutex mutex_;
    std::deque<int64_t> planned_;
    std::mt19937_64 random_{std::random_device{}()};
};
}  // namespace server
