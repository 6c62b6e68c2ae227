// The test server's store, spoken to as the client speaks: what an account bought, named and
// placed is what its next login serves, after a restart on the same data folder and after the
// server was killed in the middle of a stream of purchases; a refused request changes nothing; a
// store of a newer schema is refused and an older one is brought up to date.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "GameStore.h"
#include "e2e/StoredTownSupport.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
namespace fs = std::filesystem;

constexpr int kGoldMineRow = 2004, kGrassRow = 2025;
constexpr int kGoldMine = 1002, kGrass = 1005, kDragonSpot = 100;

// Objects of the class the town holds, standing or stored: what the client prices a building by.
int Owned(const PropertyTree& data, int objectClass) {
    int owned = 0;
    for (int i = 0, size = data.GetArraySize("FOBJECT"); i < size; ++i)
        owned += data.GetObject("FOBJECT", i)->GetInt("MASTER_FOBJECT_ID") == objectClass;
    for (int i = 0, size = data.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* item = data.GetObject("INVEN", i);
        if (item->GetInt("KIND") == 1 && item->GetInt("ID") == objectClass) owned += item->GetInt("COUNT");
    }
    return owned;
}

std::string Placement(int row, int x, int y) {
    return R"({"s":)" + std::to_string(row) + R"(,"x":)" + std::to_string(x) + R"(,"y":)" +
           std::to_string(y) + R"(,"d":1})";
}

TEST(ServerStore, ANamedDragonAndTwoBuildingsOutliveARestartAtTheShownPrices) {
    RestartableStore store;
    int dragonNo = 0, firstMine = 0, secondMine = 0, goldAfter = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        const int mines = Owned(*login, kGoldMine);
        // A bag of gold first (10 rubies): what the row grants is delivered.
        const std::unique_ptr<PropertyTree> bag =
            session.Send("shop", "buynuse", R"({"s":2009,"a1":"","a2":""})");
        ASSERT_EQ(bag->GetInt("S"), 0) << bag->ToJson();
        EXPECT_EQ(Gold(*bag->GetObject("D")), Gold(*login) + 10000);
        EXPECT_EQ(bag->GetObject("D")->GetInt("T", 3), login->GetInt("T", 3) - 10);
        EXPECT_EQ(bag->GetObject("D")->GetObject("USE_EFFECT")->GetString("EFFECT_TYPE_STRING"), "gold_pack");
        const int gold = Gold(*bag->GetObject("D"));

        const std::unique_ptr<PropertyTree> dragon =
            session.Send("shop", "buynplace_dragon", R"({"s":2022,"x":0,"y":0,"d":0,"n":"绿龙"})");
        ASSERT_EQ(dragon->GetInt("S"), 0) << dragon->ToJson();
        const PropertyTree* info = dragon->GetObject("D")->GetObject("DRAGON_INFO");
        dragonNo = info->GetInt("NO");
        EXPECT_EQ(info->GetString("NAME"), "绿龙");
        EXPECT_EQ(info->GetInt("RACE"), 1) << "the green row's race, not the sample's";
        EXPECT_EQ(info->GetInt("COSTUME01"), 9) << "its green parts";
        EXPECT_EQ(dragon->GetObject("D")->GetInt("CURRENCY_AMOUNT"), 1500);
        EXPECT_EQ(dragon->GetObject("D")->GetObject("FOBJECT_INFO")->GetInt("DRAGON_NO"), dragonNo);

        // Two gold mines, each at the price the client shows for the mines then held.
        int expected = gold - 1500;
        for (int* number : {&firstMine, &secondMine}) {
            const int held = mines + (number == &secondMine ? 1 : 0);
            const std::unique_ptr<PropertyTree> mine = session.Send(
                "shop", "buynplace", Placement(kGoldMineRow, number == &secondMine ? 14 : 12, 0));
            ASSERT_EQ(mine->GetInt("S"), 0) << mine->ToJson();
            EXPECT_EQ(mine->GetObject("D")->GetInt("CURRENCY_AMOUNT"), 800 + held * held * 50);
            expected -= 800 + held * held * 50;
            *number = mine->GetObject("D")->GetObject("FOBJECT_INFO")->GetInt("NO");
            EXPECT_EQ(Gold(*mine->GetObject("D")), expected) << "the reply's status array is the account's";
        }
        EXPECT_NE(firstMine, secondMine) << "each building a number of its own";
        EXPECT_EQ(session.Send("dragon", "editname", R"({"n":)" + std::to_string(dragonNo) + R"(,"m":"翠"})")
                      ->GetInt("S"),
                  0);
        goldAfter = expected;
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(Gold(*login), goldAfter);
    const PropertyTree* dragon = Dragon(*login, dragonNo);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->GetString("NAME"), "翠");
    bool onItsSpot = false;
    for (int i = 0, size = login->GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree* object = login->GetObject("FOBJECT", i);
        onItsSpot |= object->GetInt("DRAGON_NO") == dragonNo &&
                     object->GetInt("MASTER_FOBJECT_ID") == kDragonSpot && object->GetInt("POS_X") == 0 &&
                     object->GetInt("POS_Y") == 0;
    }
    EXPECT_TRUE(onItsSpot) << "the dragon stands where it was placed, on the 1 x 2 spot the field previewed";
    for (const int number : {firstMine, secondMine}) {
        const PropertyTree* mine = FieldObject(*login, number);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(mine->GetInt("MASTER_FOBJECT_ID"), kGoldMine);
        EXPECT_EQ(mine->GetInt("POS_X"), number == firstMine ? 12 : 14);
    }
}

