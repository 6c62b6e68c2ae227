// What the town field hands the features' screens reaches those screens: each feature's registration
// (run at the program's start as at the game's) fills its part of the handoffs, so the field, which
// includes none of their headers, still sets up the screen it opens.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "App/LogObserver.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/FeatureRegistrations.h"
#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/DragonData.h"

namespace {

// Returns a reference to the process-wide table, not a copy, so the fixture below can replace the
// whole table by assigning through it, and each call sees whichever table is in place at that
// moment.
FeatureScreenHandoffs& FieldHandoffs() { return FeatureScreenHandoffs::Get(); }

// One handoff as three steps run in the order hand, check, undo. The screens' state lives in
// singletons that outlast a test, so a new case needs an undo that resets whatever its hand step
// changed. A failed ASSERT in check returns from that lambda alone, so undo still runs.
struct HandoffCase {
    const char* feature;
    std::function<void()> hand;   // what the field does
    std::function<void()> check;  // what the feature's screen then holds
    std::function<void()> undo;   // the screen's state as the other tests expect it
};

std::vector<HandoffCase> HandoffCases() {
    return {
        {"Battle",
         [] {
             DragonData dragon;
             dragon.number = 3;
             dragon.level = 4;
             FieldHandoffs().battle.putPlayerDragon(dragon);
             FieldHandoffs().battle.putEnemy(77);
         },
         [] {
             // The player is read back through the table's own getter, while the enemy is read
             // from the pair directly, so this case covers both putting and getting. The ASSERTs
             // here guard the dereferences that follow them.
             const std::optional<FeatureScreenHandoffs::Battle::Fighter> player =
                 FieldHandoffs().battle.playerFighter();
             ASSERT_TRUE(player.has_value());
             EXPECT_EQ(player->number, 3);
             EXPECT_EQ(player->level, 4);
             ASSERT_NE(BattleCombatantPair::Get().Enemy(), nullptr);
             EXPECT_EQ(BattleCombatantPair::Get().Enemy()->number, 77);
         },
         [] { BattleCombatantPair::Get().Clear(); }},
        {"Breeding", [] { FieldHandoffs().breeding.setMatingTarget(12); },
         [] { EXPECT_EQ(SceneMatingRequest::Get().targetDragonNo, 12); },
         [] { SceneMatingRequest::Get().SetTargetDragonNo(-1); }},
        {"Dragons", [] { FieldHandoffs().dragons.renameFirstDragon(); },
         [] { EXPECT_EQ(SceneDragonNewName::Get().mode, SceneDragonNewName::kRenameFirstDragonMode); },
         [] { SceneDragonNewName::Get().Reset(); }},
        {"Dragons, a rename card", [] { FieldHandoffs().dragons.renameWithItem(3004, 12); },
         [] {
             const SceneDragonNewName& naming = SceneDragonNewName::Get();
             EXPECT_EQ(naming.mode, SceneDragonNewName::kRenameItemMode);
             EXPECT_EQ(naming.itemId, 3004);
             EXPECT_EQ(naming.dragonNo, 12);
         },
         [] { SceneDragonNewName::Get().Reset(); }},
        {"Friends", [] { FieldHandoffs().friends.setTab(2); },
         [] { EXPECT_EQ(SceneKakaoFriend::Get().currentTab, 2); },
         [] { SceneKakaoFriend::Get().currentTab = SceneKakaoFriend::kSearchTab; }},
        {"Gifts", [] { FieldHandoffs().gifts.setMoneyTree(5); },
         [] { EXPECT_EQ(SceneMoneyTreeList::Get().treeObjectNo, 5); },
         [] { SceneMoneyTreeList::Get().treeObjectNo = -1; }},
        {"Museum", [] { FieldHandoffs().museum.setMuseumLab(8); },
         [] {
             EXPECT_EQ(SceneMuseumInfo::Get().labObjectNo, 8);
             // Reads the same lab back through the table, so the getter slot is checked as well as
             // the setter.
             EXPECT_EQ(FieldHandoffs().museum.museumLab(), 8);
         },
         [] { SceneMuseumInfo::Get().labObjectNo = -1; }},
        {"Quest",
         [] {
             // The order matters: the quest talk comes second and must set the mode, quest and
             // start flag without wiping the land's values. After both calls the screen holds
             // quest 9 together with 4, 2 and 3 from the first call.
             FieldHandoffs().quest.setLandTalk(4, 2, 3);
             FieldHandoffs().quest.setQuestTalk(9, true);
         },
         [] {
             const SceneNPCTalk& talk = SceneNPCTalk::Get();
             EXPECT_EQ(talk.mode, SceneNPCTalk::kQuestMode);
             EXPECT_EQ(talk.questId, 9);
             EXPECT_TRUE(talk.start);
             EXPECT_EQ(talk.tileGroupKey, 4);
             EXPECT_EQ(talk.blockingGroupKey, 2);
             EXPECT_EQ(talk.lockReason, 3);
         },
         [] { SceneNPCTalk::Get().Reset(); }},
        {"Shop",
         [] {
             // After the two calls the tab has gone from 6 to 1 while the path is still "/gold/",
             // which shows that a null path replaces only the tab.
             FieldHandoffs().shop.setPage("/gold/", 6);
             FieldHandoffs().shop.setPage(nullptr, 1);  // keeps the path word
         },
         [] {
             EXPECT_EQ(SceneShopCatalog::Get().pathWord, "/gold/");
             EXPECT_EQ(SceneShopCatalog::Get().startTab, 1);
         },
         [] { SceneShopCatalog::Get().Reset(); }},
    };
}

TEST(FeatureScreenHandoffsTest, EachFeatureRegistrationFillsWhatTheFieldHandsItsScreens) {
    // Nothing here registers the features; the loop relies on the process's table having been
    // filled before the tests run.
    for (const HandoffCase& c : HandoffCases()) {
        SCOPED_TRACE(c.feature);
        c.hand();
        c.check();
        c.undo();
    }
}

TEST(FeatureScreenHandoffsTest, AnEventWithoutRewardsKeepsTheLastRewardShown) {
    SceneEventRewardNoIcon& screen = SceneEventRewardNoIcon::Get();
    FieldHandoffs().shop.setEventRewards("Spring", {"Gold", "Ruby"}, 2, 40);
    EXPECT_EQ(screen.title, "Spring");
    EXPECT_EQ(screen.rewardNames, (std::vector<std::string>{"Gold", "Ruby"}));
    // With no rewards, the title and the name list are replaced, but the kind -1 and id 0 passed
    // here are ignored, so 2 and 40 from the first call remain.
    FieldHandoffs().shop.setEventRewards("Summer", {}, -1, 0);
    EXPECT_EQ(screen.title, "Summer");
    EXPECT_TRUE(screen.rewardNames.empty());
    EXPECT_EQ(screen.lastKind, 2);
    EXPECT_EQ(screen.lastId, 40);
    // The reward names need no reset, as the second call has already emptied them.
    screen.title.clear();
    screen.lastKind = -1;
    screen.lastId = 0;
}

std::vector<std::string> AllSlots(FeatureScreenHandoffs& handoffs) {
    std::vector<std::string> names;
    // The lambda takes its second parameter as auto& because slots have different function types.
    // Names come out in visiting order, and the comparison with UnfilledSlots is order-sensitive,
    // so both must list slots in the same order.
    handoffs.ForEachSlot([&names](const char* name, auto&) { names.emplace_back(name); });
    return names;
}

// Starts the table afresh, as before start-up, and puts the process's table back afterwards.
class FreshHandoffs : public ::testing::Test {
protected:
    void TearDown() override { FieldHandoffs() = kept_; }

