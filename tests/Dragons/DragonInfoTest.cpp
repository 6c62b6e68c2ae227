// The dragon information and growth screens over the sample bundle: the ball row's units and
// counts, the ball preview and the change's question, the master dragon's button, a dragon that
// leaves the town while shown, the growth screen's texts and timing; and every dragon screen built
// from a layout that lacks widgets.
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "App/LocalizedTextTable.h"
#include "App/ResourceFolders.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Dragons/DragonScreensTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Dragons/SceneDragonGrow.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/TutorialManager.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "UI/UITemplateStore.h"
#include "support/GlTestContext.h"

namespace {

// Puts dragon 12, carrying ball 7002, in the town and points the information screen at it. The
// tests then open a screen, send it messages by widget name and read the widgets back.
class DragonInfoTest : public DragonScreensTest {
protected:
    void SetUp() override {
        DragonScreensTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so this check keeps
        // the lines below from using a town or screen that was not set up.
        if (HasFatalFailure()) return;
        gale = &AddDragon(*town, 12);
        // The second of the sample's kinds, so it differs from list balls 0 (7001) and 2 (7003),
        // which the tests select.
        gale->ballId = 7002;
        info->dragonNo = 12;
    }
    // Holds `kinds` ball kinds, the first held twice.
    void HoldBalls(int32_t kinds) {
        // Removes what an earlier call in the same test added, or the counts would build up.
        town->ClearDragonBalls();
        for (int32_t i = 0; i < kinds; ++i) {
            // Indexing adds the row when the table lacks it: 14 kinds need ids 7001 to 7014, and a
            // row without a picture is given one below.
            DragonBallMasterRecord& row = GetDataManager()->dragonBalls[7001 + i];  // the sample has three
            row.ball_id = 7001 + i;
            if (row.image.empty()) row.image = "ball/fire";
            town->AddDragonBallData(7001 + i);
            if (i == 0) town->AddDragonBallData(7001);
        }
    }
    // Returns the units in the panel's child order, which the row test takes as left to right. The
    // panel must exist, as it is not checked for null.
    std::vector<UIElement*> BallUnits() const {
        std::vector<UIElement*> units;
        info->BallListPanel()->GetChildren(units);
        return units;
    }
    DragonData* gale = nullptr;
};

// The row has the larger of kinds and 11 units: 3 balls are followed by 8 empty units, 11 leave
// room for none, and 14 make the row longer.
TEST_F(DragonInfoTest, TheBallRowHoldsEveryKindAndFillsUpTo11Units) {
    struct Case {
        int32_t kinds;
        int32_t units;
    };
    for (const Case c : {Case{0, 11}, Case{3, 11}, Case{11, 11}, Case{14, 14}}) {
        SCOPED_TRACE(c.kinds);
        HoldBalls(c.kinds);
        Open(SceneDragonInfo::kSceneName);
        const std::vector<UIElement*> units = BallUnits();
        ASSERT_EQ(static_cast<int32_t>(units.size()), c.units);
        // Sums the real widths, so each unit must begin exactly where the one before it ends,
        // whatever the widths are.
        int32_t x = 0;
        for (int32_t i = 0; i < c.units; ++i) {
            EXPECT_EQ(units[i]->GetName(),
                      i < c.kinds ? "btn_dragon_ball_" + std::to_string(i) : "EmptyUnit_DragonInfo");
            EXPECT_EQ(units[i]->GetPosition(), (UIPoint{x, 20}));
            x += units[i]->GetSize().width;
        }
        if (c.kinds >= 2) {
            EXPECT_TRUE(Child(units[0], "txt_num")->IsRender()) << "held twice shows its count";
            EXPECT_EQ(Child(units[0], "txt_num")->GetText(), "2");
            EXPECT_FALSE(Child(units[1], "txt_num")->IsRender()) << "held once shows none";
        }
        // Closing the screen and running the commands before the next pass gives each count a
        // newly built row.
        SceneManager::Get().CloseScene(SceneDragonInfo::kSceneName, true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(DragonInfoTest, ABallPreviewsItsBreathAndOnlyAListBallIsOfferedForTheChange) {
    HoldBalls(3);
    Open(SceneDragonInfo::kSceneName);
    const auto* box =
        dynamic_cast<UISpriteBox*>(Child(info->GetChild("Background_DragonInfo"), "unit_dragon"));
    ASSERT_NE(box, nullptr);
    // -1 stands for the carried ball's own unit; 0 and up are positions in the list.
    EXPECT_EQ(info->SelectedBall(), -1);
    EXPECT_EQ(gale->costume[9], 2) << "the carried ball's breath";
    info->MsgProc("btn_change_ball", kEventClick, nullptr);
    EXPECT_EQ(Popup(), nullptr) << "the carried ball selected: no question";
    info->MsgProc("btn_dragon_ball_2", kEventClick, nullptr);
    EXPECT_EQ(info->SelectedBall(), 2);
    EXPECT_EQ(gale->costume[9], 2) << "the preview leaves the dragon's own parts";
    EXPECT_EQ(TutorialManager::Get().GetPhase(), 1);
    info->MsgProc("btn_dragon_ball_0", kEventClick, nullptr);
    EXPECT_EQ(TutorialManager::Get().GetPhase(), 2) << "ball 0 moves the guide on";
    // A second click on the same ball keeps it selected and does not switch it off.
    info->MsgProc("btn_dragon_ball_0", kEventClick, nullptr);
    EXPECT_EQ(info->SelectedBall(), 0);
    EXPECT_TRUE(Child(info->BallListPanel()->GetChild("btn_dragon_ball_0"), "img_select")->IsRender());
    EXPECT_FALSE(Child(info->BallListPanel()->GetChild("btn_dragon_ball_2"), "img_select")->IsRender());
    info->MsgProc("btn_dragon_ball_99", kEventClick, nullptr);
    EXPECT_EQ(info->SelectedBall(), 0) << "no such ball";
    info->MsgProc("btn_change_ball", kEventClick, nullptr);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->buttons[0].command, "ChangeDragonBall");
    // Calls the answer handler directly, as if the popup's button had been pressed. Exactly one
    // message must then be queued, so the previews before it may have left none there.
    info->OnPopupResult("ChangeDragonBall");
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    EXPECT_EQ(NetworkUnit::Get().Queued().front().messageId, 4005);
    EXPECT_EQ(info->requestedBallId, 7001);
    info->MsgProc("BallUnit_DragonInfo", kEventClick, nullptr);
    EXPECT_EQ(info->SelectedBall(), -1);
    EXPECT_EQ(TutorialManager::Get().GetPhase(), 1);
}

TEST_F(DragonInfoTest, TheMasterDragonsButtonIsGreyAndDead) {
    for (const bool master : {false, true}) {
        SCOPED_TRACE(master);
        gale->isMaster = master;
        Open(SceneDragonInfo::kSceneName);
        const auto* button = dynamic_cast<UIPanel*>(info->GetChild("SetMascotButton_DragonInfo"));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->IsButton(), !master);
        EXPECT_EQ(Child(button, "button_text")->GetColor().r, master ? 90 : 255);
        // Goes to the screen's handler and not through the button, so for the master dragon the
        // handler itself must refuse the click.
        info->MsgProc("SetMascotButton_DragonInfo", kEventClick, nullptr);
        EXPECT_EQ(Popup() != nullptr, !master);
        // Restarting removes the popup and the open screen before the second pass. The screen is
        // then looked up again, as the old pointer dates from before the restart, and its dragonNo
        // has to be set once more.
        SceneManager::Get().Shutdown();
        SceneManager::Get().Init();
        info = SceneDragonInfo::Find();
        info->dragonNo = 12;
    }
}

TEST_F(DragonInfoTest, ADragonGoneFromTheTownClosesTheScreen) {
    Open(SceneDragonInfo::kSceneName);
    // An update with the dragon still present must leave the screen open; otherwise a screen that
    // closes on any update would pass this test.
    info->OnUpdate();
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName));
    town->dragons.erase(12);
    // The update notices the missing dragon and asks for the close, and ProcessCommands carries it
    // out, so both must run before the stack is checked.
    info->OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName));
    // Opened for a dragon that is not there at all: built empty, then closed.
    info->dragonNo = 77;
    Open(SceneDragonInfo::kSceneName);
    info->OnUpdate();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName));
}