TEST(ServerStore, ARefusedRequestChangesNothingAndRequestTextIsOnlyData) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    const std::vector<Refusal> kRefusals = {
        {"shop", "buynplace", R"({"s":2015,"x":1,"y":1,"d":0})", -1, "a slot row cannot be placed"},
        {"shop", "buynplace", R"({"s":9999,"x":1,"y":1,"d":0})", -1, "no such row"},
        {"shop", "buynuse", R"({"s":2013,"a1":"","a2":""})", -1, "a price the client never buys at"},
        {"dragon", "editname", R"({"n":999,"m":"Ghost"})", -1, "no such dragon"},
        {"dragon", "change_ball", R"({"n":11,"b":7002})", -1, "no such ball held"},
        {"inven", "sell", R"({"k":1,"i":1002,"c":9,"a":720})", -1, "more than the inventory holds"},
    };
    ExpectRefused(session, kRefusals);
    // A name that reads like SQL is stored as it is.
    const std::string name = "x');DROP TABLE--";
    EXPECT_EQ(session.Send("dragon", "editname", R"({"n":11,"m":")" + name + R"("})")->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->GetArraySize("FOBJECT"), before->GetArraySize("FOBJECT"));
    EXPECT_EQ(after->GetArraySize("DRAGON"), before->GetArraySize("DRAGON"));
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before));
    EXPECT_EQ(Owned(*after, kGoldMine), Owned(*before, kGoldMine));
    ASSERT_NE(Dragon(*after, 11), nullptr);
    EXPECT_EQ(Dragon(*after, 11)->GetString("NAME"), name);
}

// The replies' text is written by the server itself: a stored name comes back as it was sent,
// whatever characters it holds; one the naming field could not send (a control character, an empty
// name) is refused and the name stays.
TEST(ServerStore, ANameComesBackAsItWasSentWhateverItsCharacters) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const struct {
        const char* sent;  // the name as the request's JSON text writes it
        const char* name;  // what the dragon is called after it
        int status;
    } kNames[] = {
        {R"(引号\"与\\反斜杠)", "引号\"与\\反斜杠", 0},
        {R"(tab\tline\nfeed\r)", "引号\"与\\反斜杠", -9},
        {R"(\b\f\u0001\u001f)", "引号\"与\\反斜杠", -9},
        {R"(/ and \/)", "/ and /", 0},
        {"", "/ and /", -9},
    };
    for (const auto& name : kNames) {
        SCOPED_TRACE(name.sent);
        ASSERT_EQ(session.Send("dragon", "editname", std::string(R"({"n":11,"m":")") + name.sent + R"("})")
                      ->GetInt("S"),
                  name.status);
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        ASSERT_NE(Dragon(*login, 11), nullptr);
        EXPECT_EQ(Dragon(*login, 11)->GetString("NAME"), name.name);
    }
}

TEST(ServerStore, EachMemberPlaysATownOfItsOwn) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession first{server}, second{server}, sample{server};
    const std::unique_ptr<PropertyTree> a = LogIn(first, 20001);
    const std::unique_ptr<PropertyTree> b = LogIn(second, 20002);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(first.account, second.account);
    EXPECT_NE(first.account, kSampleMember);
    ASSERT_EQ(first.Send("shop", "buynplace", Placement(kGrassRow, 16, 0))->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> again = LogIn(first, 20001);
    const std::unique_ptr<PropertyTree> other = LogIn(second, 20002);
    const std::unique_ptr<PropertyTree> stock = LogIn(sample, kSampleMember);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetInt("NO"), a->GetInt("NO")) << "the same member, the same account";
    EXPECT_EQ(Owned(*again, kGrass), Owned(*a, kGrass) + 1);
    EXPECT_EQ(Owned(*other, kGrass), Owned(*b, kGrass)) << "another member's town is untouched";
    EXPECT_EQ(Owned(*stock, kGrass), Owned(*a, kGrass)) << "so is the sample town";
}

// A visit shows the town of the friend asked for, with that friend's name and level, as the store
// holds it, each friend's a town of its own (buildings and dragons); a town the store does not hold
// (a non-player town) is the fixture's.
TEST(ServerStore, AVisitShowsTheTappedFriendsOwnTown) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const std::unique_ptr<PropertyTree> friends = session.Send("friend", "list", "");
    const PropertyTree* list = friends->GetObject("D");
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->GetArraySize("FRIEND_LIST"), 1);
    std::set<std::string> towns;  // each town's buildings and cells, and its dragons' names
    for (int i = 0, size = list->GetArraySize("FRIEND_LIST"); i < size; ++i) {
        const PropertyTree* entry = list->GetObject("FRIEND_LIST", i);
        const int friendNo = entry->GetInt("ACCOUNT_NO");
        const std::unique_ptr<PropertyTree> visit =
            session.Send("friend", "visit", R"({"a":)" + std::to_string(friendNo) + "}");
        ASSERT_EQ(visit->GetInt("S"), 0);
        const PropertyTree* town = visit->GetObject("D");
        EXPECT_EQ(town->GetInt("NO"), friendNo);
        EXPECT_EQ(town->GetInt("TOWN_LEVEL"), entry->GetInt("TOWN_LEVEL"));
        const PropertyTree* names = town->GetObject("TANDREL_INFO");
        ASSERT_NE(names, nullptr);
        const PropertyTree* name = names->GetObject(std::to_string(friendNo));
        ASSERT_NE(name, nullptr) << friendNo;
        EXPECT_EQ(name->GetString("NickName"), entry->GetObject("TANDREL_INFO")->GetString("NickName"));
        EXPECT_GT(town->GetArraySize("FOBJECT"), 0);
        std::string drawn;
        for (int k = 0; k < town->GetArraySize("FOBJECT"); ++k) {
            const PropertyTree* object = town->GetObject("FOBJECT", k);
            drawn += std::to_string(object->GetInt("MASTER_FOBJECT_ID")) + "@" +
                     std::to_string(object->GetInt("POS_X")) + "," + std::to_string(object->GetInt("POS_Y")) +
                     " ";
        }
        for (int k = 0; k < town->GetArraySize("DRAGON"); ++k)
            drawn += town->GetObject("DRAGON", k)->GetString("NAME") + " ";
        EXPECT_TRUE(towns.insert(drawn).second) << friendNo << "'s town is another friend's: " << drawn;
    }
    const std::unique_ptr<PropertyTree> npc = session.Send("friend", "visit", R"({"a":2})");
    EXPECT_EQ(npc->GetInt("S"), 0);
}

