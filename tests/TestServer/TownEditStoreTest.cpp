// The test server's town edits and sales, spoken to as the client speaks: a retired dragon, a sold
// building, moved objects, a building and a dragon put into storage are what the next login
// serves after a restart on the same data folder; a sale or an edit the stored town does not allow
// (a building still producing among them) is refused and changes nothing; a sale sent twice acts
// once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/PropertyTree.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int kMasterLair = 1, kResearcherLair = 2, kCoolingSpot = 20, kJadeSpot = 21, kMasterSpot = 18;
constexpr int kMine = 4, kBusyMine = 5, kFence = 10, kFenceClass = 1006, kFlowerBed = 9, kNotSellable = 16;

bool Stored(const PropertyTree& login, int dragonNo) {
    for (int i = 0, size = login.GetArraySize("DRAGON_IN_INVENTORY"); i < size; ++i) {
        if (login.GetObject("DRAGON_IN_INVENTORY", i)->GetInt("NO") == dragonNo) return true;
    }
    return false;
}

std::string Sale(int objectNo) { return R"({"n":)" + std::to_string(objectNo) + "}"; }

TEST(TownEditStore, ARetiredDragonASoldMineAndStoredObjectsOutliveARestart) {
    RestartableStore store;
    std::unique_ptr<PropertyTree> login;
    int newMaster = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        // 翠玉 retires with its spot, for nothing; the second OK finds no spot to sell.
        const std::unique_ptr<PropertyTree> retired = session.Send("shop", "sell", Sale(kJadeSpot));
        ASSERT_EQ(retired->GetInt("S"), 0) << retired->ToJson();
        EXPECT_EQ(retired->GetObject("D")->GetInt("FOBJECT_NO"), kJadeSpot);
        EXPECT_EQ(retired->GetObject("D")->GetInt("NEW_MASTER_DRAGON_NO"), -1);
        EXPECT_EQ(Gold(*retired->GetObject("D")), Gold(*login));
        EXPECT_EQ(session.Send("shop", "sell", Sale(kJadeSpot))->GetInt("S"), -1);
        // A gold mine pays its resale price, 80 gold.
        const std::unique_ptr<PropertyTree> sold = session.Send("shop", "sell", Sale(kMine));
        ASSERT_EQ(sold->GetInt("S"), 0) << sold->ToJson();
        EXPECT_EQ(Gold(*sold->GetObject("D")), Gold(*login) + 80);
        // Town edit: a flower bed moved, a fence and the resting dragon's spot stored, then the
        // master's spot: the master goes to storage and the title to the first dragon left.
        const std::unique_ptr<PropertyTree> edited =
            session.Send("field", "edit_batch",
                         R"({"il":")" + std::to_string(kFence) + "|" + std::to_string(kCoolingSpot) +
                             R"(","ml":")" + std::to_string(kFlowerBed) + R"(,1,1,1"})");
        ASSERT_EQ(edited->GetInt("S"), 0) << edited->ToJson();
        EXPECT_FALSE(edited->GetObject("D")->HasKey("NEW_MASTER_DRAGON_NO")) << "the master stays";
        const std::unique_ptr<PropertyTree> master =
            session.Send("field", "edit_batch", R"({"il":")" + std::to_string(kMasterSpot) + R"(","ml":""})");
        ASSERT_EQ(master->GetInt("S"), 0) << master->ToJson();
        newMaster = master->GetObject("D")->GetInt("NEW_MASTER_DRAGON_NO");
        EXPECT_EQ(newMaster, kResearching) << "the lowest number left standing";
        // The master's lair, empty now, pays 100 gold; the other is then the last and stays.
        const std::unique_ptr<PropertyTree> lair = session.Send("shop", "sell", Sale(kMasterLair));
        ASSERT_EQ(lair->GetInt("S"), 0) << lair->ToJson();
        EXPECT_EQ(Gold(*lair->GetObject("D")), Gold(*login) + 180);
        EXPECT_EQ(session.Send("shop", "sell", Sale(kResearcherLair))->GetInt("S"), -4);
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Gold(*after), Gold(*login) + 180);
    EXPECT_EQ(Dragon(*after, kJade), nullptr);
    EXPECT_FALSE(Stored(*after, kJade)) << "retired, not stored";
    EXPECT_EQ(FieldObject(*after, kJadeSpot), nullptr);
    EXPECT_EQ(FieldObject(*after, kMine), nullptr);
    EXPECT_EQ(FieldObject(*after, kFence), nullptr);
    EXPECT_EQ(Held(*after, 1, kFenceClass), Held(*login, 1, kFenceClass) + 1);
    EXPECT_EQ(Dragon(*after, kCooling), nullptr);
    EXPECT_TRUE(Stored(*after, kCooling));
    EXPECT_EQ(FieldObject(*after, kCoolingSpot), nullptr);
    EXPECT_TRUE(Stored(*after, kMaster));
    ASSERT_NE(Dragon(*after, newMaster), nullptr);
    EXPECT_EQ(Dragon(*after, newMaster)->GetInt("IS_MASTER"), 1);
    EXPECT_EQ(FieldObject(*after, kMasterLair), nullptr);
    EXPECT_NE(FieldObject(*after, kResearcherLair), nullptr);
    const PropertyTree* moved = FieldObject(*after, kFlowerBed);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->GetInt("POS_X"), 1);
    EXPECT_EQ(moved->GetInt("POS_Y"), 1);
    EXPECT_EQ(moved->GetInt("DIR"), 1);
}

