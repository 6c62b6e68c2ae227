// The town's progress kept by the test server's store: quests finished with rubies at the price the
// quest list shows and paid once, collection sets completed with the items they use, a tournament
// entered for its fee and its prizes paid once, a laboratory's transfers, retries and unlocks, town
// XP raising the level with its bonus and energy stopping at the level's cap; each found again by
// the login after a restart on the same data folder, and each refusal changing nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "e2e/StoredTownSupport.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
// Indexes into the "T" array that logins and replies carry; SetStatusSlots takes the same numbers
// when a test writes a status. In the tournament reply queued further down,
// [5,120,4500,50,20,100,...] reads as level 5, 120 XP, 4,500 gold, 50 rubies, 20 energy and 100
// hearts.
constexpr int kLevelSlotNo = 0, kXpSlotNo = 1, kGoldSlotNo = 2, kCashSlotNo = 3, kEnergySlotNo = 4,
              kHeartSlotNo = 5;

// Takes the object that holds "T", which is a reply's "D". What LogIn returns can be passed as it
// is; what LogInReply returns has to go through GetObject("D") first.
int SlotOf(const PropertyTree& data, int slot) { return data.GetInt("T", slot); }

// An item missing from the list counts as 0, so before-and-after differences still work when a set
// has used up the last piece.
int CollectedOf(const PropertyTree& login, int itemId) {
    for (int i = 0, size = login.GetArraySize("COLLECTION_ITEMS"); i < size; ++i) {
        const PropertyTree* item = login.GetObject("COLLECTION_ITEMS", i);
        if (item->GetInt("COLLECTION_ITEM_ID") == itemId) return item->GetInt("CNT");
    }
    return 0;
}

// Balls come as an object keyed by the id as text, not as a list, so there is no scan. A missing
// object and a missing key both read as 0.
int BallsOf(const PropertyTree& login, int ballId) {
    const PropertyTree* balls = login.GetObject("DRAGON_BALL");
    const std::string key = std::to_string(ballId);
    return balls != nullptr && balls->HasKey(key) ? balls->GetInt(key) : 0;
}

// Both the kind and the id have to match; the tests look up item 1005 under kind 1 and item 3001
// under kind 6. An item that is not stored counts as 0.
int StoredOf(const PropertyTree& login, int kind, int itemId) {
    for (int i = 0, size = login.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* item = login.GetObject("INVEN", i);
        if (item->GetInt("KIND") == kind && item->GetInt("ID") == itemId) return item->GetInt("COUNT");
    }
    return 0;
}

// The quest's condition counts as the login lists them; "" when it is not open.
std::string QuestCountsOf(const PropertyTree& login, int questId) {
    // The key holds an array of counts, of which the first two are read. The empty text has to
    // stay distinct from "0,0": the first is a quest that is closed or not yet opened, the second
    // an open quest with nothing done.
    const PropertyTree* quests = login.GetObject("QUEST");
    const std::string key = std::to_string(questId);
    if (quests == nullptr || !quests->HasKey(key)) return "";
    return std::to_string(quests->GetInt(key, 0)) + "," + std::to_string(quests->GetInt(key, 1));
}

// What a login lists of the town's progress and holdings, for "nothing changed" checks.
std::string HoldingsOf(const PropertyTree& login) {
    // The parts are compared as JSON text, so a changed count, a new entry or another order of
    // entries shows as a difference.
    std::string text;
    for (const char* key : {"QUEST", "COLLECTION_ITEMS", "DRAGON_BALL", "INVEN"}) {
        const PropertyTree* part = login.GetObject(key);
        text += std::string(key) + "=" + (part != nullptr ? part->ToJson() : "") + ";";
    }
    // The whole status array is added whatever its length, so a refusal that still took gold or
    // energy is noticed even when the four parts above are equal.
    for (int i = 0, size = login.GetArraySize("T"); i < size; ++i)
        text += std::to_string(login.GetInt("T", i)) + ",";
    return text;
}

// The first run pays for the finish and the second claims the reward, so the claim can succeed
// only if the met conditions were read back from the data folder.
TEST(ServerProgress, AQuestFinishedWithRubiesCostsTheListedPriceAndPaysItsRewardsOnceAcrossARestart) {
    RestartableStore store;
    // Declared outside the first run's block, because the second run compares its purse with the
    // one from before the payment.
    int cashBefore = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        // The targets are 1 and 2, as the "1,2" after the restart shows. The one already counted
        // towards the second does not lower the price, so the request has to name 20.
        ASSERT_EQ(QuestCountsOf(*login, 4002), "0,1")
            << "neither of its two conditions met: the full price, 20";
        cashBefore = SlotOf(*login, kCashSlotNo);
        // "t" is the currency, 1 for rubies, and "a" the price the client believes it pays. For an
        // unmet quest that price must match the list exactly: the next test has 5 and 21 refused.
        const std::unique_ptr<PropertyTree> unlock =
            session.Send("quest", "unlock", R"({"n":4002,"t":1,"a":20})");
        ASSERT_EQ(unlock->GetInt("S"), 0);
        const PropertyTree* paid = unlock->GetObject("D");
        ASSERT_NE(paid, nullptr);
        EXPECT_EQ(paid->GetInt("UNLOCK_CURRENCY_TYPE"), 1);
        EXPECT_EQ(paid->GetInt("UNLOCK_CURRENCY_AMOUNT"), 20);
        EXPECT_EQ(SlotOf(*paid, kCashSlotNo), cashBefore - 20);
        // The repeat is answered with success, not with a refusal. What tells it from the first
        // payment is the amount of 0 and a purse that stays 20 below the start.
        const std::unique_ptr<PropertyTree> again =
            session.Send("quest", "unlock", R"({"n":4002,"t":1,"a":20})");
        ASSERT_EQ(again->GetInt("S"), 0);
        EXPECT_EQ(again->GetObject("D")->GetInt("UNLOCK_CURRENCY_AMOUNT"), 0)
            << "a finished quest is not paid for twice";
        EXPECT_EQ(SlotOf(*again->GetObject("D"), kCashSlotNo), cashBefore - 20);
    }
    // From here on the state comes from the folder: a new server, a new session and a new login,
    // which is also the baseline for the reward's sums.
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(SlotOf(*before, kCashSlotNo), cashBefore - 20);
    EXPECT_EQ(QuestCountsOf(*before, 4002), "1,2") << "both conditions stored as met";

    const std::unique_ptr<PropertyTree> reward = session.Send("quest", "reward", R"({"n":4002})");
    ASSERT_EQ(reward->GetInt("S"), 0);
    const PropertyTree* paid = reward->GetObject("D");
    ASSERT_NE(paid, nullptr);
    const PropertyTree* items = paid->GetObject("REWARD");
    ASSERT_NE(items, nullptr);
    // The reward lists one id for each piece, so two cherry trees are the same id twice; the
    // store's count of 1005 has to rise by 2 below.
    EXPECT_EQ(items->GetString("REWARD_FOBJECT_IDS", 0), "1005");
    EXPECT_EQ(items->GetString("REWARD_FOBJECT_IDS", 1), "1005");
    EXPECT_EQ(items->GetString("REWARD_COLLECTION_ITEM_IDS", 0), "8001");
    EXPECT_EQ(items->GetInt("REWARD_DRAGON_BALL_ID"), 7001);
    // These plain sums hold only while the 120 XP do not reach the next level. A level-up would
    // take the level's need off the XP slot and add its bonus to the gold and rubies; the level
    // check at the end of the test confirms that none happened.
    EXPECT_EQ(SlotOf(*paid, kXpSlotNo), SlotOf(*before, kXpSlotNo) + 120);
    EXPECT_EQ(SlotOf(*paid, kGoldSlotNo), SlotOf(*before, kGoldSlotNo) + 1000);
    EXPECT_EQ(SlotOf(*paid, kCashSlotNo), SlotOf(*before, kCashSlotNo) + 2);
    EXPECT_EQ(SlotOf(*paid, kHeartSlotNo), SlotOf(*before, kHeartSlotNo) + 10);
    EXPECT_NE(session.Send("quest", "reward", R"({"n":4002})")->GetInt("S"), 0) << "a reward is claimed once";

    // Taken after the refused second claim, so the single increments below also show that the
    // refusal handed out nothing.
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(QuestCountsOf(*after, 4002), "") << "the rewarded quest is closed";
    EXPECT_EQ(QuestCountsOf(*after, 4003), "0,0") << "the quest that follows it is open";
    EXPECT_EQ(StoredOf(*after, 1, 1005), StoredOf(*before, 1, 1005) + 2);
    EXPECT_EQ(CollectedOf(*after, 8001), CollectedOf(*before, 8001) + 1);
    EXPECT_EQ(BallsOf(*after, 7001), BallsOf(*before, 7001) + 1);
    EXPECT_EQ(SlotOf(*after, kGoldSlotNo), SlotOf(*paid, kGoldSlotNo));
    EXPECT_EQ(SlotOf(*after, kLevelSlotNo), SlotOf(*before, kLevelSlotNo));
}

