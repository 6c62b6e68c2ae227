/*
 * Checks how one placed object turns a server row into live state and what it then allows:
 * harvesting, helping in a friend's town, claiming an event reward, standing on the grid. The
 * fixture seeds the shared master tables first, because loading derives harvest state and caps
 * from the record that MASTER_FOBJECT_ID names. Tests then load a JSON row and read the resulting
 * fields, or call methods whose answer also depends on the towns, the visiting flag and the server
 * clock. All of that lives outside the object, so it has to be in place before the call under
 * test.
 */
#include "App/Clock.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

class FieldObjectDataTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        // A maximum of zero leaves no entry in harvestCaps, so this record yields just {1: 5},
        // taken from max_cash.
        HarvestMasterRecord& cooldown = Store().harvests[10];
        cooldown.cooltime = 600;
        cooldown.max_gold = 0;
        cooldown.max_cash = 5;
        // Per-second rates put the object in state 1 even without a LAST_HARVEST. In the caps,
        // gold is key 0 and energy is key 2.
        HarvestMasterRecord& continuous = Store().harvests[11];
        continuous.gold_per_sec = 2;
        continuous.energy_per_sec = 1;
        continuous.max_gold = 200;
        continuous.max_energy = 40;
        // Indexing alone creates the help row; its default contents are enough to make master 10 a
        // help spot.
        Store().arbeits[10];
        Store().fieldObjects[12].stringid = "/moneytree/";
        Store().fieldObjects[13].stringid = "/spread_lab/";
    }

    // A gtest ASSERT cannot be used in a function that returns a value, so a refused row is
    // reported here and the caller's checks still run on the returned object.
    FieldObjectData Load(const std::string& row) {
        FieldObjectData object;
        EXPECT_TRUE(object.Load(*Json(row))) << row;
        return object;
    }
};

TEST_F(FieldObjectDataTest, HarvestStates) {
    const FieldObjectData once = Load(R"({"NO":1,"MASTER_FOBJECT_ID":10,"LAST_HARVEST":100})");
    EXPECT_EQ(once.harvestState, 2);
    EXPECT_EQ(once.harvestCaps, (std::map<int32_t, int32_t>{{1, 5}}));
    const FieldObjectData continuous = Load(R"({"NO":2,"MASTER_FOBJECT_ID":11})");
    EXPECT_EQ(continuous.harvestState, 1);
    EXPECT_EQ(continuous.harvestCaps, (std::map<int32_t, int32_t>{{0, 200}, {2, 40}}));
    // The figure follows the energy rate, 1 * 3600 = 3600; the gold rate of 2 would give 7200.
    EXPECT_EQ(continuous.hourlyProduction, 3600);
    EXPECT_EQ(Load(R"({"NO":3,"MASTER_FOBJECT_ID":99})").harvestState, -1);
}

TEST_F(FieldObjectDataTest, HarvestReadyTruncatesToSeconds) {
    FieldObjectData object = Load(R"({"NO":1,"MASTER_FOBJECT_ID":10,"LAST_HARVEST":100})");
    // A cooldown of 600 s from second 100 ends at second 700. The clock value 699999 ms is cut to
    // 699 s and is not ready, where rounding would open the harvest early.
    for (const auto& [clockMs, ready] : {std::pair{700999, true}, {700998, true}, {699999, false}}) {
        SetServerTimeMs(clockMs);
        EXPECT_EQ(object.IsHarvestReady(), ready) << clockMs;
    }
}

