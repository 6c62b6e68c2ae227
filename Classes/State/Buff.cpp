#include "State/Buff.h"

#include "App/PropertyTree.h"
#include "State/ReplyReading.h"

#include <cstdio>

namespace {

// "h:m" into hour and minute; a text that is not two numbers leaves both 0.
void ReadHourMinute(const std::string& text, int16_t& hour, int16_t& minute) {
    int h = 0, m = 0;
    if (std::sscanf(text.c_str(), "%d:%d", &h, &m) != 2) h = m = 0;
    hour = static_cast<int16_t>(h);
    minute = static_cast<int16_t>(m);
}

}  // namespace

Buff Buff::FromObject(const PropertyTree& object) {
    Buff buff;
    buff.name = object.GetString("NAME");
    for (int i = 0, n = object.GetArraySize("EFFECTS"); i < n; ++i) {
        const PropertyTree* effect = object.GetObject("EFFECTS", i);
        if (effect) buff.effects.emplace_back(effect->GetString("EFFECT_TYPE_STRING"), effect->GetInt("VALUE"));
    }
    buff.startDate = object.GetInt64("START_DATE");
    buff.endDate = object.GetInt64("END_DATE");
    ReadHourMinute(object.GetString("START_TIME"), buff.dailyStartHour, buff.dailyStartMinute);
    ReadHourMinute(object.GetString("END_TIME"), buff.dailyEndHour, buff.dailyEndMinute);
    return buff;
}

bool Buff::IsInForce(int64_t nowSec, int32_t localMinuteOfDay) const {
    if (nowSec > endDate) return false;
    return localMinuteOfDay >= dailyStartHour * 60 + dailyStartMinute &&
           localMinuteOfDay <= dailyEndHour * 60 + dailyEndMinute;
}
