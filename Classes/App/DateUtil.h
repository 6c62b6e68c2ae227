#pragma once
// Calendar helpers in the device's local time zone. "Now" is the engine's wall clock (GetTimeMs),
// so tests and the deterministic frame mode move it too.
#include <cstdint>
#include <string>
#include <string_view>

// The parts of today's local date: four-digit year, month 1 to 12, day of the month 1 to 31.
int GetLocalYear();
int GetLocalMonth();
int GetLocalDay();

// The local calendar date of a Unix time (seconds) as year * 10000 + month * 100 + day.
int DateToYmd(int64_t unixSeconds);

// The local minute of the day (hour * 60 + minute, 0 to 1439) of a Unix time (seconds).
int LocalMinuteOfDay(int64_t unixSeconds);

// The local time of a Unix time (seconds) as "<month>月 <day>日 HH:MM", month and day without padding.
std::string FormatMonthDayTime(int64_t unixSeconds);

// Reads "YYYY-MM-DD hh:mm:ss" as local time and returns seconds since 1970; -1 when the text does
// not match the pattern (an empty text included) or names no representable time.
int64_t ParseDateTime(std::string_view text);
