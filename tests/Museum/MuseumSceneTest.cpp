// The museum's screens on the town field against the local test server: tabs, the entry list and
// its bounds, the event window, the entry buttons' guards, the entry detail, the reward popup's
// delayed close and the parts-grade popup opened by its field event.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/MuseumRewardSlot.h"
#include "Museum/MuseumTestSupport.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "support/GlTestContext.h"
#include "support/WidgetBoxes.h"

namespace {

// The room a dragon's case keeps beside the dragons it shows, across every kind.
constexpr int32_t kCaseMargin = 30;

class MuseumScreens : public MuseumServerTest {
protected:
    SceneMuseum& Museum() { return *SceneManager::Get().GetScene<SceneMuseum>(SceneMuseum::kName); }
    SceneMuseumInfo& Info() { return SceneMuseumInfo::Get(); }
    void Click(Scene& scene, const std::string& name) { scene.MsgProc(name, kEventClick, nullptr); }
    int32_t ContentRight() { return Museum().m_pScrollPanel->GetContentBounds().width; }

    // A chapter of its own with the entries given (museum ids from 500 on).
    void AddChapter(int32_t chapterId, int32_t minLevel, int32_t isEvent, int entries) {
        MuseumChapterMasterRecord chapter;
        chapter.min_level = minLevel;
        chapter.is_event = isEvent;
        store.museumChapters[chapterId] = chapter;
        for (int i = 0; i < entries; ++i) {
            MuseumMasterRecord entry;
            entry.chapter_id = chapterId;
            entry.dragon_name = "E" + std::to_string(i);
            entry.costume_requirements = {{0, {99}}};
            store.museums[500 + chapterId * 10 + i] = entry;
        }
    }
    void OnlyChapters() {
        store.museumChapters.clear();
        store.museums.clear();
    }
    const UIElement* Child(const char* name) { return Museum().GetChild(name); }
};

// Ordinary chapters 3, 1, 2 and event chapter 10: tabs in the order 1, 2, 3, 10, ordinals 1 to 3,
// 95 apart from the template's place; the event tab stands where the template puts it; 1 first.
TEST_F(MuseumScreens, TabsFollowTheChapterTable) {
    OnlyChapters();
    AddChapter(3, 1, 0, 0);
    AddChapter(1, 1, 0, 0);
    AddChapter(2, 1, 0, 0);
    AddChapter(10, 1, 1, 0);
    Open(SceneMuseum::kName);
    EXPECT_EQ(Museum().m_vTabLayerNames,
              (std::vector<std::string>{"Tab_Layer_MuseumList_1", "Tab_Layer_MuseumList_2",
                                        "Tab_Layer_MuseumList_3", "Tab_Layer_MuseumList_10"}));
    EXPECT_EQ(Museum().m_iChapterId, 1);
    const int32_t firstX = Child("Tab_Layer_MuseumList_1")->GetPosition().x;
    for (int t = 0; t < 3; ++t) {
        const std::string id = std::to_string(t + 1);
        EXPECT_EQ(Child(("Tab_Layer_MuseumList_" + id).c_str())->GetPosition().x, firstX + 95 * t);
        const UIElement* look = Child(("Tab_MuseumList_" + id).c_str());
        EXPECT_EQ(SceneManager::FindChildByName(look, "txt_chapter", true)->GetText(), id);
    }
    EXPECT_EQ(Child("Tab_Layer_MuseumList_10")->GetPosition().x, 696) << "the template's place";
    EXPECT_TRUE(Child("Tab_On_MuseumList_1")->IsRender());
    EXPECT_FALSE(Child("Tab_MuseumList_1")->IsRender());
    EXPECT_TRUE(Child("Tab_MuseumList_10")->IsRender());
    // A press on another tab shows it.
    Click(Museum(), "Tab_Layer_MuseumList_3");
    EXPECT_EQ(Museum().m_iChapterId, 3);
    EXPECT_TRUE(Child("Tab_On_MuseumList_3")->IsRender());
    EXPECT_FALSE(Child("Tab_On_MuseumList_1")->IsRender());
}

// Units 200 wide at 6, 206, 406; the content ends at 604, at -2 without entries, 12 when locked.
TEST_F(MuseumScreens, UnitsAndTheListsBounds) {
    OnlyChapters();
    AddChapter(1, 1, 0, 3);
    AddChapter(2, 1, 0, 0);
    AddChapter(3, 99, 0, 2);
    Open(SceneMuseum::kName);
    ASSERT_NE(Museum().m_pScrollPanel, nullptr);
    for (int k = 0; k < 3; ++k) {
        const UIElement* unit = Museum().m_pScrollPanel->GetChild("Unit_MuseumList_" + std::to_string(k));
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->GetPosition().x, 6 + 200 * k);
        EXPECT_EQ(unit->GetPosition().y, -5);
    }
    EXPECT_EQ(ContentRight(), 604);
    // The board is as wide as three exhibits, no bare strip beside them, in the screen's middle.
    const UIElement* view = Museum().m_pScrollPanel;
    EXPECT_LE(view->GetSize().width - ContentRight(), 12);
    EXPECT_GE(view->GetSize().width, ContentRight());
    const UIElement* board = Child("BackPanel_MuseumList");
    EXPECT_NEAR(board->GetPosition().x * 2 + board->GetSize().width, 960, 2);
    EXPECT_NEAR(view->GetPosition().x * 2 + view->GetSize().width, 960, 2);
    Museum().BuildEntryList(2);
    EXPECT_EQ(ContentRight(), -2);
    Museum().RefreshChapterTabs(3);
    Museum().BuildEntryList(3);
    EXPECT_EQ(ContentRight(), 12);
    EXPECT_TRUE(Museum().m_vMuseumIds.empty());
    for (const char* button :
         {"btn_chapter_reward", "btn_chapter_reward_complete", "btn_chapter_reward_clear"})
        EXPECT_FALSE(Child(button)->IsRender()) << button;
    const UIElement* level =
        SceneManager::FindChildByName(Child("BackPanel_MuseumList"), "txt_town_level", true);
    EXPECT_EQ(level->GetText(), "- 99");
}

