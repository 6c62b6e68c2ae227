// The dragon museum as a player meets it: the sample town reached through the real launch and login
// against the local test server, the HUD's museum button tapped through the production touch path,
// an entry's detail opened; then a red dragon bought in the shop completes the entry, whose reward is
// tapped twice (asked once, paid once), then the chapter's first reward; the gold the player then
// has is what the server kept.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace museum_scenario {

constexpr int32_t kEntry = 101;          // the sample chapter's first entry
constexpr int32_t kRedDragonRow = 2001;  // the shop's red dragon, which completes it
constexpr int32_t kEntryGold = 500;      // the entry's reward
constexpr int32_t kEntryXp = 20;         // and its town experience
constexpr int32_t kChapterGold = 1000;   // the chapter's reward for one entry completed

std::vector<const ServerLogEntry*> Requests(const std::vector<ServerLogEntry>& log,
                                            const std::string& action) {
    std::vector<const ServerLogEntry*> found;
    for (const ServerLogEntry& entry : log) {
        if (entry.Action() == action) found.push_back(&entry);
    }
    return found;
}

::testing::AssertionResult ShotMatches(ScenarioDriver& game, const std::string& name,
                                       const std::string& golden) {
    const std::string shot = game.SaveShot(name);
    if (shot.empty()) return ::testing::AssertionFailure() << "no shot " << name;
    return MatchesGoldenImage(DecodeImage(ReadWholeFile(shot), shot), golden);
}

