/*
 * Holds the rates, caps and costs of a production as plain numbers, 0 by default; LoadHarvest
 * fills them and copies the map key into master_fobject_id.
 */
#pragma once
#include <cstdint>

// The production of one field-object class ("master_harvest.csv").
struct HarvestMasterRecord {
    int32_t master_fobject_id = 0;
    int32_t cooltime = 0;
    int32_t gold_per_sec = 0;
    int32_t cash_per_sec = 0;
    int32_t energy_per_sec = 0;
    int32_t heart_per_sec = 0;
    int32_t town_xp_per_sec = 0;
    int32_t max_gold = 0;
    int32_t max_cash = 0;
    int32_t max_energy = 0;
    int32_t max_heart = 0;
    int32_t max_town_xp = 0;
    int32_t use_gold = 0;
    int32_t use_cash = 0;
    int32_t use_energy = 0;
    int32_t use_heart = 0;
};
