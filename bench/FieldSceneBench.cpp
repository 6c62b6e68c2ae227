// One step of the town field (the 16 ms update, then one drawn frame) of the sample town scaled up
// to 500 records and 60 dragons, with the bundle loaded as the game loads it (ScaledSampleTown).
// Two views: the home view, and town edit with its grids and an object held. Counters report the
// CPU time of the update and of the draw apart (milliseconds of this thread per step), the draw
// calls and the distinct textures of one frame, the objects really standing and the dragons.
//
// With DT_BENCH_SHOTS set to a folder, the settled frame of each view is saved there first
// (scaled_town_home.png, scaled_town_edit.png), as the field's drawing test renders them.
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "BenchFrame.h"
#include "Graphics/OffscreenGlContext.h"
#include "Graphics/QuadBatch.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "support/ScaledSampleTown.h"

namespace {

struct FieldBench {
    OffscreenGlContext context;
    ScaledSampleTown town;
    bool ready = false;
};

void SaveViewsIfAsked(ScaledSampleTown& town) {
    const char* folder = std::getenv("DT_BENCH_SHOTS");
    if (folder == nullptr) return;
    town.Settle();
    SaveImagePng(town.ReadFrame(), std::string(folder) + "/scaled_town_home.png");
    if (town.EnterTownEditHoldingCentre()) {
        town.Settle();
        SaveImagePng(town.ReadFrame(), std::string(folder) + "/scaled_town_edit.png");
        town.LeaveTownEdit();
    }
}

FieldBench& TheFieldBench() {
    static FieldBench bench;
    if (bench.ready || !bench.context.Create(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight) ||
        !bench.town.Open())
        return bench;
    SaveViewsIfAsked(bench.town);
    bench.ready = true;
    return bench;
}

void RunSteps(benchmark::State& state, FieldBench& bench) {
    ScaledSampleTown& town = bench.town;
    town.Settle();
    double updateMs = 0.0, drawMs = 0.0;
    int drawCalls = 0, textures = 0;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        town.Update();
        const double updated = ThreadCpuMs();
        town.Draw();
        drawCalls = QuadBatch::Get().DrawCallCount();
        textures = QuadBatch::Get().DistinctTextureCount();
        updateMs += updated - start;
        drawMs += ThreadCpuMs() - updated;
        FinishFrameUntimed(state);
    }
    const double steps = static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["update_ms"] = updateMs / steps;
    state.counters["draw_ms"] = drawMs / steps;
    state.counters["draw_calls"] = drawCalls;
    state.counters["textures"] = textures;
    state.counters["objects_on_field"] = town.ObjectsStanding();
    state.counters["dragons"] = static_cast<double>(town.Field().DragonSprites().All().size());
}

void BM_FieldStepOfScaledSampleTown(benchmark::State& state) {
    FieldBench& bench = TheFieldBench();
    if (!bench.ready) {
        state.SkipWithError(bench.context.Error().c_str());
        return;
    }
    RunSteps(state, bench);
}

// Town edit with an object held up: the land grid, every object's footprint grid and the held
// object's grid are drawn on top of the home view's pictures.
void BM_FieldStepOfScaledSampleTownEdit(benchmark::State& state) {
    FieldBench& bench = TheFieldBench();
    if (!bench.ready) {
        state.SkipWithError(bench.context.Error().c_str());
        return;
    }
    // The camera eases to the home view over the first steps: it picks the centre's object only
    // once it has arrived, also when this view runs alone.
    bench.town.Settle();
    if (!bench.town.EnterTownEditHoldingCentre()) {
        state.SkipWithError("no object could be picked up");
        return;
    }
    RunSteps(state, bench);
    bench.town.LeaveTownEdit();
}

BENCHMARK(BM_FieldStepOfScaledSampleTown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FieldStepOfScaledSampleTownEdit)->Unit(benchmark::kMillisecond);

}  // namespace
