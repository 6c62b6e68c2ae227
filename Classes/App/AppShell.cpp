#include "App/AppShell.h"

#include <GLES/gl.h>
#include <SDL.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

#include "App/ApplicationExit.h"
#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/EngineLifecycle.h"
#include "App/FrameLoop.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"
#include "App/TouchInput.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"

namespace {
std::atomic<bool> g_quitSignalled{false};

void OnQuitSignal(int) { g_quitSignalled = true; }

// Our own handlers, also where the parent ignored SIGINT (a background job): a stop request must end
// the run loop cleanly however the program was started.
void InstallQuitSignals() {
    g_quitSignalled = false;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void UseOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

void RequestGles11() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // The game draws in 2D, never tests depth and never uses a stencil: buffers for them only hold
    // memory (a screen's worth each).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
}

}  // namespace

AppShell::~AppShell() {
    FrameLoop::Main().SetPresenter(nullptr, nullptr);
    TextInputBridge::Get().SetKeyboardListener(nullptr);
    if (settings_.fixedStep) SetTimeSource(nullptr);
    if (glContext_) {
        ReleaseAllGraphics();  // GL textures go while their context still exists
        SDL_GL_DeleteContext(glContext_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (sdlStarted_) SDL_Quit();
}

bool AppShell::Open(const Settings& settings) {
    settings_ = settings;
    InstallQuitSignals();
    ClearExitRequest();
    if (settings_.headless || (!HasDisplay() && !std::getenv("SDL_VIDEODRIVER"))) UseOffscreenDriver();
    if (!CreateWindowAndContext()) {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        if (driver && std::string_view(driver) == "offscreen") return false;
        LogPrintf("No window on the display; rendering off screen\n");
        UseOffscreenDriver();
        if (!CreateWindowAndContext()) return false;
    }
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(window_, &drawableWidth, &drawableHeight);
    SetScreenSize(drawableWidth, drawableHeight);
    InitScreenMetrics();
    InitGraphics(ScreenWidth(), ScreenHeight());
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    if (settings_.fixedStep) {
        virtualNowMs_ = GetTimeMs();
        SetTimeSource([this] { return virtualNowMs_; });
    }
    FrameLoop::Main().SetPresenter([this] { Present(); },
                                   [] {
                                       if (QuadBatch::Get().Rasterizing()) glClear(GL_COLOR_BUFFER_BIT);
                                   });
    TextInputBridge::Get().SetKeyboardListener([](bool shown) {
        if (shown)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    });
    SDL_StopTextInput();  // the keyboard shows only while a text field has the focus
    return true;
}

bool AppShell::CreateWindowAndContext() {
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        LogPrintf("SDL_Init failed: %s\n", SDL_GetError());
        return false;
    }
    sdlStarted_ = true;
    RequestGles11();
    window_ = SDL_CreateWindow("dragontown", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings_.width,
                               settings_.height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) {
        LogPrintf("SDL_CreateWindow failed: %s\n", SDL_GetError());
        return false;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (!glContext_) {
        LogPrintf("OpenGL ES 1.1 context failed: %s\n", SDL_GetError());
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        return false;
    }
    SDL_GL_SetSwapInterval(0);  // the frame timer paces the loop, not the display
    LogPrintf("Video driver %s, GL %s\n", SDL_GetCurrentVideoDriver(),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    return true;
}

int AppShell::Run() {
    FrameLoop& loop = FrameLoop::Main();
    int64_t nextFiringMs = NextFiringTime();
    while (!RunEnded() && !FrameLimitReached()) {
        if (settings_.fixedStep) {
            FireOnce();
            continue;
        }
        // The timer counts on the steady clock: a device clock set either way neither stalls the
        // loop for the size of the step nor fires a burst of frames.
        const int64_t waitMs = nextFiringMs - GetSteadyTimeMs();
        PumpEvents(waitMs > 0 ? static_cast<int>(waitMs) : 0);
        if (GetSteadyTimeMs() < nextFiringMs) continue;
        loop.OnFrameTimer(GetSteadyTimeMs());
        nextFiringMs = NextFiringTime();  // re-armed after each firing, not at a fixed rate
    }
    if (!settings_.screenshotPath.empty() && !screenshotTaken_) {
        // Quit before a frame limit: the presented frame is gone, so the scenes draw it once more.
        if (const auto& draw = EngineHooks::Get().drawScenes) draw();
        screenshotFailed_ = !CaptureFrame();
    }
    if (screenshotFailed_) {
        LogPrintf("Could not write the screenshot %s\n", settings_.screenshotPath.c_str());
        return 1;
    }
    return ExitRequested() ? RequestedExitStatus() : 0;
}

bool AppShell::FireOnce() {
    FrameLoop& loop = FrameLoop::Main();
    PumpEvents(loop.IsSuspended() ? static_cast<int>(FrameLoop::kTimerIntervalMs) : 0);
    virtualNowMs_ += FrameLoop::kStepMs;
    return loop.OnFrameTimer(virtualNowMs_);
}

void AppShell::PassTime(int64_t ms) {
    if (settings_.fixedStep && ms > 0) virtualNowMs_ += ms;
}

bool AppShell::IsHeadless() const {
    const char* driver = window_ ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver != nullptr && std::string_view(driver) == "offscreen";
}

bool AppShell::RunEnded() const { return quitRequested_ || g_quitSignalled || ExitRequested(); }

int64_t AppShell::NextFiringTime() { return GetSteadyTimeMs() + FrameLoop::kTimerIntervalMs; }

bool AppShell::FrameLimitReached() const {
    return settings_.frameLimit > 0 && FrameLoop::Main().FramesDrawn() >= settings_.frameLimit;
}

void AppShell::PumpEvents(int waitMs) {
    SDL_Event event;
    if (waitMs > 0 && SDL_WaitEventTimeout(&event, waitMs)) HandleEvent(event);
    while (SDL_PollEvent(&event)) HandleEvent(event);
}

void AppShell::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            return;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event);
            return;
        default:
            break;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    if (TouchInput::Main().HandleEvent(event, windowWidth, windowHeight)) return;
    TextInputBridge::Get().HandleEvent(event);
}

void AppShell::HandleWindowEvent(const SDL_Event& event) {
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            if (!suspendedByWindow_) {
                suspendedByWindow_ = true;
                SuspendEngine();
            }
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            if (suspendedByWindow_) {
                suspendedByWindow_ = false;
                ResumeEngine();
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        default:
            break;
    }
}

void AppShell::Present() {
    FinishFrameDrawing();
    // The last frame is read back before the swap, while the back buffer still holds it.
    const bool lastFrame =
        settings_.frameLimit > 0 && FrameLoop::Main().FramesDrawn() + 1 >= settings_.frameLimit;
    if (lastFrame && !settings_.screenshotPath.empty()) {
        screenshotTaken_ = true;
        screenshotFailed_ = !CaptureFrame();
    }
    SDL_GL_SwapWindow(window_);
    // An off-screen surface has no display to pace it: nothing waits for the frame's rendering, so
    // the driver would queue frame after frame of work (and its memory) without bound.
    if (IsHeadless()) glFinish();
}

bool AppShell::CaptureFrame() {
    FlushQuadBatch();
    const RgbaImage frame = ReadFramebufferPixels(ScreenWidth(), ScreenHeight());
    return !frame.Empty() && SaveImagePng(frame, settings_.screenshotPath);
}
