#pragma once
// Runs the whole game inside a test, as a player meets it: the real launch (GameAppDelegate::Launch,
// so StartEngine and every start-up step) on a headless view of 960x640, on the fixed-step clock
// (every timer firing advances it by one 16 ms step), with silent sound (the headless run's null
// output), against its own local test server. The test then steps frames, taps widgets through the production
// touch path (SDL mouse events -> AppShell -> TouchInput -> the scene manager's frame input), waits for
// scenes and saves frames. One driver per test; it shuts the engine down when it goes.
//
//     ScenarioDriver game;                        // launches; the first frame is not drawn yet
//     ASSERT_TRUE(game.Started());
//     ASSERT_TRUE(game.WaitForScene("Title"));    // steps until "Title" is the top scene
//     ASSERT_TRUE(game.Tap("TouchToStart"));      // press and release on the widget's centre
//     game.SaveShot();                            // build/test-shots/<Suite>.<Test>.png
//
// Failures of the calls below are reported with gtest (ADD_FAILURE) and returned as false, so a
// test can ASSERT on them or go on.
//
// The game's log is watched for the whole run: a picture, sprite description or text that is not
// found, a sound or music that cannot play, a popup button without a label each fail the test when
// the driver goes, unless the test expects it (AllowLogFault).
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "Graphics/RgbaImage.h"
#include "UI/UIGeometry.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

class AppShell;
class UIElement;

class ScenarioDriver {
public:
    struct Options {
        bool withServer = true;  // start the local test server and point the game at it
        unsigned int seed = 1;   // the random seed of the run
        bool devTools = false;   // the launch option "--dev-tools": the developer screens and requests
        // "": the run's Documents and its server's store end with the driver. Otherwise both are
        // kept below this folder ("documents", "server"): a later driver on the same folder is the
        // player's next run, with the identity the first run made, against a server restarted on
        // the store the first one kept.
        std::string keptFolder{};
        // Called with the run's empty Documents folder before the launch: what a returning
        // player's earlier runs left there.
        std::function<void(const std::string& documents)> prepareDocuments = {};
        // The same for the run's empty Caches folder: what earlier runs and patches left there.
        std::function<void(const std::string& caches)> prepareCaches = {};
    };

    ScenarioDriver();
    explicit ScenarioDriver(Options options);
    ~ScenarioDriver();
    ScenarioDriver(const ScenarioDriver&) = delete;
    ScenarioDriver& operator=(const ScenarioDriver&) = delete;

    bool Started() const { return started_; }
    // A log fault the test provokes on purpose (a damaged or missing file): lines containing the
    // text do not fail the test.
    void AllowLogFault(std::string text);
    // The log faults seen so far that fail the test.
    std::vector<std::string> LogFaults() const;
    // The log's error lines ("Error : ...") seen so far, from the launch on (a refusal the start made).
    std::vector<std::string> ErrorLines() const;
    // The run's test server (null without one).
    TestServer* Server() { return server_.get(); }

    // Fires the timer until `frames` more frames are drawn (their scenes draw, but only SaveShot
    // rasterises a frame). More than one frame holds for background work as the waits below do.
    // False when the game ended the run or no frame came within 10 firings of the one before (a
    // suspended engine draws none).
    bool StepFrames(int frames = 1);
    // Steps until the named scene is the top scene (its opening is a queued command, so at least one
    // frame runs when it is not on top yet); false after maxFrames frames, and not before 20 ms of
    // wall time per frame have passed (stepped frames are not rasterised and run far faster than the
    // test server answers on a loaded machine). While waiting, a request in flight is answered (up
    // to 10 s) and a patch installation ends before the next frame runs, so what they bring lands on
    // the same frame in every run.
    bool WaitForScene(std::string_view scene, int maxFrames = 600);
    // Steps until the condition holds; false as WaitForScene gives up.
    bool WaitUntil(const std::function<bool()>& done, int maxFrames = 600);

