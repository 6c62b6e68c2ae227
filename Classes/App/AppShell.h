#pragma once
// The application shell on SDL2: one landscape window with an OpenGL ES 1.1 context (off screen when
// there is no display or when asked), the run loop that fires the frame timer, and the routing of
// window, touch, mouse and keyboard events into the engine.
#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

class AppShell {
public:
    struct Settings {
        bool headless = false;
        bool fixedStep = false;
        int64_t frameLimit = 0;      // 0: until closed
        std::string screenshotPath;  // empty: none
        int width = 960;
        int height = 640;
    };

    AppShell() = default;
    ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    // Creates the window and the GL context and stores the screen size. With fixedStep it also puts
    // the virtual clock in place of the wall clock, so call it before the engine starts.
    bool Open(const Settings& settings);

    // Fires the frame timer until the window closes, a quit signal arrives or the frame limit is
    // reached; then writes the screenshot. Returns the process exit status.
    int Run();

    // Fixed-step mode, for drivers that run the loop themselves: one timer firing now (the queued
    // events, then one virtual step of the clock). True when it drew a frame.
    bool FireOnce();
    // Fixed-step mode: the virtual clock moves on by the span without a firing, as the wall clock
    // does while a minimised window's loop sleeps. Nothing when the clock is the wall clock.
    void PassTime(int64_t ms);
    // A quit request, a quit signal or the game leaving ends the run.
    bool RunEnded() const;
    // Whether the view renders off screen (asked for, or no display); valid after Open.
    bool IsHeadless() const;

    // Asks the loop to end after the current firing.
    void RequestQuit() { quitRequested_ = true; }

private:
    bool CreateWindowAndContext();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_Event& event);
    void PumpEvents(int waitMs);
    int64_t NextFiringTime();
    void Present();
    bool CaptureFrame();
    bool FrameLimitReached() const;

    Settings settings_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;
    bool sdlStarted_ = false;
    bool quitRequested_ = false;
    bool suspendedByWindow_ = false;
    bool screenshotTaken_ = false;
    bool screenshotFailed_ = false;
    int64_t virtualNowMs_ = 0;
};
