#include "support/ScenarioDriver.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "App/AppShell.h"
#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/FileUtil.h"
#include "App/FrameLoop.h"
#include "App/LaunchOptions.h"
#include "App/LogObserver.h"
#include "App/ScreenMetrics.h"
#include "Game/GameAppDelegate.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCGraphicsHelper.h"
#include "Graphics/RCTexture.h"
#include "Graphics/RgbaImage.h"
#include "Network/HttpClient.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/SceneRegistry.h"
#include "UI/UIElement.h"
#include "support/ShotScreens.h"
#include "support/TempFolders.h"

namespace {
// Firings allowed per wanted frame: a frame takes one or two firings of the fixed-step clock.
constexpr int kFiringsPerFrame = 10;
// The virtual clock runs far ahead of the wall clock; once a wait stops holding frames for replies
// (a request meant to hang), it pauses this long per frame so transfers still progress.
constexpr auto kWaitPausePerFrame = std::chrono::milliseconds(1);
// Frames are not rasterised and take a millisecond or two, while the test server answers in wall
// time (slower on a loaded machine or under the sanitizers): a wait gives up only once its frames
// have run and this much wall time per frame has passed too.
constexpr auto kWaitWallTimePerFrame = std::chrono::milliseconds(20);

// Whether a wait that began at `start` and has run `frame` of its `maxFrames` frames goes on.
bool WaitGoesOn(int frame, int maxFrames, std::chrono::steady_clock::time_point start) {
    return frame < maxFrames || std::chrono::steady_clock::now() - start < maxFrames * kWaitWallTimePerFrame;
}

// The longest a waiting frame holds back for a request in flight.
constexpr int kReplyHoldMs = 10000;

// While a test waits, background work ends before the next frame runs, as if it took no time: a
// request in flight is answered and a patch installation finishes. How many frames they take then
// does not depend on how busy the machine is, so animations stand at the same phase in every run's
// shots. Once a hold on a request runs out (one meant to hang), the rest of that wait steps freely.
void HoldForBackgroundWork(bool& holding) {
    PatchManager::Get().JoinWorker();
    if (!holding || !HttpClient::Get().Busy()) return;
    holding = HttpClient::Get().WaitForResults(kReplyHoldMs);
}

std::string CurrentTestName() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) return "scenario";
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name) {
        if (c == '/') c = '_';  // parameterised tests
    }
    return name;
}

// Log lines that mean the bundle lacks something the game asked for, or a popup shows a button
// that does not say what it does.
constexpr std::string_view kLogFaultMarks[] = {" - not found", "cannot play", "has no label",
                                               "texts are empty"};

// Whether the widget and every panel above it are drawn.
bool IsOnScreen(const UIElement* widget) {
    for (const UIElement* w = widget; w != nullptr; w = w->GetParent()) {
        if (!w->IsRender()) return false;
    }
    return true;
}
}  // namespace

ScenarioDriver::ScenarioDriver() : ScenarioDriver(Options{}) {}

ScenarioDriver::ScenarioDriver(Options options) {
    LaunchOptions launch;
    launch.headless = true;
    launch.fixedStep = true;
    launch.randomSeed = options.seed;
    launch.devTools = options.devTools;
    launch.assetsFolder = SourceAssetsFolder();
    launch.cachesFolder = folders_.Caches();
    launch.documentsFolder =
        options.keptFolder.empty() ? folders_.Documents() : options.keptFolder + "/documents";
    std::error_code ec;
    std::filesystem::create_directories(launch.documentsFolder, ec);
    if (options.prepareDocuments) options.prepareDocuments(launch.documentsFolder);
    if (options.prepareCaches) options.prepareCaches(launch.cachesFolder);
    if (options.withServer) {
        server_ = std::make_unique<TestServer>(
            false, options.keptFolder.empty() ? "" : options.keptFolder + "/server");
        if (!server_->Running()) {
            ADD_FAILURE() << "the local test server did not start";
            return;
        }
        launch.serverUrl = server_->HttpBase();
    }
    SetLogObserver([this](std::string_view text) { WatchLog(text); });
    shell_ = std::make_unique<AppShell>();
    started_ = GameAppDelegate::Launch(launch, BuildPath("dragontown"), *shell_);
    if (!started_) ADD_FAILURE() << "the game did not launch";
    // Stepped frames are never looked at: only SaveShot rasterises, which spares the software
    // renderer most of a scenario's time while every frame still runs the scenes' drawing code.
    QuadBatch::Get().SetRasterizing(false);
}

