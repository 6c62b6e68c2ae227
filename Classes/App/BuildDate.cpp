/*
 * Converts the compiler's date text to a day count since 1970 and steps one day back.
 */
#include "App/BuildDate.h"

#include <cstdio>
#include <cstring>

#include "App/Clock.h"

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls last.
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01 the year becomes 1969: era 4, yearOfEra 369, dayOfYear 306, dayOfEra 135080,
    // and 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

int64_t BuildDateMs() {
    // "Mmm dd yyyy", the day padded with a space.
    static constexpr const char kMonths[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    const char* date = __DATE__;
    char month[4] = {};
    int day = 0;
    int year = 0;
    if (std::sscanf(date, "%3s %d %d", month, &day, &year) != 3) return 0;
    const char* found = std::strstr(kMonths, month);
    // The remainder test refuses a match that straddles two names, such as "anF" at offset 1.
    if (found == nullptr || (found - kMonths) % 3 != 0 || day < 1 || day > 31 || year < 1970) return 0;
    const int64_t monthNumber = (found - kMonths) / 3 + 1;
    constexpr int64_t kDayMs = int64_t{24} * 3600 * kMsPerSecond;
    return (DaysFromCivil(year, monthNumber, day) - 1) * kDayMs;
}
