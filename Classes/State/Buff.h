#pragma once
// One timed buff of the server's events: effects by type, an end date and a daily window.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class PropertyTree;

struct Buff {
    std::string name;
    std::vector<std::pair<std::string, int32_t>> effects;
    int64_t startDate = 0;  // server seconds; no rule consults it
    int64_t endDate = 0;    // server seconds
    int16_t dailyStartHour = 0;
    int16_t dailyStartMinute = 0;
    int16_t dailyEndHour = 0;
    int16_t dailyEndMinute = 0;

    // Reads one element of the notification block's "BUFF" list.
    static Buff FromObject(const PropertyTree& object);
    // Whether the buff is in force at that server second and local minute of the day.
    bool IsInForce(int64_t nowSec, int32_t localMinuteOfDay) const;
};
