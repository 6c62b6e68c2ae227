/*
 * Sets up a mission battle for benchmarks: it builds a town with one dragon, fills both combatant
 * slots, and lets OpenBenchScene start the scenes and show the battle. The slots are filled before
 * the scene opens, and the returned reference is the battle's shared instance.
 */
#include "BenchBattle.h"

#include <memory>

#include "BenchBundle.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "State/DragonData.h"
#include "State/TownObject.h"

namespace {
constexpr int32_t kBenchEnemy = 6001;
}  // namespace

SceneMissionBattle& OpenBenchBattle(int32_t account, int32_t dragonNo,
                                    const std::function<void()>& registerScenes) {
    auto town = std::make_unique<TownObject>();
    town->accountNo = account;
    town->level = 5;
    auto dragon = std::make_unique<DragonData>();
    dragon->number = dragonNo;
    dragon->level = 10;
    dragon->name = "Bench";
    // The combatant is made while `dragon` still owns the data; after the move into the town
    // below, dereferencing it would be invalid.
    BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                   std::make_unique<BattleCombatant>(*dragon));
    BattleCombatantPair::Get().Set(BattleCombatantPair::kEnemySlot,
                                   std::make_unique<BattleCombatant>(kBenchEnemy));
    town->dragons[dragonNo] = std::move(dragon);
    OpenBenchScene(
        std::move(town),
        [&registerScenes] {
            registerScenes();
            // The field writes the mission before the battle opens; the scene made at start-up keeps it.
            SceneMissionBattle::Get().missionNo = 0;
        },
        SceneMissionBattle::kSceneName);
    return SceneMissionBattle::Get();
}
