/*
 * Breaks Unix seconds into local calendar parts and reads such parts back from text. The
 * formatting and packing functions share LocalTimeOf, while the "now" getters feed it the engine's
 * clock. Each getter reads that clock anew, so calls made around midnight can answer for different
 * days.
 */
#include "App/DateUtil.h"

#include <ctime>

#include "App/Clock.h"

namespace {

std::tm LocalTimeOf(int64_t unixSeconds) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm parts{};
    localtime_r(&t, &parts);
    return parts;
}

std::tm LocalTimeNow() { return LocalTimeOf(GetTimeMs() / 1000); }

}  // namespace

int GetLocalYear() { return LocalTimeNow().tm_year + 1900; }

int GetLocalMonth() { return LocalTimeNow().tm_mon + 1; }

int GetLocalDay() { return LocalTimeNow().tm_mday; }

int DateToYmd(int64_t unixSeconds) {
    const std::tm parts = LocalTimeOf(unixSeconds);
    // Packed this way, dates compare in calendar order as plain integers: 5 March 2024 gives
    // 20240305.
    return (parts.tm_year + 1900) * 10000 + (parts.tm_mon + 1) * 100 + parts.tm_mday;
}

int LocalMinuteOfDay(int64_t unixSeconds) {
    const std::tm parts = LocalTimeOf(unixSeconds);
    return parts.tm_hour * 60 + parts.tm_min;
}

std::string FormatMonthDayTime(int64_t unixSeconds) {
    const std::tm parts = LocalTimeOf(unixSeconds);
    char text[64];
    std::snprintf(text, sizeof text, "%d月 %d日 %02d:%02d", parts.tm_mon + 1, parts.tm_mday, parts.tm_hour,
                  parts.tm_min);
    return text;
}

int64_t ParseDateTime(std::string_view text) {
    const std::string copy(text);  // strptime needs a terminated text
    std::tm parts{};
    const char* end = strptime(copy.c_str(), "%Y-%m-%d %H:%M:%S", &parts);
    // strptime stops at the first NUL, so without this check text hidden behind an embedded NUL
    // would pass as a full match.
    const bool holdsNul = copy.find('\0') != std::string::npos;
    if (end == nullptr || *end != '\0' || holdsNul) return -1;
    parts.tm_isdst = -1;  // let the zone's rules decide summer time
    // mktime gives -1 for a time it cannot represent, which is the failure value too.
    return static_cast<int64_t>(std::mktime(&parts));
}
