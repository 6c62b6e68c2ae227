// Every modal popup over the town field dims the field: a pixel of the field beside the popup reads
// about half as bright with the popup shown as without it (each frame saved to build/test-shots/).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GlTestContext.h"

namespace {

// A point of the field left and below every popup's frame, clear of the HUD's buttons.
constexpr int kFieldX = 100, kFieldY = 450;

// One popup to check. The label names the trace and the saved shot, while scene is the name waited
// for and closed again. The three ShowBox layouts all appear as the scene "Popup", so only the
// label tells them apart.
struct DimCase {
    const char* label;
    const char* scene;
    std::function<void()> open;
};

// The kind has to be on the shared popup scene before OpenScene runs, because the open call itself
// carries nothing but the scene's name.
void OpenCustomPopup(const char* kind) {
    SceneManager::Get().GetSceneCustomPopup()->kind = kind;
    SceneManager::Get().OpenScene(SceneCustomPopup::kName);
}

// Each channel of the dimmed pixel is half the bright one, give or take the rounding of the blend.
void ExpectHalf(uint32_t dimmed, uint32_t bright) {
    // The shifts pick the three low bytes of the packed pixel; the byte at bit 24 is not compared.
    // A lit value of 201 gives 201 / 2 = 100, so a dark value from 97 to 103 passes.
    for (int shift : {0, 8, 16}) {
        const int lit = static_cast<int>(bright >> shift & 0xFF);
        const int dark = static_cast<int>(dimmed >> shift & 0xFF);
        EXPECT_NEAR(dark, lit / 2, 3) << "channel at bit " << shift << ": " << lit << " -> " << dark;
    }
}

TEST(PopupDimScenario, EveryModalPopupDimsTheFieldUnderIt) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneManager& scenes = SceneManager::Get();
    const std::string field = scenes.GetSceneNameFromTop(0);
    const DimCase cases[] = {
        {"NormalPopup", "Popup",
         [] { SceneManager::Get().ShowBox({.message = "确定？", .buttons = {{.text = "确定"}}}); }},
        {"WarningPopup", "Popup",
         [] {
             SceneManager::Get().ShowBox({.layout = "WarningPopup",
                                          .title = "提示",
                                          .message = "确定？",
                                          .buttons = {{.text = "确定"}}});
         }},
        {"TransferPopup", "Popup",
         [] {
             SceneManager::Get().ShowBox({.layout = "TransferPopup",
                                          .title = "转移成功！",
                                          .message = "确定？",
                                          .buttons = {{"确定"}}});
         }},
        {"TransferHelp", SceneCustomPopup::kName, [] { OpenCustomPopup("TransferHelp"); }},
        {"SpotDiscountConfirmPopup", SceneCustomPopup::kName,
         [] { OpenCustomPopup("SpotDiscountConfirmPopup"); }},
        {"EventRewardNoIcon", SceneEventRewardNoIcon::kName,
         [] {
             SceneEventRewardNoIcon::Get().title = "欢迎礼";
             SceneEventRewardNoIcon::Get().rewardNames = {"金币"};
             SceneManager::Get().OpenScene(SceneEventRewardNoIcon::kName);
         }},
        {"EventReward", "EventReward",
         [] {
             RewardItemList::Get().Add(RewardItemList::kCurrency, 0, 300);
             SceneManager::Get().OpenScene("EventReward");
         }},
        {"QuestList", SceneQuestList::kSceneName,
         [] { SceneManager::Get().OpenScene(SceneQuestList::kSceneName); }},
    };
    for (const DimCase& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_EQ(scenes.GetSceneNameFromTop(0), field);
        // The bright pixel is read again for each case, just before its popup opens, so that both
        // readings come from nearly the same moment of the field.
        const uint32_t bright = GlTestContext::PixelAt(game.DrawnFrame(), kFieldX, kFieldY);
        c.open();
        ASSERT_TRUE(game.WaitForScene(c.scene));
        ASSERT_TRUE(game.StepFrames(20));
        const RgbaImage shown = game.DrawnFrame();
        // An empty image has no pixel to compare, so this check ends the test before PixelAt reads
        // from it.
        ASSERT_FALSE(shown.Empty());
        ExpectHalf(GlTestContext::PixelAt(shown, kFieldX, kFieldY), bright);
        EXPECT_FALSE(game.SaveShot(std::string("PopupDimScenario.") + c.label).empty());
        // The next case starts from the bare field: the popup is closed, the field must be the top
        // scene again, and two more frames pass before the next bright reading.
        scenes.CloseScene(c.scene);
        ASSERT_TRUE(game.WaitForScene(field));
        ASSERT_TRUE(game.StepFrames(2));
    }
}

}  // namespace
