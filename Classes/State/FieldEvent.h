#pragma once
// A deferred town-field event ("quest", "levelup", "popupmsg", "event_reward_no_icon", "reward",
// …) with its fields. Fields are kept apart rather than joined into one ";"-separated text, so
// that server text holding a ";" (an event name, a popup message) can never shift the fields that
// are later applied as rewards.
#include <string>
#include <vector>

struct FieldEvent {
    std::string kind;
    std::vector<std::string> fields;

    // The event in its written form, kind and fields joined by ";" (for logs and comparisons).
    std::string Text() const {
        std::string text = kind;
        for (const std::string& field : fields) text += ";" + field;
        return text;
    }
};
