#include "Scene/GameScene/Battle/MissionBattleTurn.h"

#include <string>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"

int32_t MissionBattleTurn::ActionCode(std::string_view action) {
    if (action.starts_with("DRAGON_NORMAL")) return kDragonNormal;
    if (action.starts_with("ENEMY_NORMAL")) return kEnemyNormal;
    if (action.starts_with("DRAGON_BREATH")) return kDragonBreath;
    return kEnemyBreath;
}

int32_t MissionBattleTurn::ActionDigit(std::string_view action) {
    if (action.empty()) return 0;
    const char last = action.back();
    return last >= '0' && last <= '9' ? last - '0' : 0;
}

MissionBattleTurn MissionBattleTurn::Read(const PropertyTree& turn) {
    MissionBattleTurn read;
    const std::string action = turn.GetString("ACTION");
    read.action = ActionCode(action);
    read.actionDigit = ActionDigit(action);
    read.dragonAttack = turn.GetInt("DRAGON_ATTACK");
    read.dragonHp = turn.GetInt("DRAGON_HP");
    read.enemyAttack = turn.GetInt("ENEMY_ATTACK");
    read.enemyHp = turn.GetInt("ENEMY_HP");
    if (const PropertyTree* drop = turn.GetObject("HIT_DROP")) {
        read.dropKind = drop->GetInt("OBJECT_KIND");
        read.dropRefId = drop->GetInt("REF_ID");
        read.dropCount = drop->GetInt("CNT");
    }
    return read;
}

bool MissionBattleScript::Read(const PropertyTree& result) {
    turns.clear();
    // Counted first: a script past the bound is refused before its keys are copied and sorted.
    if (result.CountKeys("TURN_") > static_cast<int32_t>(kMaxTurns)) return false;
    std::vector<std::string> keys;
    result.GetKeys(keys);  // ascending byte order: the order the turns play in
    for (const std::string& key : keys) {
        if (key == "DRAGON_FULL_HP") {
            dragonFullHp = result.GetInt(key);
        } else if (key == "ENEMY_FULL_HP") {
            enemyFullHp = result.GetInt(key);
        } else if (key == "WIN") {
            winner = result.GetString(key) == "DRAGON" ? 0 : 1;
        } else if (key.starts_with("TURN_")) {
            const PropertyTree* turn = result.GetObject(key);
            if (turn == nullptr || turns.size() >= kMaxTurns) return false;
            turns.push_back(MissionBattleTurn::Read(*turn));
        }
    }
    return BattleCombatant::IsValidFullHp(dragonFullHp) && BattleCombatant::IsValidFullHp(enemyFullHp);
}
