// The one touch path end to end: SDL mouse events go through the shell (AppShell), the touch queue
// and the scene manager's frame input to the widget under the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "UI/SceneManager.h"
#include "support/ProbeScene.h"
#include "support/ScenarioDriver.h"

namespace {

TEST(ShellTouch, SdlMouseEventsThroughTheShellClickTheWidgetUnderThePointer) {
    ProbeScene::Register("TouchProbe", [](ProbeScene& scene) {
        auto button = std::make_unique<UIPanel>("ProbeButton");
        button->SetPosition(600, 300);
        button->SetSize(120, 60);
        scene.AddChild(std::move(button));
    });
    ScenarioDriver::Options options;
    options.withServer = false;
    ScenarioDriver game(options);
    ASSERT_TRUE(game.Started());
    // Over whatever the start-up shows once it has settled.
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsOnStack("Title"); }));
    ASSERT_TRUE(game.StepFrames(30));
    SceneManager::Get().OpenScene("TouchProbe");
    ASSERT_TRUE(game.WaitForScene("TouchProbe"));
    std::vector<std::string>& messages = SceneManager::Get().GetScene<ProbeScene>("TouchProbe")->messages;

    ASSERT_TRUE(game.TapAt(100, 100));
    EXPECT_TRUE(messages.empty()) << "nothing under the pointer";
    ASSERT_TRUE(game.Tap("ProbeButton"));
    EXPECT_EQ(messages, (std::vector<std::string>{"ProbeButton:0", "ProbeButton:2"}));
    messages.clear();
    ASSERT_TRUE(game.TapAt(719, 359));
    EXPECT_EQ(messages, (std::vector<std::string>{"ProbeButton:0", "ProbeButton:2"}))
        << "the widget's last pixel";
}

}  // namespace
