#include "App/EngineLifecycle.h"

#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/FrameLoop.h"
#include "App/TouchInput.h"

namespace {
// A copy, so a listener may register another without invalidating the walk.
void RunAll(const std::vector<std::function<void()>> listeners) {
    for (const auto& listener : listeners) {
        if (listener) listener();
    }
}
}  // namespace

void SuspendEngine() {
    FrameLoop& loop = FrameLoop::Main();
    if (loop.IsSuspended()) return;
    loop.Suspend();
    // A finger held while the window went away never reports its end: the scenes get a cancel.
    TouchInput::Main().CancelAll();
    RunAll(EngineHooks::Get().onSuspend);
}

void ResumeEngine() {
    FrameLoop& loop = FrameLoop::Main();
    if (!loop.IsSuspended()) return;
    RunAll(EngineHooks::Get().onResume);
    loop.Resume(GetSteadyTimeMs());
}