// One login before the cases and one after them are compared as a whole, so a change made by any
// of the requests fails the test, while the trace label tells which request was wrongly accepted.
TEST(ServerProgress, RefusedQuestAndCollectionRequestsChangeNothing) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    struct Case {
        const char* label;
        const char* category;
        const char* action;
        const char* body;
    };
    // The cases share one town and rest on its start: 4002 open and unmet, 4003 not open. An
    // unlock accepted by mistake would also meet 4002 and so spoil the reward case that follows.
    // The prices 5 and 21 lie on both sides of the listed 20.
    const Case cases[] = {
        {"the old fixture's price, not the list's", "quest", "unlock", R"({"n":4002,"t":1,"a":5})"},
        {"more than the list's price", "quest", "unlock", R"({"n":4002,"t":1,"a":21})"},
        {"not paid with rubies", "quest", "unlock", R"({"n":4002,"t":0,"a":20})"},
        {"a quest that is not open", "quest", "unlock", R"({"n":4003,"t":1,"a":30})"},
        {"the reward of a quest not met", "quest", "reward", R"({"n":4002})"},
        {"the reward of a quest not open", "quest", "reward", R"({"n":4003})"},
        {"no such quest", "quest", "reward", R"({"n":999})"},
        {"no such collection", "collection", "reward", R"({"i":1})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(session.Send(c.category, c.action, c.body)->GetInt("S"), 0);
    }
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(HoldingsOf(*after), HoldingsOf(*before));
}

TEST(ServerProgress, ACollectionSetUsesItsItemsAndAnEventSetIsCompletedOnceAcrossARestart) {
    RestartableStore store;
    // Kept beyond the first run, since the losses of both sets are counted from this login after
    // the restart.
    std::unique_ptr<PropertyTree> before;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        // The second attempt at the garden set must fail for lack of a leaf, which holds only if
        // the town starts with exactly one.
        ASSERT_EQ(CollectedOf(*before, 8002), 1) << "one leaf: the garden set can be completed once";
        // The garden set: 2 petals, a leaf and 3 seeds for 1,000 gold.
        const std::unique_ptr<PropertyTree> garden = session.Send("collection", "reward", R"({"i":9001})");
        ASSERT_EQ(garden->GetInt("S"), 0);
        ASSERT_NE(garden->GetObject("D"), nullptr);
        EXPECT_EQ(SlotOf(*garden->GetObject("D"), kGoldSlotNo), SlotOf(*before, kGoldSlotNo) + 1000);
        EXPECT_NE(session.Send("collection", "reward", R"({"i":9001})")->GetInt("S"), 0)
            << "the leaf was used";
        // The festival set (an event): a petal, a ball 7001 and 500 gold for a ball 7002, once.
        const std::unique_ptr<PropertyTree> festival = session.Send("collection", "reward", R"({"i":9002})");
        ASSERT_EQ(festival->GetInt("S"), 0);
        // Still measured from the login before both sets: 1,000 gold gained by the garden set less
        // the 500 the festival set costs.
        EXPECT_EQ(SlotOf(*festival->GetObject("D"), kGoldSlotNo), SlotOf(*before, kGoldSlotNo) + 1000 - 500);
        EXPECT_NE(session.Send("collection", "reward", R"({"i":9002})")->GetInt("S"), 0)
            << "an event set is completed once, though its items are still held";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    // Both sets use petals, 2 for the garden and 1 for the festival, so 3 are gone in total. The
    // refused repeats must not have added to that.
    EXPECT_EQ(CollectedOf(*after, 8001), CollectedOf(*before, 8001) - 2 - 1);
    EXPECT_EQ(CollectedOf(*after, 8002), 0);
    EXPECT_EQ(CollectedOf(*after, 8003), CollectedOf(*before, 8003) - 3);
    EXPECT_EQ(BallsOf(*after, 7001), BallsOf(*before, 7001) - 1);
    EXPECT_EQ(BallsOf(*after, 7002), BallsOf(*before, 7002) + 1);
    // The net of the two sets: 1,000 - 500 = 500.
    EXPECT_EQ(SlotOf(*after, kGoldSlotNo), SlotOf(*before, kGoldSlotNo) + 500);
    EXPECT_NE(session.Send("collection", "reward", R"({"i":9002})")->GetInt("S"), 0)
        << "still once after a restart";
}

