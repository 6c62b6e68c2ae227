#pragma once
// The buffs an account's last login announced ("E"."BUFF": effects with a value, an end date and
// daily hours), as the client weighs its prices with them: the strongest value of an effect in
// force now. Desks that charge what a buff lowers keep one and note each login.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct cJSON;

namespace server {
class LoginBuffs {
public:
    // Keeps the buffs of the login reply for the account, those of its effect types starting with
    // `prefix` ("" keeps all), in place of what its earlier login announced.
    void Note(int account, const cJSON* reply, const std::string& prefix = "");
    // The strongest value of the effect among the account's buffs in force now; 0 without one.
    int Value(int account, const std::string& effect) const;

private:
    struct Effect {
        int64_t endDate = 0;
        int startMinute = 0;  // of the local day, both ends included
        int endMinute = 0;
        std::string type;
        int value = 0;
    };
    mutable std::mutex mutex_;
    std::map<int, std::vector<Effect>> effects_;  // account -> the buffs of its login
};
}  // namespace server
