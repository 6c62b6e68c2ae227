// The dragon museum over the sample bundle with one more chapter of 100 entries and a town of 60
// dragons: rebuilding the open museum on that chapter (its tabs with their counts, and every entry's
// unit with the state that asks whether one of the 60 dragons fits it, as a reward reply does), and
// the entry detail that orders the 60 dragons by how well they fit.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchBundle.h"
#include "BenchScreen.h"
#include "Data/DataManager.h"
#include "Graphics/OffscreenGlContext.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int kMuseumBenchWidth = 960, kMuseumBenchHeight = 640;
constexpr int32_t kMuseumBenchEntries = 100;
constexpr int32_t kMuseumBenchDragons = 60;
constexpr int32_t kMuseumBenchChapter = 50;
constexpr int32_t kMuseumBenchFirstEntry = 5001;
constexpr int32_t kMuseumBenchAccount = 77004;

// Entries of both races and stages asking for one to three parts, every fifth one already taken,
// so the units show all three states.
void AddChapterOf100Entries(DataManager& store) {
    MuseumChapterMasterRecord& chapter = store.museumChapters[kMuseumBenchChapter];
    chapter.min_level = 1;
    for (int32_t i = 0; i < kMuseumBenchEntries; ++i) {
        MuseumMasterRecord& entry = store.museums[kMuseumBenchFirstEntry + i];
        entry.chapter_id = kMuseumBenchChapter;
        entry.dragon_name = "Entry" + std::to_string(i);
        entry.dragon_race = i % 2;
        entry.dragon_is_hatchling = i % 7 == 0;
        entry.rewarded = i % 5 == 0;
        entry.costume_requirements[0] = {i % 3 + 1};
        if (i % 2 == 0) entry.costume_requirements[1] = {i % 2 + 1, 2};
        if (i % 3 == 0) entry.costume_requirements[2] = {i % 4};
        entry.rewards[0] = {5, 0, 100 + i};
    }
}

// The shared town at a level that opens every chapter, with eyes 0 to 3 as well.
std::unique_ptr<TownObject> MuseumTownOf60Dragons() {
    std::unique_ptr<TownObject> town = BenchTownOfDragons(kMuseumBenchAccount, kMuseumBenchDragons);
    town->level = 30;
    for (auto& [number, dragon] : town->dragons) dragon->costume[2] = number % 4;
    return town;
}

BenchScreen<SceneMuseum>& TheMuseumBench() {
    static BenchScreen<SceneMuseum> bench;
    if (!bench.Start(kMuseumBenchWidth, kMuseumBenchHeight)) return bench;
    AddChapterOf100Entries(bench.store);
    OpenBenchScene(
        MuseumTownOf60Dragons(), [] { SceneMuseum::Register(TestAllFieldViews()); }, SceneMuseum::kName);
    bench.scene = SceneManager::Get().GetScene<SceneMuseum>(SceneMuseum::kName);
    if (bench.scene == nullptr) return bench;
    bench.scene->MsgProc("Tab_Layer_MuseumList_" + std::to_string(kMuseumBenchChapter), kEventClick, nullptr);
    bench.ready = bench.scene->IsShown() && bench.scene->m_iChapterId == kMuseumBenchChapter &&
                  bench.scene->m_vMuseumIds.size() == kMuseumBenchEntries;
    return bench;
}

void BM_MuseumRefreshChapterOf100EntriesWith60Dragons(benchmark::State& state) {
    BenchScreen<SceneMuseum>& bench = TheMuseumBench();
    if (!bench.ReadyFor(state, "no GL context or no museum chapter")) return;
    for (auto _ : state) {
        bench.scene->Refresh();
        // The replaced list is freed at the scene's next update, as in the game.
        SceneManager::Get().Update();
    }
    state.counters["units"] = static_cast<double>(bench.scene->m_vMuseumIds.size());
}

void BM_MuseumInfoOrderOf60Dragons(benchmark::State& state) {
    BenchScreen<SceneMuseum>& bench = TheMuseumBench();
    if (!bench.ReadyFor(state, "no GL context or no museum chapter")) return;
    int32_t entry = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneMuseumInfo::OrderDragons(kMuseumBenchFirstEntry + entry));
        entry = (entry + 1) % kMuseumBenchEntries;
    }
}

}  // namespace

BENCHMARK(BM_MuseumRefreshChapterOf100EntriesWith60Dragons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuseumInfoOrderOf60Dragons)->Unit(benchmark::kMicrosecond);
