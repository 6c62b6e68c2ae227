// Two milestones of a town that the server announces and the field greets with a popup of its own,
// each reached as a player reaches it and shot under its screen's name:
// - a town-level event: the harvest that raises the town to level 4 pays the event's rewards in
//   the server's store once, and the field lists them on the text-only reward screen after the
//   level-up popup;
// - a raised dragon parts grade: the grade an operator set in the store reaches the player with
//   the next reply carrying the town's status (a login, or the reply to an action), which opens
//   the parts-grade popup once; the settings keep the grade seen, so a later run does not open it
//   again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/StoredTownSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"

namespace town_milestones {
constexpr int kReadyMine = 4;  // the sample's gold mine whose harvest is due: 5 XP
constexpr size_t kHeartSlot = 5;
constexpr size_t kPartsGradeSlot = 7;
constexpr int kEnergyPack = 3001;
// The sample server's town-level event of level 4 (tools/testserver/data/town_level_events.json).
constexpr const char* kLevelEventName = "四级庆典";
constexpr int kLevelEventHearts = 10;

std::string TextIn(const Scene& scene, std::string_view name) {
    const UIElement* widget = SceneManager::FindChildByName(&scene, name, true);
    return widget != nullptr ? widget->GetText() : "(none)";
}

// How many of the usable item a login's data lists in the inventory.
int HeldItem(const PropertyTree& data, int id) {
    for (int32_t i = 0, size = data.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* row = data.GetObject("INVEN", i);
        if (row != nullptr && row->GetInt("ID") == id && row->GetInt("KIND") == 6)
            return row->GetInt("COUNT");
    }
    return 0;
}

// The kept folder's first run reaches the field; then, with its server stopped, the operator writes
// the status slots of the account it played into the store. The options of the folder's next runs,
// or nothing when either step failed.
std::optional<ScenarioDriver::Options> AfterFirstRunStored(
    const StoreDataFolder& kept, const std::vector<std::pair<size_t, int64_t>>& slots) {
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    int32_t account = 0;
    {
        ScenarioDriver first(options);
        if (!first.Started() || !EnterField(first)) return std::nullopt;
        account = GameStateManager::Get().GetMyTown()->accountNo;
    }
    SetStatusSlots(kept.path + "/server", account, slots);
    if (::testing::Test::HasFailure()) return std::nullopt;
    return options;
}

bool HarvestTheReadyMine(ScenarioDriver& game) {
    const RanchOnTileObjectInstance* mine = GetSceneMainField()->Objects().FindObjectByRecordNo(kReadyMine);
    if (mine == nullptr || !TapObjectOnField(game, *mine)) return false;
    return game.WaitUntil([&] { return CountRequests(game, "field/harvest_batch") == 1; }, 300);
}

// Level 3 needs 600 XP: stored at 595, the mine's 5 XP reach level 4, whose event pays 10 hearts
// and an energy pack. The harvest's reply brings the hearts in its status array (the field only
// floats them) and the field adds the pack as it lists it: the player then holds what the server
// keeps.
TEST(TownMilestoneScenario, TheHarvestReachingLevelFourListsTheLevelEventsRewardsPaidOnce) {
    const StoreDataFolder kept;
    const std::optional<ScenarioDriver::Options> runs = AfterFirstRunStored(kept, {{0, 3}, {1, 595}});
    ASSERT_TRUE(runs.has_value());
    const ScenarioDriver::Options& options = *runs;

    {
        ScenarioDriver game(options);
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        const TownObject& town = *GameStateManager::Get().GetMyTown();
        ASSERT_EQ(town.level, 3);
        const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(HarvestTheReadyMine(game));
        ASSERT_TRUE(game.WaitForScene(SceneLevelUp::kName, 600));
        ASSERT_TRUE(CloseArrivalLevelUp(game));
        ASSERT_TRUE(game.WaitForScene(SceneEventRewardNoIcon::kName, 300));
        ASSERT_TRUE(game.StepFrames(10));
        const SceneEventRewardNoIcon& screen = SceneEventRewardNoIcon::Get();
        EXPECT_EQ(TextIn(screen, "event_name"), SceneEventRewardNoIcon::EventNameText(kLevelEventName));
        const DataManager& data = *GetDataManager();
        EXPECT_EQ(TextIn(screen, "item_name"),
                  SceneEventRewardNoIcon::RewardNamesText(
                      {data.GetObjectName(5, 3), data.GetObjectName(6, kEnergyPack)}));
        EXPECT_FALSE(game.SaveShot("EventRewardNoIcon.TownLevelEvent").empty());

        // The server paid the event once; the player holds what it keeps.
        const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetInt("T", 0), 4);
        EXPECT_EQ(after->GetInt("T", kHeartSlot), before->GetInt("T", kHeartSlot) + kLevelEventHearts);
        EXPECT_EQ(HeldItem(*after, kEnergyPack), HeldItem(*before, kEnergyPack) + 1);
        EXPECT_EQ(town.hearts, after->GetInt("T", kHeartSlot)) << "the hearts counted once";
        const auto pack = town.items.find(kEnergyPack);
        ASSERT_NE(pack, town.items.end());
        EXPECT_EQ(pack->second->count, HeldItem(*after, kEnergyPack)) << "the pack added once";
        ASSERT_TRUE(game.Tap("confirm_btn"));
        ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 120));
    }

    // The next run greets the player with no event, and nothing more was paid.
    ScenarioDriver again(options);
    ASSERT_TRUE(again.Started());
    ASSERT_TRUE(EnterField(again));
    const std::vector<std::string> shown = AnswerArrivalGreetings(again);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kLevelEventName), 0);
    const std::unique_ptr<PropertyTree> later = StoredOwnTown(again);
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->hearts, later->GetInt("T", kHeartSlot));
}