TEST_F(DragonInfoTest, TheGrowthScreenNamesTheDragonCutsLongNamesAndGrowsAtTheTimingsEnd) {
    ASSERT_TRUE(GlTestContext::Ensure()) << GlTestContext::Error();  // the timing sprites' pictures
    SceneDragonGrow* grow = SceneDragonGrow::Find();
    ASSERT_NE(grow, nullptr);
    // 400 letters and one character of three bytes in UTF-8 make 403 bytes. The title must fit
    // kTextLimit yet stay over 250 bytes, so a title cut far too short fails as well.
    gale->name = std::string(400, 'x') + "龙";
    grow->dragonNo = 12;
    Open(SceneDragonGrow::kSceneName);
    const UIElement* background = grow->GetChild("Background_DragonGrow");
    const std::string title = Child(background, "title")->GetText();
    EXPECT_LE(title.size(), SceneDragonGrow::kTextLimit);
    EXPECT_GT(title.size(), 250u);
    EXPECT_EQ(Child(grow->GetChild("BuyPotionButton_DragonGrow"), "item_name")->GetText(), "幼龙药水");
    // The offer names the potion, never the shop row's tag path, and stands clear of the buy button.
    const UIElement* text = Child(background, "text");
    EXPECT_EQ(text->GetText(), FormatText(GetText("SceneDragonGrow.0001"), "幼龙药水"));
    EXPECT_EQ(text->GetText().find('/'), std::string::npos) << text->GetText();
    const UIElement* buy = grow->GetChild("BuyPotionButton_DragonGrow");
    EXPECT_LE(text->GetAbsolutePosition().y + text->GetSize().height, buy->GetAbsolutePosition().y)
        << "the text ends above the button";
    auto* dragon = dynamic_cast<UISpriteBox*>(Child(background, "dragon_sprite"));
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->GetSprite().GetLayers().GetSetName(), GetDragonSpriteSet(gale->race, true));
    auto* shine = dynamic_cast<UISpriteBox*>(Child(background, "shine_effect"));
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->GetSprite().GetCurrentMotion().name, "dragon_levelup3_shine")
        << "the sample's timing motions";
    // The animation's end is reported by hand, and the sprite's address tells the screen which one
    // ended: the shine is paused and hidden, while the end of the timing sprite below changes the
    // dragon's sprite set.
    grow->OnAnimationEnd(&shine->GetSprite());
    EXPECT_TRUE(shine->GetSprite().IsPaused());
    EXPECT_FALSE(shine->IsRender());
    auto* timing = dynamic_cast<UISpriteBox*>(Child(background, "timing"));
    ASSERT_NE(timing, nullptr);
    grow->OnAnimationEnd(&timing->GetSprite());
    EXPECT_EQ(dragon->GetSprite().GetLayers().GetSetName(), GetDragonSpriteSet(gale->race, false));
    grow->MsgProc("CloseButton_DragonGrow", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonGrow::kSceneName));
}