// An item used from the inventory has its own effect, and a stored building placed from it stands
// with a new number; the inventory holds one less of each, and the next login says so.
TEST(ServerStore, InventoryItemsAreUsedForTheirOwnEffectAndBuildingsPlaced) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    // The gift box 3002: a package of 5,000 gold, a potion 3005 and two cherry trees 1004.
    const std::unique_ptr<PropertyTree> box = session.Send("inven", "use", R"({"i":3002,"a1":"","a2":""})");
    ASSERT_EQ(box->GetInt("S"), 0) << box->ToJson();
    const PropertyTree& boxData = *box->GetObject("D");
    EXPECT_EQ(boxData.GetObject("USE_EFFECT")->GetString("EFFECT_TYPE_STRING"), "package");
    EXPECT_EQ(Gold(boxData), Gold(*login) + 5000);
    EXPECT_EQ(boxData.GetInt("T", 4), login->GetInt("T", 4)) << "no energy from a gift box";
    // The energy pack 3001: its 30 energy.
    const std::unique_ptr<PropertyTree> pack = session.Send("inven", "use", R"({"i":3001,"a1":"","a2":""})");
    ASSERT_EQ(pack->GetInt("S"), 0) << pack->ToJson();
    EXPECT_EQ(pack->GetObject("D")->GetInt("T", 4), login->GetInt("T", 4) + 30);
    // A stored cherry tree set on the field.
    const std::unique_ptr<PropertyTree> tree =
        session.Send("inven", "place", R"({"i":1004,"x":17,"y":3,"d":1})");
    ASSERT_EQ(tree->GetInt("S"), 0) << tree->ToJson();
    const int treeNo = tree->GetObject("D")->GetObject("FOBJECT_INFO")->GetInt("NO");
    EXPECT_EQ(FieldObject(*login, treeNo), nullptr) << "a number the town did not hold";
    // What the inventory does not hold is refused.
    EXPECT_EQ(session.Send("inven", "use", R"({"i":3009,"a1":"","a2":""})")->GetInt("S"), -1);
    EXPECT_EQ(session.Send("inven", "place", R"({"i":1009,"x":1,"y":1,"d":0})")->GetInt("S"), -1);

    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Held(*after, 6, 3002), Held(*login, 6, 3002) - 1);
    EXPECT_EQ(Held(*after, 6, 3001), Held(*login, 6, 3001) - 1);
    EXPECT_EQ(Held(*after, 6, 3005), Held(*login, 6, 3005) + 1);
    EXPECT_EQ(Held(*after, 1, 1004), Held(*login, 1, 1004) + 2 - 1) << "two from the box, one placed";
    ASSERT_NE(FieldObject(*after, treeNo), nullptr);
    EXPECT_EQ(FieldObject(*after, treeNo)->GetInt("POS_X"), 17);
    EXPECT_EQ(Gold(*after), Gold(*login) + 5000);
}

// Whether the town holds an object of the class anchored at the cell.
bool StandsAt(const PropertyTree& data, int objectClass, int x, int y) {
    for (int i = 0, size = data.GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree* object = data.GetObject("FOBJECT", i);
        if (object->GetInt("MASTER_FOBJECT_ID") == objectClass && object->GetInt("POS_X") == x &&
            object->GetInt("POS_Y") == y)
            return true;
    }
    return false;
}