ScenarioDriver::~ScenarioDriver() {
    QuadBatch::Get().SetRasterizing(true);
    if (started_) GameAppDelegate::Shutdown();
    shell_.reset();
    SetLogObserver({});
    for (const std::string& fault : LogFaults()) ADD_FAILURE() << "the game's log says: " << fault;
}

void ScenarioDriver::WatchLog(std::string_view text) {
    if (text.starts_with("Error : ")) {
        const std::lock_guard lock(logMutex_);
        errorLines_.emplace_back(text.substr(0, text.find_last_not_of('\n') + 1));
    }
    const bool fault =
        std::any_of(std::begin(kLogFaultMarks), std::end(kLogFaultMarks),
                    [&](std::string_view mark) { return text.find(mark) != std::string_view::npos; });
    if (!fault) return;
    const std::lock_guard lock(logMutex_);
    std::string line(text);
    while (!line.empty() && line.back() == '\n') line.pop_back();
    if (std::find(logFaults_.begin(), logFaults_.end(), line) == logFaults_.end()) logFaults_.push_back(line);
}

std::vector<std::string> ScenarioDriver::ErrorLines() const {
    const std::lock_guard lock(logMutex_);
    return errorLines_;
}

void ScenarioDriver::AllowLogFault(std::string text) {
    const std::lock_guard lock(logMutex_);
    allowedLogFaults_.push_back(std::move(text));
}

std::vector<std::string> ScenarioDriver::LogFaults() const {
    const std::lock_guard lock(logMutex_);
    std::vector<std::string> faults;
    auto contains = [](const std::string& line, std::string_view part) {
        return line.find(part) != std::string::npos;
    };
    for (const std::string& line : logFaults_) {
        const bool allowed = std::any_of(allowedLogFaults_.begin(), allowedLogFaults_.end(),
                                         [&](const std::string& part) { return contains(line, part); });
        if (!allowed) faults.push_back(line);
    }
    return faults;
}

bool ScenarioDriver::StepFrames(int frames) {
    if (!started_) return false;
    // A run of frames lets replies land as a wait does; a single frame (a tap's press or release)
    // holds for nothing, so a second tap can still come while the first one's request is out.
    bool holding = frames > 1;
    for (int frame = 0; frame < frames; ++frame) {
        if (holding) HoldForBackgroundWork(holding);
        if (!FireUntilAFrameIsDrawn()) return false;
    }
    return true;
}

bool ScenarioDriver::StepLoneFrames(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (!StepFrames(1)) return false;
    }
    return true;
}

bool ScenarioDriver::FireUntilAFrameIsDrawn() {
    const int64_t target = FrameLoop::Main().FramesDrawn() + 1;
    for (int firing = 0; firing < kFiringsPerFrame; ++firing) {
        if (shell_->RunEnded()) {
            ADD_FAILURE() << "the game ended the run";
            return false;
        }
        shell_->FireOnce();
        if (FrameLoop::Main().FramesDrawn() >= target) return true;
    }
    ADD_FAILURE() << "no frame was drawn in " << kFiringsPerFrame << " firings (suspended?)";
    return false;
}

bool ScenarioDriver::WaitUntil(const std::function<bool()>& done, int maxFrames) {
    const auto start = std::chrono::steady_clock::now();
    bool holding = true;
    for (int frame = 0; WaitGoesOn(frame, maxFrames, start); ++frame) {
        if (done()) return true;
        HoldForBackgroundWork(holding);
        if (!holding) std::this_thread::sleep_for(kWaitPausePerFrame);
        if (!StepFrames(1)) return false;
    }
    if (done()) return true;
    ADD_FAILURE() << "the condition did not hold within " << maxFrames << " frames";
    return false;
}