// The sample layouts without the widgets the screens can do without, and without some they use
// unchecked in the original: every screen still builds and answers its buttons.
class MissingWidgetsTest : public DragonInfoTest {
protected:
    // Writes a copy of the layout file, without the dropped widgets, to the Caches folder, from
    // which the screens are then built. The source file itself is only read.
    void SetUp() override {
        DragonInfoTest::SetUp();
        if (HasFatalFailure()) return;
        std::ifstream in(SourceAssetsFolder() + "/UITemplate.json");
        std::stringstream text;
        text << in.rdbuf();
        cJSON* root = cJSON_Parse(text.str().c_str());
        ASSERT_NE(root, nullptr);
        const std::set<std::string> dropped{"FrontPanel_DragonList",
                                            "MatingCountPanel_DragonList",
                                            "remove_back",
                                            "NewText_DragonList",
                                            "Tab_Top",
                                            "ExpandDragonInven",
                                            "StarParent_DragonInfo",
                                            "img_num",
                                            "txt_num",
                                            "img_select",
                                            "button_text",
                                            "txt_change_ball_0",
                                            "unit_dragon",
                                            "dragon_name",
                                            "ScrollPanel_DragonInfo",
                                            "title",
                                            "dragon_sprite",
                                            "shine_effect",
                                            "cost"};
        // Only these four groups are trimmed; a widget of the same name elsewhere stays. A group
        // absent from the file yields null, which Drop accepts.
        for (const char* group : {"DragonList", "DragonInfo", "DragonGrow", "UtilityUI2"}) {
            Drop(cJSON_GetObjectItemCaseSensitive(root, group), dropped);
        }
        char* printed = cJSON_PrintUnformatted(root);
        TempFolders::Write(ResourceFolders::Get().Caches() + "/UITemplate.json", printed);
        cJSON_free(printed);
        cJSON_Delete(root);
        // Forgets templates already loaded, or the screens could be built from the full layout and
        // the test would prove nothing.
        UITemplateStore::Get().Clear();
    }
    void TearDown() override {
        // Takes the trimmed copy away so that later tests do not build from it. This also runs
        // after a failed SetUp, when the file may not exist; the result of remove is ignored.
        std::remove((ResourceFolders::Get().Caches() + "/UITemplate.json").c_str());
        DragonInfoTest::TearDown();
    }
    // Deletes each element whose name is in the set, along with everything below it, and searches
    // the children of the others to any depth. Elements without a name are kept.
    static void Drop(cJSON* list, const std::set<std::string>& names) {
        if (list == nullptr) return;
        // Goes from the end because a deletion moves later elements down one place: with 5
        // elements, deleting index 3 turns 4 into 3, which has been visited already.
        for (int i = cJSON_GetArraySize(list) - 1; i >= 0; --i) {
            cJSON* element = cJSON_GetArrayItem(list, i);
            const cJSON* name = cJSON_GetObjectItemCaseSensitive(element, "name");
            if (cJSON_IsString(name) && names.contains(name->valuestring)) {
                cJSON_DeleteItemFromArray(list, i);
                // The deletion has freed element, so its children must not be read.
                continue;
            }
            Drop(cJSON_GetObjectItemCaseSensitive(element, "children"), names);
        }
    }
};

