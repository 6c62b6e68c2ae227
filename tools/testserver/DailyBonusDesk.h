#pragma once
// The game server's daily bonus: event/receive_daily_bonus_straight {"e","d"} delivers the reward
// of day d of the account's calendar e into the store, once a day, and moves the account's day on
// (after the seventh day the calendar starts again). The day must be the one the calendar is at
// and the event one the account's login showed; otherwise, or when today's bonus was taken, -1
// and nothing changes. A login the store serves shows the calendar at the account's day (none on a
// day already taken); a login a test queued sets the account's calendar to what it shows. The
// calendar a login showed, the days taken and the day of the last one are kept in the store, so a
// day is paid as shown, and once, across a restart.
#include <cstdint>
#include <string>

#include "AccountLedger.h"
#include "GameDesk.h"
#include "RewardGrant.h"
#include "TownStore.h"

namespace server {
class DailyBonusDesk : public GameDesk {
public:
    static constexpr int kDailyEventType = 5;
    static constexpr int kCalendarDays = 7;

    DailyBonusDesk(AccountLedger& ledger, GameStore& store, TownStore& town)
        : ledger_(ledger), store_(store), town_(town), rewards_(store, town, ledger) {}

    bool Handles(const std::string& category, const std::string& action) const override {
        return category == "event" && action == "receive_daily_bonus_straight";
    }
    std::string Reply(int account, const std::string& category, const std::string& action,
                      const std::string& body, const std::string& fixture) override;
    void PutLogin(int account, cJSON* data) override;
    void NoteLogin(int account, const cJSON* reply) override;

private:
    // The days the account has taken of the calendar, and whether the latest was taken today.
    int DaysTaken(int account, int eventId);
    bool TakenToday(int account, int eventId);
    // The "DAYS" of the calendar the account's last login showed, as JSON text; "" for none.
    std::string ShownDays(int account, int eventId);

    AccountLedger& ledger_;
    GameStore& store_;
    TownStore& town_;
    RewardGrant rewards_;
};
}  // namespace server
