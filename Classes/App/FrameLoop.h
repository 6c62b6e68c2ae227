#pragma once
// The engine's frame timing: a timer fires 9 ms after it was (re-)armed; every firing adds the elapsed
// time to an accumulator, and once it holds at least 17 ms one 16 ms step runs through EngineHooks.
// Only after a step ran is the frame's input handled, the scenes drawn, the frame presented and the
// colour buffer cleared. The class never reads a clock itself: the caller passes the time of each
// firing, so tests and the deterministic mode drive it with a clock of their own.
#include <cstdint>
#include <functional>

class FrameLoop {
public:
    static constexpr int64_t kTimerIntervalMs = 9;
    static constexpr int64_t kStepMs = 16;
    static constexpr int64_t kStepThresholdMs = 17;
    static constexpr int64_t kFpsWindowMs = 1001;
    // The most time one firing adds: a loop held up for long (a machine that slept, a clock source
    // that jumps) would otherwise be caught up one step a firing, running the town nearly twice as
    // fast for as long as the gap.
    static constexpr int64_t kMaxFiringGapMs = 1000;

    // The loop the shell runs (tests make their own).
    static FrameLoop& Main();

    // Called after the scenes drew: present the render buffer, then clear the colour buffer.
    void SetPresenter(std::function<void()> present, std::function<void()> clear);

    // Starts the frame clock at nowMs, not suspended and with no frame or step counted; the first
    // firing measures its elapsed time from here.
    void Start(int64_t nowMs);
    bool IsStarted() const { return started_; }
    int64_t StartTimeMs() const { return startMs_; }

    // One timer firing at nowMs. Returns true when a step ran (and a frame was drawn).
    bool OnFrameTimer(int64_t nowMs);

    // While suspended, firings run no steps and do not accumulate time; resuming restarts the clock,
    // so the time spent suspended is never replayed as a burst of catch-up steps.
    void Suspend();
    void Resume(int64_t nowMs);
    bool IsSuspended() const { return suspended_; }

    int64_t AccumulatorMs() const { return accumulatorMs_; }
    // Frames drawn in the last complete counting window (0 before the first window closes).
    int Fps() const { return fps_; }
    // Every frame drawn since Start.
    int64_t FramesDrawn() const { return framesDrawn_; }
    int64_t StepsRun() const { return stepsRun_; }

private:
    void RunStep();
    void DrawFrame();
    void CountFrames(int64_t nowMs);

    std::function<void()> present_;
    std::function<void()> clear_;
    bool started_ = false;
    bool suspended_ = false;
    int64_t startMs_ = 0;
    int64_t lastFiringMs_ = 0;
    int64_t accumulatorMs_ = 0;
    int64_t fpsWindowStartMs_ = 0;
    int framesInWindow_ = 0;
    int fps_ = 0;
    int64_t framesDrawn_ = 0;
    int64_t stepsRun_ = 0;
};