// The popup on top names the grade the player passed, the first, while the town holds the second.
void ExpectGradePassedShown() {
    const auto& popup =
        *SceneManager::Get().GetScene<SceneDragonPartsGradeInfoPopup>(SceneDragonPartsGradeInfoPopup::kName);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->partsGrade, 2);
    const std::string title = TextIn(popup, "txt_title");
    EXPECT_FALSE(popup.GradeName(1).empty());
    const DataManager& data = *GetDataManager();
    EXPECT_EQ(title, popup.GradeName(1) + GetText("SceneDragonPartsGradeInfoPopup.0004") +
                         std::to_string(data.GetMaxGradeDragonCount(1)) +
                         GetText("SceneDragonPartsGradeInfoPopup.0005"));
    EXPECT_EQ(TextIn(popup, "txt_message"),
              "20Lv " + popup.GradeName(1) + " 使用5星龙 " + popup.GradeName(2) + "星\n可获得龙.");
}

// The popup names the grade the player had (the one just passed) and is shown once: the settings
// then hold the town's new grade, so neither the next login nor a reply of the same grade opens it.
TEST(TownMilestoneScenario, AGradeRaisedInTheStoreOpensThePartsGradePopupOnceAtTheNextLogin) {
    const StoreDataFolder kept;
    const std::optional<ScenarioDriver::Options> runs = AfterFirstRunStored(kept, {{kPartsGradeSlot, 2}});
    ASSERT_TRUE(runs.has_value());
    const ScenarioDriver::Options& options = *runs;

    {
        ScenarioDriver game(options);
        ASSERT_TRUE(EnterField(game));
        ASSERT_EQ(GetUserSetting("DRAGON_PARTS_GRADE"), "2") << "the login stored the grade it showed";
        ASSERT_TRUE(CloseArrivalScreensUntil(game, SceneDragonPartsGradeInfoPopup::kName, 600));
        ASSERT_TRUE(game.StepFrames(10));
        ExpectGradePassedShown();
        EXPECT_FALSE(game.SaveShot("DragonPartsGradeInfoPopup.GradeRaised").empty());
        ASSERT_TRUE(game.Tap("btn_ok"));
        ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 120));
        const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->GetInt("T", kPartsGradeSlot), 2);
    }

    ScenarioDriver again(options);
    ASSERT_TRUE(again.Started());
    ASSERT_TRUE(EnterField(again));
    // Every greeting of the arrival, also those the field plays after its first half second.
    std::vector<std::string> screens;
    AnswerArrivalGreetings(again, &screens);
    ASSERT_TRUE(again.StepFrames(40));
    AnswerArrivalGreetings(again, &screens);
    ASSERT_TRUE(ArrivalGreetingsDone());
    EXPECT_EQ(std::count(screens.begin(), screens.end(), SceneDragonPartsGradeInfoPopup::kName), 0);
    // A reply carrying the same grade finds it seen too.
    ASSERT_TRUE(HarvestTheReadyMine(again));
    ASSERT_TRUE(again.WaitUntil([] { return ArrivalGreetingsDone(); }, 300));
    ASSERT_TRUE(again.StepFrames(30));
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonPartsGradeInfoPopup::kName));
    EXPECT_EQ(GetUserSetting("DRAGON_PARTS_GRADE"), "2");
}

// An operator raises the grade in the live store while the player is on the field: the reply to
// the player's next action carries it, and the popup opens over the field at once.
TEST(TownMilestoneScenario, AGradeRaisedWhileThePlayerPlaysOpensThePopupWithTheNextActionsReply) {
    const StoreDataFolder kept;
    ScenarioDriver game({.keptFolder = kept.path});
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_EQ(GetUserSetting("DRAGON_PARTS_GRADE"), "1");
    SetStatusSlots(kept.path + "/server", GameStateManager::Get().GetMyTown()->accountNo,
                   {{kPartsGradeSlot, 2}});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(HarvestTheReadyMine(game));
    ASSERT_TRUE(game.WaitForScene(SceneDragonPartsGradeInfoPopup::kName, 300));
    ASSERT_TRUE(game.StepFrames(10));
    ExpectGradePassedShown();
    EXPECT_EQ(GetUserSetting("DRAGON_PARTS_GRADE"), "2");
    EXPECT_FALSE(game.SaveShot("DragonPartsGradeInfoPopup.RaisedByTheNextReply").empty());
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 120));
}
}  // namespace town_milestones
