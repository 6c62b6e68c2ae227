/*
 * Copies named constants into GameConstants through tables that pair a key with a member pointer.
 * The table an entry stands in decides its conversion: plain number, minutes to seconds, switch,
 * or optional value. A further constant of one of these forms needs only a table row, while the
 * laboratory's weight, a product of two keys, is worked out in Load itself.
 */
#include "State/GameConstants.h"

namespace {

// The member receives the value found under the key; their names may differ, as with
// museumMinLevel.
struct IntKey {
    const char* key;
    int32_t GameConstants::*field;
};

struct SwitchKey {
    const char* key;
    bool GameConstants::*field;
};

constexpr IntKey kIntKeys[] = {
    {"ARBEIT_MAX_COUNT_AT_TOWN", &GameConstants::ARBEIT_MAX_COUNT_AT_TOWN},
    {"MAX_LAIR_CNT_IN_TOWN", &GameConstants::MAX_LAIR_CNT_IN_TOWN},
    {"MAX_DRAGON_SLOT_TYPE_GOLD_CNT", &GameConstants::MAX_DRAGON_SLOT_TYPE_GOLD_CNT},
    {"MAX_DRAGON_CNT", &GameConstants::MAX_DRAGON_CNT},
    {"MISSION_T_VALUE", &GameConstants::MISSION_T_VALUE},
    {"FRIEND_VISIT_T_VALUE", &GameConstants::FRIEND_VISIT_T_VALUE},
    {"FRIEND_SEARCH_T_VALUE", &GameConstants::FRIEND_SEARCH_T_VALUE},
    {"MAX_EDIT_CNT_MAIN_FIELD", &GameConstants::MAX_EDIT_CNT_MAIN_FIELD},
    {"ENABLE_INVENTORY_STORAGE", &GameConstants::ENABLE_INVENTORY_STORAGE},
    {"MAX_ITEM_CNT_FIELD_OBJECT", &GameConstants::MAX_ITEM_CNT_FIELD_OBJECT},
    {"MAX_ITEM_CNT_DRAGON_BALL", &GameConstants::MAX_ITEM_CNT_DRAGON_BALL},
    {"MAX_ITEM_CNT_USABLE_ITEM_TREASURE", &GameConstants::MAX_ITEM_CNT_USABLE_ITEM_TREASURE},
    {"MAX_ITEM_CNT_USABLE_ITEM_NORMAL", &GameConstants::MAX_ITEM_CNT_USABLE_ITEM_NORMAL},
    {"MAX_ITEM_CNT_COLLECTION", &GameConstants::MAX_ITEM_CNT_COLLECTION},
    {"ENABLE_MUSEUM_MIN_LEVEL", &GameConstants::museumMinLevel},
};

// Sent in minutes and stored times 60, so 5 becomes 300.
constexpr IntKey kMinuteKeys[] = {
    {"MATING_UNLOCK_WEIGHT_MINUTE", &GameConstants::matingUnlockWeight},
    {"LAIR_UNLOCK_WEIGHT_MINUTE", &GameConstants::lairUnlockWeight},
    {"HARVEST_UNLOCK_WEIGHT_MINUTE", &GameConstants::harvestUnlockWeight},
    {"RESEARCH_UNLOCK_WEIGHT_MINUTE", &GameConstants::researchUnlockWeight},
};

constexpr SwitchKey kSwitchKeys[] = {
    {"ENABLE_MUSEUM", &GameConstants::museumEnabled},
    {"ENABLE_FIELD_OBJECT_UPGRADE", &GameConstants::fieldObjectUpgradeEnabled},
    {"ENABLE_INVENTORY_RESELL", &GameConstants::inventoryResaleEnabled},
    {"ENABLE_DRAGON_PARTS_GRADE", &GameConstants::dragonPartsGradeEnabled},
};

// A missing key leaves these members as they were, where the tables above write 0 or false.
constexpr IntKey kOptionalKeys[] = {
    {"DRAGON_INVENTORY_DEFAULT", &GameConstants::DRAGON_INVENTORY_DEFAULT},
    {"DRAGON_INVENTORY_MAX", &GameConstants::DRAGON_INVENTORY_MAX},
    {"DRAGON_INVENTORY_EXPAND_RUBY", &GameConstants::DRAGON_INVENTORY_EXPAND_RUBY},
};

// Products in 64 bits, stored back as the 32-bit value the table's arithmetic would give for
// in-range inputs; an out-of-range product is saturated rather than wrapped.
int32_t SaturatedProduct(int64_t a, int64_t b) {
    // Cannot overflow for factors that fit 32 bits, since their product is at most 2^62 in size;
    // wider arguments would break this.
    const int64_t product = a * b;
    if (product > INT32_MAX) return INT32_MAX;
    if (product < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(product);
}

}  // namespace

void GameConstants::Load(const Lookup& lookup) {
    // A missing key reads as 0, which also turns a switch off.
    auto read = [&](const char* key) { return lookup(key).value_or(0); };
    for (const IntKey& entry : kIntKeys) this->*entry.field = read(entry.key);
    for (const IntKey& entry : kMinuteKeys) this->*entry.field = SaturatedProduct(read(entry.key), 60);
    const int32_t labWeight =
        SaturatedProduct(read("SPREAD_LAB_UNLOCK_WEIGHT_MINUTE"), read("SPREAD_LAB_UNLOCK_WEIGHT_CASH"));
    // A zero factor or a missing key would make the weight 0, so it is raised to 1; 3 minutes at 2
    // give 6.
    spreadLabUnlockWeight = labWeight == 0 ? 1 : labWeight;
    // Any number above 0 switches on; 0 and negative numbers switch off.
    for (const SwitchKey& entry : kSwitchKeys) this->*entry.field = read(entry.key) > 0;
    for (const IntKey& entry : kOptionalKeys) {
        if (const std::optional<int32_t> value = lookup(entry.key)) this->*entry.field = *value;
    }
}