// An event chapter from 1000 to 2000 s shows from its first second through its last.
TEST_F(MuseumScreens, TheEventWindowIncludesBothEnds) {
    OnlyChapters();
    AddChapter(1, 1, 0, 1);
    AddChapter(10, 1, 1, 1);
    store.museumChapters[10].event_start_date = 1000;
    store.museumChapters[10].event_end_date = 2000;
    Open(SceneMuseum::kName);
    const struct {
        int64_t ms;
        bool shown;
    } cases[] = {{999'999, false}, {1'000'000, true}, {2'000'999, true}, {2'001'000, false}};
    for (const auto& c : cases) {
        SetServerTimeMs(c.ms);
        Museum().BuildEntryList(10);
        EXPECT_EQ(Museum().m_pScrollPanel != nullptr, c.shown) << c.ms;
        EXPECT_EQ(Child("ScrollPanel_MuseumList") != nullptr, c.shown) << c.ms;
        EXPECT_EQ(SceneMuseum::IsChapterOpen(10), c.shown) << c.ms;
    }
    store.museumChapters[10].event_end_date = 0;
    SetServerTimeMs(1'500'000);
    EXPECT_FALSE(SceneMuseum::IsChapterOpen(10)) << "a chapter without both dates never opens";
    // The warning's answer replaces every scene with the town field; nothing else is taken.
    EXPECT_EQ(Museum().HandlePopupCommand("exit"), 0);
    EXPECT_EQ(Museum().HandlePopupCommand("exit_museum"), 1);
}

TEST_F(MuseumScreens, RewardTextPrefixes) {
    const struct {
        MuseumRewardSlot slot;
        const char* text;
    } cases[] = {{{5, 0, 500}, "g 500"},  {{5, 1, 30}, "c 30"}, {{5, 2, 4}, "e 4"}, {{5, 3, 9}, "m 9"},
                 {{11, 0, 500}, "t 500"}, {{6, 12, 2}, "2"},    {{5, 7, 10}, "10"}, {{-1, 0, 0}, "0"}};
    for (const auto& c : cases) EXPECT_EQ(museum_look::RewardText(c.slot), c.text);
}

// Three parts asked, a dragon of the entry's kind fitting two: in progress, "2/3".
TEST_F(MuseumScreens, BestPartCountOfTheEntrysKind) {
    OnlyChapters();
    AddChapter(1, 1, 0, 1);
    MuseumMasterRecord& entry = store.museums.begin()->second;
    entry.costume_requirements = {{0, {1}}, {1, {2}}, {2, {77}}};  // 赤焰: body 1, head 2
    Open(SceneMuseum::kName);
    const UIElement* unit = Museum().m_pScrollPanel->GetChild("Unit_MuseumList_0");
    const UIElement* best = SceneManager::FindChildByName(unit, "txt_bg_clear", true);
    ASSERT_NE(best, nullptr);
    EXPECT_TRUE(best->IsRender());
    EXPECT_EQ(best->GetText(), "2/3");
    EXPECT_NE(SceneManager::FindChildByName(unit, "btn_check_0", true), nullptr);
}

// "All claimed" stands only under a chapter whose rewards were all claimed; a chapter without
// rewards shows no panel. An entry's empty reward slot shows no bare "0".
TEST_F(MuseumScreens, TheChapterPanelAndEntryRewardsShowOnlyWhatIsThere) {
    const struct {
        int rows;
        bool claimed;
        const char* shown;
    } cases[] = {
        {0, false, nullptr}, {1, true, "btn_chapter_reward_clear"}, {1, false, "btn_chapter_reward"}};
    for (const auto& c : cases) {
        OnlyChapters();
        AddChapter(1, 1, 0, 1);
        MuseumMasterRecord& entry = store.museums.begin()->second;
        entry.rewards[0] = {5, 0, 800};
        entry.rewards[1] = {};
        for (int r = 0; r < c.rows; ++r) {
            MuseumChapterRewardMasterRecord row;
            row.clear_count = 1;
            row.rewarded = c.claimed;
            row.rewards[0] = {5, 0, 100};
            store.museumChapters[1].rewards[1] = row;
        }
        Open(SceneMuseum::kName);
        Museum().Refresh();
        for (const char* button :
             {"btn_chapter_reward", "btn_chapter_reward_complete", "btn_chapter_reward_clear"}) {
            const bool expected = c.shown != nullptr && std::string(button) == c.shown;
            EXPECT_EQ(Child(button)->IsRender(), expected) << button << " with " << c.rows << " rows";
        }
        const UIElement* unit = Museum().m_pScrollPanel->GetChild("Unit_MuseumList_0");
        EXPECT_TRUE(SceneManager::FindChildByName(unit, "txt_reward_0", true)->IsRender());
        EXPECT_FALSE(SceneManager::FindChildByName(unit, "txt_reward_1", true)->IsRender());
    }
}

// Indices from widget names outside the list ask for nothing; "btn_check_" opens the detail
// also in a town without dragons.
TEST_F(MuseumScreens, EntryButtonsCheckTheirIndex) {
    Open(SceneMuseum::kName);
    ASSERT_FALSE(Museum().m_vMuseumIds.empty());
    const size_t before = queued.size();
    for (const char* name : {"btn_get_reward_12", "btn_get_reward_-2", "btn_get_reward_x", "btn_check_12",
                             "btn_check_-2", "btn_get_reward_99999999999"}) {
        Click(Museum(), name);
    }
    NoteQueued();
    EXPECT_EQ(queued.size(), before);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneMuseumInfo::kName));
    OwnTown().dragons.clear();
    Click(Museum(), "btn_check_0");
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneMuseumInfo::kName));
    EXPECT_TRUE(Info().m_lstMyDragons.empty());
    const UIElement* name =
        SceneManager::FindChildByName(Info().GetChild("pnl_museum_info"), "txt_my_dragon_name", true);
    EXPECT_FALSE(name->IsRender()) << "an empty list shows an empty panel";
    Click(Info(), "MyRightButton_MuseumInfo");
    Click(Info(), "MyLeftButton_MuseumInfo");
}