bool ScenarioDriver::WaitForScene(std::string_view scene, int maxFrames) {
    SceneManager& scenes = SceneManager::Get();
    const auto start = std::chrono::steady_clock::now();
    bool holding = true;
    for (int frame = 0; WaitGoesOn(frame, maxFrames, start); ++frame) {
        if (scenes.GetSceneNameFromTop(0) == scene) return true;
        HoldForBackgroundWork(holding);
        if (!holding) std::this_thread::sleep_for(kWaitPausePerFrame);
        if (!StepFrames(1)) return false;
    }
    if (scenes.GetSceneNameFromTop(0) == scene) return true;
    ADD_FAILURE() << "\"" << scene << "\" was not on top within " << maxFrames << " frames; the top is \""
                  << scenes.GetSceneNameFromTop(0) << "\"";
    return false;
}

UIElement* ScenarioDriver::FindWidget(std::string_view name) const {
    UIElement* widget = SceneManager::FindChildByName(SceneManager::Get().GetTopScene(), name, true);
    return widget != nullptr && IsOnScreen(widget) ? widget : nullptr;
}

bool ScenarioDriver::ReadyWidgetCentre(std::string_view name, int& x, int& y) {
    // A widget made again on every frame would never be ready: give up after a few intervals.
    constexpr int kMostFrames = 4 * static_cast<int>(kDoubleTapIntervalMs / 16);
    for (int frame = 0;; ++frame) {
        // Found anew each frame: the frames may replace the widget.
        const UIElement* widget = FindWidget(name);
        if (widget == nullptr && frame > 0) {
            // Covered while the player looked (a request's "Loading"): they wait for it to go.
            if (!WaitUntil([&] { return FindWidget(name) != nullptr; })) return false;
            continue;
        }
        if (widget == nullptr) {
            ADD_FAILURE() << "the top scene \"" << SceneManager::Get().GetSceneNameFromTop(0)
                          << "\" shows no widget \"" << name << "\"";
            return false;
        }
        if (widget->IsReadyForTouch(GetSteadyTimeMs())) {
            // The middle of the button as drawn: a popup still opening draws it a little small.
            const UIRect box = widget->GetDrawnRect();
            const FloatPoint centre =
                GetUICamera().WorldToScreen(IntPoint{box.x + box.width / 2, box.y + box.height / 2});
            x = static_cast<int>(std::lround(centre.x));
            y = static_cast<int>(std::lround(centre.y));
            return true;
        }
        if (frame == kMostFrames) {
            ADD_FAILURE() << "the widget \"" << name << "\" was never shown long enough to be tapped";
            return false;
        }
        if (!StepFrames(1)) return false;
    }
}

bool ScenarioDriver::Tap(std::string_view name) {
    int x = 0;
    int y = 0;
    return ReadyWidgetCentre(name, x, y) && TapNow(x, y);
}

bool ScenarioDriver::WaitUntilSettled() {
    if (!started_) return false;
    const int64_t start = GetSteadyTimeMs();
    // Single frames: the player looks, without waiting for a reply that is out.
    while (GetSteadyTimeMs() < std::min(UIElement::LastShownMs(), start) + kDoubleTapIntervalMs) {
        if (!StepFrames(1)) return false;
    }
    return true;
}

bool ScenarioDriver::TapAt(int x, int y) { return WaitUntilSettled() && TapNow(x, y); }

bool ScenarioDriver::TapNow(int x, int y) {
    if (!started_) return false;
    PushMouseButton(true, x, y);
    if (!StepFrames(1)) return false;
    PushMouseButton(false, x, y);
    return StepFrames(1);
}