TEST_F(MissingWidgetsTest, EveryDragonScreenBuildsAndAnswersWithoutThem) {
    HoldBalls(3);
    AddDragon(*town, 14, true);
    Open(SceneDragonList::kSceneName);
    ASSERT_NE(list->TownListPanel(), nullptr);
    EXPECT_EQ(list->GetChild("FrontPanel_DragonList"), nullptr) << "the trimmed layout is the one built";
    // No expectations follow these clicks: the point is that the handlers cope with widgets they
    // do not find.
    list->MsgProc("InvenDragonListTab", kEventClick, nullptr);
    list->MsgProc("RemoveFromDragonInven", kEventClick, nullptr);
    list->MsgProc("ExpandDragonInven", kEventClick, nullptr);
    list->RefreshInventoryList();
    list->MsgProc("TownDragonListTab", kEventClick, nullptr);
    Open(SceneDragonInfo::kSceneName);
    EXPECT_EQ(info->BallListPanel(), nullptr);
    info->MsgProc("BallUnit_DragonInfo", kEventClick, nullptr);
    info->MsgProc("btn_dragon_ball_1", kEventClick, nullptr);
    info->MsgProc("btn_change_ball", kEventClick, nullptr);
    // A ball the dragon does not carry yet, so that only the change itself can put it there.
    ASSERT_NE(gale->ballId, 7003);
    // Filling in the two request fields by hand takes the place of the question and the network
    // message, so ApplyChangedBall is tested alone.
    info->requestedDragonNo = 12;
    info->requestedBallId = 7003;
    info->ApplyChangedBall();
    EXPECT_EQ(gale->ballId, 7003);
    SceneDragonGrow* grow = SceneDragonGrow::Find();
    // This screen now lacks its title, dragon sprite, shine and cost; being on the stack shows
    // that it opened all the same.
    grow->dragonNo = 12;
    Open(SceneDragonGrow::kSceneName);
    EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneDragonGrow::kSceneName));
}

}  // namespace
