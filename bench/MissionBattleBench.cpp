// One frame of a mission battle's turn playback over the sample bundle: the scene's update (the
// fighters' and spectators' sprites, the turn's step, the drops and damage numbers) and its draw
// (the background's tiles, 20 spectators, the HP panels, the fighters, the effects), with its CPU
// time against the 16 ms step, its draw calls and distinct textures, over ten seconds of turns
// that each drop gold.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "BenchBundle.h"
#include "BenchFrame.h"
#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/GameRandom.h"
#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

namespace {

constexpr int kWidth = 960, kHeight = 640;
constexpr int32_t kAccount = 78001;
constexpr int32_t kDragonNo = 1;
constexpr int64_t kStepMs = 16;

// The bench's own clock, stepped 16 ms a frame (outside the bench state: the clock is read while
// that state is still being made).
int64_t g_nowMs = 1700000000000LL;

struct BattleBench {
    OffscreenGlContext context;
    DataManager store;
    SceneMissionBattle* battle = nullptr;
    bool ready = false;
};

// A long script of small blows that drop gold: the playback never reaches its end while measured.
MissionBattleScript LongScript() {
    MissionBattleScript script;
    script.dragonFullHp = script.enemyFullHp = 1000000;
    script.winner = 0;
    for (int32_t i = 0; i < static_cast<int32_t>(MissionBattleScript::kMaxTurns); ++i) {
        MissionBattleTurn turn;
        turn.action = i % 2 == 0 ? MissionBattleTurn::kDragonNormal : MissionBattleTurn::kEnemyBreath;
        turn.actionDigit = 1;
        turn.dragonAttack = turn.enemyAttack = 10;
        turn.dragonHp = turn.enemyHp = 1000000 - 10 * (i + 1);
        turn.dropKind = 5;
        turn.dropCount = 5;
        script.turns.push_back(turn);
    }
    return script;
}

BattleBench& Bench() {
    static BattleBench bench;
    if (bench.ready || !bench.context.Create(kWidth, kHeight)) return bench;
    SetTimeSource([] { return g_nowMs; });
    StartBenchBundle(bench.store, kWidth, kHeight);
    bench.store.battleEnemies[6001].bg_image.clear();  // the numbered background
    SpriteResourceManager::Get().LoadSpriteXml("monster_golem_Export.xml", "monster_golem");
    SeedGameRandom(3);
    GameStateManager& state = GameStateManager::Get();
    state.ownAccountNo = kAccount;
    auto town = std::make_unique<TownObject>();
    town->accountNo = kAccount;
    auto dragon = std::make_unique<DragonData>();
    dragon->number = kDragonNo;
    dragon->level = 10;
    dragon->name = "Bench";
    BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot, std::make_unique<BattleCombatant>(*dragon));
    BattleCombatantPair::Get().Set(BattleCombatantPair::kEnemySlot, std::make_unique<BattleCombatant>(6001));
    town->dragons[kDragonNo] = std::move(dragon);
    state.towns[kAccount] = std::move(town);
    SceneManager::Get().Shutdown();
    SceneManager::RegisterScene("MainField", [] { return std::make_unique<Scene>("MainField"); });
    SceneManager::RegisterScene("MissionBattleSetItem", [] { return std::make_unique<Scene>("MissionBattleSetItem"); });
    SceneMissionBattle::Register();
    SceneManager::Get().Init();
    bench.battle = &SceneMissionBattle::Get();
    bench.battle->missionNo = 0;
    SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
    SceneManager::Get().ProcessCommands();
    bench.battle->SetScript(LongScript());
    bench.battle->StartBattle();
    bench.ready = bench.battle->phase == TurnPlay;
    return bench;
}

void BM_MissionBattleTurnFrame(benchmark::State& state) {
    BattleBench& bench = Bench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no battle");
        return;
    }
    FrameTally tally;
    size_t effects = 0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        g_nowMs += kStepMs;
        SceneManager::Get().Update();
        DrawSceneStack();
        tally.Add(ThreadCpuMs() - start);
        effects = std::max(effects, bench.battle->dropEffects.size() + bench.battle->damageTexts.size());
        FinishFrameUntimed(state);
    }
    tally.ReportAgainstStep(state, static_cast<double>(kStepMs));
    state.counters["tiles"] = bench.battle->tileCount;
    state.counters["spectators"] = bench.battle->spectatorCount;
    state.counters["effects"] = static_cast<double>(effects);
    // The scenes and pictures go while the GL context and the text caches still exist, as the
    // game's shutdown does it.
    SceneManager::Get().Shutdown();
    ReleaseAllGraphics();
    bench.ready = false;
}

// Ten seconds of playback in one run: the battle is built once and taken down after it.
BENCHMARK(BM_MissionBattleTurnFrame)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace
