#pragma once
// Energy regenerates one point every three minutes from the status array's next-energy time (server
// seconds) up to the town level's max_energy, counted exactly as the client counts it between two
// status arrays, so a player who waits gets on the server what the screen showed.
#include <cstdint>

namespace server {
class EnergyClock {
public:
    static constexpr int64_t kPeriodSeconds = 180;
    static constexpr int64_t kNoTimer = -1;

    struct Energy {
        int64_t energy = 0;
        int64_t next = kNoTimer;  // the next point's time in server seconds; below 1 none runs
        bool operator==(const Energy&) const = default;
    };

    // The client's catch-up: no timer counts nothing; at or past the cap the timer stops; else every
    // whole period the clock has passed since `next` adds a point, the timer moving on by whole
    // periods, never past the cap (reaching it stops the timer). The points due are counted, not
    // added one by one: a damaged figure must not turn this into billions of steps.
    static Energy CatchUp(Energy held, int64_t maxEnergy, int64_t now);
    // CatchUp, then the timer a status array carries: below the cap a point is always on its way
    // (one period from now when none was), at or past it none.
    static Energy Settle(Energy held, int64_t maxEnergy, int64_t now);
};
}  // namespace server
