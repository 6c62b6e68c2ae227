// The test server's town edits and sales, spoken to as the client speaks: a retired dragon, a sold
// building, moved objects and dragons put into storage are what the next login serves after a
// restart on the same data folder; a sale or an edit the stored town does not allow (a building
// still producing, an object the field never stores among them) is refused and changes nothing; a
// sale sent twice acts once; storage keeps the rules of moves and sales.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace {
constexpr int kMasterLair = 1, kResearcherLair = 2, kCoolingSpot = 20, kJadeSpot = 21, kMasterSpot = 18;
constexpr int kResearcherSpot = 19;
constexpr int kMine = 4, kBusyMine = 5, kFence = 10, kFenceClass = 1006, kFlowerBed = 9, kNotSellable = 16;
constexpr int kMailbox = 3, kLairClass = 1001, kRockClass = 1011;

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
    int goldAfterTournament = 0;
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
        // Town edit: a flower bed moved and the resting dragon's spot stored, then the master's
        // spot: the master goes to storage and the title to the first dragon left at home.
        const std::unique_ptr<PropertyTree> edited =
            session.Send("field", "edit_batch",
                         R"({"il":")" + std::to_string(kCoolingSpot) + R"(","ml":")" +
                             std::to_string(kFlowerBed) + R"(,1,1,1"})");
        ASSERT_EQ(edited->GetInt("S"), 0) << edited->ToJson();
        EXPECT_FALSE(edited->GetObject("D")->HasKey("NEW_MASTER_DRAGON_NO")) << "the master stays";
        // The master is the sample tournament's dragon: back once the tournament is over.
        ASSERT_GT(server.AdvanceClock(3601), 0);
        const std::unique_ptr<PropertyTree> finished = session.Send("tournament", "finish", R"({"fn":7})");
        ASSERT_EQ(finished->GetInt("S"), 0) << finished->ToJson();
        // So is the researcher, once its research is collected: the title goes only to a dragon at home.
        const std::unique_ptr<PropertyTree> collected =
            session.Send("field", "harvest_batch", R"({"f":"","a":"","d":"","r":"12,0","t":0})");
        ASSERT_EQ(collected->GetInt("S"), 0) << collected->ToJson();
        goldAfterTournament = Gold(*LogIn(session, kSampleMember));
        const std::unique_ptr<PropertyTree> master =
            session.Send("field", "edit_batch", R"({"il":")" + std::to_string(kMasterSpot) + R"(","ml":""})");
        ASSERT_EQ(master->GetInt("S"), 0) << master->ToJson();
        newMaster = master->GetObject("D")->GetInt("NEW_MASTER_DRAGON_NO");
        EXPECT_EQ(newMaster, kResearching) << "the lowest number left standing at home";
        // The master's lair, empty now, pays 100 gold; the other is then the last and stays.
        const std::unique_ptr<PropertyTree> lair = session.Send("shop", "sell", Sale(kMasterLair));
        ASSERT_EQ(lair->GetInt("S"), 0) << lair->ToJson();
        EXPECT_EQ(Gold(*lair->GetObject("D")), goldAfterTournament + 100);
        EXPECT_EQ(session.Send("shop", "sell", Sale(kResearcherLair))->GetInt("S"), -4);
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Gold(*after), goldAfterTournament + 100);
    EXPECT_EQ(Dragon(*after, kJade), nullptr);
    EXPECT_FALSE(Stored(*after, kJade)) << "retired, not stored";
    EXPECT_EQ(FieldObject(*after, kJadeSpot), nullptr);
    EXPECT_EQ(FieldObject(*after, kMine), nullptr);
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
    const std::vector<Refusal> kRefusals = {
        {"shop", "sell", Sale(999), -1, "no such object"},
        {"shop", "sell", Sale(kNotSellable), -2, "a class that is not sold"},
        {"shop", "sell", Sale(kResearcherSpot), -3, "its dragon is at research"},
        {"shop", "sell", Sale(kMasterSpot), -6, "the master dragon"},
        {"shop", "sell", Sale(kBusyMine), -5, "its production still runs"},
        {"field", "move_batch", R"({"l":"9,1,1,0|999,2,2,0"})", -4, "one object the town lacks"},
        {"field", "move_batch", R"({"l":"9,1,x,0"})", -4, "a damaged move"},
        {"field", "edit_batch", R"({"il":"10|999","ml":"9,1,1,0"})", -4, "a stored object it lacks"},
        {"field", "move_batch", R"({"l":"3,-50,9999,7"})", -4, "off the grid, no such direction"},
        {"field", "move_batch", R"({"l":"3,6,6,0"})", -4, "the mailbox onto a gold mine"},
        {"field", "move_batch", R"({"l":"9,4294967304,1,0"})", -4, "x 2^32 + 8, not 8"},
        {"field", "move_batch", R"({"l":"9,1,1,7"})", -4, "a direction the field has not"},
        {"field", "move_batch", R"({"l":"9,1,1,-1"})", -4, "a negative direction"},
        {"field", "move_batch", R"({"l":"9,8,3,0"})", -4, "onto the fence"},
        {"field", "move_batch", R"({"l":"9,1,1,0|3,1,1,0"})", -4, "two onto one cell"},
        {"field", "move_batch", R"({"l":"9,2,9,0"})", -4, "onto locked land"},
        {"field", "move_batch", R"({"l":"16,1,1,0"})", -4, "the rock does not move"},
        {"field", "edit_batch", R"({"il":"","ml":"9,8,3,0"})", -4, "an edit's moves alike"},
        // Storage only takes what the field offers to store: a dragon's spot, or a class that goes
        // to the inventory (none of the sample's buildings does).
        {"field", "edit_batch", R"({"il":"16","ml":""})", -4, "the rock does not move"},
        {"field", "edit_batch", R"({"il":"3","ml":""})", -4, "the mailbox stays"},
        {"field", "edit_batch", R"({"il":"2","ml":""})", -4, "a lair stays"},
        {"field", "edit_batch", R"({"il":"10","ml":""})", -4, "a fence stays"},
        {"field", "edit_batch", R"({"il":"20|16","ml":""})", -4, "a batch with one of them: none"},
        // A piece is a number written whole.
        {"field", "edit_batch", R"({"il":" 20","ml":""})", -4, "a blank before the number"},
        {"field", "edit_batch", R"({"il":"+20","ml":""})", -4, "a sign before the number"},
        {"field", "move_batch", R"({"l":"9,+1,1,0"})", -4, "a sign before a move's x"},
        // A dragon away at research or in the tournament stays, as from a sale; so does the whole
        // batch with it.
        {"field", "edit_batch", R"({"il":"19","ml":""})", -3, "at research"},
        {"field", "edit_batch", R"({"il":"20|19","ml":""})", -3, "with a dragon at home"},
        {"field", "edit_batch", R"({"il":"18","ml":""})", -3, "entered in the tournament"},
        {"field", "edit_batch", R"({"il":"20|18","ml":"9,1,1,0"})", -3, "with a move besides"},
    };
    ExpectRefused(session, kRefusals);
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before));
    EXPECT_EQ(after->GetArraySize("FOBJECT"), before->GetArraySize("FOBJECT"));
    EXPECT_EQ(after->GetArraySize("DRAGON"), before->GetArraySize("DRAGON"));
    EXPECT_EQ(FieldObject(*after, kFlowerBed)->GetInt("POS_X"),
              FieldObject(*before, kFlowerBed)->GetInt("POS_X"))
        << "a refused batch moves nothing";
    EXPECT_EQ(Held(*after, 1, kFenceClass), Held(*before, 1, kFenceClass)) << "nor stores anything";
    EXPECT_EQ(Held(*after, 1, kRockClass), Held(*before, 1, kRockClass));
    EXPECT_EQ(Held(*after, 1, kLairClass), Held(*before, 1, kLairClass));
    EXPECT_NE(FieldObject(*after, kMailbox), nullptr);
    EXPECT_NE(FieldObject(*after, kCoolingSpot), nullptr) << "the spot of a refused batch stays";
    EXPECT_NE(FieldObject(*after, kBusyMine), nullptr) << "the producing mine stands";
}
// A move is judged against the town the whole batch leaves: a stored dragon's spot frees its cells
// for the flower bed moved there in the same edit, and two objects may trade places.
TEST(TownEditStore, AMoveTakesTheRoomTheSameEditFrees) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const std::unique_ptr<PropertyTree> edited = session.Send(
        "field", "edit_batch", R"({"il":")" + std::to_string(kCoolingSpot) + R"(","ml":"9,2,8,0"})");
    ASSERT_EQ(edited->GetInt("S"), 0) << edited->ToJson();
    // The flower bed (now at 2,8) and the path piece at 8,4 trade places.
    const std::unique_ptr<PropertyTree> swapped =
        session.Send("field", "move_batch", R"({"l":"9,8,4,0|11,2,8,0"})");
    ASSERT_EQ(swapped->GetInt("S"), 0) << swapped->ToJson();
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    ASSERT_NE(FieldObject(*after, kFlowerBed), nullptr);
    EXPECT_EQ(FieldObject(*after, kFlowerBed)->GetInt("POS_Y"), 4);
    ASSERT_NE(FieldObject(*after, 11), nullptr);
    EXPECT_EQ(FieldObject(*after, 11)->GetInt("POS_X"), 2);
    EXPECT_EQ(FieldObject(*after, 11)->GetInt("POS_Y"), 8);
    EXPECT_EQ(FieldObject(*after, kCoolingSpot), nullptr) << "the spot went to storage";
}