// Falling rate, the entry's kind first among equals, then the number; left and right wrap; the
// wings' row takes the cloud's slot and the breath has none.
TEST_F(MuseumScreens, DetailOrderWrapAndRows) {
    OnlyChapters();
    AddChapter(1, 1, 0, 1);
    const int32_t museumId = store.museums.begin()->first;
    MuseumMasterRecord& entry = store.museums.at(museumId);
    entry.dragon_race = 1;  // eastern grown: 疾风 (12) is of its kind, 赤焰 (11) and 翠玉 (15) not
    entry.costume_requirements = {{7, {0}}, {9, {0}}};
    // Rates: 疾风 100; 赤焰 and 翠玉 (western, grown) 75; dragon 13 (eastern hatchling) 75.
    const std::vector<int32_t> order = SceneMuseumInfo::OrderDragons(museumId);
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order.front(), 12);
    Info().SetMuseumEntry(1, museumId, 0);
    Open(SceneMuseumInfo::kName);
    EXPECT_EQ(Info().m_lstMyDragons, order);
    EXPECT_NE(Info().GetChild("pnl_costume_4"), nullptr) << "the wings in the cloud's slot";
    EXPECT_EQ(Info().GetChild("pnl_costume_7"), nullptr);
    EXPECT_EQ(Info().GetChild("pnl_costume_9"), nullptr) << "no breath row";
    EXPECT_EQ(SceneManager::FindChildByName(Info().GetChild("pnl_museum_info"), "txt_target_dragon_num", true)
                  ->GetText(),
              "1");
    Click(Info(), "MyLeftButton_MuseumInfo");
    EXPECT_EQ(Info().m_itMyDragon, order.size() - 1);
    Click(Info(), "MyRightButton_MuseumInfo");
    EXPECT_EQ(Info().m_itMyDragon, 0u);
    EXPECT_FALSE(Info().GetChild("pnl_disable")->IsRender()) << "疾风 is of the entry's kind";
    Click(Info(), "MyRightButton_MuseumInfo");
    EXPECT_TRUE(Info().GetChild("pnl_disable")->IsRender());
    // A relogin that removed the shown dragon leaves the panel empty rather than reading a freed one.
    OwnTown().dragons.erase(Info().m_lstMyDragons[Info().m_itMyDragon]);
    Info().ShowMyDragon();
    EXPECT_EQ(Info().GetChild("pnl_costume_4"), nullptr);
}

