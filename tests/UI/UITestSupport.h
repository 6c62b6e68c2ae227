#pragma once
// Shared set-up of the UI tests: a bundle holding the UI fixture files, a clock the test moves,
// every UI singleton reset, and a scene that records its hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "UI/Scene.h"
#include "UI/UIGeometry.h"
#include "support/TempFolders.h"

class UITest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame's input as the shell's frame does: the touches held this frame (finger ->
    // screen point) become press, move and release events of TouchInput::Main() (new fingers, moved
    // ones, then the lifted ones at their last point), and the scene manager's frame input hook
    // takes them and runs the queued commands.
    void Frame(std::map<int64_t, UIPoint> held = {});
    // A press at the point and its release, over two frames (a click), one double-tap interval
    // after the frame before; with a travel the touch first moves that far to the right in a frame
    // of its own (no click beyond 30 points).
    void Tap(int32_t x, int32_t y, int32_t travel = 0);
    void AdvanceMs(int64_t ms) { now_ += ms; }

    TempFolders folders_;
    int64_t now_ = 1000000;

private:
    std::map<int64_t, UIPoint> held_;
};

class RecordingScene : public Scene {
public:
    explicit RecordingScene(std::string_view name, std::vector<std::string>* log) : Scene(name), log_(log) {}

    std::function<void(RecordingScene&)> build;
    std::function<void(const std::string& name, int32_t event)> onMessage;
    std::vector<std::string> events;    // "name:event" of MsgProc
    std::vector<std::string> commands;  // OnPopupResult
    int32_t msgResult = 1;
    int32_t animationEnds = 0;

    void OnInit() override;
    void OnRelease() override;
    void OnShow() override { Record("show"); }
    void OnHide() override { Record("hide"); }
    void OnSuspend() override { Record("suspend"); }
    void OnResume() override { Record("resume"); }
    void OnPopupResult(const std::string& command) override { commands.push_back(command); }
    bool OnAnimationEnd(Drawable* /*animated*/) override {
        ++animationEnds;
        return true;
    }
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override {
        Record("image:" + std::to_string(account) + ":" + image + ":" + std::to_string(tag));
    }
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

private:
    void Record(const std::string& what);
    std::vector<std::string>* log_;
};

// Registers a RecordingScene under the name (before SceneManager::Init).
void RegisterRecordingScene(const std::string& name);
// The registered recording scene of that name (after Init).
RecordingScene* Recording(const std::string& name);
// Hook calls of every recording scene, "name:hook", in order.
std::vector<std::string>& SceneLog();
// A full-size panel button at (x, y, w, h) named `name`, added to the scene.
UIElement* AddButton(UIPanel& parent, const std::string& name, int32_t x, int32_t y, int32_t w, int32_t h);
