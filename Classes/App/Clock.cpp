#include "App/Clock.h"

#include <time.h>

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
// The sleeps passed (PassSleep): what boot time and the device's date are ahead of the source.
std::atomic<int64_t> g_sleptMs{0};
// The game clock less the boot-time clock: 0 until a server time sets it.
std::atomic<int64_t> g_serverLeadMs{0};

int64_t SystemWallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// The system's boot-time clock, counted from the device's date at its first reading. Where the
// system has none, its monotonic clock.
int64_t SystemBootTimeMs() {
    const auto bootMs = [] {
#ifdef CLOCK_BOOTTIME
        timespec now{};
        if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
            return int64_t{now.tv_sec} * kMsPerSecond + now.tv_nsec / 1000000;
#endif
        using namespace std::chrono;
        return static_cast<int64_t>(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    };
    static const int64_t base = SystemWallMs() - bootMs();
    return base + bootMs();
}

int64_t BootTimeMs() { return (TimeSource() ? TimeSource()() : SystemBootTimeMs()) + g_sleptMs.load(); }

// The steady clock's last reading and what it adds to the boot-time reading: the sum of every step
// back of a replaced source (the system's boot-time clock takes none).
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
    return (TimeSource() ? TimeSource()() : SystemWallMs()) + g_sleptMs.load() + g_deviceStepMs.load();
}

void SetTimeSource(std::function<int64_t()> source) {
    TimeSource() = std::move(source);
    g_deviceStepMs = 0;
    g_sleptMs = 0;
    SteadyState& steady = Steady();
    const std::lock_guard lock(steady.mutex);
    steady.lastMs = std::numeric_limits<int64_t>::min();
    steady.addedMs = 0;
}

void MoveDeviceClock(int64_t stepMs) { g_deviceStepMs += stepMs; }

void PassSleep(int64_t spanMs) {
    if (spanMs > 0) g_sleptMs += spanMs;
}

int64_t GetSteadyTimeMs() {
    const int64_t boot = BootTimeMs();
    SteadyState& steady = Steady();
    const std::lock_guard lock(steady.mutex);
    const int64_t now = boot + steady.addedMs;
    if (now < steady.lastMs) {
        steady.addedMs += steady.lastMs - now;
        return steady.lastMs;
    }
    steady.lastMs = now;
    return now;
}

int64_t GetServerTimeMs() { return BootTimeMs() + g_serverLeadMs.load(); }

void SetServerTimeMs(int64_t serverNowMs) { g_serverLeadMs = serverNowMs - BootTimeMs(); }
