// Every town the test server serves from its sample data (the sample player's, a new player's, the
// friends' and visitors' towns, all seeded from the fixtures) is laid out as the server's own
// placement rule allows: no object or dragon on another's cells, every cell on land the town has
// unlocked. A town that breaks the rule shows overlapping sprites and, where a dragon stands on
// locked land, sends its taps to the land's unlock offer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FieldOccupancy.h"
#include "GameStore.h"
#include "ServerJson.h"
#include "StoreStatement.h"
#include "TownStore.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
constexpr int32_t kNewMember = 30077;  // a member the server makes a new town for

struct StoredObject {
    int64_t account;
    int64_t number;
    int64_t master;
    int64_t x;
    int64_t y;
    int64_t dir;
};

std::vector<StoredObject> StoredObjects(server::GameStore& store) {
    std::vector<StoredObject> objects;
    server::StoreStatement read = store.Query(
        "SELECT account_no, object_no, master_id, pos_x, pos_y, dir FROM field_object ORDER BY account_no");
    while (read.Step())
        objects.push_back({read.Int(0), read.Int(1), read.Int(2), read.Int(3), read.Int(4), read.Int(5)});
    return objects;
}
}  // namespace

TEST(SampleTownLayout, EveryServedTownKeepsItsObjectsApartAndOnUnlockedLand) {
    TempFolders folders;
    const std::string data = folders.Root() + "/server";
    {
        TestServer server(false, data);
        ASSERT_TRUE(server.Running()) << server.ErrorOutput();
        StoreSession session{server};
        ASSERT_NE(LogIn(session, kNewMember), nullptr) << "a new player's town, made from the sample";
        ASSERT_EQ(server.Stop(), "");
    }
    server::GameStore store;
    ASSERT_EQ(store.Open(data + "/" + server::GameStore::kFileName,
                         server::ReadFile(SourcePath("tools/testserver/data/store_schema.sql"))),
              "");
    const server::FieldOccupancy occupancy(SourcePath("tools/testserver/data"));
    const std::vector<StoredObject> objects = StoredObjects(store);
    std::vector<int64_t> towns;
    int dragons = 0;
    for (const StoredObject& object : objects) {
        if (towns.empty() || towns.back() != object.account) towns.push_back(object.account);
        if (object.master == server::TownStore::kDragonSpotObject) ++dragons;
        EXPECT_TRUE(occupancy.StandsFree(store, object.account, object.number))
            << "town " << object.account << ": object " << object.number << " (class " << object.master
            << ") at " << object.x << "," << object.y << " facing " << object.dir;
    }
    // The rule was applied to the towns a player meets, not to an empty store.
    EXPECT_GE(towns.size(), 3U) << "the sample's, the new player's and the friends' towns";
    EXPECT_NE(std::find(towns.begin(), towns.end(), server::TownStore::kSampleAccount), towns.end());
    EXPECT_GE(dragons, 4) << "the sample's dragons stand on spots of their own";
}
