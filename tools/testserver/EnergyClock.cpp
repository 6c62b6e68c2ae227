/*
 * Works out energy from the held figures and the given time alone, keeping no state of its own.
 */
#include "EnergyClock.h"

namespace server {
EnergyClock::Energy EnergyClock::CatchUp(Energy held, int64_t maxEnergy, int64_t now) {
    if (held.next < 1) return {held.energy, kNoTimer};
    if (held.energy >= maxEnergy) return {held.energy, kNoTimer};
    if (held.next > now) return held;
    // The + 1 counts the point due at `next` itself: next 100 and now 460 give 360 / 180 + 1 = 3
    // points and a new next of 640.
    const int64_t due = (now - held.next) / kPeriodSeconds + 1;
    if (due >= maxEnergy - held.energy) return {maxEnergy, kNoTimer};
    return {held.energy + due, held.next + due * kPeriodSeconds};
}

EnergyClock::Energy EnergyClock::Settle(Energy held, int64_t maxEnergy, int64_t now) {
    Energy caught = CatchUp(held, maxEnergy, now);
    if (caught.energy >= maxEnergy) return {caught.energy, kNoTimer};
    if (caught.next < 1) caught.next = now + kPeriodSeconds;
    return caught;
}
}  // namespace server
