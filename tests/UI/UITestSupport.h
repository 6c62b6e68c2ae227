#pragma once
// Shared set-up of the UI tests: a bundle holding the UI fixture files, a clock the test moves,
// every UI singleton reset, and a scene that records its hooks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "UI/Scene.h"
#include "support/TempFolders.h"

class UITest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs one frame's input step: the touches given, then the queued commands.
    void Frame(std::map<int32_t, struct SceneTouch> touches = {});
    // A press and a release at the point over two frames (a click when the travel is small).
    void Tap(int32_t x, int32_t y, int32_t travel = 0);
    void AdvanceMs(int64_t ms) { now_ += ms; }

    TempFolders folders_;
    int64_t now_ = 1000000;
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
