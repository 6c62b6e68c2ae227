// The quest strip, the quest information group and the help tokens, on the login fixture's town
// with the field opened through the scene manager. The fixture's QUEST rows open quests 4001 and
// 4002 (4001 already complete); later quest moments arrive as the notification form of "Q".
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "App/AppConfig.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/SystemFontText.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/FieldEvent.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIItemBox.h"
#include "UI/UIPanel.h"
#include "UI/UIScrollablePanel.h"
#include "support/GlTestContext.h"
#include "support/ShotScreens.h"
#include "support/TempFolders.h"

namespace {

class FieldQuestPanel : public FieldServerTest {
protected:
    void SetUp() override {
        FieldServerTest::SetUp();
        if (HasFatalFailure()) return;
        // The login queued the completion of 4001 for the field to play; these tests look at the
        // marks the moments below leave, so the field opens with nothing queued.
        Field().EventQueue().Clear();
        OpenFieldScene();
    }

    void TearDown() override {
        CloseFieldScene();
        FieldServerTest::TearDown();
    }

    // A notification block's "Q" object, read by the game state as a reply would be.
    static void Notify(const std::string& q) {
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(q)) << q;
        GameStateManager::Get().LoadQuests(tree, false);
    }

    // The strip's units from top to bottom, as quest ids.
    std::vector<int32_t> Strip() const {
        std::vector<int32_t> ids;
        const UIPanel* strip = SceneMainField::Get().QuestStrip().Panel();
        if (strip == nullptr) return ids;
        std::vector<UIElement*> units;
        strip->GetChildren(units);
        std::stable_sort(units.begin(), units.end(), [](const UIElement* a, const UIElement* b) {
            return a->GetPosition().y < b->GetPosition().y;
        });
        for (const UIElement* unit : units) ids.push_back(std::stoi(unit->GetName().substr(11)));
        return ids;
    }

    // The balloon a unit shows: "new", "progress", "complete" or "" for none.
    std::string Balloon(int32_t questId) const {
        const UIElement* unit =
            Field().QuestStrip().Panel()->GetChild("Slot_Quest_" + std::to_string(questId));
        if (unit == nullptr) return "no unit";
        std::string shown;
        for (const char* balloon : {"new", "progress", "complete"}) {
            const UIElement* icon = unit->GetChild(std::string(balloon) + "_icon");
            if (icon != nullptr && icon->IsRender()) shown += balloon;
        }
        return shown;
    }

    SceneMainField& Field() const { return SceneMainField::Get(); }

    // The player taps the quest's unit, as for a quest already told (a new one's first tap opens
    // its dialogue); information left open is closed with its exit button first.
    void OpenQuestInfo(int32_t questId) const {
        if (GetUserSettingIndexed("quest", questId) == "n") SetUserSettingIndexed("quest", questId, "1");
        if (Field().Hud().IsSubPanelShown(EUGQuestInfo))
            Field().MsgProc("ExitButton_QuestList", kEventClick, nullptr);
        Field().MsgProc("Slot_Quest_" + std::to_string(questId), kEventClick, nullptr);
        ASSERT_TRUE(Field().Hud().IsSubPanelShown(EUGQuestInfo));
        ASSERT_EQ(Field().QuestInfo().OpenQuestId(), questId);
    }

    UIElement* QuestInfo(std::string_view panel, std::string_view child = {}) const {
        UIElement* found = Field().Hud().GetSubPanel(EUGQuestInfo)->GetChild(panel);
        return child.empty() || found == nullptr ? found : SceneManager::FindChildByName(found, child, true);
    }
};