    // The shown widget of that exact name in the top scene, or null.
    UIElement* FindWidget(std::string_view name) const;
    // Every tap below first lets the player see what is on screen, as a person does: it waits (in
    // frames) until the widget tapped, or at a point everything shown, has been on screen for one
    // double-tap interval; a widget takes no click before that.
    //
    // Presses the left mouse button on the centre of the widget's screen rectangle, draws a frame,
    // releases it there and draws another. False when the top scene has no such shown widget, or it
    // never stays shown long enough to be tapped.
    bool Tap(std::string_view widget);
    // The same at a screen point (engine pixels).
    bool TapAt(int x, int y);
    // Taps that a slow frame reads together: `times` presses and releases at the point pushed as
    // SDL events, then one frame, so every tap reaches the game in the same frame.
    bool TapInOneFrame(int x, int y, int times = 2);
    // A two-finger tap on the point: both fingers down in one frame, both up in the next.
    bool TwoFingerTap(int x, int y);
    // How a test taps a button twice: the one-frame double tap and the two-finger tap, both of which
    // reach the game within one frame, as a slow frame delivers a player's double tap; and a
    // person's quick double tap, the second tap 3 or 8 frames after the first (about 80 and 160 ms),
    // both quicker than anyone reads what the first tap opened.
    enum class DoubleTap { OneFrame, TwoFingers, ThreeFramesApart, EightFramesApart };
    bool TapTwice(int x, int y, DoubleTap form = DoubleTap::OneFrame);
    // The same two taps, the second at another point (a button, then the one beside it).
    bool TapTwoPoints(UIPoint first, UIPoint second, DoubleTap form);
    // The form's name as tests name their cases ("TwoFingerTap").
    static const char* DoubleTapName(DoubleTap form);
    // Steps frames until everything shown has been on screen for one double-tap interval, or that
    // interval has passed (a widget shown again and again does not hold the player back).
    bool WaitUntilSettled();
    // Presses at one screen point, moves to the other in `steps` frames and releases there.
    bool Drag(int fromX, int fromY, int toX, int toY, int steps = 8);
    // Presses at the first point, moves through the others one frame each and releases at the last
    // (a finger that wanders off and comes back), without waiting for the screen to settle first.
    bool DragThrough(const std::vector<UIPoint>& points);
    // Turns the mouse wheel `notches` away from the player (negative: towards) with the pointer at
    // the screen point, as an SDL wheel event through the shell, then draws a frame.
    bool Wheel(int x, int y, float notches);
    // Types the text as the keyboard does: SDL_TEXTINPUT events through the shell to the hidden
    // text field that has the focus, then draws a frame. False when no field has the focus (the
    // shell's text input is off, so the events are refused).
    bool TypeText(std::string_view utf8);

    // The window is minimised (the engine suspends) or restored (it resumes), as SDL reports it;
    // one timer firing handles the event.
    void Suspend();
    void Resume();
    // While suspended: the clock moves on by the span (no frame is drawn), as it does for an
    // application that stays in the background; then Resume.
    void StaySuspended(int64_t ms);

    // Draws the scene stack once more and writes it to build/test-shots/<name>.png; the name is
    // "<Suite>.<Test>" of the running test when empty. Returns the file's path, "" on failure.
    // Beside it, "<name>.scene" names the top screen, and "registered-screens.txt" the screens.
    std::string SaveShot(const std::string& name = {});
    // The scene stack drawn once more, as SaveShot takes it, without writing it (empty on failure).
    RgbaImage DrawnFrame();

private:
    static void WriteShotScreens(const std::string& folder, const std::string& shotPath);
    // Fires the timer until one more frame is drawn.
    bool FireUntilAFrameIsDrawn();
    // Single frames, one after another, holding for no reply (a player's taps do not wait for one).
    bool StepLoneFrames(int frames);
    // Both fingers down in one frame, both up in the next, without waiting first.
    bool TwoFingersNow(UIPoint first, UIPoint second);
    // A press and release at the point over two frames, at once.
    bool TapNow(int x, int y);
    // The widget's screen centre, once it is ready for touches; false when it is not shown.
    bool ReadyWidgetCentre(std::string_view name, int& x, int& y);
    void PushWindowEvent(uint8_t event);
    void PushMouseButton(bool down, int x, int y);
    void PushMouseMotion(int x, int y);
    void PushMouseWheel(int x, int y, float notches);
    void PushFinger(bool down, int64_t finger, int x, int y);
    // Engine pixels to window points, the inverse of the shell's conversion.
    static void ToWindow(int& x, int& y);

    void WatchLog(std::string_view text);

    mutable std::mutex logMutex_;
    std::vector<std::string> logFaults_;
    std::vector<std::string> allowedLogFaults_;
    std::vector<std::string> errorLines_;
    TempFolders folders_;
    std::unique_ptr<TestServer> server_;
    std::unique_ptr<AppShell> shell_;
    bool started_ = false;
};
