// The battle result screen after a won battle with five reward boxes open and 64 confetti pieces
// falling over it: one frame (the 16 ms update step and the draw of the battle below and the
// screen above), with its CPU time, draw calls and distinct textures, against the 16 ms step.
#include <benchmark/benchmark.h>

#include <memory>

#include "App/Clock.h"
#include "App/GameRandom.h"
#include "BenchBattle.h"
#include "BenchFrame.h"
#include "BenchScreen.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Battle/ConfettiEffect.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int kResultWidth = 960, kResultHeight = 640;
constexpr int32_t kResultAccount = 77002;
constexpr int32_t kResultDragon = 3;
constexpr int64_t kResultStepMs = 16;

// The bench's own clock (outside the bench state: the clock is read while that state is made).
int64_t g_resultNowMs = 1700000000000LL;

// The result of a won battle with five boxes, skipped to its boxes, and 64 confetti pieces.
BenchScreen<SceneMissionBattleResult>& BattleResultBench() {
    static BenchScreen<SceneMissionBattleResult> bench;
    SetTimeSource([] { return g_resultNowMs; });
    if (!bench.Start(kResultWidth, kResultHeight)) return bench;
    SeedGameRandom(5);
    LoadSpriteAnimations();
    RewardItemList::Create();
    SceneMissionBattle& battle = OpenBenchBattle(kResultAccount, kResultDragon, [] {
        SceneManager::RegisterScene("ShopCatalog", [] { return std::make_unique<Scene>("ShopCatalog"); });
        SceneMissionBattle::Register(TestAllFieldViews());
        SceneMissionBattleSetItem::Register();
        SceneMissionBattleResult::Register(TestAllFieldViews());
    });
    const int32_t rewards[][3] = {{1, 1004, 1}, {3, 7001, 1}, {4, 8001, 2}, {5, 0, 150}, {6, 3001, 1}};
    for (const auto& r : rewards) battle.AppendRewardItem(r[0], r[1], r[2]);
    bench.scene = SceneMissionBattleResult::Find();
    bench.scene->SetWin(true);
    SceneManager::Get().OpenScene(SceneMissionBattleResult::kSceneName);
    SceneManager::Get().ProcessCommands();
    bench.scene->OnTouchRelease(0, {10, 10}, 0);
    for (int i = 0; i < 200 && bench.scene->confetti.size() < ConfettiEffect::kMaxPieces; ++i) {
        g_resultNowMs += 110;
        bench.scene->OnUpdate();
    }
    bench.ready = bench.scene->confetti.size() == ConfettiEffect::kMaxPieces;
    return bench;
}

void BM_MissionBattleResultFrameWith64Confetti(benchmark::State& state) {
    BenchScreen<SceneMissionBattleResult>& bench = BattleResultBench();
    if (!bench.ReadyFor(state, "no GL context or no result screen")) return;
    const FrameTally tally = PlaySceneFrames(state, g_resultNowMs, kResultStepMs);
    tally.ReportAgainstStep(state, static_cast<double>(kResultStepMs));
    state.counters["confetti"] = static_cast<double>(bench.scene->confetti.size());
}

BENCHMARK(BM_MissionBattleResultFrameWith64Confetti)->Unit(benchmark::kMillisecond);

}  // namespace