// The same record comes under different keys: "NEW_TOURNAMENT" in the reply to a finish,
// "TOURNAMENT" in a login and in the reply to a start. The result points into the data passed in,
// so that tree has to outlive it.
const PropertyTree* ArenaOf(const PropertyTree& data, const char* key) { return data.GetObject(key); }

// The first run plays a tournament whose login and entry are answered by the test, which fixes the
// rank and the end. The second run has no queued replies and lets the server judge an entry into
// the tournament that followed.
TEST(ServerProgress, ATournamentChargesItsFeeAndPaysItsPrizesOnceAcrossARestart) {
    RestartableStore store;
    std::unique_ptr<PropertyTree> before;
    int goldAfterFinish = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        // The prepared login has to be queued before the session logs in, because that login is
        // the request it answers.
        const std::string login = LoginWithOpenTournament();
        ASSERT_FALSE(login.empty());
        server.QueueReply("auth", "login", login);
        StoreSession session{server};
        before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        EXPECT_NE(session.Send("tournament", "finish", R"({"fn":7})")->GetInt("S"), 0)
            << "nothing entered yet";
        // The entry as a test answers it, ending in a minute of the server's clock; the fee is
        // the record's 500 gold.
        const int64_t end = server.AdvanceClock(0) + 60;
        // Advancing the clock by 0 just reads it. The check stops the test when no usable time
        // came back: a result of 0 would make the end 60, and the entry would be over before it
        // began.
        ASSERT_GT(end, 60);
        // The finish below is measured against this record: dragon 11 in building 7, first place,
        // a fee of 500 and the end computed above. The reply is queued right before the start
        // request it answers.
        server.QueueReply("tournament", "start",
                          R"({"S":0,"D":{"T":[5,120,4500,50,20,100,-1,1,0],"TOURNAMENT":{"FOBJECT_NO":7,)"
                          R"("BEST_DRAGON_RACE":0,"BEST_DRAGON_BALL_ID":7001,"TRY_GOLD":500,"END_DATE":)" +
                              std::to_string(end) + R"(,"DRAGON_NO":11,"DRAGON_RANK":1}}})");
        ASSERT_EQ(session.Send("tournament", "start", R"({"fn":7,"dn":11})")->GetInt("S"), 0);
        // Has to be sent before the clock is moved. It is the same request that succeeds later, so
        // the time is the one thing wrong with it.
        EXPECT_NE(session.Send("tournament", "finish", R"({"fn":7})")->GetInt("S"), 0) << "before the end";
        // Moves the server's clock beyond the end instead of waiting out the minute.
        ASSERT_TRUE(server.AdvanceClockPast(end));
        EXPECT_NE(session.Send("tournament", "finish", R"({"fn":8})")->GetInt("S"), 0) << "another building";
        const std::unique_ptr<PropertyTree> finish = session.Send("tournament", "finish", R"({"fn":7})");
        ASSERT_EQ(finish->GetInt("S"), 0);
        const PropertyTree* paid = finish->GetObject("D");
        ASSERT_NE(paid, nullptr);
        // The fee and the gold prize together, counted from the login before the entry: -500 + 300
        // leaves the town 200 gold down.
        EXPECT_EQ(SlotOf(*paid, kGoldSlotNo), SlotOf(*before, kGoldSlotNo) - 500 + 300);
        EXPECT_EQ(SlotOf(*paid, kCashSlotNo), SlotOf(*before, kCashSlotNo) + 5);
        EXPECT_EQ(SlotOf(*paid, kXpSlotNo), SlotOf(*before, kXpSlotNo) + 60);
        ASSERT_NE(ArenaOf(*paid, "NEW_TOURNAMENT"), nullptr);
        // Dragon number 0 means that nobody is entered: the finish closes the old tournament and
        // hands over the next one empty.
        EXPECT_EQ(ArenaOf(*paid, "NEW_TOURNAMENT")->GetInt("DRAGON_NO"), 0);
        // The second run uses this as its baseline, for the restart itself and for the next fee.
        goldAfterFinish = SlotOf(*paid, kGoldSlotNo);
        EXPECT_NE(session.Send("tournament", "finish", R"({"fn":7})")->GetInt("S"), 0)
            << "prizes are paid once";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(SlotOf(*after, kGoldSlotNo), goldAfterFinish);
    // The finish's reply was checked for gold, rubies and XP; the ball and the stored item are
    // looked up here, in what the store kept.
    EXPECT_EQ(BallsOf(*after, 7002), BallsOf(*before, 7002) + 1);
    EXPECT_EQ(StoredOf(*after, 6, 3001), StoredOf(*before, 6, 3001) + 1) << "the treasure's usable item";
    const PropertyTree* next = ArenaOf(*after, "TOURNAMENT");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetInt("TRY_GOLD"), 800) << "the next tournament is kept";
    EXPECT_EQ(next->GetInt("DRAGON_NO"), 0);

    // The server decides the next entry itself: dragon 13 (eastern, ball 7003) fits the race it
    // favours but not the ball, so it takes second place; the fee is charged once.
    EXPECT_NE(session.Send("tournament", "start", R"({"fn":7,"dn":99})")->GetInt("S"), 0) << "no such dragon";
    // Nothing is queued for this request, so the rank, the end and the charge are the server's
    // own.
    const std::unique_ptr<PropertyTree> start = session.Send("tournament", "start", R"({"fn":7,"dn":13})");
    ASSERT_EQ(start->GetInt("S"), 0);
    const PropertyTree* entered = start->GetObject("D");
    ASSERT_NE(entered, nullptr);
    // The fee is the 800 that the kept record listed as TRY_GOLD, not the 500 of the tournament
    // before it.
    EXPECT_EQ(SlotOf(*entered, kGoldSlotNo), goldAfterFinish - 800);
    ASSERT_NE(ArenaOf(*entered, "TOURNAMENT"), nullptr);
    EXPECT_EQ(ArenaOf(*entered, "TOURNAMENT")->GetInt("DRAGON_NO"), 13);
    EXPECT_EQ(ArenaOf(*entered, "TOURNAMENT")->GetInt("DRAGON_RANK"), 2);
    EXPECT_GT(ArenaOf(*entered, "TOURNAMENT")->GetInt64("END_DATE"), ServerClockSeconds());
    EXPECT_NE(session.Send("tournament", "start", R"({"fn":7,"dn":15})")->GetInt("S"), 0)
        << "one dragon at a time";
    // Follows the refused second entry: one fee of 800 is gone and dragon 13 is still the one
    // entered, so the refusal neither charged again nor replaced the dragon.
    const std::unique_ptr<PropertyTree> again = LogIn(session, kSampleMember);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(SlotOf(*again, kGoldSlotNo), goldAfterFinish - 800);
    ASSERT_NE(ArenaOf(*again, "TOURNAMENT"), nullptr);
    EXPECT_EQ(ArenaOf(*again, "TOURNAMENT")->GetInt("DRAGON_NO"), 13);
}

