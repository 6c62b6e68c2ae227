#pragma once
// Reward kind codes shared by rewards, event rewards, shop rows and item lists.
#include <cstdint>

enum OBJECT_KIND : int32_t {
    OBJECT_KIND_FIELD_OBJECT = 1,
    OBJECT_KIND_NPC = 2,
    OBJECT_KIND_DRAGON_BALL = 3,
    OBJECT_KIND_COLLECTION_ITEM = 4,
    OBJECT_KIND_CURRENCY = 5,  // the id is a currency code: 0 gold, 1 cash, 2 energy, 3 heart
    OBJECT_KIND_USABLE_ITEM = 6,
    OBJECT_KIND_TOWN_XP = 11,
    OBJECT_KIND_DRAGON_XP = 12,
    OBJECT_KIND_DRAGON = 13,
    OBJECT_KIND_NO_REWARD = 98,
    OBJECT_KIND_NOT_TAKEN = 99,
};

enum CURRENCY_TYPE : int32_t {
    CURRENCY_GOLD = 0,
    CURRENCY_CASH = 1,
    CURRENCY_ENERGY = 2,
    CURRENCY_HEART = 3,
};
