#pragma once
// The seven-day login calendar ("DailyEventPopup"), filled by the login reply: seven day panels,
// today's background blinking, and three buttons: take today's reward, postpone, close. Opening
// stamps the local date, so the calendar shows at most once a day per account. Taking the reward
// sends event/receive_daily_bonus_straight; its reply shows today's entry in "TreasureCompletePopup".
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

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

class SceneDailyEventPopup : public Scene {
public:
    static constexpr const char* kName = "DailyEventPopup";
    static constexpr int32_t kDays = 7;
    static constexpr int64_t kBlinkHalfMs = 400;

    static SceneDailyEventPopup& Get();
    static void Register();

    SceneDailyEventPopup();
    ~SceneDailyEventPopup() override;

    DailyEventData data;

    void ClearDayRewards() { data.days.clear(); }
    void AddDayReward(int32_t kind, int32_t id, int32_t count) { data.days.push_back({kind, id, count}); }
    // An index outside the entries is ignored.
    void SetDayReward(int32_t index, int32_t kind, int32_t id, int32_t count) {
        if (index >= 0 && static_cast<size_t>(index) < data.days.size()) data.days[index] = {kind, id, count};
    }
    // The entry of the focus day; null when the focus day has none.
    const DailyEventData::DayReward* GetTodayReward() const;
    // The day panel's currency text: "r 50" for rubies, "g 100" for gold, the bare count for
    // another currency; empty when the day gives no currency amount (the text is then hidden).
    static std::string CurrencyText(const DailyEventData::DayReward& day);

    void OnInit() override;
    void OnHide() override { ClearDayRewards(); }
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    // "GetDailyBonus" sends the request (and shows "Loading" when it was queued): true; else false.
    bool TakeDailyBonus(const std::string& command);

    bool BlinkState() const { return blinkOn_; }

private:
    void BuildUI();
    void TapReward();

    int64_t blinkStartMs_ = 0;
    bool blinkOn_ = true;
};
