#pragma once
#include <cstdint>
#include <string>

#include "Data/CostumeSlots.h"

// One mission battle enemy ("mission_battle_enemy_client.csv").
struct MissionBattleEnemyMasterRecord {
    // The kinds of enemy "is_bose" names; any other value is a normal enemy.
    static constexpr int32_t kBossEnemy = 1;
    static constexpr int32_t kEventEnemy = 2;
    // The kinds "type" names: a dragon drawn from race, hatchling and costume, or a monster's sprite.
    static constexpr int32_t kDragonShaped = 0;
    static constexpr int32_t kMonsterSprite = 1;

    int32_t type = 0;
    int32_t is_bose = 0;
    std::string name;
    std::string sprite;
    float scale = 0.0f;
    int32_t offset_y = 0;
    int32_t level = 0;
    int32_t min_level = 0;
    int32_t hp = 0;
    int32_t race = 0;
    bool hatchling = false;
    CostumeSlots costume{};
    int32_t try_gold = 0;
    int32_t try_cash = 0;
    int32_t try_energy = 0;
    int32_t try_heart = 0;
    int32_t skip_currency_type = 0;
    int32_t skip_currency_amount = 0;
    std::string snd_attack;
    std::string snd_hit;
    std::string snd_die;
    std::string snd_bgm;
    std::string bg_image;
    float bg_scale = 0.0f;
    std::string sprite_spectator;

    // What a try takes in one currency (0 gold, 1 rubies, 2 energy, 3 hearts); 0 for any other.
    int32_t TryCost(int32_t currency) const {
        const int32_t costs[] = {try_gold, try_cash, try_energy, try_heart};
        return currency >= 0 && currency < 4 ? costs[currency] : 0;
    }
};