bool ScenarioDriver::TapInOneFrame(int x, int y, int times) {
    if (!WaitUntilSettled()) return false;
    for (int i = 0; i < times; ++i) {
        PushMouseButton(true, x, y);
        PushMouseButton(false, x, y);
    }
    return StepFrames(1);
}

bool ScenarioDriver::TwoFingerTap(int x, int y) {
    // The second finger a few pixels beside the first, well inside any button a finger can hit.
    constexpr int kFingerGap = 4;
    return WaitUntilSettled() && TwoFingersNow({x, y}, {x + kFingerGap, y});
}

bool ScenarioDriver::TwoFingersNow(UIPoint first, UIPoint second) {
    if (!started_) return false;
    PushFinger(true, 1, first.x, first.y);
    PushFinger(true, 2, second.x, second.y);
    if (!StepFrames(1)) return false;
    PushFinger(false, 1, first.x, first.y);
    PushFinger(false, 2, second.x, second.y);
    return StepFrames(1);
}

bool ScenarioDriver::TapTwice(int x, int y, DoubleTap form) {
    if (form == DoubleTap::TwoFingers) return TwoFingerTap(x, y);
    return TapTwoPoints({x, y}, {x, y}, form);
}

bool ScenarioDriver::TapTwoPoints(UIPoint first, UIPoint second, DoubleTap form) {
    // The first tap waits to see what it taps; the second follows without looking.
    if (!WaitUntilSettled()) return false;
    switch (form) {
        case DoubleTap::OneFrame:
            PushMouseButton(true, first.x, first.y);
            PushMouseButton(false, first.x, first.y);
            PushMouseButton(true, second.x, second.y);
            PushMouseButton(false, second.x, second.y);
            return StepFrames(1);
        case DoubleTap::TwoFingers:
            return TwoFingersNow(first, second);
        case DoubleTap::ThreeFramesApart:
            return TapNow(first.x, first.y) && StepLoneFrames(3) && TapNow(second.x, second.y);
        case DoubleTap::EightFramesApart:
            return TapNow(first.x, first.y) && StepLoneFrames(8) && TapNow(second.x, second.y);
    }
    return false;
}

const char* ScenarioDriver::DoubleTapName(DoubleTap form) {
    switch (form) {
        case DoubleTap::OneFrame:
            return "DoubleTapInOneFrame";
        case DoubleTap::TwoFingers:
            return "TwoFingerTap";
        case DoubleTap::ThreeFramesApart:
            return "DoubleTapThreeFramesApart";
        case DoubleTap::EightFramesApart:
            return "DoubleTapEightFramesApart";
    }
    return "";
}

bool ScenarioDriver::TypeText(std::string_view utf8) {
    if (!started_) return false;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    // An event carries less than its buffer's size; longer texts go in pieces cut between characters.
    constexpr size_t kMaxBytes = SDL_TEXTINPUTEVENT_TEXT_SIZE - 1;
    while (!utf8.empty()) {
        size_t length = std::min(utf8.size(), kMaxBytes);
        while (length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
        utf8.copy(event.text.text, length);
        if (SDL_PushEvent(&event) != 1) {
            ADD_FAILURE() << "the text input was refused (no text field has the focus)";
            return false;
        }
        utf8.remove_prefix(length);
    }
    return StepFrames(1);
}

bool ScenarioDriver::Drag(int fromX, int fromY, int toX, int toY, int steps) {
    if (steps < 1) return false;
    std::vector<UIPoint> points{{fromX, fromY}};
    for (int step = 1; step <= steps; ++step)
        points.push_back({fromX + (toX - fromX) * step / steps, fromY + (toY - fromY) * step / steps});
    return DragThrough(points);
}

bool ScenarioDriver::DragThrough(const std::vector<UIPoint>& points) {
    if (!started_ || points.empty()) return false;
    PushMouseButton(true, points.front().x, points.front().y);
    if (!StepFrames(1)) return false;
    for (size_t i = 1; i < points.size(); ++i) {
        PushMouseMotion(points[i].x, points[i].y);
        if (!StepFrames(1)) return false;
    }
    PushMouseButton(false, points.back().x, points.back().y);
    return StepFrames(1);
}

bool ScenarioDriver::Wheel(int x, int y, float notches) {
    if (!started_) return false;
    PushMouseWheel(x, y, notches);
    return StepFrames(1);
}

void ScenarioDriver::PushMouseWheel(int x, int y, float notches) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ToWindow(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.wheel.which = 0;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    event.wheel.y = static_cast<Sint32>(notches);
    event.wheel.preciseY = notches;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    if (SDL_PushEvent(&event) != 1) ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
}

void ScenarioDriver::ToWindow(int& x, int& y) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    int width = ScreenWidth();
    int height = ScreenHeight();
    if (window != nullptr) SDL_GetWindowSize(window, &width, &height);
    x = x * width / ScreenWidth();
    y = y * height / ScreenHeight();
}

