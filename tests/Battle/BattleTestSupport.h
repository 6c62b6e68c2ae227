#pragma once
// The mission battle scene over the sample bundle on a test clock: the scene registered with the
// scene manager beside plain stand-ins for the screens it opens, an own town, a dragon and an
// enemy in the fighter slots, and motion data the tests write for the fighters' sprite sets.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Scene/GameScene/Battle/MissionBattleTurn.h"
#include "State/SampleScreensTestSupport.h"

class SceneMissionBattle;
class TownObject;

// A sprite file holding the given motions, each of `frames` empty frames; written into the test's
// Caches folder so the resource lookup finds it before the bundle.
std::string MotionSpriteXml(const std::vector<std::pair<std::string, int>>& motions);

class BattleSceneTest : public SampleScreensTest {
protected:
    static constexpr int32_t kDragonNo = 7;
    static constexpr int32_t kEnemyId = 6001;

    void SetUp() override;
    void TearDown() override;

    // The screens the battle opens; plain stand-ins unless a test needs the real ones.
    virtual void RegisterNeighbourScreens();

    void FillFighters(int32_t enemyId = kEnemyId);

    // Fills both slots and opens the battle as the town field does.
    void Open(int32_t position = 0);

    // Gives the fighters' sprite sets motions of the given lengths (registered as whole sprites).
    void WriteMotions(const std::vector<std::pair<std::string, int>>& motions);

    // The script of a reply: turns as (ACTION, DRAGON_ATTACK, DRAGON_HP, ENEMY_ATTACK, ENEMY_HP).
    struct Turn {
        const char* action;
        int dragonAttack, dragonHp, enemyAttack, enemyHp;
        int dropKind = 99;
    };
    static MissionBattleScript Script(int dragonFull, int enemyFull, const std::vector<Turn>& turns,
                                      int winner = 0);

    // Draws the battle scene's frame step at the test clock.
    void Step(int64_t ms = 16);

    int64_t now = kNowMs;
    TownObject* town = nullptr;
    SceneMissionBattle* battle = nullptr;
};
