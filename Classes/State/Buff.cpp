/*
 * Turns one buff object of a reply into a Buff and tests it against a moment. The end date is
 * compared in server seconds and the daily window in minutes since local midnight, so the caller
 * supplies both clocks.
 */
#include "State/Buff.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"

namespace {

// "h:m" split at its first ":" into hour and minute, each the number at the start of its part
// (0 without digits); a text without ":" gives its one number for both.
int16_t ClampToInt16(int32_t value) {
    // Holds an oversized number at the nearest limit, where a bare cast would wrap it: 70000
    // becomes 32767, not 4464.
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

void ReadHourMinute(const std::string& text, int16_t& hour, int16_t& minute) {
    const size_t colon = text.find(':');
    const std::string before = text.substr(0, colon);
    // substr up to npos takes the whole text, so "9" without a colon gives hour 9 and minute 9.
    const std::string after = colon == std::string::npos ? before : text.substr(colon + 1);
    hour = ClampToInt16(ParseDecimalOr(before, 0));
    minute = ClampToInt16(ParseDecimalOr(after, 0));
}

}  // namespace

Buff Buff::FromObject(const PropertyTree& object) {
    Buff buff;
    buff.name = object.GetString("NAME");
    for (int i = 0, n = object.GetArraySize("EFFECTS"); i < n; ++i) {
        const PropertyTree* effect = object.GetObject("EFFECTS", i);
        if (effect)
            buff.effects.emplace_back(effect->GetString("EFFECT_TYPE_STRING"), effect->GetInt("VALUE"));
    }
    buff.startDate = object.GetInt64("START_DATE");
    buff.endDate = object.GetInt64("END_DATE");
    ReadHourMinute(object.GetString("START_TIME"), buff.dailyStartHour, buff.dailyStartMinute);
    ReadHourMinute(object.GetString("END_TIME"), buff.dailyEndHour, buff.dailyEndMinute);
    return buff;
}

bool Buff::IsInForce(int64_t nowSec, int32_t localMinuteOfDay) const {
    if (nowSec > endDate) return false;
    // Both ends count: 9:30 to 18:00 covers minutes 570 to 1080.
    return localMinuteOfDay >= dailyStartHour * 60 + dailyStartMinute &&
           localMinuteOfDay <= dailyEndHour * 60 + dailyEndMinute;
}