void ScenarioDriver::PushMouseMotion(int x, int y) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ToWindow(x, y);
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.motion.which = 0;
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = x;
    event.motion.y = y;
    if (SDL_PushEvent(&event) != 1) ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
}

void ScenarioDriver::PushMouseButton(bool down, int x, int y) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ToWindow(x, y);
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = x;
    event.button.y = y;
    if (SDL_PushEvent(&event) != 1) ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
}

void ScenarioDriver::PushFinger(bool down, int64_t finger, int x, int y) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Event event{};
    event.type = down ? SDL_FINGERDOWN : SDL_FINGERUP;
    event.tfinger.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.tfinger.touchId = 1;
    event.tfinger.fingerId = finger;
    // Fingers report positions normalised across the window.
    event.tfinger.x = static_cast<float>(x) / static_cast<float>(ScreenWidth());
    event.tfinger.y = static_cast<float>(y) / static_cast<float>(ScreenHeight());
    event.tfinger.pressure = down ? 1.0f : 0.0f;
    if (SDL_PushEvent(&event) != 1) ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
}

void ScenarioDriver::PushWindowEvent(uint8_t id) {
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window != nullptr ? SDL_GetWindowID(window) : 0;
    event.window.event = id;
    if (SDL_PushEvent(&event) != 1) ADD_FAILURE() << "SDL_PushEvent: " << SDL_GetError();
}

void ScenarioDriver::Suspend() {
    if (!started_) return;
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    shell_->FireOnce();
}

void ScenarioDriver::Resume() {
    if (!started_) return;
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    shell_->FireOnce();
}

void ScenarioDriver::StaySuspended(int64_t ms) {
    if (started_) shell_->PassTime(ms);
}

std::string ScenarioDriver::SaveShot(const std::string& name) {
    if (!started_) return {};
    const std::string folder = BuildPath("test-shots");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string path = folder + "/" + (name.empty() ? CurrentTestName() : name) + ".png";
    const RgbaImage frame = DrawnFrame();
    if (frame.Empty() || !SaveImagePng(frame, path)) {
        ADD_FAILURE() << "could not write " << path;
        return {};
    }
    WriteShotScreens(folder, path);
    return path;
}

RgbaImage ScenarioDriver::DrawnFrame() {
    if (!started_) return {};
    // The presented frame is gone after the swap: the stack draws once more into the back buffer.
    QuadBatch::Get().SetRasterizing(true);
    glClear(GL_COLOR_BUFFER_BIT);
    if (const auto& draw = EngineHooks::Get().drawScenes) draw();
    FinishFrameDrawing();
    RgbaImage frame = ReadFramebufferPixels(ScreenWidth(), ScreenHeight());
    QuadBatch::Get().SetRasterizing(false);
    return frame;
}

void ScenarioDriver::WriteShotScreens(const std::string& folder, const std::string& shotPath) {
    // Each shot is filed under the screen on top when it was taken.
    WriteShotScreen(shotPath, SceneManager::Get().GetSceneNameFromTop(0));
    WriteRegisteredScreens(folder);
}
