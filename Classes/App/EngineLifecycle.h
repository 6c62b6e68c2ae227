#pragma once
// Suspending and resuming the engine when the application leaves and returns to the foreground
// (on the desktop: the window is minimised or hidden, then restored). While suspended no frame
// steps run, and touches still held are cancelled. The listeners registered in
// EngineHooks::onSuspend / onResume run in registration order (the local-notification manager,
// then the scenes, then a running battle).

void SuspendEngine();
void ResumeEngine();