// Every action that sets something down on the field refuses what the client's field would not
// offer, with the status its reply handler words: cells another object takes, a building's centre
// or its footprint under anything but another building's edge, land the town has not unlocked,
// numbers off the grid (never wrapped onto it), a direction other than 0 or 1; it then takes no
// gold, makes no record and uses no item. On a spot the field offers it is set down. The sample
// town has unlocked the lands 0 and 1 (x 0 to 17, y 0 to 8) only.
TEST(ServerStore, EveryPlacementOnATakenCellOrLockedLandIsRefusedAndChangesNothing) {
    struct Case {
        const char* category;
        const char* action;
        std::string body;
        int status;
        int objectClass;  // what stands at (x, y) after a placement that is not refused
        int x, y;
    };
    const std::string dragon = R"(,"d":0,"n":"Fern"})";
    const Case cases[] = {
        {"shop", "buynplace", Placement(kGoldMineRow, 6, 6), -2, 0, 0, 0},   // onto a gold mine
        {"shop", "buynplace", Placement(kGoldMineRow, 17, 0), -2, 0, 0, 0},  // its side on locked land
        {"shop", "buynplace", Placement(kGoldMineRow, 2, 9), -2, 0, 0, 0},   // locked land
        {"shop", "buynplace", R"({"s":2004,"x":4294967308,"y":0,"d":1})", -2, 0, 0, 0},  // x 2^32 + 12
        {"shop", "buynplace", R"({"s":2004,"x":12.5,"y":0,"d":1})", -2, 0, 0, 0},        // half a cell
        {"shop", "buynplace", R"({"s":2004,"x":12,"y":0,"d":7})", -2, 0, 0, 0},          // no such direction
        {"shop", "buynplace", R"({"s":2004,"x":12,"y":0,"d":-1})", -2, 0, 0, 0},
        // Its side over the money tree's edge, missing the tree's centre: the field allows it.
        {"shop", "buynplace", Placement(kGoldMineRow, 10, 0), 0, kGoldMine, 10, 0},
        {"shop", "buynplace", Placement(kGoldMineRow, 12, 0), 0, kGoldMine, 12, 0},
        {"shop", "buynplace_dragon", R"({"s":2022,"x":3,"y":3)" + dragon, -2, 0, 0, 0},  // onto a lair
        {"shop", "buynplace_dragon", R"({"s":2022,"x":8,"y":8)" + dragon, -2, 0, 0, 0},  // its tail locked
        {"shop", "buynplace_dragon", R"({"s":2022,"x":0,"y":0,"d":5,"n":"Fern"})", -2, 0, 0, 0},
        {"shop", "buynplace_dragon", R"({"s":2022,"x":0,"y":0)" + dragon, 0, kDragonSpot, 0, 0},
        // Right beside it: a bought dragon takes its 1 x 2 spot, no more.
        {"shop", "buynplace_dragon", R"({"s":2022,"x":1,"y":0)" + dragon, 0, kDragonSpot, 1, 0},
        // And a gold mine right beside that dragon, on the cells the field shows free.
        {"shop", "buynplace", Placement(kGoldMineRow, 2, 0), 0, kGoldMine, 2, 0},
        {"inven", "place", R"({"i":1002,"x":9,"y":4,"d":0})", -5, 0, 0, 0},   // onto the laboratory
        {"inven", "place", R"({"i":1002,"x":13,"y":0,"d":0})", -5, 0, 0, 0},  // onto the mine just bought
        {"inven", "place", R"({"i":1002,"x":20,"y":0,"d":0})", -5, 0, 0, 0},  // locked land
        {"inven", "place", R"({"i":1002,"x":-4294967282,"y":0,"d":0})", -5, 0, 0, 0},  // x -2^32 + 14
        {"inven", "place", R"({"i":1002,"x":14,"y":0,"d":0})", 0, kGoldMine, 14, 0},
    };
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    // A bag of gold (10 rubies) first, so that every purchase the field allows is paid for.
    ASSERT_EQ(session.Send("shop", "buynuse", R"({"s":2009,"a1":"","a2":""})")->GetInt("S"), 0);
    std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    ASSERT_NE(before, nullptr);
    for (const Case& c : cases) {
        const std::string label = std::string(c.category) + "/" + c.action + " " + c.body;
        const std::unique_ptr<PropertyTree> reply = session.Send(c.category, c.action, c.body);
        EXPECT_EQ(reply->GetInt("S"), c.status) << label << " " << reply->ToJson();
        std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
        ASSERT_NE(after, nullptr);
        const int added = c.status == 0 ? 1 : 0;
        const bool bought = std::string(c.category) == "shop";
        EXPECT_EQ(after->GetArraySize("FOBJECT"), before->GetArraySize("FOBJECT") + added) << label;
        EXPECT_EQ(after->GetArraySize("DRAGON"),
                  before->GetArraySize("DRAGON") + (c.objectClass == kDragonSpot))
            << label;
        EXPECT_EQ(Held(*after, 1, kGoldMine), Held(*before, 1, kGoldMine) - (bought ? 0 : added)) << label;
        if (c.status == 0) {
            EXPECT_TRUE(StandsAt(*after, c.objectClass, c.x, c.y)) << label;
            if (bought) {
                EXPECT_LT(Gold(*after), Gold(*before)) << label;
            }
        } else {
            EXPECT_EQ(Gold(*after), Gold(*before)) << label;
        }
        before = std::move(after);
    }
}