// Marks these classes of a server root's field objects as going to the inventory.
void SendToInventory(const std::string& root, const std::set<std::string>& classes) {
    const std::string path = root + "/master_field_object.csv";
    std::ifstream in(path);
    std::stringstream out;
    std::string line;
    size_t column = std::string::npos;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ';');) cells.push_back(cell);
        if (line.size() && line.back() == ';') cells.emplace_back();
        if (column == std::string::npos) {
            for (size_t i = 0; i < cells.size(); ++i) {
                if (cells[i] == "is_goto_inventory") column = i;
            }
        } else if (column < cells.size() && classes.contains(cells[0])) {
            cells[column] = "1";
        }
        for (size_t i = 0; i < cells.size(); ++i) out << (i ? ";" : "") << cells[i];
        out << "\n";
    }
    std::ofstream(path) << out.str();
}

// Storage keeps the rules of moves and sales even for classes that go to the inventory: a building
// that may be stored is, an object that does not move stays, and the town's last lair stays.
TEST(TownEditStore, StorageKeepsTheRulesOfMovesAndSales) {
    const StoreDataFolder data;
    const ServerRootWith root("\"session_idle_seconds\": 86400");  // the default: only the table differs
    SendToInventory(root.Path(),
                    {std::to_string(kFenceClass), std::to_string(kLairClass), std::to_string(kRockClass)});
    TestServer server(false, data.path, 0, root.Path());
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    const struct {
        int objectNo;
        int status;
    } kStores[] = {
        {kFence, 0},
        {kNotSellable, -4},    // the rock does not move, whatever its class says
        {kResearcherLair, 0},  // one of two lairs
        {kMasterLair, -4},     // the last
    };
    for (const auto& store : kStores) {
        EXPECT_EQ(
            session
                .Send("field", "edit_batch", R"({"il":")" + std::to_string(store.objectNo) + R"(","ml":""})")
                ->GetInt("S"),
            store.status)
            << store.objectNo;
    }
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(FieldObject(*after, kFence), nullptr);
    EXPECT_EQ(Held(*after, 1, kFenceClass), Held(*before, 1, kFenceClass) + 1);
    EXPECT_NE(FieldObject(*after, kNotSellable), nullptr);
    EXPECT_EQ(Held(*after, 1, kRockClass), Held(*before, 1, kRockClass));
    EXPECT_EQ(FieldObject(*after, kResearcherLair), nullptr);
    EXPECT_NE(FieldObject(*after, kMasterLair), nullptr) << "the last lair stands";
    EXPECT_EQ(Held(*after, 1, kLairClass), Held(*before, 1, kLairClass) + 1);
}
}  // namespace
