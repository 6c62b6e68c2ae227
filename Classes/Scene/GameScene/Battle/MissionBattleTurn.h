#pragma once
// One turn of the server's battle script, and the reader of the mission/start reply's RESULT: the
// two fighters' full hit points, the script's winner and the turns in the byte order of their keys.
#include <cstdint>
#include <string_view>
#include <vector>

class PropertyTree;

struct MissionBattleTurn {
    // Action codes by the beginning of ACTION.
    static constexpr int32_t kDragonNormal = 0;
    static constexpr int32_t kEnemyNormal = 1;
    static constexpr int32_t kDragonBreath = 2;
    static constexpr int32_t kEnemyBreath = 3;
    static constexpr int32_t kNoDrop = 99;

    int32_t action = kEnemyBreath;
    int32_t actionDigit = 0;
    int32_t dragonAttack = 0;
    int32_t dragonHp = 0;
    int32_t enemyAttack = 0;
    int32_t enemyHp = 0;
    int32_t dropKind = kNoDrop;
    int32_t dropRefId = 0;
    int32_t dropCount = 0;

    static int32_t ActionCode(std::string_view action);
    // The last character as a decimal digit; 0 for any other character or an empty text.
    static int32_t ActionDigit(std::string_view action);
    // One TURN_ object; a missing HIT_DROP is no drop.
    static MissionBattleTurn Read(const PropertyTree& turn);
    // The turn's attacker is the dragon (codes 0 and 2).
    bool DragonAttacks() const { return action == kDragonNormal || action == kDragonBreath; }
    bool IsBreath() const { return action == kDragonBreath || action == kEnemyBreath; }
};

struct MissionBattleScript {
    // A script longer than this is a damaged reply: a real battle ends long before.
    static constexpr size_t kMaxTurns = 500;

    int32_t dragonFullHp = -1;
    int32_t enemyFullHp = -1;
    int32_t winner = 1;  // 0 when WIN is "DRAGON"
    std::vector<MissionBattleTurn> turns;

    // Reads RESULT; false for a damaged script (full hit points outside 1..the bound, a TURN_ value
    // that is no object, more turns than the bound). An empty script is read: the playback ends it.
    bool Read(const PropertyTree& result);
};
