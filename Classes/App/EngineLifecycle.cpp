#include "App/EngineLifecycle.h"

#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/FrameLoop.h"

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
    RunAll(EngineHooks::Get().onSuspend);
}

void ResumeEngine() {
    FrameLoop& loop = FrameLoop::Main();
    if (!loop.IsSuspended()) return;
    RunAll(EngineHooks::Get().onResume);
    loop.Resume(GetTimeMs());
}
