#pragma once
// The timing the screen benchmarks share: a frame's CPU time on this thread, the scene stack drawn
// as the game draws it, the driver's rasterising kept out of the measured time, and the per-frame
// counters every screen benchmark reports.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>

// This thread's CPU time in milliseconds: the driver's threads are not counted.
double ThreadCpuMs();

// Draws the scene stack for one frame: the frame begins, the screen is cleared, the UI camera is set
// and the batched quads are flushed.
void DrawSceneStack();

// Waits for the driver to finish the frame with the benchmark's timer paused.
void FinishFrameUntimed(benchmark::State& state);

// What a run of frames measured: their summed CPU time, and the last frame's draw calls and
// distinct textures.
struct FrameTally {
    double cpuMs = 0.0;
    int drawCalls = 0;
    int textures = 0;

    // Adds one frame's CPU time and reads the batch's counts for the frame just drawn.
    void Add(double frameCpuMs);
    double PerFrame(const benchmark::State& state) const;
    // The counters of a frame played against the game's update step: "frame_ms",
    // "share_of_16ms_step", "draw_calls" and "textures".
    void ReportAgainstStep(benchmark::State& state, double stepMs) const;
};

// One frame a benchmark iteration, as the game plays it: the clock `nowMs` moves one step, the shown
// scenes update and the stack is drawn, all timed on this thread; `afterFrame` then reads what the
// bench counts of the frame, and the driver finishes outside the timer.
FrameTally PlaySceneFrames(benchmark::State& state, int64_t& nowMs, int64_t stepMs,
                           const std::function<void()>& afterFrame = {});