    // Assigns into the process's table and returns that same object, so registrations and handoff
    // calls made afterwards act on the emptied table.
    FeatureScreenHandoffs& Fresh() { return FieldHandoffs() = FeatureScreenHandoffs(); }

private:
    // Copied while the fixture is constructed, before a test body can call Fresh, so it holds the
    // table as it was before the test.
    FeatureScreenHandoffs kept_ = FieldHandoffs();
};

TEST_F(FreshHandoffs, EverySlotIsFilledOnceTheFeaturesAreRegisteredAsAtStartUp) {
    FeatureScreenHandoffs& handoffs = Fresh();
    // Without this check, the empty list expected after registration could also come from
    // UnfilledSlots never reporting anything.
    ASSERT_EQ(handoffs.UnfilledSlots(), AllSlots(handoffs)) << "a fresh table holds only \"none\" answers";
    RegisterFeatures();
    EXPECT_EQ(handoffs.UnfilledSlots(), std::vector<std::string>{})
        << "slots no feature's registration fills";
}

TEST_F(FreshHandoffs, AnUnfilledSlotAnswersNoneAndSaysSoInTheLogAtItsFirstCallOnly) {
    FeatureScreenHandoffs& handoffs = Fresh();
    std::vector<std::string> log;
    // The observer holds a reference to the local log, so it is removed again before the first
    // assertion that could leave the test early.
    SetLogObserver([&log](std::string_view text) { log.emplace_back(text); });
    const int32_t lab = handoffs.museum.museumLab();
    // The second call to the same slot must answer -1 again but add no line, so the four calls in
    // this test log three lines.
    const int32_t again = handoffs.museum.museumLab();
    const bool awaits = handoffs.quest.talkAwaitsFirstEntry();
    handoffs.battle.putEnemy(4);
    SetLogObserver({});
    EXPECT_EQ(lab, -1);
    EXPECT_EQ(again, -1);
    EXPECT_FALSE(awaits);
    // Stops the test on a wrong count, since the lines below index the first three entries.
    ASSERT_EQ(log.size(), 3u) << "one line per slot, on its first call";
    EXPECT_NE(log[0].find("museum.museumLab"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("quest.talkAwaitsFirstEntry"), std::string::npos) << log[1];
    EXPECT_NE(log[2].find("battle.putEnemy"), std::string::npos) << log[2];
}

// A feature's screen that reaches the town field before its feature registered says which screen it
// is and what it lacks, and stops there, instead of following a null pointer.
TEST(HandedFieldViewsDeathTest, AScreenReachingTheFieldBeforeRegistrationStopsNamingIt) {
    // In this style the child process runs the test again from its start instead of continuing
    // from a fork in the middle of it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Construction happens outside the death statement, so it must succeed without registration;
    // only reaching through the arrow may stop the program.
    const HandedFieldViews<FieldViews<FieldLink::Town>> unregistered("SceneQuestList");
    // Passes only if the child dies and its stderr matches the message. The statement merely takes
    // the address of town, so the stop has to come from the arrow operator itself, not from
    // reading the field.
    EXPECT_DEATH(
        {
            // The game's log goes to stdout; the death test reads what the dying child writes to stderr.
            SetLogObserver([](std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); });
            static_cast<void>(&unregistered->town);
        },
        "SceneQuestList reached the town field before its feature registered");
}

}  // namespace