// Returns null when the town has no dragon of that number, which is how the tests see that a
// transfer consumed one. The result points into the login, which must stay alive while it is used.
const PropertyTree* DragonOf(const PropertyTree& login, int number) {
    for (int i = 0, size = login.GetArraySize("DRAGON"); i < size; ++i) {
        const PropertyTree* dragon = login.GetObject("DRAGON", i);
        if (dragon->GetInt("NO") == number) return dragon;
    }
    return nullptr;
}

// Gives the time at which the laboratory is ready again, not the seconds left. The -2 stands for a
// building that is not listed and cannot pass the lower bound it is compared with, a clock time
// plus 600.
int64_t LabCooldownOf(const PropertyTree& login, int labNo) {
    for (int i = 0, size = login.GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree* object = login.GetObject("FOBJECT", i);
        if (object->GetInt("NO") == labNo) return object->GetInt64("SPREAD_LAB_COOLTIME");
    }
    return -2;
}

// The request bodies below spell the same number out as "f":30, so the two have to change
// together.
constexpr int kStoredSampleLab = 30;  // cooling down for an hour from the store's making

// The order matters: the transfer is refused while the laboratory cools down, the unlock makes it
// ready, and the transfer then uses up the dragon and starts a new cooldown. The second run checks
// what the store kept of this.
TEST(ServerProgress, ALaboratoryIsUnlockedOnceAndMovesAPartOfTheStoredDragonsAcrossARestart) {
    RestartableStore store;
    std::unique_ptr<PropertyTree> before;
    int64_t sentAt = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        // Dragon 11 is the resource of the transfer and has to be out of its tournament first.
        // Later gold and ruby checks count from the login before this call, so it must not pay any
        // prize into the purse.
        ASSERT_TRUE(CollectSampleTournamentUnpaid(session)) << "赤焰, the only dragon with parts, home";
        // "f" is the laboratory, "b" the dragon that receives the part, "m" the one that is
        // consumed and "p" the part.
        const std::string spread = R"({"f":30,"b":15,"m":11,"p":0})";
        // The very request that succeeds after the unlock, so the cooldown is what refuses it
        // here.
        EXPECT_NE(session.Send("spread", "spread", spread)->GetInt("S"), 0) << "the laboratory cools down";
        // An hour left at ten minutes a ruby: six rubies, no fewer.
        EXPECT_NE(session.Send("spread", "unlock", R"({"f":30,"c":5})")->GetInt("S"), 0);
        // Names the right price, so the building number is what is wrong with it.
        EXPECT_NE(session.Send("spread", "unlock", R"({"f":3,"c":6})")->GetInt("S"), 0) << "not a laboratory";
        // One hour is 3,600 s, and 3,600 / 600 = 6 rubies. The hour began when the store was made,
        // so slightly less is left by now; the price is still six because a started ten minutes
        // counts in full.
        const std::unique_ptr<PropertyTree> unlock = session.Send("spread", "unlock", R"({"f":30,"c":6})");
        ASSERT_EQ(unlock->GetInt("S"), 0);
        EXPECT_EQ(SlotOf(*unlock->GetObject("D"), kCashSlotNo), SlotOf(*before, kCashSlotNo) - 6);
        EXPECT_NE(session.Send("spread", "unlock", R"({"f":30,"c":1})")->GetInt("S"), 0)
            << "ready: nothing to buy";
        EXPECT_NE(session.Send("spread", "spread", R"({"f":30,"b":15,"m":99,"p":0})")->GetInt("S"), 0)
            << "no such dragon";
        // 赤焰's body (part 0, value 1) onto 翠玉: the first band, 1,000 gold and 2 energy, 600 s.
        sentAt = ServerClockSeconds();
        // Fixes the draw so that the outcome does not hang on chance. It is planned after the
        // refused requests, right before the try it is meant for.
        server.PlanDraws("0");  // the try succeeds
        const std::unique_ptr<PropertyTree> moved = session.Send("spread", "spread", spread);
        ASSERT_EQ(moved->GetInt("S"), 0);
        const PropertyTree* paid = moved->GetObject("D");
        ASSERT_NE(paid, nullptr);
        // The sum from the first login still fits, which also shows that neither the refused
        // transfers nor the ruby unlock took gold.
        EXPECT_EQ(SlotOf(*paid, kGoldSlotNo), SlotOf(*before, kGoldSlotNo) - 1000);
        ASSERT_NE(paid->GetObject("DRAGON_INFO"), nullptr);
        EXPECT_EQ(paid->GetObject("DRAGON_INFO")->GetString("NAME"), "翠玉") << "the stored base";
        EXPECT_EQ(paid->GetObject("DRAGON_INFO")->GetInt("COSTUME01"), 1);
        EXPECT_NE(session.Send("spread", "spread", spread)->GetInt("S"), 0) << "the resource is gone";
        // A retry describes the consumed dragon by its parts, since its number is no longer in the
        // town: value 1 at part 0 and value 2 at part 1. All of it would fit the transfer just
        // made, but that one succeeded.
        EXPECT_NE(session.Send("spread", "retry", R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":0,"c":5})")
                      ->GetInt("S"),
                  0)
            << "a success leaves nothing to retry";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(DragonOf(*after, 11), nullptr) << "the consumed dragon";
    ASSERT_NE(DragonOf(*after, 15), nullptr);
    EXPECT_EQ(DragonOf(*after, 15)->GetInt("COSTUME01"), 1);
    // The new cooldown is 600 s from the moment the server handled the request. The clock was read
    // just before sending, so up to 2 s are allowed for the time in between.
    EXPECT_GE(LabCooldownOf(*after, kStoredSampleLab), sentAt + 600);
    EXPECT_LE(LabCooldownOf(*after, kStoredSampleLab), sentAt + 602);
    EXPECT_EQ(SlotOf(*after, kGoldSlotNo), SlotOf(*before, kGoldSlotNo) - 1000);
    // Six rubies for the unlock and nothing else: the second unlock and the refused retry were
    // free.
    EXPECT_EQ(SlotOf(*after, kCashSlotNo), SlotOf(*before, kCashSlotNo) - 6);
}

