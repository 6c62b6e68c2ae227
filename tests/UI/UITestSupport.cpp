/*
 * Runs the UI for tests in place of the shell: the fixture provides a bundle, a clock and a
 * camera, turns held fingers into touch events, and resets the shared singletons before and after
 * a test. Registered recording scenes append their hook calls to one log, so a test can check the
 * order across scenes. A test registers its scenes, initialises the scene manager and then calls
 * Frame, which relies on the input hook being installed by then.
 */
#include "UITestSupport.h"

#include <filesystem>
#include <map>

#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/TouchInput.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIItemBox.h"
#include "UI/UITemplateStore.h"

namespace {
std::vector<std::string> gLog;

// The log is emptied last, so that anything scenes record while being shut down is not left for
// the next test.
void ResetUI() {
    SceneManager::Get().Shutdown();
    SceneManager::ClearRegisteredScenes();
    UITemplateStore::Get().Clear();
    AnimationLibrary::Get().Clear();
    TutorialManager::Get().Clear();
    SceneCustomPopup::ClearKinds();
    UIItemBox::SetIconFactory(nullptr);
    EngineHooks::Get().Reset();
    TouchInput::Main().Clear();
    gLog.clear();
}
}  // namespace

void UITest::SetUp() {
    for (const auto& entry : std::filesystem::directory_iterator(FixturePath("ui"))) {
        std::filesystem::copy_file(entry.path(), folders_.Bundle() + "/" + entry.path().filename().string());
    }
    // The source captures the fixture, so TearDown has to remove it before the fixture goes away.
    // It does so after the reset, which may still read the time.
    SetTimeSource([this] { return now_; });
    // The UI camera shows the screen one to one, as the graphics set-up leaves it.
    Camera::SetScreenSize(320, 240);
    // Half of 320 by 240, which centres the view on the screen.
    GetUICamera().SetPosition({160, 120}, true);
    ResetUI();
}

void UITest::TearDown() {
    ResetUI();
    SetTimeSource({});
}

void UITest::Frame(std::map<int64_t, UIPoint> held) {
    TouchInput& input = TouchInput::Main();
    for (const auto& [finger, point] : held) {
        auto before = held_.find(finger);
        if (before == held_.end()) {
            input.Begin(finger, point.x, point.y, GetTimeMs());
        } else if (before->second != point) {
            input.Move(finger, point.x, point.y);
        }
    }
    // A finger held before and missing now has been lifted. Its release goes out at its last known
    // point, since the caller gives none.
    for (const auto& [finger, point] : held_) {
        if (!held.contains(finger)) input.End(finger, point.x, point.y);
    }
    held_ = std::move(held);
    const auto& frameInput = EngineHooks::Get().handleFrameInput;
    ASSERT_TRUE(frameInput) << "the scene manager is not initialised";
    frameInput();
}

void UITest::Tap(int32_t x, int32_t y, int32_t travel) {
    // A person sees what is shown before tapping it: nothing takes a click sooner.
    AdvanceMs(kDoubleTapIntervalMs);
    // Tap(10, 10, 40) presses at x 10, moves to 50 and releases there, over three frames.
    Frame({{1, UIPoint{x, y}}});
    if (travel != 0) Frame({{1, UIPoint{x + travel, y}}});
    Frame({});
}

void RecordingScene::OnInit() {
    Record("init");
    if (build) build(*this);
}

void RecordingScene::OnRelease() {
    Record("release");
    Scene::OnRelease();
}

int32_t RecordingScene::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    events.push_back(name + ":" + std::to_string(event));
    if (onMessage) onMessage(name, event);
    return msgResult;
}

void RecordingScene::Record(const std::string& what) {
    if (log_ != nullptr) log_->push_back(GetName() + ":" + what);
}

void RegisterRecordingScene(const std::string& name) {
    SceneManager::RegisterScene(name, [] { return std::make_unique<RecordingScene>("", &gLog); });
}

RecordingScene* Recording(const std::string& name) {
    return SceneManager::Get().GetScene<RecordingScene>(name);
}

std::vector<std::string>& SceneLog() { return gLog; }

UIElement* AddButton(UIPanel& parent, const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h) {
    auto button = std::make_unique<UIPanel>(name);
    button->SetPosition(x, y);
    button->SetSize(w, h);
    // Taken before the move below hands the button to the parent, which owns it from then on.
    UIElement* raw = button.get();
    parent.AddChild(std::move(button));
    return raw;
}
