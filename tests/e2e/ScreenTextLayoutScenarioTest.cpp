// The texts of the screens a player meets on arrival (the daily calendar, the welcome gift) and
// opens from the town's HUD, read from each screen's widget tree once it has been drawn: no text
// wider than its box, none reaching past the screen, no two drawn over each other. The screens are
// reached as a player reaches them, through the production touch path from the sample login's
// title; each frame goes to build/test-shots/.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UIStatic.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "support/PopupOpening.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TextLayoutCheck.h"

namespace {

// The top screen drawn and saved, then its texts checked; a fault names the screen.
void ExpectCleanTexts(ScenarioDriver& game, const std::string& shot) {
    ASSERT_TRUE(game.StepFrames(3));
    ASSERT_FALSE(game.SaveShot(shot).empty());
    const Scene* top = SceneManager::Get().GetTopScene();
    ASSERT_NE(top, nullptr);
    const std::vector<ShownText> texts = ShownTexts(*top);
    EXPECT_FALSE(texts.empty()) << top->GetName() << " shows no text: the check would see nothing";
    for (const std::string& fault : TextLayoutFaults(*top, ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << top->GetName() << ": " << fault;
    int frames = 0;
    for (const std::string& fault : FramesAcrossEdges(*top, frames))
        ADD_FAILURE() << top->GetName() << ": " << fault;
}

// Every button the popup shows stands wholly inside its frame: a button out on the dimmed screen
// below reads as one of that screen's and lies over its buttons.
void ExpectButtonsInsideFrame(const Scene& popup, const std::string& frameName) {
    const UIElement* frame = SceneManager::FindChildByName(&popup, frameName, true);
    ASSERT_NE(frame, nullptr) << frameName;
    int buttons = 0;
    for (const std::string& fault : ButtonsOutsideFrame(popup, *frame, buttons))
        ADD_FAILURE() << popup.GetName() << ": " << fault;
    EXPECT_GT(buttons, 0) << popup.GetName() << " shows no button: the check saw nothing";
}

struct HudScreen {
    const char* button;  // the HUD button that opens it
    const char* scene;
    const char* close;  // the button that closes it again
};

TEST(ScreenTextLayoutScenario, TheHudsScreensShowTheirTextsInsideTheirBoxesWithoutOverlap) {
    ScenarioDriver game;
    ASSERT_NE(game.Server(), nullptr);
    // The stock login announces its welcome gift as an event (the server's own logins put it in the
    // gift box instead): its reward text comes up on the way in, after the calendar.
    game.Server()->QueueReply("auth", "login",
                              ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json")));
    ASSERT_TRUE(EnterField(game));
    // The daily calendar comes first: each day card's amount stays inside its card.
    ASSERT_TRUE(CloseArrivalScreensUntil(game, "DailyEventPopup"));
    ExpectCleanTexts(game, "ScreenTextLayoutScenario.DailyEventPopup");
    ASSERT_TRUE(CloseArrivalScreensUntil(game, "EventRewardNoIcon"));
    ExpectCleanTexts(game, "ScreenTextLayoutScenario.EventRewardNoIcon");
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(game.StepFrames(40));  // the field ignores touches for half a second
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(ArrivalGreetingsDone());
    const HudScreen screens[] = {
        {"OptionPanel_MainField", "Option", "CloseButton_Option"},
        {"DragonListPanel_MainField", "DragonList", "ExitButton_DragonList"},
        {"InventoryPanel_MainField", "Inventory", "btn_exit"},
        {"MuseumPanel_MainField", "Museum", "ExitButton_MuseumList"},
        {"ShopPanel_MainField", "ShopCatalog", "ExitButton_ShopCatalog"},
    };
    for (const HudScreen& screen : screens) {
        SCOPED_TRACE(screen.scene);
        ASSERT_TRUE(game.Tap(screen.button));
        ASSERT_TRUE(game.WaitForScene(screen.scene));
        ExpectCleanTexts(game, std::string("ScreenTextLayoutScenario.") + screen.scene);
        if (std::string(screen.scene) == "Option") {
            ASSERT_TRUE(game.Tap("ToggleMusicPanel_Option"));  // the switch's off word
            ExpectCleanTexts(game, "ScreenTextLayoutScenario.OptionMusicOff");
            ExpectButtonsInsideFrame(*SceneManager::Get().GetTopScene(), "Background_Option");
            ASSERT_TRUE(game.Tap("ToggleMusicPanel_Option"));
            ASSERT_TRUE(game.Tap("CreditButton_Option"));
            ASSERT_TRUE(game.WaitForScene("Credit"));
            ExpectCleanTexts(game, "ScreenTextLayoutScenario.Credit");
            ExpectButtonsInsideFrame(*SceneManager::Get().GetTopScene(), "img_frame");
            ASSERT_TRUE(game.Tap("ConfirmPanel_Credit"));
            ASSERT_TRUE(game.WaitForScene("Option"));
        }
        ASSERT_TRUE(game.Tap(screen.close));
        ASSERT_TRUE(BackToField(game));
    }
}

// A text's drawn box met a panel's box.
bool Overlaps(const ShownText& text, const UIElement& panel) {
    const UIPoint at = panel.GetAbsolutePosition();
    return text.x0 < at.x + panel.GetSize().width && at.x < text.x1 &&
           text.y0 < at.y + panel.GetSize().height && at.y < text.y1;
}

// The first dragon at home stands at the top of the town, where the camera cannot lift it: its menu
// is read as drawn, beside the HUD's top bar, and the enemy list it opens is read as a screen.
TEST(ScreenTextLayoutScenario, TheDragonMenuClearsTheTopBarAndTheEnemyListItOpensReadsClean) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OpenADragonMenu(game));
    ASSERT_TRUE(game.StepFrames(30));  // the camera's move towards the dragon is over
    ASSERT_FALSE(game.SaveShot("ScreenTextLayoutScenario.DragonMenu").empty());
    SceneMainField& field = *GetSceneMainField();
    RanchOnTileObjectInstance* dragon = field.Objects().GetObjectById(field.Selection().ObjectId());
    ASSERT_NE(dragon, nullptr);
    const UIElement* menu = dragon->GetChildElement(SceneMainField::kDragonBalloonName);
    ASSERT_NE(menu, nullptr);
    // The menu is drawn at its anchor: its texts' boxes move with it onto the screen.
    const UIPoint at = dragon->ChildAnchor(*menu, dragon->GetBalloonAnchor());
    std::vector<ShownText> texts = ShownTexts(*menu);
    const DragonData* shown =
        GameStateManager::Get().GetMyTown()->GetDragonData(field.Selection().DragonNo());
    ASSERT_NE(shown, nullptr);
    bool named = false;
    for (ShownText& text : texts) {
        text.x0 += at.x;
        text.x1 += at.x;
        text.y0 += at.y;
        text.y1 += at.y;
        named = named || text.text == shown->name;
        EXPECT_GE(text.x0, 0) << text.text;
        EXPECT_LE(text.x1, ScreenWidth()) << text.text;
        for (const char* bar : {"LevelPanel_MainField", "ResourcePanel_MainField"}) {
            const UIElement* panel = game.FindWidget(bar);
            ASSERT_NE(panel, nullptr) << bar;
            EXPECT_FALSE(Overlaps(text, *panel))
                << "\"" << text.text << "\" at (" << text.x0 << "," << text.y0 << ") lies under " << bar;
        }
    }
    EXPECT_TRUE(named) << "the menu names its dragon";
    // Nor does it hide the balloons over the buildings beside the dragon (the mine's gold).
    const UIRect drawn = [&] {
        const UIRect extent = menu->ShownBounds();
        return UIRect{at.x + extent.x, at.y + extent.y, extent.width, extent.height};
    }();
    const std::vector<UIRect> marks = field.Objects().ShownMarks(dragon->id, dragon->MenuArea());
    EXPECT_FALSE(marks.empty()) << "the town shows balloons beside the dragon";
    for (const UIRect& mark : marks)
        EXPECT_FALSE(MenuPlacement::Overlap(drawn, mark))
            << "the menu at (" << drawn.x << "," << drawn.y << ") hides a balloon at (" << mark.x << ","
            << mark.y << ")";

    // The list takes the menu's place in the frame of the tap: no menu is drawn over the field.
    ASSERT_TRUE(game.Tap("MissionPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("slot_enemylist_0") != nullptr; }, 60));
    const UIElement* left = dragon->GetChildElement(SceneMainField::kDragonBalloonName);
    EXPECT_TRUE(left == nullptr || !left->IsRender()) << "the menu stays drawn over the enemy list";
    ExpectCleanTexts(game, "ScreenTextLayoutScenario.EnemyList");
}

struct PopupCase {
    const char* label;
    const char* scene;
    std::function<void()> open;
};

// The longest question the game asks in a box (the battle's skip refused for want of rubies) keeps
// inside each box layout's frame, and the laboratory's help box says what it helps with.
TEST(ScreenTextLayoutScenario, PopupBoxesKeepALongQuestionInsideTheirFrames) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const std::string question = ::GetText("SceneMissionBattle", 2);
    ASSERT_FALSE(question.empty());
    const std::vector<PopupButton> answers = {{.text = "购买宝石"}, {.text = "取消"}};
    const PopupCase cases[] = {
        {"NormalPopup", "Popup",
         [&] { SceneManager::Get().ShowBox({.message = question, .buttons = answers}); }},
        {"WarningPopup", "Popup",
         [&] {
             SceneManager::Get().ShowBox(
                 {.layout = "WarningPopup", .title = "提示", .message = question, .buttons = answers});
         }},
        {"TransferPopup", "Popup",
         [&] {
             SceneManager::Get().ShowBox(
                 {.layout = "TransferPopup", .message = question, .buttons = answers});
         }},
        {"TransferHelp", SceneCustomPopup::kName,
         [] {
             SceneManager::Get().GetSceneCustomPopup()->kind = "TransferHelp";
             SceneManager::Get().OpenScene(SceneCustomPopup::kName);
         }},
    };
    for (const PopupCase& c : cases) {
        SCOPED_TRACE(c.label);
        c.open();
        ASSERT_TRUE(game.WaitForScene(c.scene));
        if (c.label == std::string("NormalPopup")) {
            EXPECT_TRUE(FrameHeldItsButtonsWhileOpening(game, "Background_Popup",
                                                        "ScreenTextLayoutScenario.PopupNormalPopupOpening"))
                << "the box opened unscaled";
        }
        ASSERT_TRUE(game.StepFrames(20));  // past the box's opening scale
        ExpectCleanTexts(game, std::string("ScreenTextLayoutScenario.Popup") + c.label);
        if (c.label == std::string("TransferHelp")) {
            // The help's frame is as tall as its text: no empty lower half under the last line.
            const auto* help = dynamic_cast<const UIStatic*>(game.FindWidget("NewText_TransferHelp"));
            const UIElement* frame = game.FindWidget("Background_Popup");
            ASSERT_TRUE(help != nullptr && frame != nullptr && !help->GetDrawnLines().empty());
            const UIRect last = help->GetDrawnLines().back();
            const int32_t frameBottom = frame->GetAbsolutePosition().y + frame->GetSize().height;
            EXPECT_LE(frameBottom - (last.y + last.height), 80) << "the help's frame runs on empty";
        }
        SceneManager::Get().CloseScene(c.scene);
        ASSERT_TRUE(BackToField(game));
    }
}

}  // namespace
