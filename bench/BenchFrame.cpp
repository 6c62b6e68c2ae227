/*
 * Plays and measures frames for the screen benchmarks. PlaySceneFrames updates and draws the
 * scenes between two readings of the thread's CPU clock, and a FrameTally sums the differences for
 * the counters reported at the end.
 */
#include "BenchFrame.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "UI/SceneManager.h"

// Only the difference of two readings is meaningful. 2 s and 500000 ns give 2000.5 ms.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

void DrawSceneStack() {
    BeginFrameDrawing();
    glClear(GL_COLOR_BUFFER_BIT);
    GetUICamera().ApplyProjection();
    SceneManager::Get().DrawStack();
    QuadBatch::Get().Flush();
}

void FinishFrameUntimed(benchmark::State& state) {
    // Rasterising happens on the driver's threads; the frame's CPU cost is what came before.
    state.PauseTiming();
    glFinish();
    state.ResumeTiming();
}

void FrameTally::Add(double frameCpuMs) {
    // Time accumulates while the counts are overwritten, so call this after the flush and before
    // the next frame begins.
    cpuMs += frameCpuMs;
    drawCalls = QuadBatch::Get().DrawCallCount();
    textures = QuadBatch::Get().DistinctTextureCount();
}

double FrameTally::PerFrame(const benchmark::State& state) const {
    // The lower bound of 1 avoids dividing by zero when no iteration ran.
    return cpuMs / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

void FrameTally::ReportAgainstStep(benchmark::State& state, double stepMs) const {
    const double perFrame = PerFrame(state);
    state.counters["frame_ms"] = perFrame;
    // A frame of 4 ms against a step of 16 ms gives 0.25.
    state.counters["share_of_16ms_step"] = perFrame / stepMs;
    state.counters["draw_calls"] = drawCalls;
    state.counters["textures"] = textures;
}

FrameTally PlaySceneFrames(benchmark::State& state, int64_t& nowMs, int64_t stepMs,
                           const std::function<void()>& afterFrame) {
    FrameTally tally;
    for (auto _ : state) {
        const double start = ThreadCpuMs();
        nowMs += stepMs;
        SceneManager::Get().Update();
        DrawSceneStack();
        tally.Add(ThreadCpuMs() - start);
        // Outside the tally's CPU time, but the benchmark's own timer is still running here.
        if (afterFrame) afterFrame();
        FinishFrameUntimed(state);
    }
    return tally;
}
