#pragma once
// One treasure box of an adventure run's board: what it holds (a kind word and an amount or id) and
// whether it is poisoned.
#include <cstdint>
#include <string>

struct AdventureBoardEntry {
    std::string kind;  // "GOLD", "CASH", "TOWN_XP", "HEART", "DRAGON_XP", "FOBJECT", "LAIR", ...
    int32_t value = 0;
    bool poisoned = false;

    // The kinds whose value is an amount, shown in the box's value label.
    bool IsAmountKind() const {
        return kind == "GOLD" || kind == "CASH" || kind == "TOWN_XP" || kind == "HEART" ||
               kind == "DRAGON_XP";
    }
};
