/*
 * Both readings come from one path: the system time in milliseconds, its millisecond part replaced
 * while one is held, then the offset added, and seconds are that result rounded down. The two
 * settings are separate atomics, each read once per reading.
 */
#include "ServerClock.h"

#include <atomic>
#include <chrono>

namespace server {
namespace {
std::atomic<int64_t> g_offsetSeconds{0};
std::atomic<int32_t> g_heldMillisecond{-1};

constexpr int64_t kMsPerSecond = 1000;
}  // namespace

int64_t WholeSeconds(int64_t milliseconds) {
    // Integer division cuts toward zero, so negative readings round by hand: -1 gives -((1 + 999)
    // / 1000) = -1.
    return milliseconds >= 0 ? milliseconds / kMsPerSecond
                             : -((-milliseconds + kMsPerSecond - 1) / kMsPerSecond);
}

int64_t NowMilliseconds() {
    int64_t system = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const int32_t held = g_heldMillisecond.load();
    if (held >= 0) system = WholeSeconds(system) * kMsPerSecond + held;
    return system + g_offsetSeconds.load() * kMsPerSecond;
}

int64_t NowSeconds() { return WholeSeconds(NowMilliseconds()); }

int64_t AdvanceClock(int64_t seconds) {
    g_offsetSeconds += seconds;
    return NowSeconds();
}

void HoldMilliseconds(int32_t millisecond) {
    g_heldMillisecond = millisecond >= 0 && millisecond < kMsPerSecond ? millisecond : -1;
}

}  // namespace server
