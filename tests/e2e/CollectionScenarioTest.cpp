// The collection book and the options as a player meets them: the sample town reached through the
// real launch and login against the local test server, the collection building tapped through the
// production touch path, a completable set's reward asked for (tapped twice, asked once) and shown,
// then the HUD's options with the music switched off and the credits behind them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Option/SceneCredit.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "State/GameStateManager.h"
#include "State/ItemCount.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TextLayoutCheck.h"

namespace collection_scenario {

constexpr int32_t kGardenSet = 9001;

::testing::AssertionResult BookShotMatches(ScenarioDriver& game, const std::string& name,
                                           const std::string& golden) {
    const std::string shot = game.SaveShot(name);
    if (shot.empty()) return ::testing::AssertionFailure() << "no shot " << name;
    return MatchesGoldenImage(DecodeImage(ReadWholeFile(shot), shot), golden);
}

int32_t HeldCollectionItem(int32_t id) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const auto found = own->collectionItems.find(id);
    return found == own->collectionItems.end() ? 0 : found->second->count;
}

TEST(CollectionScenario, TheBookPaysACompletableSetOnceAndTheOptionsStopTheMusic) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OpenCollectionBook(game));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_TRUE(BookShotMatches(game, "CollectionScenario.Collection", "museum/collection_book.png"));
    // Every held/needed count stays inside its label, the four-figure amounts of a currency item too,
    // and no two texts of the book meet.
    for (const std::string& fault : TextLayoutFaults(SceneCollection::Get(), ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << fault;
    for (const ShownText& shown : ShownTexts(SceneCollection::Get())) {
        const size_t cut = shown.path.rfind("/txt_item_");
        if (cut == std::string::npos) continue;
        // The label is the count's sibling in the same set's unit.
        const std::string unitName =
            shown.path.substr(shown.path.rfind('/', cut - 1) + 1, cut - shown.path.rfind('/', cut - 1) - 1);
        const UIElement* unit = SceneManager::FindChildByName(&SceneCollection::Get(), unitName, true);
        ASSERT_NE(unit, nullptr) << unitName;
        const UIElement* back = unit->GetChild("img_item_bg_" + shown.path.substr(cut + 10));
        ASSERT_NE(back, nullptr) << shown.path;
        const UIPoint at = back->GetAbsolutePosition();
        EXPECT_GE(shown.x0, at.x) << shown.text;
        EXPECT_LE(shown.x1, at.x + back->GetSize().width) << shown.text;
    }

    // The garden set: two petals, one leaf, three seeds, and the town holds them; tapped twice.
    const int32_t petals = HeldCollectionItem(8001), leaves = HeldCollectionItem(8002),
                  seeds = HeldCollectionItem(8003);
    const std::string button = SceneCollection::kButtonPrefix + std::to_string(kGardenSet);
    game.Server()->Clear();
    RewardItemList::Get().Clear();
    ASSERT_TRUE(TapWidgetTwice(game, button.c_str()));
    // The two taps came in one frame; the golden frames below were drawn three frames later in the
    // field's animations, as after two taps a frame apart.
    ASSERT_TRUE(game.StepFrames(3));
    ASSERT_TRUE(game.WaitUntil([] { return RewardItemList::Get().Size() == 1; }));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("CollectionScenario.Reward").empty());
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"collection/reward"}) << "two taps, one request";
    EXPECT_EQ(log[0].Field("j"), R"({"i":9001})");
    EXPECT_EQ(HeldCollectionItem(8001), petals - 2);
    EXPECT_EQ(HeldCollectionItem(8002), leaves - 1);
    EXPECT_EQ(HeldCollectionItem(8003), seeds - 3);
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->gold, 6000) << "the reply's status array";
    EXPECT_EQ(RewardItemList::Get().Get(0)->kind, RewardItemList::kCurrency);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 1000);
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
    // The book is rebuilt from the new holdings: the set is completable only while a leaf is left.
    SceneCollection& book = SceneCollection::Get();
    const auto* list = dynamic_cast<const UIScrollablePanel*>(book.GetChild(SceneCollection::kList));
    ASSERT_NE(list, nullptr);
    const auto* unit = dynamic_cast<const UIPanel*>(list->GetChild("pnl_collection_item_9001"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->IsButton(), leaves > 1);
    if (SceneManager::IsSceneRegistered("TreasureCompletePopup")) {
        ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup"));
        ASSERT_TRUE(game.Tap("btn_ok"));
    }
    ASSERT_TRUE(game.WaitForScene(SceneCollection::kName));
    ASSERT_TRUE(game.Tap("btn_exit"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));

    // The options: the music plays on the field until it is switched off there.
    EXPECT_TRUE(vesk::SoundManager::Get().IsMusicPlaying());
    ASSERT_TRUE(game.Tap("OptionPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneOption::kName));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_TRUE(BookShotMatches(game, "CollectionScenario.Option", "museum/option.png"));
    ASSERT_TRUE(game.Tap("ToggleMusicPanel_Option"));
    EXPECT_EQ(GetUserSetting("MusicPanel_Option"), "n");
    EXPECT_FALSE(vesk::SoundManager::Get().IsMusicPlaying());
    ASSERT_TRUE(game.Tap("CreditButton_Option"));
    ASSERT_TRUE(game.WaitForScene(SceneCredit::kName));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_TRUE(BookShotMatches(game, "CollectionScenario.Credit", "museum/credit.png"));
    ASSERT_TRUE(game.Tap("ConfirmPanel_Credit"));
    ASSERT_TRUE(game.WaitForScene(SceneOption::kName));
    ASSERT_TRUE(game.Tap("ToggleMusicPanel_Option"));
    EXPECT_TRUE(vesk::SoundManager::Get().IsMusicPlaying()) << "the remembered track again";
}

}  // namespace collection_scenario
