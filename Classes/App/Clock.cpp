#include "App/Clock.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>

namespace {
std::function<int64_t()>& TimeSource() {
    static std::function<int64_t()> source;
    return source;
}
int64_t g_serverOffsetMs = 0;
std::atomic<int64_t> g_deviceStepMs{0};

// The steady clock's last reading and what it adds to the wall clock: the sum of every step back.
struct SteadyState {
    std::mutex mutex;
    int64_t lastMs = std::numeric_limits<int64_t>::min();
    int64_t addedMs = 0;
};
SteadyState& Steady() {
    static SteadyState state;
    return state;
}
}  // namespace

int64_t GetTimeMs() {
    const int64_t step = g_deviceStepMs.load();
    if (TimeSource()) return TimeSource()() + step;
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() + step;
}

void SetTimeSource(std::function<int64_t()> source) {
    TimeSource() = std::move(source);
    g_deviceStepMs = 0;
    SteadyState& steady = Steady();
    const std::lock_guard lock(steady.mutex);
    steady.lastMs = std::numeric_limits<int64_t>::min();
    steady.addedMs = 0;
}

void MoveDeviceClock(int64_t stepMs) { g_deviceStepMs += stepMs; }

int64_t GetSteadyTimeMs() {
    // Read from the wall clock rather than the system's steady clock, so that what replaces the
    // wall clock (the fixed-step mode, the tests) drives the touch rules as well.
    const int64_t wall = GetTimeMs();
    SteadyState& steady = Steady();
    const std::lock_guard lock(steady.mutex);
    const int64_t now = wall + steady.addedMs;
    if (now < steady.lastMs) {
        steady.addedMs += steady.lastMs - now;
        return steady.lastMs;
    }
    steady.lastMs = now;
    return now;
}

int64_t GetServerTimeMs() { return GetTimeMs() - g_serverOffsetMs; }

void SetServerTimeMs(int64_t serverNowMs) { g_serverOffsetMs = GetTimeMs() - serverNowMs; }