TEST_F(FieldObjectDataTest, ArbeitAndMoneyTree) {
    const FieldObjectData helped =
        Load(R"({"NO":1,"MASTER_FOBJECT_ID":10,"ARBEIT_ACCOUNT_NO":0,"ARBEIT_TIME":5})");
    // Account 0 stands for no helper and is stored as -1, while the row's time goes from seconds
    // to milliseconds.
    EXPECT_EQ(helped.arbeitAccount, -1);
    EXPECT_EQ(helped.arbeitTimeMs, 5000);
    const FieldObjectData tree = Load(R"({"NO":2,"MASTER_FOBJECT_ID":12,"MONEYTREE_ACCOUNT_NO":7,
        "MONEYTREE_TIME":9,"MONEYTREE_CURRENCY_AMOUNT":300})");
    EXPECT_EQ(tree.moneyTreeAccount, 7);
    // The money tree's time lands in the same field as a help's time, so one object holds one or
    // the other.
    EXPECT_EQ(tree.arbeitTimeMs, 9000);
    EXPECT_EQ(tree.moneyTreeAmount, 300);
    EXPECT_EQ(Load(R"({"NO":3,"MASTER_FOBJECT_ID":12,"MONEYTREE_ACCOUNT_NO":0})").moneyTreeAccount, -1);
    // The fraction is dropped, not rounded. A number too large for the field, such as 1e300 below,
    // gives -1.
    EXPECT_EQ(Load(R"({"NO":4,"MASTER_FOBJECT_ID":13,"SPREAD_LAB_COOLTIME":2000.9})").labCooldownEndSec,
              2000);
    EXPECT_EQ(Load(R"({"NO":5,"MASTER_FOBJECT_ID":13,"SPREAD_LAB_COOLTIME":1e300})").labCooldownEndSec, -1);
}

TEST_F(FieldObjectDataTest, CanArbeitOnlyInAFriendsTownWithPoints) {
    TownObject& own = AddOwnTown();
    own.arbeitPoints = 1;
    TownObject& visited = AddTown(7002);
    visited.arbeitRemainCount = 1;
    FieldObjectData object = Load(R"({"NO":1,"MASTER_FOBJECT_ID":10})");
    EXPECT_FALSE(object.StartArbeit());  // own town
    State().visiting = true;
    State().visitedAccountNo = 7002;
    visited.nickname = "VORO";
    // For a visited town nicknamed VORO the flag on the player's own town decides, so 0 refuses
    // help although points and remaining count are both 1.
    own.npcTownHelpFlag = 0;
    EXPECT_FALSE(object.CanArbeit());
    own.npcTownHelpFlag = 1;
    EXPECT_TRUE(object.StartArbeit());
    // Starting help stamps the object with the player's own account, not the visited one, and with
    // the current server time.
    EXPECT_EQ(object.arbeitAccount, 5001);
    EXPECT_EQ(object.arbeitTimeMs, kNowMs);
    EXPECT_FALSE(object.CanArbeit());  // somebody helped already
}

// A help row makes a help spot, but not at a money tree or a mail box: a tap there in a friend's
// town opens the tree's list or the wall before any help, so a help balloon there could never be
// taken (and the server takes no help there either).
TEST_F(FieldObjectDataTest, AMoneyTreeOrAMailBoxIsNoHelpSpotWhateverItsHelpRow) {
    // Points and remaining help are ample on both sides, so a refusal below can come only from the
    // object's kind or its missing help row.
    TownObject& own = AddOwnTown();
    own.arbeitPoints = 3;
    AddTown(7002).arbeitRemainCount = 3;
    State().visiting = true;
    State().visitedAccountNo = 7002;
    Store().fieldObjects[10].stringid = "/harvestable/";
    Store().fieldObjects[14].stringid = "/mailbox/";
    Store().fieldObjects[15].stringid = "/upgrade/ /moneytree/";
    // Master 15 carries two tags, which shows that the money tree is recognised inside a longer
    // stringid. Master 11 is an ordinary object that fails for lack of a help row.
    const struct {
        int32_t master;
        bool helpRow;
        bool spot;
    } cases[] = {
        {10, true, true}, {12, true, false}, {14, true, false}, {15, true, false}, {11, false, false}};
    for (const auto& c : cases) {
        if (c.helpRow) Store().arbeits[c.master];
        FieldObjectData object = Load(R"({"NO":1,"MASTER_FOBJECT_ID":)" + std::to_string(c.master) + "}");
        EXPECT_EQ(object.CanArbeit(), c.spot) << c.master;
        EXPECT_EQ(object.StartArbeit(), c.spot) << c.master;
    }
}

