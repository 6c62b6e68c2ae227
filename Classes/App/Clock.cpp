#include "App/Clock.h"

#include <chrono>

namespace {
std::function<int64_t()>& TimeSource() {
    static std::function<int64_t()> source;
    return source;
}
int64_t g_serverOffsetMs = 0;
}  // namespace

int64_t GetTimeMs() {
    if (TimeSource()) return TimeSource()();
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void SetTimeSource(std::function<int64_t()> source) { TimeSource() = std::move(source); }

int64_t GetServerTimeMs() { return GetTimeMs() - g_serverOffsetMs; }

void SetServerTimeMs(int64_t serverNowMs) { g_serverOffsetMs = GetTimeMs() - serverNowMs; }