TEST(MuseumScenario, TheMuseumOpensAnEntrysDetailAndPaysAReadyEntryOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("MuseumPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseum::kName));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_TRUE(ShotMatches(game, "MuseumScenario.Museum", "museum/museum_chapter1.png"));
    SceneMuseum& museum = *SceneManager::Get().GetScene<SceneMuseum>(SceneMuseum::kName);
    ASSERT_EQ(museum.m_iChapterId, 1);
    ASSERT_FALSE(museum.m_vMuseumIds.empty());
    ASSERT_EQ(museum.m_vMuseumIds[0], kEntry);

    // A chapter above the town's level shows its padlock and the level it opens at, one padlock: the
    // level font draws the dash before the level as the padlock, and no second lock picture stands
    // above it.
    const int32_t openAt = GetDataManager()->museumChapters.at(2).min_level;
    GetDataManager()->museumChapters.at(2).min_level = 15;
    ASSERT_TRUE(game.Tap("Tab_Layer_MuseumList_2"));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("MuseumScenario.LockedChapter").empty());
    const UIElement* lock = game.FindWidget("img_lock");
    const UIElement* level = game.FindWidget("txt_town_level");
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->IsRender());
    EXPECT_TRUE(lock == nullptr || !lock->IsRender()) << "a second padlock over the level's";
    EXPECT_EQ(level->GetText(), "- 15");
    GetDataManager()->museumChapters.at(2).min_level = openAt;

    // The sample's event chapter: none of its one entry claimed, so its chapter reward waits at 0 / 1
    // and nothing says all were claimed.
    for (const auto& [id, chapter] : GetDataManager()->museumChapters) {
        if (chapter.is_event < 1 || !SceneMuseum::IsChapterOpen(id)) continue;
        ASSERT_TRUE(game.Tap("Tab_Layer_MuseumList_" + std::to_string(id)));
        ASSERT_TRUE(game.StepFrames(3));
        EXPECT_FALSE(game.SaveShot("MuseumScenario.EventChapter").empty());
        const UIElement* allClaimed = game.FindWidget("btn_chapter_reward_clear");
        EXPECT_TRUE(allClaimed == nullptr || !allClaimed->IsRender());
        const UIElement* waiting = game.FindWidget("btn_chapter_reward");
        ASSERT_TRUE(waiting != nullptr && waiting->IsRender());
        const UIElement* count = SceneManager::FindChildByName(waiting, "txt_count", true);
        ASSERT_NE(count, nullptr);
        EXPECT_EQ(count->GetText(), "0 / 1");
    }
    ASSERT_TRUE(game.Tap("Tab_Layer_MuseumList_1"));
    ASSERT_TRUE(game.StepFrames(3));
    ASSERT_EQ(museum.m_iChapterId, 1);

    // No sample dragon has the entry's eye: the entry is in progress and its check opens the detail.
    ASSERT_TRUE(game.Tap("btn_check_0"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseumInfo::kName));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_TRUE(ShotMatches(game, "MuseumScenario.MuseumInfo", "museum/museum_info_101.png"));
    EXPECT_EQ(SceneMuseumInfo::Get().m_iMuseumId, kEntry);
    EXPECT_EQ(SceneMuseumInfo::Get().m_lstMyDragons.front(), 11) << "赤焰 fits the body";
    // The laboratory's button (here cooling down) belongs to the detail: it stands inside its frame,
    // not over the museum's own bar and exit underneath.
    {
        const UIElement* frame = game.FindWidget("pnl_museum_info");
        ASSERT_NE(frame, nullptr);
        const UIPoint corner = frame->GetAbsolutePosition();
        int shown = 0;
        for (const char* name : {"btn_parts_transfer_enable", "btn_parts_transfer_disble"}) {
            const UIElement* button = game.FindWidget(name);
            if (button == nullptr) continue;  // the one not shown
            ++shown;
            const UIPoint at = button->GetAbsolutePosition();
            EXPECT_GE(at.x, corner.x) << name;
            EXPECT_GE(at.y, corner.y) << name;
            EXPECT_LE(at.x + button->GetSize().width, corner.x + frame->GetSize().width) << name;
            EXPECT_LE(at.y + button->GetSize().height, corner.y + frame->GetSize().height) << name;
        }
        EXPECT_EQ(shown, 1);
    }
    // The cooling laboratory's button asks about that laboratory by the name its own screen bears:
    // the bare "研究所" is what the player knows as the research lab.
    ASSERT_TRUE(game.Tap("btn_parts_transfer_disble"));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
    ASSERT_TRUE(game.StepFrames(10));
    {
        const ScenePopup* popup = SceneManager::Get().GetScenePopup();
        ASSERT_NE(popup->Current(), nullptr);
        EXPECT_NE(popup->Current()->message.find(GetText("ScenePartsTransfer.0033")), std::string::npos)
            << popup->Current()->message;
        EXPECT_FALSE(game.SaveShot("MuseumScenario.UnlockQuestion").empty());
    }
    ASSERT_TRUE(game.Tap("Button_Popup_1"));  // not now
    ASSERT_TRUE(game.WaitForScene(SceneMuseumInfo::kName));
    ASSERT_TRUE(game.Tap("MyRightButton_MuseumInfo"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("MuseumScenario.MuseumInfoNextDragon").empty());
    ASSERT_TRUE(game.Tap("CloseButton_MuseumInfo"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseum::kName));

    ASSERT_TRUE(game.Tap("ExitButton_MuseumList"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    ASSERT_TRUE(game.StepFrames(40));

    // The shop's red dragon wears every part the entry asks for: bought, it makes the entry ready.
    ASSERT_GT(BuyShopDragon(game, kRedDragonRow), 0);
    TownObject& town = *GameStateManager::Get().GetMyTown();
    const int32_t gold = town.gold;
    ASSERT_TRUE(game.Tap("MuseumPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseum::kName));
    ASSERT_TRUE(game.StepFrames(5));
    ASSERT_NE(game.FindWidget("btn_get_reward_0"), nullptr) << "the red dragon completes the entry";
    ASSERT_TRUE(TapWidgetTwice(game, "btn_get_reward_0"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseumReward::kName));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_FALSE(game.SaveShot("MuseumScenario.MuseumReward").empty());
    std::vector<ServerLogEntry> log = game.Server()->Log();
    const std::vector<const ServerLogEntry*> asked = Requests(log, "museum/reward_museum");
    ASSERT_EQ(asked.size(), 1u) << "two taps, one request";
    EXPECT_EQ(asked[0]->Field("j"), R"({"m":101})");
    EXPECT_EQ(town.gold, gold + kEntryGold) << "the entry's gold, in the reply's status array";
    ASSERT_EQ(SceneMuseumReward::Get().Rewards().size(), 2u) << "the entry's gold and town experience";
    EXPECT_EQ(SceneMuseumReward::Get().Rewards()[0]->count, kEntryGold);
    EXPECT_EQ(SceneMuseumReward::Get().Rewards()[1]->count, kEntryXp);
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseum::kName, 60));
    EXPECT_NE(game.FindWidget("btn_complete_0"), nullptr) << "the progress of the reply: completed";

    // One entry of the chapter is completed: its first chapter reward is there to take, once.
    ASSERT_TRUE(TapWidgetTwice(game, "btn_chapter_reward_complete"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseumCompletePopup::kName));
    log = game.Server()->Log();
    const std::vector<const ServerLogEntry*> chapter = Requests(log, "museum/reward_chapter");
    ASSERT_EQ(chapter.size(), 1u) << "two taps, one request";
    EXPECT_EQ(chapter[0]->Field("j"), R"({"c":1,"n":1})");
    EXPECT_EQ(town.gold, gold + kEntryGold + kChapterGold);
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene(SceneMuseum::kName, 60));
    EXPECT_EQ(GetDataManager()->GetFirstUnclaimedChapterClearCount(1), 3) << "the next reward asks for three";

    // What the player has is what the server kept.
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Gold(*stored), town.gold);
    ASSERT_TRUE(game.Tap("ExitButton_MuseumList"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
}

}  // namespace museum_scenario