// The failure happens in the first run and the retry in the second, so the store has to remember
// which part was tried, on which dragon and with which resource.
TEST(ServerProgress, AFailedTransferIsRetriedOnceAtTheBandsPriceAfterARestart) {
    RestartableStore store;
    std::unique_ptr<PropertyTree> before;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        ASSERT_TRUE(CollectSampleTournamentUnpaid(session)) << "赤焰, the only dragon with parts, home";
        // A first try a test answers as failed: 赤焰's wing (part 1, value 2) is consumed with her.
        server.QueueReply("spread", "spread",
                          R"({"S":0,"D":{"T":[],"DRAGON_INFO":{},"SPREAD_LAB_COOLTIME":0,"RESULT":0}})");
        // The queued answer stands in for the server's judgement, so the laboratory needs no
        // unlock here although it is still in its first hour. RESULT 0 is the failed try, and the
        // store records it from this exchange.
        ASSERT_EQ(session.Send("spread", "spread", R"({"f":30,"b":15,"m":11,"p":1})")->GetInt("S"), 0);
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> failed = LogIn(session, kSampleMember);
    ASSERT_NE(failed, nullptr);
    // The queued reply said nothing about dragon 11, so its removal comes from the store's own
    // record of the request.
    EXPECT_EQ(DragonOf(*failed, 11), nullptr) << "a failed try consumes the resource too";
    struct Case {
        const char* label;
        const char* body;
    };
    // Each body differs from the accepted retry below in one field: the price 4 for 5, part 0 for
    // 1, or the wing's value 3 for 2. The failed try has to survive all three refusals, or the
    // real retry would find nothing.
    const Case refused[] = {
        {"not the band's price", R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":1,"c":4})"},
        {"another part", R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":0,"c":5})"},
        {"other parts than the consumed dragon's",
         R"({"f":30,"b":15,"m":"1,3,0,0,0,0,0,0,0,1","p":1,"c":5})"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.label);
        EXPECT_NE(session.Send("spread", "retry", c.body)->GetInt("S"), 0);
    }
    const std::string retry = R"({"f":30,"b":15,"m":"1,2,0,0,0,0,0,0,0,1","p":1,"c":5})";
    // Planned after the refusals, so that the draw is there for the retry that gets through.
    server.PlanDraws("0");  // the retry succeeds
    const std::unique_ptr<PropertyTree> paid = session.Send("spread", "retry", retry);
    ASSERT_EQ(paid->GetInt("S"), 0);
    ASSERT_NE(paid->GetObject("D"), nullptr);
    EXPECT_EQ(paid->GetObject("D")->GetInt("COST_CASH"), 5);
    // Counted from the login after the restart; the price is the band's 5 rubies, as COST_CASH
    // says.
    EXPECT_EQ(SlotOf(*paid->GetObject("D"), kCashSlotNo), SlotOf(*failed, kCashSlotNo) - 5);
    EXPECT_NE(session.Send("spread", "retry", retry)->GetInt("S"), 0) << "one retry per attempt";
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(DragonOf(*after, 15), nullptr);
    // Parts count from 0 and the costume fields from 1, so part 1 lands in COSTUME02 with the
    // value 2 that the retry named second in its list.
    EXPECT_EQ(DragonOf(*after, 15)->GetInt("COSTUME02"), 2) << "the retry moved the wing";
    EXPECT_EQ(SlotOf(*after, kCashSlotNo), SlotOf(*failed, kCashSlotNo) - 5);
}

TEST(ServerProgress, XpPastTheLevelsNeedRaisesTheLevelWithItsBonusOnceAndAHelpPaysTheHelper) {
    // Level 2 needs 250 XP; level 3 brings 2 rubies and 1,000 gold. The sample's ready mine pays
    // 5 XP and 241 gold (its 20 % buff and one); a help at a gold mine pays the helper 5 XP, 20 gold
    // and a heart, and no energy (a help's energy stops at the cap as a quest's does:
    // EnergyAQuestRewardPaysStopsAtTheLevelsCap).
    constexpr int32_t kHelperMember = 30101, kHostMember = 30102;
    RestartableStore store;
    // Logins go by member number, while the status slots and the help requests go by the account
    // the server gave at login. The sample town's number serves as both in this test.
    int helper = 0, host = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        // The first run just creates the three towns so that there is something to set. The
        // session holds the account of its latest login, so the number is read right after each
        // one.
        ASSERT_NE(LogIn(session, kSampleMember), nullptr);
        ASSERT_NE(LogIn(session, kHostMember), nullptr);
        host = session.account;
        ASSERT_NE(LogIn(session, kHelperMember), nullptr);
        helper = session.account;
    }
    store.Stop();
    // Set so that the harvest lands exactly on the need: 245 + 5 = 250 raises level 2 to 3 and
    // leaves 0 XP.
    SetStatusSlots(store.Folder(), kSampleMember, {{kLevelSlotNo, 2}, {kXpSlotNo, 245}});
    SetStatusSlots(store.Folder(), helper, {{kLevelSlotNo, 2}, {kEnergySlotNo, 34}});
    std::vector<int> townStatus, helperStatus;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        ASSERT_EQ(SlotOf(*login, kLevelSlotNo), 2);
        const std::unique_ptr<PropertyTree> harvest =
            session.Send("field", "harvest_batch", R"({"f":"4,0","a":"","d":"","r":"","t":0})");
        ASSERT_EQ(harvest->GetInt("S"), 0) << harvest->ToJson();
        // The level stands beside "S" and "D" in the reply, not inside "D", and is there only when
        // a level was reached, as the move below shows.
        EXPECT_EQ(harvest->GetInt("U"), 3) << "the new level, for the level-up popup";
        townStatus = StatusSlots(*harvest->GetObject("D"));
        // Starting from the login's whole status makes the comparison cover the slots not named
        // here too: energy, hearts and the rest must not move.
        std::vector<int> expected = StatusSlots(*login);
        expected[kLevelSlotNo] = 3;
        expected[kXpSlotNo] = 0;
        // The mine's 200 gold with its 20 % buff is 240, one more makes 241, and level 3 brings
        // the 1,000.
        expected[kGoldSlotNo] += 241 + 1000;
        expected[kCashSlotNo] += 2;
        EXPECT_EQ(townStatus, expected);
        // A refused second harvest raises nothing; a later action finds the level reached.
        EXPECT_EQ(session.Send("field", "harvest_batch", R"({"f":"4,0","t":0})")->GetInt("S"), -1);
        // A plain action that gains no XP, sent to see whether the level-up is announced a second
        // time.
        const std::unique_ptr<PropertyTree> moved = session.Send("field", "move_batch", R"({"l":"9,8,2,0"})");
        ASSERT_EQ(moved->GetInt("S"), 0) << moved->ToJson();
        EXPECT_FALSE(moved->HasKey("U")) << "one level-up, announced once";
        // The status is still the harvest's, so neither the refused harvest nor the move changed a
        // slot.
        const std::unique_ptr<PropertyTree> again = LogIn(session, kSampleMember);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(StatusSlots(*again), townStatus);

        // The helper helps at the mine 5 of each town.
        const std::unique_ptr<PropertyTree> helperLogin = LogIn(session, kHelperMember);
        ASSERT_NE(helperLogin, nullptr);
        helperStatus = StatusSlots(*helperLogin);
        ASSERT_EQ(helperStatus[kEnergySlotNo], 34);
        // Both are account numbers. Helping two towns shows that the pay does not depend on which
        // town is helped.
        for (const int32_t helped : {kSampleMember, host}) {
            const std::unique_ptr<PropertyTree> reply = session.Send(
                "friend", "arbeit_batch", R"({"a":)" + std::to_string(helped) + R"(,"n":"5,0","t":0})");
            ASSERT_EQ(reply->GetInt("S"), 0) << helped << ": " << reply->ToJson();
            const std::vector<int> after = StatusSlots(*reply->GetObject("D"));
            EXPECT_EQ(after[kEnergySlotNo], 34) << helped;
            EXPECT_EQ(after[kXpSlotNo], helperStatus[kXpSlotNo] + 5) << helped;
            EXPECT_EQ(after[kGoldSlotNo], helperStatus[kGoldSlotNo] + 20) << helped;
            EXPECT_EQ(after[kHeartSlotNo], helperStatus[kHeartSlotNo] + 1) << helped;
            // Moves the baseline on, so that the next round again expects one help's pay and not
            // the sum of two. After the loop it holds the final status for the check after the
            // restart.
            helperStatus = after;
        }
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    // This status was taken before the friend's help, so being helped changed none of the town's
    // own slots.
    EXPECT_EQ(StatusSlots(*login), townStatus);
    const std::unique_ptr<PropertyTree> helperLogin = LogIn(session, kHelperMember);
    ASSERT_NE(helperLogin, nullptr);
    EXPECT_EQ(StatusSlots(*helperLogin), helperStatus);
}

