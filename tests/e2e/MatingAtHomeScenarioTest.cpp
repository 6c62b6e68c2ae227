// Mating in the player's own town, as a player meets it: a dragon's menu on the field opens the
// mating screen with that dragon as the partner, and the player pages to an own dragon. Every state
// of the pair the town's records tell is shown before any tap: a dragon away at research or in the
// tournament, or one paired with itself, is named as the reason and nothing is offered; a pair of
// which either side (or both) still rests offers to end the rests for the rubies the server takes,
// and the store then holds both rests ended and those rubies spent.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Breeding/BreedingRules.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

namespace mating_at_home {

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }

// The sample town's dragons (kMaster is in the tournament, kResearching at research, kCooling rests
// for two hours after the login) and its hatchery's one free lair.
struct HomePair {
    const char* name;
    int32_t partner;  // the dragon whose menu opens the screen
    int32_t own;      // the dragon the player pages to
    // The text that names why the pair cannot mate; empty for a pair that offers to end its rests.
    std::function<std::string()> barred;
    const char* markedPanel;  // the panel whose dragon is marked as one that cannot mate, or null
    // Before the screen opens (the town as the store and, after a resume, the game then hold it).
    std::function<bool(ScenarioDriver&)> prepare = nullptr;
};

std::string RequestText(int index) { return GetText("SceneMatingRequest", index); }

// The player comes back to the town an hour and a half later: the long rest of the sample's resting
// dragon has half an hour left, which the sample's rubies can end.
bool ComeBackLater(ScenarioDriver& game) {
    constexpr int64_t kAwaySeconds = 5400;
    const int resumes = CountRequests(game, "auth/resume");
    game.Server()->AdvanceClock(kAwaySeconds);
    game.Suspend();
    game.StaySuspended(kAwaySeconds * 1000);
    game.Resume();
    return game.WaitUntil([&] { return CountRequests(game, "auth/resume") > resumes && Idle(); }, 300) &&
           BackToField(game);
}

// Jade mates with the master, home from the sample's tournament, beside the game (the hatchery's
// free lair takes the egg): both rest ten minutes. The game learns it as it comes back to the front.
bool JadeAndTheMasterRest(ScenarioDriver& game) {
    StoreSession session{*game.Server()};
    const std::unique_ptr<PropertyTree> login = LogIn(session, TandrelManager::Get().memberNo);
    if (!ComeBackLater(game) || login == nullptr || !CollectSampleTournamentUnpaid(session)) return false;
    const std::unique_ptr<PropertyTree> mated = session.Send(
        "mating", "request", MatingBody(kJade, Own().accountNo, kMaster, CostumeText(*login, kMaster)));
    if (mated == nullptr || mated->GetInt("S") != 0) return false;
    game.Suspend();
    game.Resume();
    return game.WaitUntil([] { return Own().GetDragonData(kJade)->matingCooldownEndMs > GetServerTimeMs(); },
                          300) &&
           BackToField(game);
}

// The resting dragon goes to an hour's research from its menu's bar, as a player sends it (the dragon
// back from the login's research collected first, which frees its point beside the lab).
bool SendTheRestingDragonToResearch(ScenarioDriver& game) {
    return once_means_once::OpenIdleDragonsResearchList(game) && game.Tap(once_means_once::kResearchSlot) &&
           game.WaitUntil([] { return Own().GetDragonData(kCooling)->researchId != -1 && Idle(); }, 300) &&
           BackToField(game);
}

const HomePair kPairs[] = {
    {"OwnDragonAtResearch", kJade, kResearching, [] { return RequestText(23); },
     "MyDragonPanel_MatingRequest"},
    {"OwnDragonInTheTournament", kJade, kMaster, [] { return RequestText(24); },
     "MyDragonPanel_MatingRequest"},
    {"PartnerAtResearch", kCooling, kJade, [] { return RequestText(26); }, "FriendDragonPanel_MatingRequest",
     SendTheRestingDragonToResearch},
    {"PartnerInTheTournament", kMaster, kJade, [] { return RequestText(27); },
     "FriendDragonPanel_MatingRequest"},
    {"ADragonWithItself", kCooling, kCooling, [] { return GetText("ServerMessageHandlerMating", 6); },
     nullptr},
    {"OwnDragonRests", kJade, kCooling, [] { return std::string(); }, "MyDragonPanel_MatingRequest",
     ComeBackLater},
    {"PartnerRests", kCooling, kJade, [] { return std::string(); }, "FriendDragonPanel_MatingRequest",
     ComeBackLater},
    {"BothRest", kJade, kCooling, [] { return std::string(); }, "FriendDragonPanel_MatingRequest",
     JadeAndTheMasterRest},
};

class MatingAtHomeScenario : public ::testing::TestWithParam<HomePair> {};

// The partner's menu opened with a tap on it where it stands: at home, away in the tournament, or on
// its trail beside the lab while its research runs.
bool OpenPartnerMenu(ScenarioDriver& game, int32_t dragonNo) {
    const DragonData* dragon = Own().GetDragonData(dragonNo);
    if (dragon != nullptr && (dragon->researchId != -1 || Own().IsDragonInTournament(dragonNo)))
        return TapDragon(game, dragonNo);
    return OpenADragonMenu(game, dragonNo);
}

bool Shown(const SceneMatingRequest& screen, const char* panel, const char* name) {
    const UIElement* widget = SceneManager::FindChildByName(screen.GetChild(panel), name, true);
    return widget != nullptr && widget->IsRender();
}

