#include "App/FrameLoop.h"

#include <algorithm>

#include "App/EngineHooks.h"

namespace {
void CallIfSet(const std::function<void()>& hook) {
    if (hook) hook();
}
}  // namespace

FrameLoop& FrameLoop::Main() {
    static FrameLoop loop;
    return loop;
}

void FrameLoop::SetPresenter(std::function<void()> present, std::function<void()> clear) {
    present_ = std::move(present);
    clear_ = std::move(clear);
}

// A start begins a run: a second launch in the process must not inherit the first one's frame
// count (a frame limit would end it at once) nor a suspension it ended in.
void FrameLoop::Start(int64_t nowMs) {
    started_ = true;
    suspended_ = false;
    framesDrawn_ = 0;
    stepsRun_ = 0;
    startMs_ = nowMs;
    lastFiringMs_ = nowMs;
    accumulatorMs_ = 0;
    fpsWindowStartMs_ = nowMs;
    framesInWindow_ = 0;
    fps_ = 0;
}

bool FrameLoop::OnFrameTimer(int64_t nowMs) {
    if (!started_ || suspended_) return false;
    // A clock set backwards must not drain the accumulator below zero, nor one set forward fill it
    // with more than a second.
    if (nowMs > lastFiringMs_) accumulatorMs_ += std::min(nowMs - lastFiringMs_, kMaxFiringGapMs);
    lastFiringMs_ = nowMs;
    const bool stepped = accumulatorMs_ >= kStepThresholdMs;
    if (stepped) {
        RunStep();
        accumulatorMs_ -= kStepMs;
        DrawFrame();
    }
    CountFrames(nowMs);
    return stepped;
}

void FrameLoop::RunStep() {
    const EngineHooks& hooks = EngineHooks::Get();
    if (stepsRun_ == 1 && framesDrawn_ == 1) CallIfSet(hooks.afterFirstFrame);
    CallIfSet(hooks.updateScenes);
    CallIfSet(hooks.processResponses);
    CallIfSet(hooks.processPacketQueue);
    CallIfSet(hooks.resendPendingPurchases);
    ++stepsRun_;
}

void FrameLoop::DrawFrame() {
    const EngineHooks& hooks = EngineHooks::Get();
    CallIfSet(hooks.handleFrameInput);
    CallIfSet(hooks.drawScenes);
    CallIfSet(present_);
    CallIfSet(clear_);
    ++framesInWindow_;
    ++framesDrawn_;
}

void FrameLoop::CountFrames(int64_t nowMs) {
    if (nowMs - fpsWindowStartMs_ < kFpsWindowMs) return;
    fps_ = framesInWindow_;
    framesInWindow_ = 0;
    fpsWindowStartMs_ = nowMs;
}

void FrameLoop::Suspend() { suspended_ = true; }

void FrameLoop::Resume(int64_t nowMs) {
    if (!suspended_) return;
    suspended_ = false;
    lastFiringMs_ = nowMs;
    fpsWindowStartMs_ = nowMs;
    framesInWindow_ = 0;
}
