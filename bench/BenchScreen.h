#pragma once
// What a screen benchmark keeps for the run: its offscreen GL context, the store the sample bundle
// is loaded into, the screen it measures and whether the set-up reached the state it measures.
#include <benchmark/benchmark.h>

#include "BenchBundle.h"
#include "Data/DataManager.h"
#include "Graphics/OffscreenGlContext.h"

template <class T>
struct BenchScreen {
    OffscreenGlContext context;
    DataManager store;
    T* scene = nullptr;
    bool ready = false;

    // Makes the context and loads the bundle into the store, as the game has them before its first
    // screen; false when the bench is set up already or no GL context can be had.
    bool Start(int width, int height) {
        if (ready || !context.Create(width, height)) return false;
        StartBenchBundle(store, width, height);
        return true;
    }

    // True when the set-up reached the state measured; otherwise the benchmark is skipped with `why`.
    bool ReadyFor(benchmark::State& state, const char* why) const {
        if (!ready) state.SkipWithError(why);
        return ready;
    }
};
