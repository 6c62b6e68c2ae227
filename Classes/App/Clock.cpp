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
std::atomic<int64_t> g_deviceStepMs{0};
// The game clock less the monotonic clock: 0 until a server time sets it.
std::atomic<int64_t> g_serverLeadMs{0};

int64_t SystemWallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The system's monotonic clock, counted from the device's date at its first reading.
int64_t SystemMonotonicMs() {
    using namespace std::chrono;
    const auto steadyMs = [] {
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
    static const int64_t base = SystemWallMs() - steadyMs();
    return base + steadyMs();
}

int64_t MonotonicMs() { return TimeSource() ? TimeSource()() : SystemMonotonicMs(); }

// The steady clock's last reading and what it adds to the monotonic reading: the sum of every step
// back of a replaced source (the system's monotonic clock takes none).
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

int64_t GetTimeMs() { return (TimeSource() ? TimeSource()() : SystemWallMs()) + g_deviceStepMs.load(); }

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
    const int64_t monotonic = MonotonicMs();
    SteadyState& steady = Steady();
    const std::lock_guard lock(steady.mutex);
    const int64_t now = monotonic + steady.addedMs;
    if (now < steady.lastMs) {
        steady.addedMs += steady.lastMs - now;
        return steady.lastMs;
    }
    steady.lastMs = now;
    return now;
}

int64_t GetServerTimeMs() { return MonotonicMs() + g_serverLeadMs.load(); }

void SetServerTimeMs(int64_t serverNowMs) { g_serverLeadMs = serverNowMs - MonotonicMs(); }
