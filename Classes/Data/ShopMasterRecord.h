#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "Data/DragonMakeup.h"

// One offer of the in-game shop ("master_shop.csv", costume locks from
// "master_shop_required_costume.csv").
struct ShopMasterRecord {
    // object_kind of a dragon offer; the other values an offer holds are OBJECT_KIND codes.
    static constexpr int32_t kDragonOffer = 0;
    // The catalogue tab ("category") that lists the buildings.
    static constexpr int32_t kBuildingCategory = 1;
    // Tabs from this one on list decorations, which a placement offers again right beside.
    static constexpr int32_t kFirstDecorationCategory = 2;

    int32_t shop_id = 0;
    int32_t object_kind = 0;
    int32_t object_id = 0;
    std::string stats;
    int32_t category = 0;
    bool visible = false;
    std::string version;
    std::string start_date;
    std::string end_date;
    bool is_direct_use = false;
    std::string string_id;
    DragonMakeup dragon;
    std::set<int32_t> mating_buff;
    // Costume slot -> the values that satisfy it; empty when the offer has no lock.
    std::map<int32_t, std::set<int32_t>> required_costumes;
    int32_t sort = 0;
    std::string script;
    std::string image;
    std::string sprite;
    std::string desc;
    bool check_unlockitem = false;
    int32_t currency_type = 0;
    int32_t currency_amount = 0;
    int32_t discount_price = 0;
    int32_t price_type = 0;
    int32_t price_modifier = 0;
    int32_t mark_type = 0;
    int32_t required_town_level = 0;
    int32_t town_xp = 0;
    int32_t gold = 0;
    int32_t heart = 0;
    int32_t energy = 0;
    int32_t cash = 0;
    int32_t npc_id = 0;
    int32_t scale = 100;
    int32_t offset_x = 0;
    int32_t offset_y = 0;
    int32_t limit_buy_count = 0;
    int32_t limit_period_day = 0;
};
