// The one touch path end to end: SDL mouse events go through the shell (AppShell), the touch queue
// and the scene manager's frame input to the widget under the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "support/ProbeScene.h"
#include "support/ScenarioDriver.h"

namespace {

// The game started without a server: its start-up ends on the title with the notice that no
// server is set up, over which the probes open with nothing more to come.
ScenarioDriver::Options WithoutServer() {
    ScenarioDriver::Options options;
    options.withServer = false;
    return options;
}

bool SettledAfterStartUp(ScenarioDriver& game) {
    return game.Started() && game.WaitUntil([] { return SceneManager::Get().IsOnStack("Title"); }) &&
           game.WaitForScene("Popup") && game.StepFrames(30);
}

TEST(ShellTouch, SdlMouseEventsThroughTheShellClickTheWidgetUnderThePointer) {
    ProbeScene::Register("TouchProbe", [](ProbeScene& scene) {
        auto button = std::make_unique<UIPanel>("ProbeButton");
        button->SetPosition(600, 300);
        button->SetSize(120, 60);
        scene.AddChild(std::move(button));
    });
    ScenarioDriver game(WithoutServer());
    // Over whatever the start-up shows once it has settled.
    ASSERT_TRUE(SettledAfterStartUp(game));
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

// A panel whose button's click opens the next scene, as a button that opens a list or a question.
class OpeningPanel : public UIPanel {
public:
    explicit OpeningPanel(std::string next) : UIPanel("Opener"), next_(std::move(next)) {}
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override {
        if (event == kEventClick) SceneManager::Get().OpenScene(next_);
        return UIPanel::MsgProc(name, event, sender);
    }

private:
    std::string next_;
};

int Clicks(const std::vector<std::string>& messages, const std::string& button) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), button + ":2"));
}

// A double tap in each form on a button that opens a screen with a paid button under the finger:
// the first tap clicks, the second presses nothing it never saw; a later tap then clicks it.
TEST(ShellTouch, ADoubleTapDoesNotClickWhatItsFirstTapOpenedUnderTheFinger) {
    ProbeScene::Register("TapFirst", [](ProbeScene& scene) {
        auto opener = std::make_unique<OpeningPanel>("TapSecond");
        opener->SetSize(960, 640);
        auto button = std::make_unique<UIPanel>("FirstButton");
        button->SetPosition(400, 300);
        button->SetSize(160, 60);
        opener->AddChild(std::move(button));
        scene.AddChild(std::move(opener));
    });
    ProbeScene::Register("TapSecond", [](ProbeScene& scene) {
        auto paid = std::make_unique<UIPanel>("PaidButton");
        paid->SetPosition(380, 290);
        paid->SetSize(200, 80);
        scene.AddChild(std::move(paid));
    });
    ScenarioDriver game(WithoutServer());
    ASSERT_TRUE(SettledAfterStartUp(game));
    using Form = ScenarioDriver::DoubleTap;
    for (const Form form :
         {Form::OneFrame, Form::TwoFingers, Form::ThreeFramesApart, Form::EightFramesApart}) {
        SCOPED_TRACE(ScenarioDriver::DoubleTapName(form));
        SceneManager::Get().CloseScene("TapSecond");
        SceneManager::Get().OpenScene("TapFirst");
        ASSERT_TRUE(game.WaitForScene("TapFirst"));
        auto* first = SceneManager::Get().GetScene<ProbeScene>("TapFirst");
        auto* second = SceneManager::Get().GetScene<ProbeScene>("TapSecond");
        first->messages.clear();
        second->messages.clear();
        ASSERT_TRUE(game.TapTwice(480, 330, form));
        ASSERT_TRUE(game.WaitForScene("TapSecond"));
        EXPECT_EQ(Clicks(first->messages, "FirstButton"), 1) << "the first tap opens";
        EXPECT_EQ(Clicks(second->messages, "PaidButton"), 0) << "the second pays for nothing unseen";
        // Tapped at once, the driver lets the player see the new screen first, so this one clicks.
        ASSERT_TRUE(game.Tap("PaidButton"));
        EXPECT_EQ(Clicks(second->messages, "PaidButton"), 1) << "a tap on it once seen clicks";
        SceneManager::Get().CloseScene("TapFirst");
    }
}

}  // namespace