// The museum's progress as a reply lists it: "rewarded entries | chapter:counts ...".
TEST(ServerProgress, EnergyAQuestRewardPaysStopsAtTheLevelsCap) {
    // Quest 4001, met in every new town, pays 5 energy with 50 XP; level 5 caps energy at 50.
    constexpr int kQuestEnergy = 5, kCap = 50;
    // The three sides of the cap of 50: 40 + 5 = 45 fits, 48 + 5 = 53 is cut to 50, and 60 is
    // neither raised nor cut down to the cap.
    const struct {
        int32_t member;
        int64_t energy;
        int expected;
    } kCases[] = {
        {30201, 40, 40 + kQuestEnergy},  // below the cap after it
        {30202, 48, kCap},               // stops at the cap
        {30203, 60, 60},                 // above the cap (an energy pack's) stays, none added
    };
    RestartableStore store;
    std::vector<int> accounts;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        // The accounts are collected in the order of the cases; the loop after the stop pairs them
        // by index.
        for (const auto& c : kCases) {
            ASSERT_NE(LogIn(session, c.member), nullptr);
            accounts.push_back(session.account);
        }
    }
    store.Stop();
    for (size_t i = 0; i < accounts.size(); ++i)
        SetStatusSlots(store.Folder(), accounts[i], {{kEnergySlotNo, kCases[i].energy}});
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.member);
        const std::unique_ptr<PropertyTree> before = LogIn(session, c.member);
        ASSERT_NE(before, nullptr);
        // The cap depends on the level, so the expected numbers hold at level 5 only.
        ASSERT_EQ(SlotOf(*before, kLevelSlotNo), 5);
        const std::unique_ptr<PropertyTree> reward = session.Send("quest", "reward", R"({"n":4001})");
        ASSERT_EQ(reward->GetInt("S"), 0) << reward->ToJson();
        EXPECT_EQ(SlotOf(*reward->GetObject("D"), kEnergySlotNo), c.expected);
        // Energy that the cap turns away does not hold back the rest of the reward: even the town
        // with 60 energy gets its full 50 XP.
        EXPECT_EQ(SlotOf(*reward->GetObject("D"), kXpSlotNo), SlotOf(*before, kXpSlotNo) + 50)
            << "the rest is paid";
        const std::unique_ptr<PropertyTree> after = LogIn(session, c.member);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(SlotOf(*after, kEnergySlotNo), c.expected) << "what the store keeps";
    }
}

// Takes the whole reply, since "M" stands beside "D". "(none)" is a reply without progress, "|"
// one whose progress is empty. "101 | 1:1," means entry 101 rewarded and, in chapter 1, the reward
// for one completed entry taken.
std::string MuseumOf(const PropertyTree& reply) {
    const PropertyTree* progress = reply.GetObject("M");
    if (progress == nullptr) return "(none)";
    std::string text;
    for (int i = 0, size = progress->GetArraySize("REWARD_MUSEUM_IDS"); i < size; ++i)
        text += std::to_string(progress->GetInt("REWARD_MUSEUM_IDS", i)) + " ";
    text += "|";
    for (int i = 0, size = progress->GetArraySize("CHAPTERS"); i < size; ++i) {
        const PropertyTree* chapter = progress->GetObject("CHAPTERS", i);
        text += " " + std::to_string(chapter->GetInt("CHAPTER_ID")) + ":";
        for (int c = 0, counts = chapter->GetArraySize("REWARD_CNTS"); c < counts; ++c)
            text += std::to_string(chapter->GetInt("REWARD_CNTS", c)) + ",";
    }
    return text;
}

// "kind/id/count ..." of a museum reply's rewards.
std::string MuseumRewardsOf(const PropertyTree& reply) {
    // Each reward ends with a space, and the expected texts have to carry it too: "5/0/500 11/0/20
    // " is 500 gold and then 20 town experience. A reply without "D" gives the empty text.
    std::string text;
    const PropertyTree* data = reply.GetObject("D");
    for (int i = 0, size = data ? data->GetArraySize("REWARD_OBJECT_KINDS") : 0; i < size; ++i) {
        const PropertyTree* reward = data->GetObject("REWARD_OBJECT_KINDS", i);
        text += std::to_string(reward->GetInt("OBJECT_KIND")) + "/" +
                std::to_string(reward->GetInt("REF_ID")) + "/" + std::to_string(reward->GetInt("CNT")) + " ";
    }
    return text;
}