// The store's rest end of a dragon (seconds).
int64_t StoredRest(const PropertyTree& stored, int32_t dragonNo) {
    const PropertyTree* row = Dragon(stored, dragonNo);
    return row != nullptr ? row->GetInt64("COOLTIME_MATING") : -1;
}

TEST_P(MatingAtHomeScenario, ThePairsStateIsShownBeforeATapAndPricedAsTheServerPricesIt) {
    const HomePair& pair = GetParam();
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    if (pair.prepare) {
        ASSERT_TRUE(pair.prepare(game));
    }
    ASSERT_TRUE(MatchServerClock(game));
    ASSERT_TRUE(OpenPartnerMenu(game, pair.partner));
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* sprite =
        field.Objects().GetObjectById(field.DragonSprites().IdOf(pair.partner));
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(TapObjectPanelButton(game, *sprite, SceneMainField::kDragonBalloonName,
                                     "MateRequestPanel_DragonPanel", 1));
    ASSERT_TRUE(game.WaitForScene(SceneMatingRequest::kSceneName));
    SceneMatingRequest& screen = SceneMatingRequest::Get();
    for (size_t page = 0; page < screen.myDragonNos.size() && screen.ShownOwnDragon()->number != pair.own;
         ++page)
        ASSERT_TRUE(game.Tap("MyRightButton_MatingRequest"));
    ASSERT_EQ(screen.ShownOwnDragon()->number, pair.own);
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot().empty());
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    const int32_t rubies = before->GetInt("T", 3);

    EXPECT_EQ(game.FindWidget("RequestButton_MatingRequest"), nullptr) << "a mating the server refuses";
    if (pair.own == pair.partner) {
        // One dragon on both sides shows its one rest on both, hourglass and time alike.
        for (const char* part : {"remain_time", "mate_disable_icon"}) {
            EXPECT_TRUE(Shown(screen, "MyDragonPanel_MatingRequest", part)) << part;
            EXPECT_TRUE(Shown(screen, "FriendDragonPanel_MatingRequest", part)) << part;
        }
        const auto shownRest = [&](const char* panel) {
            return SceneManager::FindChildByName(screen.GetChild(panel), "remain_time", true)->GetText();
        };
        EXPECT_EQ(shownRest("FriendDragonPanel_MatingRequest"), shownRest("MyDragonPanel_MatingRequest"));
    }
    if (pair.markedPanel != nullptr) {
        EXPECT_TRUE(Shown(screen, pair.markedPanel, "mate_disable_icon"))
            << "no mark on " << pair.markedPanel;
    }
    const std::string barred = pair.barred();
    if (!barred.empty()) {
        EXPECT_EQ(game.FindWidget("UnlockButton_MatingRequest"), nullptr) << "nothing to pay for";
        const UIElement* tip = game.FindWidget("txt_tip_1");
        ASSERT_NE(tip, nullptr) << "the reason is not shown";
        EXPECT_EQ(tip->GetText(), barred);
        ASSERT_TRUE(game.Tap("CloseButton_MatingRequest"));
        ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
        EXPECT_EQ(CountRequests(game, "mating/request") + CountRequests(game, "mating/unlock"), 0);
        // Nothing is paid, and the store keeps both dragons as they were: rests, research, mates.
        const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(after->GetInt("T", 3), rubies);
        EXPECT_EQ(after->GetArraySize("RESEARCHES"), before->GetArraySize("RESEARCHES"));
        for (const int32_t dragonNo : {pair.own, pair.partner})
            EXPECT_EQ(StoredRest(*after, dragonNo), StoredRest(*before, dragonNo)) << dragonNo;
        return;
    }

    // The rests on show are the town's records, priced own plus partner as the server prices them.
    const UIElement* unlock = game.FindWidget("UnlockButton_MatingRequest");
    ASSERT_NE(unlock, nullptr);
    const int32_t weight = GameStateManager::Get().constants.matingUnlockWeight;
    int32_t price = 0;
    for (const int32_t dragonNo : {pair.own, pair.partner}) {
        const int64_t rest = StoredRest(*before, dragonNo) * 1000;
        if (rest > GetServerTimeMs())
            price += CashToFinishTimer(breeding::SecondsLeft(rest, GetServerTimeMs()), weight);
    }
    EXPECT_EQ(screen.unlockPrice, price);
    EXPECT_EQ(SceneManager::FindChildByName(unlock, "unlock_price", true)->GetText(), std::to_string(price));
    ASSERT_TRUE(game.Tap("UnlockButton_MatingRequest"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil(
        [&] { return Own().GetDragonData(pair.own)->matingCooldownEndMs <= GetServerTimeMs(); }, 300))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("RequestButton_MatingRequest") != nullptr; }, 60))
        << "both rests over, the mating is offered";
    EXPECT_EQ(CountRequests(game, "mating/unlock"), 1) << "tapped twice, paid once";
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetInt("T", 3), rubies - price) << "the server took the price on the button";
    EXPECT_EQ(Own().cash, rubies - price);
    const int64_t serverNow = game.Server()->AdvanceClock(0);
    EXPECT_LE(StoredRest(*after, pair.own), serverNow);
    EXPECT_LE(StoredRest(*after, pair.partner), serverNow);
    EXPECT_FALSE(Shown(screen, "FriendDragonPanel_MatingRequest", "remain_time"));
}

INSTANTIATE_TEST_SUITE_P(EveryOwnTownPair, MatingAtHomeScenario, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<HomePair>& pairInfo) {
                             return pairInfo.param.name;
                         });

}  // namespace mating_at_home
