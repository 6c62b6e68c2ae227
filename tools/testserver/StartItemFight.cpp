#include "StartItemFight.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace server {
namespace {
constexpr int kNoDrop = 99;

// The script's turns in the order the client plays them: the byte order of their keys.
std::vector<const cJSON*> TurnsInPlayOrder(const cJSON* result) {
    std::map<std::string, const cJSON*> turns;
    for (const cJSON* member = result->child; member; member = member->next)
        if (member->string && std::string(member->string).rfind("TURN_", 0) == 0)
            turns[member->string] = member;
    std::vector<const cJSON*> ordered;
    for (const auto& [key, turn] : turns) ordered.push_back(turn);
    return ordered;
}

std::string TurnKey(int number) {
    char key[16];
    std::snprintf(key, sizeof key, "TURN_%02d", number);
    return key;
}

// A turn played again after the script's end drops nothing: its drops were the script's once.
void DropNothing(cJSON* turn) {
    cJSON_DeleteItemFromObjectCaseSensitive(turn, "HIT_DROP");
    cJSON* drop = cJSON_AddObjectToObject(turn, "HIT_DROP");
    cJSON_AddNumberToObject(drop, "OBJECT_KIND", kNoDrop);
    cJSON_AddNumberToObject(drop, "REF_ID", 0);
    cJSON_AddNumberToObject(drop, "CNT", 0);
}
}  // namespace

Json StartItemFight::Play(const cJSON* result, Items items) {
    Json played(cJSON_Duplicate(result, 1));
    const std::vector<const cJSON*> turns = TurnsInPlayOrder(result);
    const int64_t dragonFull = JsonInt64(result, "DRAGON_FULL_HP", 0);
    int64_t dragonHp = dragonFull;
    int64_t enemyHp = JsonInt64(result, "ENEMY_FULL_HP", 0);
    if (!played || (!items.winRate && !items.potion) || turns.empty() || dragonHp <= 0 || enemyHp <= 0)
        return played;
    for (const cJSON* turn : turns) cJSON_DeleteItemFromObjectCaseSensitive(played.get(), turn->string);
    bool potionLeft = items.potion;
    for (int number = 1; dragonHp > 0 && enemyHp > 0; ++number) {
        if (number > kMostTurns) return nullptr;
        const size_t index = static_cast<size_t>(number - 1);
        cJSON* turn = cJSON_Duplicate(turns[index % turns.size()], 1);
        if (index >= turns.size()) DropNothing(turn);
        int64_t blow = JsonInt64(turn, "ENEMY_ATTACK", 0);
        if (items.winRate && blow > 0) blow -= blow * kWinRateSharePercent / 100;
        enemyHp = std::max<int64_t>(enemyHp - JsonInt64(turn, "DRAGON_ATTACK", 0), 0);
        if (dragonHp - blow <= 0 && potionLeft) {
            potionLeft = false;
            blow = dragonHp - dragonFull;  // the screen adds it back: the dragon stands at full HP
        }
        dragonHp = std::clamp<int64_t>(dragonHp - blow, 0, dragonFull);
        PutNumber(turn, "ENEMY_ATTACK", static_cast<double>(blow));
        PutNumber(turn, "DRAGON_HP", static_cast<double>(dragonHp));
        PutNumber(turn, "ENEMY_HP", static_cast<double>(enemyHp));
        cJSON_AddItemToObject(played.get(), TurnKey(number).c_str(), turn);
    }
    // As the battle screen decides it: a dragon at 0 has lost, whatever the enemy's HP.
    cJSON_DeleteItemFromObjectCaseSensitive(played.get(), "WIN");
    cJSON_AddStringToObject(played.get(), "WIN", dragonHp <= 0 ? "ENEMY" : "DRAGON");
    return played;
}
}  // namespace server
