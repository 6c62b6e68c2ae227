#pragma once
// How long ago something happened, shown in its largest whole unit only (days, hours, minutes or
// seconds): the gift box's and the message wall's ages. A date in the future counts as just now.
#include <algorithm>
#include <cstdint>

struct ElapsedAge {
    enum Unit { kDays, kHours, kMinutes, kSeconds };

    int64_t amount = 0;
    Unit unit = kSeconds;

    static ElapsedAge FromSeconds(int64_t seconds) {
        constexpr int64_t kDay = 86400;
        constexpr int64_t kHour = 3600;
        constexpr int64_t kMinute = 60;
        const int64_t elapsed = std::max<int64_t>(seconds, 0);
        if (elapsed >= kDay) return {elapsed / kDay, kDays};
        if (elapsed >= kHour) return {elapsed / kHour, kHours};
        if (elapsed >= kMinute) return {elapsed / kMinute, kMinutes};
        return {elapsed, kSeconds};
    }
};
