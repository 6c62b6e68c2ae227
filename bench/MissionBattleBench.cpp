// One frame of a mission battle's turn playback over the sample bundle: the scene's update (the
// fighters' and spectators' sprites, the turn's step, the drops and damage numbers) and its draw
// (the background's tiles, 20 spectators, the HP panels, the fighters, the effects), with its CPU
// time against the 16 ms step, its draw calls and distinct textures, over ten seconds of turns
// that each drop gold.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "App/Clock.h"
#include "App/GameRandom.h"
#include "BenchBattle.h"
#include "BenchFrame.h"
#include "BenchScreen.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int kBattleWidth = 960, kBattleHeight = 640;
constexpr int32_t kBattleAccount = 78001;
constexpr int32_t kDragonNo = 1;
constexpr int64_t kBattleStepMs = 16;

// The bench's own clock, stepped 16 ms a frame (outside the bench state: the clock is read while
// that state is still being made).
int64_t g_nowMs = 1700000000000LL;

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

BenchScreen<SceneMissionBattle>& TheBattleBench() {
    static BenchScreen<SceneMissionBattle> bench;
    SetTimeSource([] { return g_nowMs; });
    if (!bench.Start(kBattleWidth, kBattleHeight)) return bench;
    bench.store.battleEnemies[6001].bg_image.clear();  // the numbered background
    SpriteResourceManager::Get().LoadSpriteXml("monster_golem_Export.xml", "monster_golem");
    SeedGameRandom(3);
    bench.scene = &OpenBenchBattle(kBattleAccount, kDragonNo, [] {
        SceneManager::RegisterScene("MissionBattleSetItem",
                                    [] { return std::make_unique<Scene>("MissionBattleSetItem"); });
        SceneMissionBattle::Register(TestAllFieldViews());
    });
    bench.scene->SetScript(LongScript());
    bench.scene->StartBattle();
    bench.ready = bench.scene->phase == TurnPlay;
    return bench;
}

void BM_MissionBattleTurnFrame(benchmark::State& state) {
    BenchScreen<SceneMissionBattle>& bench = TheBattleBench();
    if (!bench.ReadyFor(state, "no GL context or no battle")) return;
    size_t effects = 0;
    const FrameTally tally = PlaySceneFrames(state, g_nowMs, kBattleStepMs, [&] {
        effects = std::max(effects, bench.scene->dropEffects.size() + bench.scene->damageTexts.size());
    });
    tally.ReportAgainstStep(state, static_cast<double>(kBattleStepMs));
    state.counters["tiles"] = bench.scene->tileCount;
    state.counters["spectators"] = bench.scene->spectatorCount;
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