// Purchases stream in while the server is killed at a random moment: every answered purchase is
// in the store after the restart, and none is half applied (each charge has its building).
TEST(ServerStore, AKilledServerKeepsEveryAnsweredPurchaseAndHalfAppliesNone) {
    RestartableStore store;
    std::mt19937 random(std::random_device{}());
    int startGold = -1, startGrass = -1;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        startGold = Gold(*login);
        startGrass = Owned(*login, kGrass);
    }
    // Every purchase goes to a cell of its own on open land (rows 10 to 18, below the sample's
    // buildings), so each one the server answers is a write the kill can cut.
    store.Stop();
    UnlockTileGroups(store.Folder(), kSampleMember, {100, 101, 102, 103, 104, 200, 201, 202, 203, 204});
    std::set<int> answered;
    std::mutex mutex;
    for (int round = 0; round < 3; ++round) {
        const auto buy = [&, round](const StoreSession& session, int thread, const std::atomic<bool>& stop) {
            const int row = 10 + round * 3 + thread;
            for (int i = 0; i < 40 && !stop; ++i) {
                const std::unique_ptr<PropertyTree> reply =
                    session.Send("shop", "buynplace", Placement(kGrassRow, i, row));
                // A request the kill cut off has no reply at all.
                const PropertyTree* data = reply->HasKey("D") ? reply->GetObject("D") : nullptr;
                if (data == nullptr || reply->GetInt("S") != 0) continue;
                std::lock_guard lock(mutex);
                answered.insert(data->GetObject("FOBJECT_INFO")->GetInt("NO"));
            }
        };
        store.Stop();
        KillDuringWork(store.Folder(), 3,
                       std::chrono::milliseconds(std::uniform_int_distribution(20, 250)(random)), buy);
    }
    TestServer& server = store.Start();
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    ASSERT_FALSE(answered.empty()) << "some purchases were answered before the kills";
    for (const int number : answered)
        EXPECT_NE(FieldObject(*login, number), nullptr) << "answered object " << number;
    const int bought = Owned(*login, kGrass) - startGrass;
    EXPECT_GE(bought, static_cast<int>(answered.size()));
    EXPECT_EQ(Gold(*login), startGold - 10 * bought) << "each charge with its building, no more, no less";
}

// A copy of the server's data folder whose schema can be cut back to its first versions.
struct SchemaCopy {
    StoreDataFolder root;
    std::string schema = root.path + "/store_schema.sql";
    std::string current;
    SchemaCopy() {
        fs::copy(SourcePath("tools/testserver/data"), root.path, fs::copy_options::recursive);
        current = ReadWholeFile(schema);
    }
    // Keeps the versions below the one given.
    void KeepBelow(int version) const {
        std::ofstream(schema) << current.substr(0, current.find("-- version " + std::to_string(version)));
    }
    void Restore() const { std::ofstream(schema) << current; }
};

