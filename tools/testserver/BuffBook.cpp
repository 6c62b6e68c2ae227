/*
 * Keeps per account and login session what a login reply announced as buffs, in two forms: parsed
 * effects and the array's JSON text. NoteLogin stores both, Value and Raised compute from the
 * effects, and Announce puts the text into later replies. One mutex guards the shelf they share.
 */
#include "BuffBook.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "ActionScope.h"
#include "ServerClock.h"
#include "ServerJson.h"

namespace server {
namespace {
constexpr int kLastMinuteOfDay = 23 * 60 + 59;

// "H:MM" as a minute of the day; a malformed time gives the fallback.
int MinuteOfDay(const cJSON* buff, const char* key, int fallback) {
    const std::string text = JsonText(buff, key);
    const size_t colon = text.find(':');
    if (colon == std::string::npos) return fallback;
    // atoi stops at the colon, so "9:30" gives 9 * 60 + 30 = 570.
    return std::atoi(text.c_str()) * 60 + std::atoi(text.c_str() + colon + 1);
}

// The local minute of the day now, the clock the client judges a buff's daily hours by.
int LocalMinuteNow() {
    const auto now = static_cast<std::time_t>(NowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_hour * 60 + local.tm_min;
}
}  // namespace

void BuffBook::NoteLogin(int account, const cJSON* reply) {
    std::vector<Effect> kept;
    const cJSON* events = cJSON_GetObjectItemCaseSensitive(reply, "E");
    const cJSON* buff = nullptr;
    cJSON_ArrayForEach(buff, cJSON_GetObjectItemCaseSensitive(events, "BUFF")) {
        const cJSON* end = cJSON_GetObjectItemCaseSensitive(buff, "END_DATE");
        const cJSON* effect = nullptr;
        cJSON_ArrayForEach(effect, cJSON_GetObjectItemCaseSensitive(buff, "EFFECTS")) {
            // An end date that is no number becomes 0, which Value reads as long past. Hours
            // without a colon leave the whole day open, minutes 0 to 1439.
            kept.push_back({cJSON_IsNumber(end) ? static_cast<int64_t>(end->valuedouble) : 0,
                            MinuteOfDay(buff, "START_TIME", 0),
                            MinuteOfDay(buff, "END_TIME", kLastMinuteOfDay),
                            JsonText(effect, "EFFECT_TYPE_STRING"), JsonInt(effect, "VALUE")});
        }
    }
    const cJSON* list = cJSON_GetObjectItemCaseSensitive(events, "BUFF");
    std::lock_guard lock(mutex_);
    effects_.Put(account, ActionScope::Session(),
                 {std::move(kept), cJSON_IsArray(list) ? PrintJson(list) : std::string()});
}

int BuffBook::Value(int account, const std::string& effect) const {
    std::lock_guard lock(mutex_);
    const Announced* found = effects_.Find(account, ActionScope::Session());
    if (found == nullptr) return 0;
    const int64_t now = NowSeconds();
    const int minute = LocalMinuteNow();
    int best = 0;
    for (const Effect& buff : found->effects) {
        if (buff.type != effect || now > buff.endDate || minute < buff.startMinute || minute > buff.endMinute)
            continue;
        // Buffs of one effect do not add up: 10 and 25 in force together give 25.
        best = std::max(best, buff.value);
    }
    return best;
}

void BuffBook::Announce(int account, cJSON* events) const {
    std::string list;
    {
        std::lock_guard lock(mutex_);
        // The text is copied under the lock, since the found entry belongs to the shelf and
        // another login may change it.
        if (const Announced* found = effects_.Find(account, ActionScope::Session())) list = found->list;
    }
    // cJSON would add a second "BUFF" beside an old one, so that goes first.
    cJSON_DeleteItemFromObjectCaseSensitive(events, "BUFF");
    Json parsed = list.empty() ? nullptr : ParseJson(list);
    if (parsed) cJSON_AddItemToObject(events, "BUFF", parsed.release());
}

int64_t BuffBook::Raised(int account, int64_t amount, const std::string& effect) const {
    // The division drops the fraction: 55 raised by 10 percent is 55 + 550 / 100 = 60.
    return amount + amount * Value(account, effect) / 100;
}
}  // namespace server
