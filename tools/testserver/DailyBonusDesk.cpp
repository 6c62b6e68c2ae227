/*
 * Runs daily reward calendars, each with a count of days taken and the date of the last one.
 * PutLogin writes the day to show into a login's data, NoteLogin records the calendars that the
 * login reply carried, and Reply pays from that record. The count and date live among the town's
 * values and the shown days in their own table, so the three methods meet only in the store.
 */
#include "DailyBonusDesk.h"

#include <ctime>

#include "ServerClock.h"
#include "ServerDay.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kBonusRefused = -1;

int64_t Today() { return ServerDay::Today(); }

// Both keys carry the event id, so calendars running side by side keep separate counts and dates.
std::string DaysKey(int eventId) { return "DAILY_BONUS_DAYS_" + std::to_string(eventId); }
std::string TakenKey(int eventId) { return "DAILY_BONUS_TAKEN_ON_" + std::to_string(eventId); }

// Calls `visit` with each daily calendar event of a login's data.
template <typename Visit>
void ForEachCalendar(const cJSON* data, Visit visit) {
    cJSON* event = nullptr;
    cJSON_ArrayForEach(event, cJSON_GetObjectItemCaseSensitive(data, "EVENTS")) {
        if (JsonInt(event, "EVENT_TYPE") == DailyBonusDesk::kDailyEventType) visit(event);
    }
}
}  // namespace

int DailyBonusDesk::DaysTaken(int account, int eventId) {
    return static_cast<int>(town_.Value(account, DaysKey(eventId), 0));
}

bool DailyBonusDesk::TakenToday(int account, int eventId) {
    // A calendar never taken reads as -1, which matches no current day.
    return town_.Value(account, TakenKey(eventId), -1) == Today();
}

std::string DailyBonusDesk::ShownDays(int account, int eventId) {
    StoreStatement read =
        store_.Query("SELECT days FROM daily_calendar WHERE account_no = ?1 AND event_id = ?2");
    return read.Bind(1, account).Bind(2, eventId).Step() ? read.Text(0) : std::string();
}

void DailyBonusDesk::PutLogin(int account, cJSON* data) {
    ForEachCalendar(data, [&](cJSON* event) {
        const int eventId = JsonInt(event, "EVENT_ID");
        cJSON* details = cJSON_GetObjectItemCaseSensitive(event, "DATA");
        // A day already taken shows no calendar; otherwise the day after the last one taken.
        const int focus = TakenToday(account, eventId) ? 0 : DaysTaken(account, eventId) % kCalendarDays + 1;
        // The count is folded into days 1 to 7: after 7 taken days 7 % 7 + 1 = 1 is shown, after 9
        // it is day 3.
        if (details != nullptr) PutNumber(details, "FOCUS_DAY", focus);
    });
}

void DailyBonusDesk::NoteLogin(int account, const cJSON* reply) {
    // Only the calendars this login shows can be taken until the next one.
    store_.Query("DELETE FROM daily_calendar WHERE account_no = ?1").Bind(1, account).Run();
    ForEachCalendar(cJSON_GetObjectItemCaseSensitive(reply, "D"), [&](const cJSON* event) {
        const int eventId = JsonInt(event, "EVENT_ID");
        const cJSON* details = cJSON_GetObjectItemCaseSensitive(event, "DATA");
        // The days are kept as JSON text, so Reply pays the rewards of the login that showed them,
        // even if the calendar's source has changed since.
        store_.Query("INSERT OR REPLACE INTO daily_calendar (account_no, event_id, days) VALUES (?1, ?2, ?3)")
            .Bind(1, account)
            .Bind(2, eventId)
            .Bind(3, PrintJson(cJSON_GetObjectItemCaseSensitive(details, "DAYS")))
            .Run();
        // The calendar the login showed is where the account stands (a queued login may put it on
        // another day than the store had).
        const int focus = JsonInt(details, "FOCUS_DAY", 0);
        // Focus 0 means no day is shown and leaves the count alone. Focus 3 stores 2, from which
        // Reply gets 2 % 7 + 1 = 3 again. Once today's bonus is taken the count has already moved
        // on, and a further login must not set it back.
        if (focus >= 1 && focus <= kCalendarDays && !TakenToday(account, eventId))
            town_.SetValue(account, DaysKey(eventId), focus - 1);
    });
}

std::string DailyBonusDesk::Reply(int account, const std::string& /*category*/, const std::string& /*action*/,
                                  const std::string& body, const std::string& /*fixture*/) {
    const Json request = ParseJson(body);
    const int eventId = JsonInt(request.get(), "e");
    const int day = JsonInt(request.get(), "d");
    const std::string days = ShownDays(account, eventId);
    // No row means that the last login did not show this event, so there is nothing to pay from.
    if (days.empty()) return StatusOnlyReply(kBonusRefused);
    const int taken = DaysTaken(account, eventId);
    if (TakenToday(account, eventId) || day != taken % kCalendarDays + 1)
        return StatusOnlyReply(kBonusRefused);
    const Json calendar = ParseJson(days);
    const cJSON* entry = nullptr;
    cJSON_ArrayForEach(entry, calendar.get()) {
        // The loop does not stop at the first match: a day listed with several entries pays each
        // of them.
        if (JsonInt(entry, "DAY") != day) continue;
        const cJSON* reward = cJSON_GetObjectItemCaseSensitive(entry, "REWARD");
        const int64_t count = JsonInt(reward, "CNT", 0);
        // One entry with no count or a failed grant refuses the whole day, including entries
        // granted before it; undoing those is left to the action's transaction.
        if (count <= 0 ||
            !rewards_.Grant(account, JsonInt(reward, "OBJECT_KIND"), JsonInt(reward, "REF_ID"), count))
            return StatusOnlyReply(kBonusRefused);
    }
    // Count and date move together, after the grants. The date blocks a second claim today, and
    // the count decides which day is accepted next.
    town_.SetValue(account, DaysKey(eventId), taken + 1);
    town_.SetValue(account, TakenKey(eventId), Today());
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    ledger_.PutStatus(account, cJSON_AddObjectToObject(reply.get(), "D"));
    return PrintJson(reply.get());
}
}  // namespace server
