// The battle result screen after a won battle with five reward boxes open and 64 confetti pieces
// falling over it: one frame (the 16 ms update step and the draw of the battle below and the
// screen above), with its CPU time, draw calls and distinct textures, against the 16 ms step.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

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
#include "Scene/GameScene/Battle/ConfettiEffect.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UITemplateStore.h"
#include "support/TempFolders.h"

namespace {

constexpr int kResultWidth = 960, kResultHeight = 640;
constexpr int32_t kResultAccount = 77002;
constexpr int32_t kResultDragon = 3;
constexpr double kStepMs = 16.0;

struct ResultBench {
    OffscreenGlContext context;
    DataManager store;
    SceneMissionBattleResult* result = nullptr;
    int64_t now = 1700000000000LL;
    bool ready = false;
};

void FillBattleTown() {
    GameStateManager& state = GameStateManager::Get();
    state.ownAccountNo = kResultAccount;
    auto town = std::make_unique<TownObject>();
    town->accountNo = kResultAccount;
    town->level = 5;
    auto dragon = std::make_unique<DragonData>();
    dragon->number = kResultDragon;
    dragon->level = 10;
    town->dragons[kResultDragon] = std::move(dragon);
    state.towns[kResultAccount] = std::move(town);
    BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                   std::make_unique<BattleCombatant>(*state.towns[kResultAccount]->dragons[kResultDragon]));
    BattleCombatantPair::Get().Set(BattleCombatantPair::kEnemySlot, std::make_unique<BattleCombatant>(6001));
}

// The result of a won battle with five boxes, skipped to its boxes, and 64 confetti pieces.
ResultBench& BattleResultBench() {
    static ResultBench bench;
    if (bench.ready || !bench.context.Create(kResultWidth, kResultHeight)) return bench;
    SetTimeSource([state = &bench] { return state->now; });
    SeedGameRandom(5);
    StartBenchBundle(bench.store, kResultWidth, kResultHeight);
    LoadSpriteAnimations();
    RewardItemList::Create();
    FillBattleTown();
    SceneManager::Get().Shutdown();
    for (const char* name : {"MainField", "ShopCatalog"})
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    SceneMissionBattle::Register();
    SceneMissionBattleSetItem::Register();
    SceneMissionBattleResult::Register();
    SceneManager::Get().Init();
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    battle.missionNo = 0;
    SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
    SceneManager::Get().ProcessCommands();
    const int32_t rewards[][3] = {{1, 1004, 1}, {3, 7001, 1}, {4, 8001, 2}, {5, 0, 150}, {6, 3001, 1}};
    for (const auto& r : rewards) battle.AppendRewardItem(r[0], r[1], r[2]);
    bench.result = SceneMissionBattleResult::Find();
    bench.result->SetWin(true);
    SceneManager::Get().OpenScene(SceneMissionBattleResult::kSceneName);
    SceneManager::Get().ProcessCommands();
    bench.result->OnTouchRelease(0, {10, 10}, 0);
    for (int i = 0; i < 200 && bench.result->confetti.size() < ConfettiEffect::kMaxPieces; ++i) {
        bench.now += 110;
        bench.result->OnUpdate();
    }
    bench.ready = bench.result->confetti.size() == ConfettiEffect::kMaxPieces;
    return bench;
}

void BM_MissionBattleResultFrameWith64Confetti(benchmark::State& state) {
    ResultBench& bench = BattleResultBench();
    if (!bench.ready) {
        state.SkipWithError("no GL context or no result screen");
        return;
    }
    FrameTally tally;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        bench.now += 16;
        SceneManager::Get().Update();
        DrawSceneStack();
        tally.Add(ThreadCpuMs() - start);
        FinishFrameUntimed(state);
    }
    tally.ReportAgainstStep(state, kStepMs);
    state.counters["confetti"] = static_cast<double>(bench.result->confetti.size());
}

BENCHMARK(BM_MissionBattleResultFrameWith64Confetti)->Unit(benchmark::kMillisecond);

}  // namespace