// The first run goes from no fitting dragon to both rewards taken, the second repeats the claims
// against the stored progress.
TEST(ServerProgress, AMuseumEntryAndItsChapterArePaidOnceForADragonThatCompletesItAcrossARestart) {
    RestartableStore store;
    int gold = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        // The whole reply is needed here, because LogIn hands out the town's data without the
        // museum's progress.
        const std::unique_ptr<PropertyTree> first = LogInReply(session, kSampleMember);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(MuseumOf(*first), "|") << "the sample's progress: nothing taken";
        EXPECT_EQ(session.Send("museum", "reward_museum", R"({"m":101})")->GetInt("S"), -1)
            << "no sample dragon has the red dragon's eye";
        // The shop's red dragon wears every part the sample chapter's first entry asks for.
        ASSERT_EQ(session.Send("shop", "buynplace_dragon", R"({"s":2001,"x":0,"y":0,"d":0,"n":"红龙"})")
                      ->GetInt("S"),
                  0);
        // The baseline is taken after the purchase, so the dragon's price stays out of the sums
        // below.
        const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);

        const std::unique_ptr<PropertyTree> entry = session.Send("museum", "reward_museum", R"({"m":101})");
        ASSERT_EQ(entry->GetInt("S"), 0);
        EXPECT_EQ(MuseumRewardsOf(*entry), "5/0/500 11/0/20 ") << "the entry's gold and town experience";
        EXPECT_EQ(MuseumOf(*entry), "101 |");
        EXPECT_EQ(SlotOf(*entry->GetObject("D"), kGoldSlotNo), SlotOf(*before, kGoldSlotNo) + 500);
        EXPECT_EQ(session.Send("museum", "reward_museum", R"({"m":101})")->GetInt("S"), -2)
            << "rewarded once";

        // "n" is the number of completed entries the reward asks for. The chapter has a reward at
        // 3, so the answer is -1, not reached, where a count without a reward answers -3.
        EXPECT_EQ(session.Send("museum", "reward_chapter", R"({"c":1,"n":3})")->GetInt("S"), -1)
            << "one entry of three completed";
        const std::unique_ptr<PropertyTree> chapter =
            session.Send("museum", "reward_chapter", R"({"c":1,"n":1})");
        ASSERT_EQ(chapter->GetInt("S"), 0);
        EXPECT_EQ(MuseumRewardsOf(*chapter), "5/0/1000 ");
        EXPECT_EQ(MuseumOf(*chapter), "101 | 1:1,");
        gold = SlotOf(*chapter->GetObject("D"), kGoldSlotNo);
        // The entry's 500 and the chapter's 1,000. The refused claims in between must have paid
        // nothing for this to fit.
        EXPECT_EQ(gold, SlotOf(*before, kGoldSlotNo) + 1500);
        EXPECT_EQ(session.Send("museum", "reward_chapter", R"({"c":1,"n":1})")->GetInt("S"), -2)
            << "taken once";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> after = LogInReply(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(MuseumOf(*after), "101 | 1:1,");
    EXPECT_EQ(SlotOf(*after->GetObject("D"), kGoldSlotNo), gold);
    // Still -2, taken already, and not -1: the mark of a taken reward has to come back from the
    // data folder together with the progress.
    EXPECT_EQ(session.Send("museum", "reward_museum", R"({"m":101})")->GetInt("S"), -2);
    EXPECT_EQ(session.Send("museum", "reward_chapter", R"({"c":1,"n":1})")->GetInt("S"), -2);
    EXPECT_EQ(SlotOf(*LogIn(session, kSampleMember), kGoldSlotNo), gold) << "the refusals paid nothing";
}