// Every kind of dragon, the entry's and the player's own, stands inside its case, and the cases
// are only as large as the kinds need: the dragon fills its case, not a corner of a large card.
class MuseumDrawn : public OnScreenTest<MuseumScreens> {};

TEST_F(MuseumDrawn, EveryKindOfDragonStandsInItsCase) {
    OnlyChapters();
    AddChapter(1, 1, 0, 1);
    const int32_t museumId = store.museums.begin()->first;
    MuseumMasterRecord& entry = store.museums.at(museumId);
    const int32_t shown = OwnTown().dragons.begin()->first;
    std::erase_if(OwnTown().dragons, [&](const auto& kept) { return kept.first != shown; });
    DragonData& own = *OwnTown().dragons.at(shown);
    std::map<std::string, std::pair<UIRect, UIRect>> held;  // by case: the case and what its dragons cover
    for (const DragonLook& look : kEveryDragonLook) {
        SCOPED_TRACE(look.Name());
        entry.dragon_race = look.race;
        entry.dragon_is_hatchling = look.hatchling;
        entry.display_costume[4] = look.cloud;
        look.Dress(own);
        Info().SetMuseumEntry(1, museumId, 0);
        Open(SceneMuseumInfo::kName);
        Step();  // the own dragon's motion starts
        for (const auto& [sprite, frame] :
             {std::pair{"ani_target_dragon", "img_target_case"}, std::pair{"ani_my_dragon", "img_my_case"}}) {
            auto* box = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(&Info(), sprite, true));
            const UIElement* glass = SceneManager::FindChildByName(&Info(), frame, true);
            ASSERT_TRUE(box != nullptr && glass != nullptr) << sprite;
            const UIRect drawn = DrawnSpriteBox(*box);
            ASSERT_GT(drawn.width, 0) << sprite;
            EXPECT_TRUE(BoxInside(drawn, ScreenBox(*glass), 4))
                << sprite << " leaves " << frame << ": " << drawn.x << "," << drawn.y << " " << drawn.width
                << "x" << drawn.height << " in " << ScreenBox(*glass).x << "," << ScreenBox(*glass).y << " "
                << ScreenBox(*glass).width << "x" << ScreenBox(*glass).height;
            auto& [caseBox, covered] = held[frame];
            caseBox = ScreenBox(*glass);
            covered = Enclosing(covered, drawn);
        }
        SceneManager::Get().CloseScene(SceneMuseumInfo::kName, true);
        SceneManager::Get().ProcessCommands();
    }
    for (const auto& [frame, boxes] : held) {
        const auto& [caseBox, covered] = boxes;
        EXPECT_LE(WidestGap(covered, caseBox), kCaseMargin) << frame;
    }
}

