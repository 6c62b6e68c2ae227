#pragma once
// The daily-bonus calendar's data, filled by the login reply.
#include <cstdint>
#include <string>
#include <vector>

struct DailyEventData {
    struct DayReward {
        int32_t kind = 0;
        int32_t id = 0;
        int32_t count = 0;
    };
    std::string title;
    std::string text;
    int32_t eventType = 0;
    int32_t eventId = 0;
    int64_t endDate = 0;
    int32_t focusDay = 0;  // counted from 1
    std::vector<DayReward> days;
};

class SceneDailyEventPopup {
public:
    static SceneDailyEventPopup& Get() {
        static SceneDailyEventPopup instance;
        return instance;
    }

    DailyEventData data;

    void ClearDayRewards() { data.days.clear(); }
    void AddDayReward(int32_t kind, int32_t id, int32_t count) { data.days.push_back({kind, id, count}); }
    // An index outside the entries is ignored.
    void SetDayReward(int32_t index, int32_t kind, int32_t id, int32_t count) {
        if (index >= 0 && static_cast<size_t>(index) < data.days.size()) data.days[index] = {kind, id, count};
    }
};
