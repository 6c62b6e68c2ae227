#pragma once
// The game's tunable limits, unlock weights and feature switches. Each field starts at its built-in
// value and is overwritten by GameStateManager::LoadGameConstants from the constants table.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

struct GameConstants {
    int32_t ARBEIT_MAX_COUNT_AT_TOWN = 3;
    int32_t MAX_LAIR_CNT_IN_TOWN = 50;
    int32_t MAX_DRAGON_SLOT_TYPE_GOLD_CNT = 6;
    int32_t MAX_DRAGON_CNT = 100;
    int32_t DRAGON_INVENTORY_DEFAULT = 5;
    int32_t DRAGON_INVENTORY_MAX = 30;
    int32_t DRAGON_INVENTORY_EXPAND_RUBY = 10;
    // Remaining time (seconds) that one unit of premium currency finishes; the spread lab's in minutes.
    int32_t matingUnlockWeight = 1800;
    int32_t lairUnlockWeight = 1800;
    int32_t harvestUnlockWeight = 900;
    int32_t researchUnlockWeight = 900;
    int32_t spreadLabUnlockWeight = 1;
    int32_t MISSION_T_VALUE = 0;
    int32_t FRIEND_VISIT_T_VALUE = 0;
    int32_t FRIEND_SEARCH_T_VALUE = 0;
    int32_t MAX_EDIT_CNT_MAIN_FIELD = 0;
    int32_t ENABLE_INVENTORY_STORAGE = 0;
    int32_t MAX_ITEM_CNT_FIELD_OBJECT = 0;
    int32_t MAX_ITEM_CNT_DRAGON_BALL = 0;
    int32_t MAX_ITEM_CNT_USABLE_ITEM_TREASURE = 0;
    int32_t MAX_ITEM_CNT_USABLE_ITEM_NORMAL = 0;
    int32_t MAX_ITEM_CNT_COLLECTION = 0;

    bool museumEnabled = false;
    int32_t museumMinLevel = 5;
    bool fieldObjectUpgradeEnabled = false;
    bool inventoryResaleEnabled = false;
    bool dragonPartsGradeEnabled = false;

    // Reads every key through the lookup (which answers nothing for a key the table lacks).
    // A missing key counts as 0, except the three dragon-inventory keys, which then stay unchanged.
    using Lookup = std::function<std::optional<int32_t>(std::string_view key)>;
    void Load(const Lookup& lookup);
};