// The laboratory button follows the cool-down at every update: counting with its price while it
// lasts, ready once it has ended (an unlock sets it to -1); no laboratory, no button.
TEST_F(MuseumScreens, TheLaboratoryButtonFollowsTheCoolDown) {
    constexpr int32_t kLabNo = 77;
    FieldObjectData& lab = FileFieldRecord(OwnTown(), kLabNo, 301, {30, 30});
    GameStateManager::Get().constants.spreadLabUnlockWeight = 1;  // a ruby buys 60 seconds
    lab.labCooldownEndSec = now / 1000 + 61;
    Info().labObjectNo = kLabNo;
    Info().SetMuseumEntry(1, 101, 0);
    Open(SceneMuseumInfo::kName);
    const UIElement* ready = Info().GetChild("btn_parts_transfer_enable");
    const UIElement* cooling = Info().GetChild("btn_parts_transfer_disble");
    ASSERT_NE(ready, nullptr);
    ASSERT_NE(cooling, nullptr);
    EXPECT_FALSE(ready->IsRender());
    EXPECT_TRUE(cooling->IsRender());
    EXPECT_EQ(SceneManager::FindChildByName(cooling, "transfer_unlock_cost", true)->GetText(), "-2");
    EXPECT_EQ(SceneManager::FindChildByName(cooling, "txt_message", true)->GetText(),
              FormatText(GetText("SceneMuseumInfo.0011"), 1, 1));

    // Rubies enough: the unlock offer answers the field; too few: the shop offer.
    const struct {
        int32_t cash;
        const char* command;
        const char* message;
    } offers[] = {{2, "UnlockTransferMuseumInfo", "SceneMuseumInfo.0002"},
                  {1, "GotoCashShop", "SceneMuseumInfo.0000"}};
    for (const auto& offer : offers) {
        OwnTown().cash = offer.cash;
        const size_t before = SceneManager::Get().GetScenePopup()->PendingCount();
        Click(Info(), "btn_parts_transfer_disble");
        ASSERT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), before + 1);
        const PopupRequest& asked = SceneManager::Get().GetScenePopup()->Pending().back();
        EXPECT_EQ(asked.message, GetText(offer.message));
        ASSERT_EQ(asked.buttons.size(), 2u);
        EXPECT_EQ(asked.buttons[0].command, offer.command);
        EXPECT_EQ(asked.buttons[0].target, "MainField");
    }

    lab.labCooldownEndSec = -1;
    Step();
    SceneManager::Get().Update();
    EXPECT_TRUE(ready->IsRender()) << "the ready button without reopening";
    EXPECT_FALSE(cooling->IsRender());

    // Fewer than two dragons: the message, and the laboratory stays closed.
    while (OwnTown().dragons.size() > 1) OwnTown().dragons.erase(OwnTown().dragons.begin());
    const size_t before = SceneManager::Get().GetScenePopup()->PendingCount();
    Click(Info(), "btn_parts_transfer_enable");
    ASSERT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), before + 1);
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Pending().back().message, GetText("SceneMuseumInfo.0004"));

    Info().labObjectNo = -1;
    Info().RefreshTransferPanel();
    EXPECT_FALSE(ready->IsRender());
    EXPECT_FALSE(cooling->IsRender());
}

TEST_F(MuseumScreens, RemainingTimeTexts) {
    EXPECT_EQ(SceneMuseumInfo::RemainingText(3600), FormatText(GetText("SceneMuseumInfo.0010"), 1, 0, 0));
    EXPECT_EQ(SceneMuseumInfo::RemainingText(3599), FormatText(GetText("SceneMuseumInfo.0011"), 59, 59));
}

// OK pressed twice: the popup closes 401 ms after the first press.
TEST_F(MuseumScreens, TheEntryRewardPopupClosesAt401Ms) {
    Open(SceneMuseumReward::kName);
    SceneMuseumReward& popup = SceneMuseumReward::Get();
    const int64_t pressed = GetSteadyTimeMs();
    Click(popup, "btn_ok");
    SceneManager::Get().Render();
    StepFor(200);
    Click(popup, "btn_ok");
    EXPECT_EQ(popup.m_llCloseTime, pressed);
    while (GetSteadyTimeMs() - pressed < 400) {
        Step();
        SceneManager::Get().Render();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneMuseumReward::kName))
            << GetSteadyTimeMs() - pressed;
    }
    while (GetSteadyTimeMs() - pressed < 401) Step();
    SceneManager::Get().Render();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneMuseumReward::kName));
}