TEST_F(FieldObjectDataTest, EventRewardClaim) {
    Store().usableItems[51];
    TownObject& own = AddOwnTown();
    const int64_t nowSec = kNowMs / 1000;
    struct Case {
        int32_t kind;
        int64_t endSec;
        bool applied;
    };
    // The end second itself is already too late: nowSec + 10 pays out, nowSec does not. Kind 98
    // pays nothing even in time.
    for (const Case& c : {Case{6, nowSec + 10, true}, Case{6, nowSec, false}, Case{98, nowSec + 10, false}}) {
        // The town and the reward manager outlive each pass, so the first case's item and drop
        // would otherwise be counted in the next two.
        own.ClearItems();
        TownRewardManager::Get().ClearRewards();
        FieldObjectData object;
        object.number = 4;
        object.SetEventReward(3, c.endSec, c.kind, 51, 2);
        object.ClaimEventReward();
        EXPECT_EQ(own.items.count(51) > 0, c.applied) << c.kind << " " << c.endSec;
        EXPECT_EQ(TownRewardManager::Get().Drops().size(), c.applied ? 1u : 0u);
        // The event is cleared whether or not anything was paid, so a refused claim cannot be
        // tried again.
        EXPECT_EQ(object.eventRewardKind, -1);
        EXPECT_EQ(object.eventId, -1);
    }
    // Loading a row without an event keeps the id and end but drops the reward.
    FieldObjectData object;
    object.SetEventReward(3, nowSec + 10, 6, 51, 1);
    ASSERT_TRUE(object.Load(*Json(R"({"NO":4,"MASTER_FOBJECT_ID":99})")));
    EXPECT_EQ(object.eventId, 3);
    EXPECT_EQ(object.eventRewardKind, -1);
}

// A position off the town's grid (far off, near the ends of the 32-bit range, not a number) makes
// the row damaged: a new object is not made, a known one keeps what it had.
TEST_F(FieldObjectDataTest, RowsWithAPositionOffTheGridAreRefused) {
    // Both axes accept 0 to 43, making 44 the first value refused.
    const struct {
        const char* x;
        const char* y;
        bool read;
    } cases[] = {
        {"0", "0", true},           {"43", "43", true},
        {"12", "30", true},         {"44", "0", false},
        {"0", "44", false},         {"-1", "5", false},
        {"5", "-1", false},         {"2147483647", "0", false},
        {"0", "2147483647", false}, {"-2147483648", "3", false},
        {"2147483648", "3", false}, {"238609294", "238609294", false},
        {"1e300", "3", false},      {"\"x\"", "3", false},
    };
    TownObject& town = AddTown(6001);
    for (const auto& c : cases) {
        const std::string row =
            std::string(R"({"NO":7,"MASTER_FOBJECT_ID":99,"POS_X":)") + c.x + R"(,"POS_Y":)" + c.y + "}";
        FieldObjectData object;
        // The known place 3,4 is loaded first, so a refused row can be seen to leave both
        // coordinates untouched, even when just one of them was bad.
        ASSERT_TRUE(object.Load(*Json(R"({"NO":7,"MASTER_FOBJECT_ID":99,"POS_X":3,"POS_Y":4})")));
        EXPECT_EQ(object.Load(*Json(row)), c.read) << row;
        // The conditional evaluates std::stoi for accepted rows alone; on "2147483648" or a quoted
        // x it would throw.
        EXPECT_EQ(object.posX, c.read ? std::stoi(c.x) : 3) << row;
        EXPECT_EQ(object.posY, c.read ? std::stoi(c.y) : 4) << row;

        // Through the town's loader: a new object at that place is not made.
        const auto reply = Json(R"({"FOBJECT":[)" + row + "]}");
        // Passing true drops the objects loaded before. Without that, number 7 filed for 12,30
        // would still be there when the 44,0 row expects none.
        State().LoadFieldObjects(*reply, town.accountNo, true);
        EXPECT_EQ(town.fieldObjects.count(7), c.read ? 1u : 0u) << row;
    }
}

}  // namespace