TEST(TownEditStore, ASaleOrAnEditTheStoredTownDoesNotAllowIsRefusedAndChangesNothing) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    const struct {
        const char* category;
        const char* action;
        std::string body;
        int status;
    } kRefusals[] = {
        {"shop", "sell", Sale(999), -1},                                   // no such object
        {"shop", "sell", Sale(kNotSellable), -2},                          // a class that is not sold
        {"shop", "sell", Sale(kResearcherLair), -3},                       // its dragon is at research
        {"shop", "sell", Sale(kMasterSpot), -6},                           // the master dragon
        {"shop", "sell", Sale(kMasterLair), -6},                           // the master dragon's lair
        {"shop", "sell", Sale(kBusyMine), -5},                             // its production still runs
        {"field", "move_batch", R"({"l":"9,1,1,0|999,2,2,0"})", -4},       // one object the town lacks
        {"field", "move_batch", R"({"l":"9,1,x,0"})", -4},                 // a damaged move
        {"field", "edit_batch", R"({"il":"10|999","ml":"9,1,1,0"})", -4},  // a stored object it lacks
        {"field", "move_batch", R"({"l":"3,-50,9999,7"})", -4},            // off the grid, no such direction
        {"field", "move_batch", R"({"l":"3,6,6,0"})", -4},                 // the mailbox onto a gold mine
        {"field", "move_batch", R"({"l":"9,4294967304,1,0"})", -4},        // x 2^32 + 8, not 8
        {"field", "move_batch", R"({"l":"9,1,1,7"})", -4},                 // a direction the field has not
        {"field", "move_batch", R"({"l":"9,1,1,-1"})", -4},
        {"field", "move_batch", R"({"l":"9,8,3,0"})", -4},           // onto the fence
        {"field", "move_batch", R"({"l":"9,1,1,0|3,1,1,0"})", -4},   // two onto one cell
        {"field", "move_batch", R"({"l":"9,2,9,0"})", -4},           // onto locked land
        {"field", "move_batch", R"({"l":"16,1,1,0"})", -4},          // the rock does not move
        {"field", "edit_batch", R"({"il":"","ml":"9,8,3,0"})", -4},  // an edit's moves alike
    };
    for (const auto& refusal : kRefusals) {
        EXPECT_EQ(session.Send(refusal.category, refusal.action, refusal.body)->GetInt("S"), refusal.status)
            << refusal.category << "/" << refusal.action << " " << refusal.body;
    }
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before));
    EXPECT_EQ(after->GetArraySize("FOBJECT"), before->GetArraySize("FOBJECT"));
    EXPECT_EQ(after->GetArraySize("DRAGON"), before->GetArraySize("DRAGON"));
    EXPECT_EQ(FieldObject(*after, kFlowerBed)->GetInt("POS_X"),
              FieldObject(*before, kFlowerBed)->GetInt("POS_X"))
        << "a refused batch moves nothing";
    EXPECT_EQ(Held(*after, 1, kFenceClass), Held(*before, 1, kFenceClass)) << "nor stores anything";
    EXPECT_NE(FieldObject(*after, kBusyMine), nullptr) << "the producing mine stands";
}
// A move is judged against the town the whole batch leaves: a stored fence frees its cell for the
// flower bed moved there in the same edit, and two objects may trade places.
TEST(TownEditStore, AMoveTakesTheRoomTheSameEditFrees) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const std::unique_ptr<PropertyTree> edited =
        session.Send("field", "edit_batch", R"({"il":")" + std::to_string(kFence) + R"(","ml":"9,8,3,0"})");
    ASSERT_EQ(edited->GetInt("S"), 0) << edited->ToJson();
    // The flower bed (now at 8,3) and the path piece at 8,4 trade places.
    const std::unique_ptr<PropertyTree> swapped =
        session.Send("field", "move_batch", R"({"l":"9,8,4,0|11,8,3,0"})");
    ASSERT_EQ(swapped->GetInt("S"), 0) << swapped->ToJson();
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(FieldObject(*after, kFlowerBed), nullptr);
    EXPECT_EQ(FieldObject(*after, kFlowerBed)->GetInt("POS_Y"), 4);
    ASSERT_NE(FieldObject(*after, 11), nullptr);
    EXPECT_EQ(FieldObject(*after, 11)->GetInt("POS_Y"), 3);
    EXPECT_EQ(FieldObject(*after, kFence), nullptr) << "the fence went to storage";
}
}  // namespace