// The chapter popup shows the shared list and leaves it empty for the next reward screen.
TEST_F(MuseumScreens, TheChapterPopupShowsAndEmptiesTheSharedList) {
    RewardItemList::Get().Clear();
    RewardItemList::Get().Add(5, 0, 1000);
    RewardItemList::Get().Add(5, 1, 10);
    Open(SceneMuseumCompletePopup::kName);
    const Scene* popup = SceneManager::Get().FindScene(SceneMuseumCompletePopup::kName);
    ASSERT_NE(popup->GetChild("pnl_item_1"), nullptr);
    EXPECT_EQ(popup->GetChild("pnl_item"), nullptr) << "the placeholder is removed";
    EXPECT_EQ(popup->GetChild("pnl_item_1")->GetPosition().x - popup->GetChild("pnl_item_0")->GetPosition().x,
              popup->GetChild("pnl_item_0")->GetSize().width + 2);
    SceneManager::Get().CloseScene(SceneMuseumCompletePopup::kName, true);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(RewardItemList::Get().Size(), 0);
}

TEST_F(MuseumScreens, RewardRowsAreCentred) {
    EXPECT_EQ(SceneMuseumReward::BoxX(960, 3, 100, 0), 330);
    EXPECT_EQ(SceneMuseumReward::BoxX(960, 3, 100, 2), 530);
    EXPECT_EQ(SceneMuseumCompletePopup::FirstBoxX(960, 3, 100), 328);
}

// The field's "parts_grade_up" event opens the popup. Title and message are the pieces in their
// order, the literals as they stand and texts 0002 to 0007 between them, whatever those texts hold
// (a "%" in one is shown, not formatted); a grade past the named ones shows no name.
TEST_F(MuseumScreens, APartsGradeEventOpensItsPopup) {
    SceneDragonPartsGradeInfoPopup& popup = SceneDragonPartsGradeInfoPopup::Get();
    popup.SetGradeInfo(0, false);
    Field().EventQueue().Add({"parts_grade_up", {}});
    for (int i = 0; i < 5 && !SceneManager::Get().IsSceneShown(SceneDragonPartsGradeInfoPopup::kName); ++i) {
        Step();
        SceneManager::Get().ProcessCommands();
    }
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneDragonPartsGradeInfoPopup::kName));
    const auto text = [](int index) { return GetText(TextKey("SceneDragonPartsGradeInfoPopup", index)); };
    const std::string first = text(0);
    const std::string second = text(1);
    const DataManager* data = GetDataManager();
    const auto count = [data](int32_t grade) {
        return std::to_string(data != nullptr ? data->GetMaxGradeDragonCount(grade) : 0);
    };
    EXPECT_EQ(popup.Title(), first + text(4) + count(1) + text(5));
    EXPECT_EQ(popup.Message(), "20Lv " + first + " 使用5星龙 " + second + "星\n可获得龙.");
    const UIElement* main = popup.GetChild("pnl_main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(SceneManager::FindChildByName(main, "txt_title", true)->GetText(), popup.Title());
    EXPECT_EQ(SceneManager::FindChildByName(main, "txt_message", true)->GetText(), popup.Message());
    // The complete form takes the town's grade, not the one handed over.
    popup.SetGradeInfo(7, true);
    OwnTown().partsGrade = 2;
    EXPECT_EQ(popup.Title(), second + text(2) + count(2) + text(3));
    EXPECT_EQ(popup.Message(), "20Lv " + second + text(6) + count(2) + text(7));
    OwnTown().partsGrade = 3;
    EXPECT_EQ(popup.GradeName(3), "");
    EXPECT_EQ(popup.Title(), text(2) + count(3) + text(3));
    // Grade 2 reached names grade 3, which has no name.
    popup.SetGradeInfo(2, false);
    EXPECT_EQ(popup.Message(), "20Lv " + second + " 使用5星龙 星\n可获得龙.");
}

}  // namespace
