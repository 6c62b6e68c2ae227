#pragma once
// Registration points through which later subsystems plug into the engine's frame step, drawing and
// suspend/resume, so the engine core never includes feature headers. Each hook may be empty.
#include <functional>
#include <vector>

struct EngineHooks {
    static EngineHooks& Get();

    // One 16 ms step, in this order.
    std::function<void()> updateScenes;            // the scene manager updates the shown scenes
    std::function<void()> processResponses;        // the protocol handles a received reply
    std::function<void()> processPacketQueue;      // the protocol sends the next queued request
    std::function<void()> resendPendingPurchases;  // the platform layer rescans pending purchases

    // After a step ran: the frame's touches and queued scene commands, then the scene stack drawing.
    std::function<void()> handleFrameInput;
    std::function<void()> drawScenes;

    // Once a run, at the step after the first frame was drawn: start-up work the first screen
    // does not need waits for it, so the first frame comes sooner and holds less.
    std::function<void()> afterFirstFrame;

    // Suspend runs in registration order, resume likewise.
    std::vector<std::function<void()>> onSuspend;
    std::vector<std::function<void()>> onResume;

    // Clears every hook (tests, and shutting down).
    void Reset() { *this = EngineHooks(); }
};