TEST_F(FieldQuestPanel, StripPutsCompleteThenNewThenTheRestEachByQuestOrder) {
    // The login reader marked the store's quests new; 4001, whose counts meet its need, is marked
    // complete by its complete moment on the field. 4003 opens as a reply's quest news opens it.
    EXPECT_EQ(GetUserSettingIndexed("quest", 4001), "n");
    Field().Quests().Complete(4001);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4001), "c");
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "n");
    EXPECT_EQ(Strip(), (std::vector<int32_t>{4001, 4002}));
    GameStateManager::Get().questProgress[4003] = {0, 0};
    SetUserSettingIndexed("quest", 4003, "n");
    Field().QuestStrip().BuildQuestScrollPanel();
    EXPECT_EQ(Strip(), (std::vector<int32_t>{4001, 4002, 4003}));
    EXPECT_EQ(Balloon(4001), "complete");
    EXPECT_EQ(Balloon(4002), "new");

    // 4002 reaches both its counts, so it progresses and completes in one reply; it joins 4001.
    Notify(R"({"P": {"4002": {"COND1": 1, "COND2": 2}}})");
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "c");
    EXPECT_EQ(Strip(), (std::vector<int32_t>{4001, 4002, 4003}));
    EXPECT_EQ(Balloon(4002), "complete");
    EXPECT_EQ(Balloon(4003), "new");
    // Complete, then new, then the rest, whatever their quest order.
    SetUserSettingIndexed("quest", 4001, "1");
    Field().QuestStrip().BuildQuestScrollPanel();
    EXPECT_EQ(Strip(), (std::vector<int32_t>{4002, 4003, 4001}));

    // Progress on a quest still marked new keeps it new; a quest already looked at shows progress.
    Field().Quests().Progress(4003);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4003), "n");
    EXPECT_EQ(Balloon(4003), "new");
    SetUserSettingIndexed("quest", 4003, "1");
    Field().Quests().Progress(4003);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4003), "p");
    EXPECT_EQ(Strip(), (std::vector<int32_t>{4002, 4001, 4003}));
    EXPECT_EQ(Balloon(4003), "progress");

    // Equal orders within a group: the higher quest id first.
    store.quests[4003].quest_order = store.quests[4002].quest_order;
    SetUserSettingIndexed("quest", 4002, "1");
    Field().QuestStrip().BuildQuestScrollPanel();
    EXPECT_EQ(Strip(), (std::vector<int32_t>{4001, 4003, 4002}));
}

TEST_F(FieldQuestPanel, MomentsWhileVisitingAreQueuedAndLeaveTheStripAlone) {
    const std::vector<int32_t> before = Strip();
    Field().EventQueue().Clear();
    VisitFriend(20002);
    Notify(R"({"N": [4003], "P": {"4002": {"COND1": 1, "COND2": 0}}})");
    EXPECT_EQ(GetUserSettingIndexed("quest", 4003), "n");  // the reader's own mark
    EXPECT_EQ(GetUserSettingIndexed("quest", 4002), "n");  // still unseen: stays new
    std::vector<std::string> queuedTexts;
    for (const FieldEvent& event : Field().EventQueue().Events()) queuedTexts.push_back(event.Text());
    EXPECT_EQ(queuedTexts, (std::vector<std::string>{"quest;4003", "questprogress;4002"}));
    EXPECT_EQ(Strip(), before);
}