// Here the exact status matters, unlike in the quest and collection refusals, where a status other
// than 0 is enough.
TEST(ServerProgress, RefusedMuseumRewardsAnswerTheirStatusAndChangeNothing) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogInReply(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    // The status is -1 for a reward not earned yet and -3 for an entry, chapter or count that does
    // not exist. The -2 of a reward taken already cannot occur, as nothing is claimed successfully
    // in this test.
    struct Case {
        const char* label;
        const char* action;
        const char* body;
        int status;
    };
    // Chapter 1 shows the difference: count 1 has a reward but no entry is rewarded yet, so -1;
    // count 2 has no reward at all, so -3.
    const Case cases[] = {
        {"no dragon is a blue hatchling", "reward_museum", R"({"m":102})", -1},
        {"no dragon wears the golden parts", "reward_museum", R"({"m":201})", -1},
        {"the event chapter's entry, no dragon fits", "reward_museum", R"({"m":901})", -1},
        {"no such entry", "reward_museum", R"({"m":999})", -3},
        {"no entry of the chapter rewarded", "reward_chapter", R"({"c":1,"n":1})", -1},
        {"the event chapter's reward, none of its entries rewarded", "reward_chapter", R"({"c":9,"n":1})",
         -1},
        {"no reward at that count", "reward_chapter", R"({"c":1,"n":2})", -3},
        {"no such chapter", "reward_chapter", R"({"c":7,"n":1})", -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(session.Send("museum", c.action, c.body)->GetInt("S"), c.status);
    }
    const std::unique_ptr<PropertyTree> after = LogInReply(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    // The holdings are in the reply's "D" and the museum's progress beside it, so the two helpers
    // take different objects.
    EXPECT_EQ(HoldingsOf(*after->GetObject("D")), HoldingsOf(*before->GetObject("D")));
    EXPECT_EQ(MuseumOf(*after), MuseumOf(*before));
}

// A mission battle of the standing dragon against the enemy, started and finished without drops.
// 翠玉 (level 5) fights: 小不点 (level 1) is below the goblin's level lock.
bool FightMission(const StoreSession& session, int enemy) {
    // The start of the JSON that both requests share, left open on purpose; each request adds its
    // own fields and the closing brace. For enemy 6001 the start request reads
    // {"n":15,"m":0,"e":6001,"p":""}.
    const std::string battle = R"({"n":15,"m":0,"e":)" + std::to_string(enemy);
    // The finish is sent only when the start was accepted. A false result therefore means that one
    // of the two was refused, not which one.
    return session.Send("mission", "start", battle + R"(,"p":""})")->GetInt("S") == 0 &&
           session.Send("mission", "finish", battle + R"(,"s":0,"h":""})")->GetInt("S") == 0;
}

// The counts are read from a new login after every step, so what is checked is the store's state
// and not what an action's reply claims.
TEST(ServerProgress, OtherActionsMoveTheOpenQuestsOnAndTheirRewardsArePaidFromTheKeptCountsAcrossARestart) {
    RestartableStore store;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        ASSERT_EQ(QuestCountsOf(*login, 4002), "0,1") << "no cherry tree received, one slime beaten of two";
        // The first quest's reward is a cherry tree: received, it counts for the second quest.
        ASSERT_EQ(session.Send("quest", "reward", R"({"n":4001})")->GetInt("S"), 0);
        EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4002), "1,1");
        EXPECT_EQ(session.Send("quest", "reward", R"({"n":4002})")->GetInt("S"), -1) << "one slime short";
        // Enemy 6002 is the goblin and 6001 the slime. The goblin comes first, while the slime
        // count is still below its target, so a wrong match would show.
        ASSERT_TRUE(FightMission(session, 6002));
        EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4002), "1,1") << "a goblin is not a slime";
        ASSERT_TRUE(FightMission(session, 6001));
        EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4002), "1,2");
        // The third fight would make it 3 if counts ran on; the target of 2 holds it.
        ASSERT_TRUE(FightMission(session, 6001));
        EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4002), "1,2")
            << "a count stops at its target";
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(QuestCountsOf(*before, 4002), "1,2") << "the counts were kept";
    const std::unique_ptr<PropertyTree> reward = session.Send("quest", "reward", R"({"n":4002})");
    ASSERT_EQ(reward->GetInt("S"), 0);
    // The quest's XP, after the fights', is the town's level-up to 6, whose bonus comes with it.
    EXPECT_EQ(reward->GetObject("D")->GetInt("T", 0), 6);
    // The quest's own 1,000 gold and level 6's bonus of 6,000. In the first test the same reward
    // raises no level; here quest 4001's XP and that of three fights came before it.
    EXPECT_EQ(SlotOf(*reward->GetObject("D"), kGoldSlotNo), SlotOf(*before, kGoldSlotNo) + 1000 + 6000);
    // The goblin beaten in the first run does not count: a quest starts from zero when it opens.
    EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4003), "0,0")
        << "the quest that follows it opened";
    ASSERT_TRUE(FightMission(session, 6002));
    EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4003), "1,0") << "one goblin fought";
    // "1,0" is a finished state for this quest: the reward is paid after one goblin, so the 0 is
    // not a condition still open.
    ASSERT_EQ(session.Send("quest", "reward", R"({"n":4003})")->GetInt("S"), 0);
    EXPECT_EQ(QuestCountsOf(*LogIn(session, kSampleMember), 4003), "");
}
}  // namespace

// The quests the store serves are the login's "QUEST"; a login carries no quest news of its own, so
// the client opens no quest the store has not opened.
TEST(ServerProgress, AStoreServedLoginOpensNoQuestBesideItsQuestList) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> reply = LogInReply(session, kSampleMember);
    ASSERT_NE(reply, nullptr);
    // The streamed text is evaluated only when the check fails, and then "Q" exists, so the arrow
    // on its object is not reached for a missing key.
    EXPECT_FALSE(reply->HasKey("Q")) << reply->GetObject("Q")->ToJson();
    EXPECT_EQ(QuestCountsOf(*reply->GetObject("D"), 4003), "") << "not open in the store";
}

// A town at level 1 whose quest reward's XP reaches level 2 gets the follow-up that needs level 2,
// as the client looks for it before any reply; the reply names it ("Q"."N") and the store keeps it.
TEST(ServerProgress, AQuestRewardOpensTheFollowUpOfTheLevelItsXpReachesAndSaysSo) {
    RestartableStore store;
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, 42001), nullptr);
    // Has to follow the login, which creates the town and gives its account. The server is running
    // meanwhile, and the actions below work with the new values, as the level 2 in the reward's
    // reply shows.
    SetStatusSlots(store.Folder(), session.account, {{kLevelSlotNo, 1}, {kXpSlotNo, 0}});
    // Meets both conditions with rubies, so the reward can be claimed without fights whose XP
    // would disturb the count from 0.
    ASSERT_EQ(session.Send("quest", "unlock", R"({"n":4002,"t":1,"a":20})")->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> reward = session.Send("quest", "reward", R"({"n":4002})");
    ASSERT_EQ(reward->GetInt("S"), 0) << reward->ToJson();
    EXPECT_EQ(reward->GetInt("U"), 2) << "120 XP from level 1 with 0";
    const PropertyTree* news = reward->GetObject("Q");
    ASSERT_NE(news, nullptr) << reward->ToJson();
    // Exactly one quest is announced, so a reply that listed further quests would fail here.
    ASSERT_EQ(news->GetArraySize("N"), 1);
    EXPECT_EQ(news->GetInt("N", 0), 4003);
    const std::unique_ptr<PropertyTree> after = LogIn(session, 42001);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(QuestCountsOf(*after, 4003), "0,0");
}

// Quest 4001's harvests are all done in the sample town: finishing it with rubies has nothing left
// to pay for, so it succeeds for nothing, whatever price the request names.
TEST(ServerProgress, ARubyFinishOfAMetQuestChargesNothingAndSucceeds) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    // Three harvests are done and none is missing; the free finish rests on this, since an unmet
    // quest would be charged or refused.
    ASSERT_EQ(QuestCountsOf(*before, 4001), "3,0");
    const std::unique_ptr<PropertyTree> unlock =
        session.Send("quest", "unlock", R"({"n":4001,"t":1,"a":10})");
    ASSERT_EQ(unlock->GetInt("S"), 0) << unlock->ToJson();
    // The request offers 10, yet nothing is charged. The price is compared with the list only
    // while something is left to pay for; for the unmet quest 4002 a wrong price is refused.
    EXPECT_EQ(unlock->GetObject("D")->GetInt("UNLOCK_CURRENCY_AMOUNT"), 0);
    EXPECT_EQ(SlotOf(*unlock->GetObject("D"), kCashSlotNo), SlotOf(*before, kCashSlotNo));
    // The store agrees with the reply: the same rubies, and a quest that is still open with its
    // counts untouched, waiting for its reward to be claimed.
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    EXPECT_EQ(SlotOf(*after, kCashSlotNo), SlotOf(*before, kCashSlotNo));
    EXPECT_EQ(QuestCountsOf(*after, 4001), "3,0");
}
