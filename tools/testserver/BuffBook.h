#pragma once
// The buffs each login session of an account was announced ("E"."BUFF"): what the client of that
// session raises or lowers a price or a reward by, so the server charges and grants the same
// amounts. The session is the running action's (ActionScope). A buff is in force
// until its end date, between its daily start and end times (local clock, both ends included).
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "SessionShelf.h"

struct cJSON;

namespace server {
class BuffBook {
public:
    // Keeps the buffs of the login reply as the login session's; other sessions keep theirs.
    void NoteLogin(int account, const cJSON* reply);
    // The strongest value of the effect among the session's buffs in force now; 0 without one.
    int Value(int account, const std::string& effect) const;
    // The amount raised by the effect's percentage, as the client raises a reward.
    int64_t Raised(int account, int64_t amount, const std::string& effect) const;
    // Puts the session's buffs, as its login announced them, as "BUFF" into an "E" that a reply
    // adds: the client replaces its whole buff list with every "E" it reads, so an "E" without them
    // would end the buffs the server still grants by.
    void Announce(int account, cJSON* events) const;

private:
    struct Effect {
        int64_t endDate = 0;
        int startMinute = 0;
        int endMinute = 0;
        std::string type;
        int value = 0;
    };

    struct Announced {
        std::vector<Effect> effects;
        std::string list;  // the login's "BUFF" array as it was sent; "" when it had none
    };

    mutable std::mutex mutex_;
    SessionShelf<Announced> effects_;
};
}  // namespace server