// Runs the statements on the store of the data folder, as an older server or a damage left it.
void RewriteStore(const std::string& data, const std::string& statements) {
    sqlite3* store = nullptr;
    ASSERT_EQ(sqlite3_open((data + "/" + server::GameStore::kFileName).c_str(), &store), SQLITE_OK);
    const int rewritten = sqlite3_exec(store, statements.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(store);
    ASSERT_EQ(rewritten, SQLITE_OK) << statements;
}

// Runs the server on the data folder, with the schema and data of the root folder, until it has
// opened its store (it writes its port file only then) or has ended refusing it, at most ten
// seconds; what it says on its error stream goes to the errors file.
int RunServerBriefly(const std::string& root, const std::string& data, const std::string& errors) {
    const std::string portFile = data + "/port";
    const std::string command =
        "rm -f " + portFile + "; " + BuildPath("tools/testserver/dragontown_testserver") +
        " --port 0 --port-file " + portFile + " --root " + root + " --data " + data + " >/dev/null 2>" +
        errors + " & pid=$!; for i in $(seq 1000); do [ -s " + portFile +
        " ] || ! kill -0 $pid 2>/dev/null && break; sleep 0.01; done; "
        "kill $pid 2>/dev/null; wait $pid";
    return std::system(("bash -c '" + command + "'").c_str());
}

// A data folder holding a store an older server wrote (the schema cut below `version`), with the
// statements run on it as that server or a damage left it; the schema is whole again afterwards,
// so the next server on the folder brings the store up to date. A failure fails the test (the
// caller checks HasFatalFailure).
struct OlderStore {
    SchemaCopy copy;
    StoreDataFolder data;
    OlderStore(int version, const std::string& statements) {
        copy.KeepBelow(version);
        RunServerBriefly(copy.root.path, data.path, "/dev/null");
        RewriteStore(data.path, statements);
        copy.Restore();
    }
};

// The newest "-- version N" section of a schema text.
int NewestVersion(const std::string& schema) {
    int newest = 0;
    for (size_t at = schema.find("-- version "); at != std::string::npos;
         at = schema.find("-- version ", at + 1))
        newest = std::max(newest, std::atoi(schema.c_str() + at + 11));
    return newest;
}

// A store a newer server wrote is refused with a message that says so; a store of an older schema
// is brought up to date and keeps what it held.
TEST(ServerStore, ANewerStoreIsRefusedAndAnOlderOneMigrated) {
    const SchemaCopy copy;
    const std::string& schema = copy.schema;
    const std::string& current = copy.current;
    const StoreDataFolder data;
    const auto run = [&](const std::string& errors) {
        return RunServerBriefly(copy.root.path, data.path, errors);
    };
    // The first version alone: the store stops there (the sample needs the town's tables).
    copy.KeepBelow(2);
    run(data.path + "/first.txt");
    // The whole schema: the store brought up to date, the sample made, its login served.
    copy.Restore();
    {
        SampleSession migrated(data.path);
        ASSERT_NE(migrated.login, nullptr) << "the older store was migrated";
        EXPECT_GT(migrated.login->GetArraySize("FOBJECT"), 0);
        EXPECT_EQ(migrated.session.Send("dragon", "editname", R"({"n":11,"m":"Kept"})")->GetInt("S"), 0);
    }
    // A server whose schema knows fewer versions than the store refuses it.
    const int newest = NewestVersion(current);
    const std::string later = std::to_string(newest + 1);
    std::ofstream(schema) << current + "\n-- version " + later + "\nCREATE TABLE later (n INTEGER);\n";
    run(data.path + "/third.txt");
    copy.Restore();
    const std::string refusal = data.path + "/fourth.txt";
    run(refusal);
    EXPECT_NE(ReadWholeFile(refusal).find("the store is of version " + later + ", newer than this server's " +
                                          std::to_string(newest)),
              std::string::npos)
        << ReadWholeFile(refusal);
}

// The store holds every member's login id: the data folder the server makes is the owner's alone,
// and so are the store with its journal and the lock file, also files an earlier server left
// readable by others. A folder the server is given keeps its mode, and what else it holds keeps
// theirs (`--data .` in a checkout must not narrow the checkout): the server says where others
// can read the folder.
TEST(ServerStore, TheDataFolderAndTheStoreAreTheOwnersAlone) {
    const StoreDataFolder data;
    const std::string made = data.path + "/server";
    const std::string errors = data.path + "/errors.txt";
    const auto mode = [](const std::string& path) {
        return static_cast<int>(fs::status(path).permissions() & fs::perms::all);
    };
    RunServerBriefly(SourcePath("tools/testserver/data"), made, errors);
    ASSERT_TRUE(fs::exists(made + "/town.sqlite"));
    EXPECT_EQ(mode(made), 0700);
    EXPECT_EQ(ReadWholeFile(errors).find("warning"), std::string::npos) << ReadWholeFile(errors);
    fs::permissions(made + "/town.sqlite", static_cast<fs::perms>(0644));
    fs::permissions(made + "/server.lock", static_cast<fs::perms>(0644));
    fs::permissions(made, static_cast<fs::perms>(0755));
    std::ofstream(made + "/notes.txt") << "the person's own file";
    fs::permissions(made + "/notes.txt", static_cast<fs::perms>(0644));
    RunServerBriefly(SourcePath("tools/testserver/data"), made, errors);
    EXPECT_EQ(mode(made), 0755) << "a folder given keeps its mode";
    EXPECT_EQ(mode(made + "/notes.txt"), 0644) << "and so does what else it holds";
    EXPECT_NE(ReadWholeFile(errors).find("the data folder " + made + " is open to others (mode 755)"),
              std::string::npos)
        << ReadWholeFile(errors);
    for (const char* file : {"/town.sqlite", "/town.sqlite-wal", "/town.sqlite-shm", "/server.lock"}) {
        if (fs::exists(made + file)) {
            EXPECT_EQ(mode(made + file), 0600) << file;
        }
    }
}

// A store written before every desk asked whether a dragon is away may hold rows that name a dragon
// a parts transfer used up (a research, the tournament's entry, the master's title) and a dragon
// stored while at research. The upgrade ends the research of the gone dragon, withdraws its entry
// (no prize is paid for it) and names the lowest standing dragon master; the stored researcher
// is not sold while its research runs.
TEST(ServerStore, TheUpgradeMendsRowsThatNameAGoneDragon) {
    constexpr int kAwayRuleVersion = 9;
    const OlderStore older(
        kAwayRuleVersion,
        "UPDATE dragon SET stored = 1 WHERE account_no = 10001 AND dragon_no = 12;"
        "DELETE FROM dragon WHERE account_no = 10001 AND dragon_no = 11;"
        "INSERT INTO research (account_no, fobject_no, dragon_no, research_id, end_date) "
        "VALUES (10001, 6, 11, 1, 0);"
        "INSERT OR REPLACE INTO tournament (account_no, record) VALUES (10001, '{\"FOBJECT_NO\":7,"
        "\"BEST_DRAGON_RACE\":0,\"BEST_DRAGON_BALL_ID\":7001,\"TRY_GOLD\":500,\"END_DATE\":0,"
        "\"DRAGON_NO\":11,\"DRAGON_RANK\":3}');");
    if (HasFatalFailure()) return;
    SampleSession migrated(older.data.path);
    ASSERT_NE(migrated.login, nullptr) << "the older store was migrated";
    const PropertyTree& login = *migrated.login;
    for (int i = 0, size = login.GetArraySize("RESEARCHES"); i < size; ++i)
        EXPECT_NE(login.GetObject("RESEARCHES", i)->GetInt("DRAGON_NO"), kMaster) << login.ToJson();
    ASSERT_NE(login.GetObject("TOURNAMENT"), nullptr);
    EXPECT_EQ(login.GetObject("TOURNAMENT")->GetInt("DRAGON_NO"), 0);
    ASSERT_NE(Dragon(login, kCooling), nullptr);
    EXPECT_EQ(Dragon(login, kCooling)->GetInt("IS_MASTER"), 1) << "the lowest number standing";
    EXPECT_EQ(migrated.session.Send("tournament", "finish", R"({"fn":7})")->GetInt("S"), -1)
        << "no prize for the withdrawn entry";
    EXPECT_EQ(migrated.session.Send("dragon", "sell_dragoninven", R"({"n":12})")->GetInt("S"), -1);
    const std::unique_ptr<PropertyTree> after = LogIn(migrated.session, kSampleMember);
    ASSERT_NE(after, nullptr);
    bool stillResearching = false;
    for (int i = 0, size = after->GetArraySize("RESEARCHES"); i < size; ++i)
        stillResearching |= after->GetObject("RESEARCHES", i)->GetInt("DRAGON_NO") == kResearching;
    EXPECT_TRUE(stillResearching) << "the stored researcher keeps its research, unsold";
    EXPECT_EQ(StatusSlots(*after), StatusSlots(login)) << "nothing paid or charged";
}

// Every dragon the store serves holds its parts price, the number both the mating charge and the
// request screen's gold are made of: the seed's price where it gave one and 0 where it gave none,
// in a store written before prices were kept for every dragon (brought up to date) and for a
// dragon bought in the shop.
TEST(ServerStore, EveryDragonServedHoldsItsPartsPrice) {
    const std::unique_ptr<PropertyTree> seed = std::make_unique<PropertyTree>();
    ASSERT_TRUE(seed->Parse(ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"))));
    const PropertyTree* seeded = seed->GetObject("D");
    ASSERT_NE(seeded, nullptr);
    std::map<int, int> seedPrices;  // the seed's dragons that came with a price
    for (const char* list : {"DRAGON", "DRAGON_IN_INVENTORY"}) {
        for (int i = 0, size = seeded->GetArraySize(list); i < size; ++i) {
            const PropertyTree* dragon = seeded->GetObject(list, i);
            if (dragon->HasKey("PRICE_PARTS"))
                seedPrices[dragon->GetInt("NO")] = dragon->GetInt("PRICE_PARTS");
        }
    }
    ASSERT_FALSE(seedPrices.empty());
    // The store as the version before the prices were kept wrote it (version 5 brought them), with
    // the prices its rows lacked taken away again.
    constexpr int kPricesKept = 5;
    const OlderStore older(kPricesKept,
                           "UPDATE dragon SET extra = json_remove(extra, '$.PRICE_PARTS') "
                           "WHERE json_extract(extra, '$.PRICE_PARTS') = 0");
    if (HasFatalFailure()) return;
    SampleSession migrated(older.data.path);
    ASSERT_NE(migrated.login, nullptr) << "the older store was migrated";
    const PropertyTree* login = migrated.login.get();
    int served = 0;
    for (const char* list : {"DRAGON", "DRAGON_IN_INVENTORY"}) {
        for (int i = 0, size = login->GetArraySize(list); i < size; ++i, ++served) {
            const PropertyTree* dragon = login->GetObject(list, i);
            const int number = dragon->GetInt("NO");
            ASSERT_TRUE(dragon->HasKey("PRICE_PARTS")) << "dragon " << number;
            EXPECT_EQ(dragon->GetInt("PRICE_PARTS"), seedPrices.contains(number) ? seedPrices[number] : 0)
                << "dragon " << number;
        }
    }
    EXPECT_GT(served, static_cast<int>(seedPrices.size())) << "dragons that came without a price as well";
    const std::unique_ptr<PropertyTree> bought =
        migrated.session.Send("shop", "buynplace_dragon", R"({"s":2022,"x":0,"y":0,"d":0,"n":"Fern"})");
    ASSERT_EQ(bought->GetInt("S"), 0) << bought->ToJson();
    const PropertyTree* info = bought->GetObject("D")->GetObject("DRAGON_INFO");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->HasKey("PRICE_PARTS")) << info->ToJson();
    EXPECT_EQ(info->GetInt("PRICE_PARTS"), 0);
}
}  // namespace

namespace {
// The dragon numbers of a visit's town, and whether each of its researches names one of them.
std::vector<int> TownDragonNumbers(const PropertyTree& town) {
    std::vector<int> numbers;
    for (int i = 0, size = town.GetArraySize("DRAGON"); i < size; ++i)
        numbers.push_back(town.GetObject("DRAGON", i)->GetInt("NO"));
    return numbers;
}
bool ResearchesNameItsDragons(const PropertyTree& town) {
    for (int i = 0, size = town.GetArraySize("RESEARCHES"); i < size; ++i) {
        if (Dragon(town, town.GetObject("RESEARCHES", i)->GetInt("DRAGON_NO")) == nullptr) return false;
    }
    return true;
}

// The research of a dragon 露米's town lacks (the visit sample's research of dragon 99), as an
// earlier server seeded it into a store of any version it wrote, is gone once the store is brought
// up to date: her town's researches are those of a new store, each naming a dragon she holds.
TEST(ServerStore, AStoreOfEveryEarlierVersionLosesTheSeededResearchOfADragonItsTownLacks) {
    constexpr int kVisitSampleTown = 20013, kLackedDragon = 99;
    SampleSession fresh;
    ASSERT_NE(fresh.login, nullptr);
    const std::unique_ptr<PropertyTree> made = fresh.session.Send("friend", "visit", R"({"a":20013})");
    ASSERT_NE(made->GetObject("D"), nullptr);
    const int researches = made->GetObject("D")->GetArraySize("RESEARCHES");
    ASSERT_GT(researches, 0);
    // The newest version an earlier server wrote: a store of it is brought up to date too.
    constexpr int kEarlierServersNewest = 9;
    ASSERT_GT(NewestVersion(ReadWholeFile(SourcePath("tools/testserver/data/store_schema.sql"))),
              kEarlierServersNewest);
    // Version 1 holds no towns; a store of each version after it, written by a server of that
    // version, with the research the earlier server seeded.
    for (int written = 2; written <= kEarlierServersNewest; ++written) {
        SCOPED_TRACE("a store of version " + std::to_string(written));
        const std::string town = std::to_string(kVisitSampleTown);
        const OlderStore older(
            written + 1,
            "INSERT OR IGNORE INTO research (account_no, fobject_no, dragon_no, research_id, "
            "end_date) SELECT account_no, fobject_no, " +
                std::to_string(kLackedDragon) +
                ", research_id, end_date FROM research WHERE account_no = " + town + " LIMIT 1;");
        if (HasFatalFailure()) return;
        SampleSession upgraded(older.data.path);
        ASSERT_NE(upgraded.login, nullptr);
        const std::unique_ptr<PropertyTree> visited =
            upgraded.session.Send("friend", "visit", R"({"a":20013})");
        ASSERT_NE(visited->GetObject("D"), nullptr);
        EXPECT_TRUE(ResearchesNameItsDragons(*visited->GetObject("D"))) << visited->ToJson();
        EXPECT_EQ(visited->GetObject("D")->GetArraySize("RESEARCHES"), researches) << visited->ToJson();
    }
}

// A store whose friends an older server seeded with the visit sample's town (露米's, the same for
// every friend) gives each friend its own town at the next start, as a new store does; a new
// store's towns name in their researches only dragons they hold (露米's sample names dragon 99).
TEST(ServerStore, AFriendAnOlderServerSeededGetsItsOwnTownAndEveryResearchNamesADragonHeld) {
    constexpr int kFriend = 20002, kVisitSampleTown = 20013;
    SampleSession fresh;
    ASSERT_NE(fresh.login, nullptr);
    const std::unique_ptr<PropertyTree> own = fresh.session.Send("friend", "visit", R"({"a":20002})");
    const std::unique_ptr<PropertyTree> sample = fresh.session.Send("friend", "visit", R"({"a":20013})");
    ASSERT_NE(own->GetObject("D"), nullptr);
    ASSERT_NE(sample->GetObject("D"), nullptr);
    EXPECT_TRUE(ResearchesNameItsDragons(*sample->GetObject("D"))) << sample->ToJson();
    EXPECT_GT(sample->GetObject("D")->GetArraySize("RESEARCHES"), 0) << "the researches of dragons held stay";
    ASSERT_NE(TownDragonNumbers(*own->GetObject("D")), TownDragonNumbers(*sample->GetObject("D")));

    const std::string copy = " SELECT " + std::to_string(kFriend) + ", ";
    const std::string from = " WHERE account_no = " + std::to_string(kVisitSampleTown);
    const std::string friendRows = " WHERE account_no = " + std::to_string(kFriend);
    const OlderStore older(
        NewestVersion(ReadWholeFile(SourcePath("tools/testserver/data/store_schema.sql"))) + 1,
        "DELETE FROM account_value WHERE name = 'OWN_TOWN_SEEDED';"
        "DELETE FROM field_object" +
            friendRows + "; DELETE FROM research" + friendRows + "; DELETE FROM tile_group" + friendRows +
            "; DELETE FROM dragon" + friendRows +
            " AND stored = 0;"
            "INSERT INTO field_object (account_no, object_no, master_id, dragon_no, pos_x, pos_y, dir, "
            "extra)" +
            copy + "object_no, master_id, dragon_no, pos_x, pos_y, dir, extra FROM field_object" + from +
            ";"
            "INSERT INTO dragon (account_no, dragon_no, name, race, ball_id, is_master, level, xp, "
            "cooltime_mating, stored, extra)" +
            copy +
            "dragon_no, name, race, ball_id, is_master, level, xp, cooltime_mating, stored, extra FROM "
            "dragon" +
            from +
            " AND stored = 0;"
            "INSERT INTO research (account_no, fobject_no, dragon_no, research_id, end_date)" +
            copy + "fobject_no, dragon_no, research_id, end_date FROM research" + from +
            ";"
            "INSERT INTO tile_group (account_no, group_id)" +
            copy + "group_id FROM tile_group" + from + ";");
    if (HasFatalFailure()) return;
    SampleSession upgraded(older.data.path);
    ASSERT_NE(upgraded.login, nullptr);
    const std::unique_ptr<PropertyTree> visited = upgraded.session.Send("friend", "visit", R"({"a":20002})");
    ASSERT_NE(visited->GetObject("D"), nullptr);
    const PropertyTree& town = *visited->GetObject("D");
    EXPECT_EQ(TownDragonNumbers(town), TownDragonNumbers(*own->GetObject("D"))) << town.ToJson();
    EXPECT_EQ(town.GetArraySize("FOBJECT"), own->GetObject("D")->GetArraySize("FOBJECT"));
    EXPECT_EQ(town.GetArraySize("TILE_GROUP_IDS"), own->GetObject("D")->GetArraySize("TILE_GROUP_IDS"));
    EXPECT_TRUE(ResearchesNameItsDragons(town)) << town.ToJson();
    // The player's own town as it was, its next energy point each one period after its own login.
    const auto asLoggedIn = [](const SampleSession& played) {
        std::vector<int> status = StatusSlots(*played.login);
        constexpr size_t kNextEnergySlot = 6;
        const int64_t timer = status.at(kNextEnergySlot) - played.session.loginTime;
        EXPECT_TRUE(timer == 180 || timer == 181) << timer << " s after the login";
        status[kNextEnergySlot] = 0;
        return status;
    };
    EXPECT_EQ(asLoggedIn(upgraded), asLoggedIn(fresh)) << "the player's own town as it was";
}
}  // namespace
