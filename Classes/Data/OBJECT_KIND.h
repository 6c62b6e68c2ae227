#pragma once
// Reward kind and currency codes shared by master data, replies, rewards, shop rows and item lists.
// They are wire and master-data values: never renumber them. Plain enums over int32_t, because the
// records and replies hold them as int32_t and compare with them directly.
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

// A harvest, a help and a harvest's caps pay the four currencies by their CURRENCY_TYPE and town XP
// after them.
constexpr int32_t HARVEST_TOWN_XP = 4;
constexpr int32_t HARVEST_SLOT_COUNT = 5;