// A quest moment the field queued while it could not show it is played later: the played "quest"
// and "levelup" events bring the strip up to date (a new quest shows with its "new" balloon).
TEST_F(FieldQuestPanel, ReplayedQuestAndLevelUpEventsRebuildTheStrip) {
    SceneNPCTalk::Get().firstEntry = false;
    // The login's greeting screens go first; here only the queued moments play.
    StartOfFieldFlags& flags = Field().StartFlags();
    flags.SetDailyEventPending(false);
    flags.SetSpotDiscountPending(false);
    flags.SetNoticePending(false);
    const struct {
        FieldEvent event;
        bool openedByTheEvent;  // else the quest opened in a reply the strip has not seen
    } cases[] = {
        {{"quest", {"4003"}}, true},
        {{"levelup", {"7"}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event.Text());
        RemoveUserSetting("levelup");
        GameStateManager::Get().questProgress.erase(4003);
        RemoveUserSettingIndexed("quest", 4003);
        Field().QuestStrip().BuildQuestScrollPanel();
        ASSERT_EQ(Balloon(4003), "no unit");
        GameStateManager::Get().questProgress[4003] = {0, 0};
        if (!c.openedByTheEvent) SetUserSettingIndexed("quest", 4003, "n");
        Field().EventQueue().Add(c.event);
        Field().EventRunner().Run();
        EXPECT_TRUE(Field().EventQueue().Empty());
        EXPECT_EQ(Balloon(4003), "new");
    }
}

TEST_F(FieldQuestPanel, QuestInformationShowsCountsPriceAndTheWayOn) {
    QuestMasterRecord& quest = store.quests[4002];
    quest.condition_param1[0] = "5";
    quest.condition_param1[1] = "20000";
    quest.is_unlock = true;
    quest.unlock_currency_amount = 30;
    const struct {
        std::vector<int32_t> counts;
        const char* upper1;
        const char* lower1;
        const char* upper2;
        const char* lower2;
        bool tick1, tick2, complete;
        const char* price;
    } cases[] = {
        {{3, 20000}, "", "3/5", "20000", "/20000", false, true, false, "-15"},
        {{3, 1000}, "", "3/5", "1000", "/20000", false, false, false, "-30"},
        {{3}, "", "3/5", "", "0/20000", false, false, false, "-30"},
        {{5, 20000}, "", "5/5", "20000", "/20000", true, true, true, nullptr},
    };
    for (const auto& c : cases) {
        GameStateManager::Get().questProgress[4002] = c.counts;
        OpenQuestInfo(4002);
        const std::string label = std::to_string(c.counts.front());
        EXPECT_EQ(QuestInfo("Cond1Panel_QuestList", "progress_count_up")->GetText(), c.upper1) << label;
        EXPECT_EQ(QuestInfo("Cond1Panel_QuestList", "progress_count")->GetText(), c.lower1) << label;
        EXPECT_EQ(QuestInfo("Cond2Panel_QuestList", "progress_count_up")->GetText(), c.upper2) << label;
        EXPECT_EQ(QuestInfo("Cond2Panel_QuestList", "progress_count")->GetText(), c.lower2) << label;
        EXPECT_EQ(QuestInfo("Cond1Panel_QuestList", "cond_complete")->IsRender(), c.tick1) << label;
        EXPECT_EQ(QuestInfo("Cond2Panel_QuestList", "cond_complete")->IsRender(), c.tick2) << label;
        EXPECT_EQ(QuestInfo("CompleteButton_QuestList")->IsRender(), c.complete) << label;
        EXPECT_EQ(QuestInfo("OKButton_QuestList")->IsRender(), !c.complete) << label;
        EXPECT_EQ(QuestInfo("CashFinishPanel_QuestList")->IsRender(), c.price != nullptr) << label;
        if (c.price != nullptr) {
            EXPECT_EQ(QuestInfo("CashFinishPanel_QuestList", "unlock_cost")->GetText(), c.price) << label;
        }
    }
    // The selected quest's unit keeps its portrait; the others are greyed.
    const UIElement* selected = Field().QuestStrip().Panel()->GetChild("Slot_Quest_4002");
    const UIElement* other = Field().QuestStrip().Panel()->GetChild("Slot_Quest_4001");
    ASSERT_TRUE(selected && other);
    EXPECT_TRUE(selected->GetChild("npc_icon")->IsRender());
    EXPECT_TRUE(other->GetChild("npc_icon_disable")->IsRender());
    EXPECT_FALSE(other->GetChild("npc_icon")->IsRender());
}

TEST_F(FieldQuestPanel, OneConditionQuestWithoutCashFinishShowsOkInTheCompleteButtonsPlace) {
    QuestMasterRecord& quest = store.quests[4001];
    quest.is_unlock = false;
    GameStateManager::Get().questProgress[4001] = {1, 0};
    OpenQuestInfo(4001);
    EXPECT_FALSE(QuestInfo("Cond2Panel_QuestList")->IsRender());
    // The condition shows the gold mine it asks to harvest.
    const auto* asked =
        dynamic_cast<const UIItemBox*>(QuestInfo("Cond1Panel_QuestList", "Cond1_Image_QuestList"));
    ASSERT_NE(asked, nullptr) << "no picture of the object to harvest";
    EXPECT_EQ(asked->GetClassId(), 1002);
    EXPECT_NE(asked->GetIcon(), nullptr);
    EXPECT_FALSE(QuestInfo("CashFinishPanel_QuestList")->IsRender());
    EXPECT_EQ(QuestInfo("OKButton_QuestList")->GetPosition().x,
              QuestInfo("CompleteButton_QuestList")->GetPosition().x);
    // Town XP, gold, energy and a field object are given: each takes a slot, two rows of two.
    EXPECT_EQ(QuestInfo("Reward1Panel_QuestList", "txt_currency")->GetText(), "50");
    EXPECT_EQ(QuestInfo("Reward2Panel_QuestList", "txt_currency")->GetText(), "500");
    EXPECT_EQ(QuestInfo("Reward3Panel_QuestList", "txt_currency")->GetText(), "5");
    EXPECT_TRUE(QuestInfo("Reward4Panel_QuestList")->IsRender());
    EXPECT_FALSE(QuestInfo("Reward4Panel_QuestList", "txt_currency")->IsRender());
    EXPECT_EQ(QuestInfo("Reward5Panel_QuestList"), nullptr);
}

TEST_F(FieldQuestPanel, HelpTokensAreTheSmallerCountAndTheHostUnitShowsWhetherItCanBeHelped) {
    const struct {
        int32_t playerPoints;
        int32_t hostCount;
        int32_t hostObjects;
        const char* nickname;
        int32_t tokens;
        const char* mark;  // "arbeit_image", "arbeit_disable_image" or "" for none
    } cases[] = {
        {30, 2, 2, "Friend", 2, "arbeit_image"},
        {1, 5, 5, "Friend", 1, "arbeit_image"},
        {0, 3, 3, "Friend", 0, ""},
        {-2, 3, 3, "Friend", 0, ""},
        {10, 0, 0, "Friend", 0, ""},
        {10, 3, 0, "Friend", 3, "arbeit_disable_image"},
        {10, 3, 3, "VORO", 3, ""},
    };
    constexpr int32_t kHost = 20002;
    OwnTown().npcTownHelpFlag = 0;
    TownObject& friendTown = VisitFriend(kHost);
    // The field opens again in the friend's town, with that town's HUD groups.
    CloseFieldScene();
    OpenFieldScene();
    // The host's unit in the friend list, as the list builds it.
    UIScrollablePanel* list = Field().FriendList().Panel();
    ASSERT_NE(list, nullptr);
    const std::string slot = "Slot_FriendList_" + std::to_string(kHost);
    list->RemoveChild(slot);
    auto unit = std::make_unique<UIPanel>(slot);
    unit->AddChild(std::make_unique<UIPanel>("arbeit_image"));
    unit->AddChild(std::make_unique<UIPanel>("arbeit_disable_image"));
    list->AddChild(std::move(unit));
    const UIElement* host = list->GetChild(slot);

    for (const auto& c : cases) {
        OwnTown().arbeitPoints = c.playerPoints;
        friendTown.arbeitRemainCount = c.hostCount;
        friendTown.arbeitRemainObjects = c.hostObjects;
        friendTown.nickname = c.nickname;
        Field().SidePanels().RefreshHelpPanels();
        const std::string label = std::to_string(c.playerPoints) + "/" + std::to_string(c.hostCount);
        for (int32_t k = 1; k <= 3; ++k) {
            const UIElement* token = Field()
                                         .Hud()
                                         .GetSubPanel(EUGFriendLeft)
                                         ->GetChild("HelpPanel" + std::to_string(k) + "_FriendField");
            ASSERT_NE(token, nullptr);
            EXPECT_EQ(token->GetChild("enable")->IsRender(), k <= c.tokens) << label << " token " << k;
            EXPECT_FALSE(token->GetChild("disable")->IsRender()) << label;
        }
        for (const char* mark : {"arbeit_image", "arbeit_disable_image"})
            EXPECT_EQ(host->GetChild(mark)->IsRender(), std::string(mark) == c.mark) << label << " " << mark;
    }
}

TEST_F(FieldQuestPanel, StripAndQuestInformationAsThePlayerSeesThem) {
    constexpr int kWidth = 960;
    constexpr int kHeight = 640;
    REQUIRE_GL_CONTEXT(kWidth, kHeight);
    Camera::SetScreenSize(kWidth, kHeight);
    GetUICamera().SetPosition({kWidth / 2, kHeight / 2}, true);
    // Fonts and the frames' pictures, as the start-up loads them.
    ASSERT_TRUE(AppConfig::Get().LoadFromBundle());
    PreloadStartupImages();
    Notify(R"({"N": [4003], "P": {"4002": {"COND1": 1, "COND2": 1}}})");
    OpenQuestInfo(4002);
    for (int i = 0; i < 40; ++i) SceneManager::Get().Update();
    GlTestContext::ClearFrame(0xFF503018u);
    SceneManager::Get().DrawStack();
    QuadBatch::Get().Flush();
    const RgbaImage frame = GlTestContext::ReadFrame();
    const std::filesystem::path folder = std::filesystem::path(BuildPath("test-shots"));
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "FieldQuestPanel.StripAndQuestInformation.png").string();
    ASSERT_TRUE(SaveImagePng(frame, shot));
    WriteShotScreen(shot, SceneManager::Get().GetSceneNameFromTop(0));
    // The complete button is hidden (one condition unmet); the cash finish panel is drawn in the
    // game's one button look, as the OK button beside it.
    const UIPoint cash = QuestInfo("CashFinishPanel_QuestList")->GetPosition();
    const UIElement* ok = QuestInfo("OKButton_QuestList");
    ASSERT_TRUE(ok->IsRender());
    EXPECT_EQ(GlTestContext::PixelAt(frame, cash.x + 4, cash.y + 20),
              GlTestContext::PixelAt(frame, ok->GetPosition().x + 4, ok->GetPosition().y + 20));
    // The field's tile map holds pieces of the texture manager: it lets go of them first, as the
    // game's shutdown does.
    CloseFieldScene();
    GlTestContext::ResetGraphics();
    SystemFontText::Clear();
}

}  // namespace
