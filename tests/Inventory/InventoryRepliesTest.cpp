// The inventory's reply handlers against the local test server: the fixtures for the successes,
// one-shot replies for every use effect, the statuses the handlers answer themselves and damaged
// replies.
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Inventory/InventoryTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "support/InventoryCells.h"
#include "support/TownNumbers.h"

namespace inventory_replies_test {

// Wraps raw JSON members into the body of a successful use reply. The status array T goes first
// and inData follows after a comma, so it must be given without braces or a leading comma. With an
// empty inData the comma goes too and D holds T alone. In these tests the third number of T is
// read back as the town's gold (5000) and the fifth as its energy (20).
std::string UseReply(const std::string& inData) {
    return R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0])" + (inData.empty() ? "" : "," + inData) + "}}";
}

// Builds the USE_EFFECT member for UseReply, not a whole JSON object. The data text is pasted in
// unquoted and must itself be JSON; when it is empty the DATA key is left out altogether.
// Effect("dragon_slot_up", "") gives "USE_EFFECT":{"EFFECT_TYPE_STRING":"dragon_slot_up"}, which
// the damaged replies below rely on.
std::string Effect(const std::string& kind, const std::string& data) {
    return R"("USE_EFFECT":{"EFFECT_TYPE_STRING":")" + kind + "\"" +
           (data.empty() ? "" : R"(,"DATA":)" + data) + "}";
}

class InventoryReplies : public InventoryServerTest {
protected:
    // Plays one use from request to handled reply. Earlier calls are forgotten first, so the
    // checks after it speak of this use, and the reply is queued before the request is sent so
    // that it is there to answer it. The ASSERT ends just this helper on failure, not the calling
    // test.
    void Use(int32_t itemId, const std::string& reply) {
        ForgetCalls();
        server.QueueReply("inven", "use", reply);
        ASSERT_EQ(RequestInvenUse(itemId, "", ""), 1);
        SendQueued();
    }
    // Counts the analytics lines that hold "reward", the reason and the amount, in whatever order.
    // These are plain substring matches: an amount of "2" is also found in "12", and a short
    // reason is found within a longer one that contains it. Pick values that occur in one expected
    // line.
    int RewardReports(const std::string& reason, const std::string& amount) const {
        int count = 0;
        for (const std::string& line : AnalyticsLog::Get().Lines()) {
            if (line.find("reward") != std::string::npos && line.find(reason) != std::string::npos &&
                line.find(amount) != std::string::npos)
                ++count;
        }
        return count;
    }
};

// One row of the effect table. A message other than "-" demands exactly one popup with that text,
// so a row whose message is an empty string still expects a popup, while "-" expects none.
struct EffectCase {
    const char* name;
    std::string effect;
    std::string message;  // the closing popup's text; "-" for none
};

TEST_F(InventoryReplies, EveryPlainEffectEndsWithItsMessageAndLetsLoadingGo) {
    // The first four rows expect a text of their own, two of them with the amount filled in. The
    // package and the box expect no message, because their rewards are shown through the reward
    // list and its popup instead.
    const EffectCase cases[] = {
        {"energy", Effect("energy_pack", R"({"UP_CNT":30})"),
         FormatText(GetText("ServerMessageHandlerInventory.0001"), 30)},
        {"slots", Effect("dragon_slot_up", R"({"UP_CNT":5})"),
         FormatText(GetText("ServerMessageHandlerInventory.0002"), 5)},
        {"hatchling", Effect("force_hatchling", R"({"DRAGON_NO":12})"),
         GetText("ServerMessageHandlerInventory.0003")},
        {"name", Effect("change_dragon_name", R"({"DRAGON_NO":15,"DRAGON_NAME":"Fern"})"),
         GetText("ServerMessageHandlerInventory.0004")},
        {"unknown kind", Effect("new_thing", ""), ""},
        {"neither effect nor gift", "", ""},
        {"package", Effect("package", R"([{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":1}])"), "-"},
        {"box", Effect("open_treasure_box_by_key", R"([{"REWARD":{"OBJECT_KIND":5,"REF_ID":0,"CNT":10}}])"),
         "-"},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Item 3001 is used for each row, whatever the effect is about: the queued reply decides
        // which effect the handler carries out, not the item asked for.
        Use(3001, UseReply(c.effect));
        EXPECT_TRUE(recorder.alerts.empty());
        if (c.message == "-") {
            EXPECT_TRUE(recorder.popups.empty()) << Popup();
        } else {
            // The number of popups is asserted before the text is read, so a second popup behind
            // the right one fails as well.
            ASSERT_EQ(recorder.popups.size(), 1u);
            EXPECT_EQ(Popup(), c.message);
        }
        EXPECT_TRUE(Called("close Loading"));
    }
    // Guards the energy row above. If the text had no place for the amount, the formatted and the
    // raw text would be equal and that row would pass without showing that 30 was filled in.
    EXPECT_NE(FormatText(GetText("ServerMessageHandlerInventory.0001"), 30),
              GetText("ServerMessageHandlerInventory.0001"))
        << "the energy text takes the amount";
}

TEST_F(InventoryReplies, UseEffectsChangeTheOwnTown) {
    // The reference is held across several replies, so the handlers are expected to change this
    // town in place.
    TownObject& own = OwnTown();
    const int32_t slots = own.maxDragon;
    Use(3006, UseReply(Effect("dragon_slot_up", R"({"UP_CNT":5})")));
    EXPECT_EQ(own.maxDragon, slots + 5);
    EXPECT_EQ(own.energy, 20) << "the status array of the reply";

    // The dragon must be present and grown beforehand; otherwise the hatchling check after the
    // reply would prove nothing.
    ASSERT_NE(own.GetDragonData(12), nullptr);
    ASSERT_FALSE(own.GetDragonData(12)->IsHatchling());
    Use(3005, UseReply(Effect("force_hatchling", R"({"DRAGON_NO":12})")));
    EXPECT_TRUE(own.GetDragonData(12)->IsHatchling());

    Use(3005, UseReply(Effect("change_dragon_name", R"({"DRAGON_NO":15,"DRAGON_NAME":"Fern"})")));
    ASSERT_NE(own.GetDragonData(15), nullptr);
    EXPECT_EQ(own.GetDragonData(15)->name, "Fern");
    // The reply names dragon 999, so dragon 15 has to keep the name it got from the use before.
    Use(3005, UseReply(Effect("change_dragon_name", R"({"DRAGON_NO":999,"DRAGON_NAME":"Nobody"})")));
    EXPECT_EQ(own.GetDragonData(15)->name, "Fern");
    EXPECT_EQ(Popup(), GetText("ServerMessageHandlerInventory.0004")) << "the message follows anyway";
}

TEST_F(InventoryReplies, APackageFillsTheRewardListInReplyOrderAndOpensTheCompletePopup) {
    // The counts held are read before the use, and the checks compare against them plus the
    // reply's amounts, so the test doesn't depend on the fixture's stock. The ball may have no
    // entry yet, which counts as 0; calling at() straight away would need the entry to exist.
    const int32_t potions = Held(3005);
    const int32_t balls = OwnTown().dragonBalls.count(7001) ? OwnTown().dragonBalls.at(7001)->count : 0;
    Use(3002, UseReply(Effect("package", R"([{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":2},)"
                                         R"({"OBJECT_KIND":3,"OBJECT_ID":7001,"CNT":1},)"
                                         R"({"OBJECT_KIND":5,"OBJECT_ID":1,"CNT":40}])")));
    RewardItemList& list = RewardItemList::Get();
    // The size is asserted first because the lines below dereference entries 0 to 2.
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list.Get(0)->id, 3005);
    EXPECT_EQ(list.Get(1)->kind, 3);
    EXPECT_EQ(list.Get(2)->count, 40);
    EXPECT_EQ(Held(3005), potions + 2);
    EXPECT_EQ(OwnTown().dragonBalls.at(7001)->count, balls + 1);
    EXPECT_TRUE(Called("open TreasureCompletePopup"));
    // Of the three entries just the last has 40 pieces, so that amount singles out its report.
    EXPECT_EQ(RewardReports("背包中的礼包赠送", "40"), 1) << "id 1 is reported, whatever its kind";
}

// The lair stands between two gold entries, and its DATA belongs to the middle element alone. Race
// 0 on both neighbours shows that the look is carried neither back to the entry before nor on to
// the one after.
TEST_F(InventoryReplies, ABoxWithALairFilesEachElementsOwnLairOnceAndOnlyThatEntryTakesTheLook) {
    TownObject& own = OwnTown();
    const int32_t lairs = own.lairCount;
    const size_t listed = own.lairNoList.size();
    // The treasure popup has to be on screen before the reply comes: in that case the handler
    // moves it to its open step rather than opening the complete popup itself, as it does for the
    // package above.
    Show("TreasurePopup");
    Use(3003, UseReply(Effect("open_treasure_box",
                              R"([{"REWARD":{"OBJECT_KIND":5,"REF_ID":0,"CNT":300}},)"
                              R"({"REWARD":{"OBJECT_KIND":13,"REF_ID":0,"CNT":1},)"
                              R"("DATA":{"LAIR_LIST":[{"LAIR_NO":77,"RACE":2,"LEVEL":3,"COSTUME01":5}]}},)"
                              R"({"REWARD":{"OBJECT_KIND":5,"REF_ID":1,"CNT":2}}])")));
    RewardItemList& list = RewardItemList::Get();
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list.Get(0)->race, 0) << "the gold is no dragon";
    EXPECT_EQ(list.Get(1)->race, 2);
    EXPECT_EQ(list.Get(1)->costume[0], 5);
    EXPECT_EQ(list.Get(2)->race, 0);
    EXPECT_EQ(own.lairCount, lairs + 1) << "the lairs held, not the box list's length";
    EXPECT_EQ(own.lairNoList.size(), listed + 1) << "loaded once";
    EXPECT_EQ(GetUserSetting("lair"), "n");
    EXPECT_EQ(SceneTreasurePopup::Get().CurrentStep(), SceneTreasurePopup::kOpen);
    EXPECT_FALSE(Called("open TreasureCompletePopup")) << "the treasure popup opens it after its animation";
    // Entry 3 has REF_ID 1 and 2 pieces, the other gold entry REF_ID 0 and 300, so the amount "2"
    // selects the report for id 1. The reason searched for here is also part of the longer one
    // used for packages.
    EXPECT_EQ(RewardReports("礼包赠送", "2"), 1);
    Hide("TreasurePopup");
}

TEST_F(InventoryReplies, AGiftListIsAddedAndNamed) {
    const int32_t potions = Held(3005);
    Use(3001,
        UseReply(R"("GIFT_OBJECT":[{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":2},)"
                 R"({"OBJECT_KIND":2,"OBJECT_ID":1005,"CNT":1},{"OBJECT_KIND":5,"OBJECT_ID":0,"CNT":100}])"));
    EXPECT_EQ(Held(3005), potions + 2);
    ASSERT_TRUE(OwnTown().items.contains(1005));
    EXPECT_EQ(OwnTown().items.at(1005)->kind, 2) << "kept as the second field-object kind";
    // The gifts are listed in reply order as name(count), joined by a comma and a space. The last
    // one, kind 5 with id 0, contributes no name, so its count stands there in bare brackets.
    const std::string names = "幼龙药水(2), 草地(1), (100)";
    EXPECT_EQ(Popup(), FormatText(GetText("ServerMessageHandlerInventory.0005"), names));
}

TEST_F(InventoryReplies, OwnStatusesAndOthers) {
    Show("TreasurePopup");
    // Despite its name this is the number of pieces of item 3001 held, not the town's energy.
    const int32_t energy = Held(3001);
    server.QueueReply("inven", "use", R"({"S":-5})");
    ForgetCalls();
    ASSERT_EQ(RequestInvenUse(3001, "", ""), 1);
    SendQueued();
    EXPECT_EQ(Popup(), GetText("ServerMessageHandlerInventory.0006"));
    EXPECT_TRUE(Called("close TreasurePopup"));
    EXPECT_TRUE(Called("close Loading"));
    EXPECT_TRUE(recorder.alerts.empty()) << "answered by the handler itself";

    // Use forgets the calls of the first reply, so the close checked next must come from this
    // second refusal: the treasure popup is closed for both statuses, and just the message
    // differs.
    Use(3001, R"({"S":-3})");
    EXPECT_TRUE(Called("close TreasurePopup"));
    EXPECT_NE(Popup(), GetText("ServerMessageHandlerInventory.0006")) << "another status is the dispatcher's";
    // Either an alert or a popup is enough here; the check fails when both are missing and the
    // player would learn nothing.
    EXPECT_FALSE(recorder.alerts.empty() && recorder.popups.empty()) << "the dispatcher tells the player";
    EXPECT_EQ(Held(3001), energy) << "nothing is taken";
}

TEST_F(InventoryReplies, ASuccessWithoutDataOrWithADamagedEffectChangesNothingAndLetsEveryScreenGo) {
    TownObject& own = OwnTown();
    const int32_t slots = own.maxDragon;
    const int32_t gold = own.gold;
    const int32_t potions = Held(3005);
    // Each reply reports success but lacks or overstates something: no D at all, no DATA,
    // 2,000,000 slots, no dragon number, a package whose second count is 100,000,000, a box
    // element without REWARD, and a gift without CNT. The package and the box begin with a valid
    // entry, so a handler applying entries one by one would already have added potions before
    // reaching the bad one. The last reply also brings a T with 9999 gold, which must not reach
    // the purse.
    const std::string damaged[] = {
        R"({"S":0})",
        UseReply(Effect("dragon_slot_up", "")),
        UseReply(Effect("dragon_slot_up", R"({"UP_CNT":2000000})")),
        UseReply(Effect("force_hatchling", "")),
        UseReply(Effect("package", R"([{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":2},)"
                                   R"({"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":100000000}])")),
        UseReply(Effect("open_treasure_box",
                        R"([{"REWARD":{"OBJECT_KIND":6,"REF_ID":3005,"CNT":1}},{"DATA":{}}])")),
        UseReply(R"("T":[5,120,9999,50,20,100,-1,1,0],"GIFT_OBJECT":[{"OBJECT_KIND":6,"OBJECT_ID":3005}])"),
    };
    for (const std::string& reply : damaged) {
        SCOPED_TRACE(reply);
        // The popup is shown anew in each round, since the reply of the round before is expected
        // to have closed it.
        Show("TreasurePopup");
        Use(3006, reply);
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_TRUE(Called("close TreasurePopup"));
        EXPECT_EQ(own.maxDragon, slots);
        EXPECT_EQ(own.gold, gold) << "not even the status array";
        EXPECT_EQ(Held(3005), potions) << "no part of a list";
        Hide("TreasurePopup");
    }
}

TEST_F(InventoryReplies, AUseFromTheInventoryTakesTheItemAndItsPartnerAndRebuildsTheGrid) {
    Show(SceneInventory::kName);
    SceneInventory& inventory = Inventory();
    // These two fields stand for a tap on a treasure box together with its key. The handler takes
    // the used item and the partner from them, so they must be set before the reply arrives.
    inventory.selectedItemId = 3007;
    inventory.partnerItemId = 3004;
    Use(3007, UseReply(Effect("open_treasure_box_by_box",
                              R"([{"REWARD":{"OBJECT_KIND":5,"REF_ID":0,"CNT":10}}])")));
    EXPECT_EQ(Held(3007), 0);
    EXPECT_EQ(Held(3004), 0);
    // -1 means that no partner is chosen. Left at 3004, a later use could take that item as well.
    EXPECT_EQ(inventory.partnerItemId, -1);
    EXPECT_EQ(InventoryCellName(3007), "") << "gone from the grid's list";
    const UIElement* grid = inventory.GetChild("spnl_item");
    ASSERT_NE(grid, nullptr);
    // Cells are numbered from 0, so with n items left the last one is pnl_item_(n-1) and
    // pnl_item_n must be absent. With 7 items left, for example, pnl_item_6 is the last; a grid
    // that had not been rebuilt would still show the cells of the two items taken.
    EXPECT_EQ(SceneManager::FindChildByName(grid, "pnl_item_" + std::to_string(OwnTown().items.size()), true),
              nullptr);
    Hide(SceneInventory::kName);
}

TEST_F(InventoryReplies, AStoredObjectIsSetDownFromThePlaceReply) {
    const int32_t mines = Held(1002);
    // At least one stored mine is needed, or the count could not go down by one.
    ASSERT_GT(mines, 0);
    // The order is filled in by hand with kind 3, the same kind that tapping a stored building in
    // the inventory hands to the field.
    PendingPlacement order;
    order.kind = 3;
    order.masterObjectId = 1002;
    order.width = 2;
    order.height = 2;
    Field().Placement().SetPendingPlacement(order);
    Field().Placement().PlacePendingObject({20, 20}, 3);
    // The numbers are taken before the confirmation, so that NewNumber can find the object the
    // reply adds by comparing the two sets.
    const std::set<int32_t> held = FieldObjectNumbers();
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    const std::vector<ServerLogEntry> log = SendQueued();
    // No reply was queued, so the test server answers the placement by its own rules. The log must
    // not be empty before its last entry is read.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Action(), "inven/place");
    const int32_t placed = NewNumber(held, FieldObjectNumbers());
    ASSERT_NE(OwnTown().GetFieldObjectData(placed), nullptr) << "one new object, numbered by the server";
    EXPECT_EQ(OwnTown().GetFieldObjectData(placed)->masterObjectId, 1002);
    EXPECT_EQ(Held(1002), mines - 1);
    // The record in the town's data and the object standing on the field are separate things; the
    // reply has to create both under the same number.
    EXPECT_NE(Field().Objects().FindObjectByRecordNo(placed), nullptr);
    EXPECT_TRUE(Called("close Loading"));
}

TEST_F(InventoryReplies, APlaceRefusedOrWithoutItsObjectKeepsTheItemStored) {
    const int32_t mines = Held(1002);
    // Status -5 is answered by the place handler itself, as it is for a use, but with a different
    // text.
    server.QueueReply("inven", "place", R"({"S":-5})");
    ForgetCalls();
    ASSERT_EQ(RequestInvenPlace(1002, 20, 20, 0), 1);
    SendQueued();
    EXPECT_EQ(Popup(), GetText("ServerMessageHandlerInventory.0000"));
    EXPECT_TRUE(recorder.alerts.empty());
    EXPECT_EQ(Held(1002), mines);

    // Without its object, or naming one the town holds already (mine 4 stands on the field): the
    // held record is not replaced under the building that points to it.
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    for (const char* reply :
         {R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0]}})",
          R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0],"FOBJECT_INFO":{"NO":4,"MASTER_FOBJECT_ID":1002,)"
          R"("POS_X":20,"POS_Y":20,"DIR":0}}})"}) {
        SCOPED_TRACE(reply);
        const size_t objects = OwnTown().fieldObjects.size();
        server.QueueReply("inven", "place", reply);
        ForgetCalls();
        ASSERT_EQ(RequestInvenPlace(1002, 20, 20, 0), 1);
        SendQueued();
        EXPECT_EQ(Held(1002), mines);
        EXPECT_EQ(Field().Placement().Order().kind, -1) << "the placement ends";
        EXPECT_TRUE(Called("close Loading"));
        // Exactly one alert per damaged reply: the player is told once, and the item stays stored.
        EXPECT_EQ(recorder.alerts.size(), 1u);
        EXPECT_EQ(OwnTown().fieldObjects.size(), objects);
        EXPECT_EQ(OwnTown().GetFieldObjectData(4), mine);
    }
}

TEST_F(InventoryReplies, TheListReplyLoadsTheItemsAndOpensTheInventoryUnlessTheFriendScreenIsShown) {
    // The flag is cleared first, so finding it set afterwards shows that the reply did it.
    GameStateManager::Get().inventoryLoaded = false;
    ForgetCalls();
    ASSERT_EQ(RequestInvenList(), 1);
    SendQueued();
    EXPECT_TRUE(GameStateManager::Get().inventoryLoaded);
    EXPECT_EQ(OwnTown().items.size(), 1u) << "the list replaces the stored items";
    EXPECT_TRUE(Called("open Inventory"));

    // With the friend screen up, the same reply still closes Loading but must not open the
    // inventory over it.
    Show("KakaoFriend");
    ForgetCalls();
    ASSERT_EQ(RequestInvenList(), 1);
    SendQueued();
    EXPECT_FALSE(Called("open Inventory"));
    EXPECT_TRUE(Called("close Loading"));
    Hide("KakaoFriend");

    // A success without its list keeps the items known.
    server.QueueReply("inven", "list", R"({"S":0,"D":{}})");
    ASSERT_EQ(RequestInvenList(), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().items.size(), 1u);

    server.QueueReply("inven", "list", R"({"S":-3})");
    // The items are emptied before the refused request, so anything the handler loaded in spite of
    // the status would be seen.
    OwnTown().items.clear();
    ForgetCalls();
    ASSERT_EQ(RequestInvenList(), 1);
    SendQueued();
    EXPECT_FALSE(Called("open Inventory"));
    EXPECT_TRUE(OwnTown().items.empty());
}

TEST_F(InventoryReplies, TheServerPaysAResaleAtItsOwnPriceAndRefusesAWrongAmount) {
    const int32_t gold = OwnTown().gold;
    ForgetCalls();
    // Three pieces at 80 each are worth 240. The request asks for 239, and the test server refuses
    // it although it is just one gold short.
    ASSERT_EQ(RequestInvenSell(1, 1002, 3, 239), 1);
    SendQueued();
    EXPECT_FALSE(Called("open InventoryResellCompletePopup"));
    EXPECT_EQ(Held(1002), 3);
    EXPECT_EQ(OwnTown().gold, gold);

    ForgetCalls();
    ASSERT_EQ(RequestInvenSell(1, 1002, 3, 240), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().gold, gold + 240);
    // The town held three, and all three were sold.
    EXPECT_EQ(Held(1002), 0);
    EXPECT_TRUE(Called("close InventoryResellPopup"));
    EXPECT_TRUE(Called("open InventoryResellCompletePopup"));
    EXPECT_TRUE(Called("close Loading"));

    // A sale's success without the list left keeps the items known.
    const size_t stored = OwnTown().items.size();
    // The reply has the status array but no INVEN. The sale still counts as done and its result
    // popup opens, while the stored items are left as they were.
    server.QueueReply("inven", "sell", R"({"S":0,"D":{"T":[5,120,5000,50,20,100,-1,1,0]}})");
    ForgetCalls();
    ASSERT_EQ(RequestInvenSell(1, 1004, 1, 10), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().items.size(), stored);
    EXPECT_TRUE(Called("open InventoryResellCompletePopup"));
}

TEST_F(InventoryReplies, AnItemListLongerThanAnyInventoryIsADamagedReplyAndNothingOfItIsApplied) {
    // Builds a JSON array with the given number of rows. The ids count up from 90000 and don't
    // repeat, so an applied list gives exactly as many stored items as it has rows.
    auto list = [](int32_t rows) {
        std::string items;
        for (int32_t i = 0; i < rows; ++i)
            items += (i == 0 ? "" : ",") + std::string(R"({"ID":)") + std::to_string(90000 + i) +
                     R"(,"KIND":1,"COUNT":1})";
        return "[" + items + "]";
    };
    struct Case {
        const char* name;
        const char* action;
        int32_t rows;
        bool applied;
    };
    // The bound itself must be accepted and one row more refused, which pins the comparison down
    // to the row. The same limit is tried on the list reply and on the list that comes with a
    // sale.
    const Case cases[] = {
        {"list at the bound", "list", TownObject::kMaxInventoryRows, true},
        {"list past the bound", "list", TownObject::kMaxInventoryRows + 1, false},
        {"list of 20,000", "list", 20000, false},
        {"sale past the bound", "sell", TownObject::kMaxInventoryRows + 1, false},
        {"sale of 20,000", "sell", 20000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values are read again in each round, because the accepted first row replaces the
        // items and raises the gold by 7.
        const size_t stored = OwnTown().items.size();
        const int32_t gold = OwnTown().gold;
        // The reply's status array offers 7 gold more than the purse holds. Unchanged gold
        // therefore shows that the list was refused before the status array was applied.
        server.QueueReply("inven", c.action,
                          R"({"S":0,"D":{"T":[5,120,)" + std::to_string(gold + 7) +
                              R"(,50,20,100,-1,1,0],"INVEN":)" + list(c.rows) + "}}");
        ForgetCalls();
        recorder.alerts.clear();
        // The request has to match the queued action, since replies are queued by action name.
        ASSERT_EQ(std::string(c.action) == "list" ? RequestInvenList() : RequestInvenSell(1, 1004, 1, 10), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        if (c.applied) {
            EXPECT_EQ(OwnTown().items.size(), static_cast<size_t>(c.rows));
            continue;
        }
        EXPECT_EQ(OwnTown().items.size(), stored) << "the items known stay";
        EXPECT_EQ(OwnTown().gold, gold) << "nothing of the reply is applied";
        EXPECT_FALSE(Called("open Inventory"));
        EXPECT_FALSE(Called("open InventoryResellCompletePopup"));
        EXPECT_FALSE(recorder.alerts.empty()) << "the damaged reply is reported";
    }
}

}  // namespace inventory_replies_test

namespace inventory_replies_test {

TEST_F(InventoryReplies, ACollectionRewardTakesTheSetsItemsAndShowsTheReward) {
    TownObject& own = OwnTown();
    // The map and its id list describe the same holdings and are emptied together, so the counts
    // below start from nothing.
    own.collectionItems.clear();
    own.collectionIdList.clear();
    // Pairs of item id and count. AddCollectionData is called once per piece, so 8003 ends up with
    // four.
    const std::pair<int32_t, int32_t> held[] = {{8001, 2}, {8002, 1}, {8003, 4}};
    for (const auto& [id, count] : held) {
        for (int32_t n = 0; n < count; ++n) own.AddCollectionData(id);
    }
    // An item used up may have left the map, so a missing entry is read as 0 instead of being
    // looked up directly.
    const auto count = [&own](int32_t id) {
        const auto found = own.collectionItems.find(id);
        return found == own.collectionItems.end() ? 0 : found->second->count;
    };
    SceneCollection::Get().m_iSelectedCollectionId = 9001;

    server.QueueReply("collection", "reward", R"({"S":-3})");
    ForgetCalls();
    ASSERT_EQ(RequestCollectionReward(9001), 1);
    SendQueued();
    EXPECT_TRUE(Called("close Loading"));
    EXPECT_FALSE(Called("open TreasureCompletePopup"));
    EXPECT_EQ(count(8003), 4) << "a refusal takes nothing";

    // The success is the test server's own: the set's 1000 gold arrive with its status array.
    ForgetCalls();
    ASSERT_EQ(RequestCollectionReward(9001), 1);
    SendQueued();
    // The reward takes two, one and three pieces: 8001 goes from 2 to 0, 8002 from 1 to 0, and
    // 8003 from 4 to 1. The surplus shows that the required number is taken, not the whole stock.
    EXPECT_EQ(count(8001), 0);
    EXPECT_EQ(count(8002), 0);
    EXPECT_EQ(count(8003), 1) << "three of the four are required";
    EXPECT_EQ(own.gold, 6000);
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->kind, RewardItemList::kCurrency);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 1000);
    EXPECT_TRUE(Called("open TreasureCompletePopup"));
    // The selection belongs to a scene shared through Get(), so it is put back for whatever runs
    // next.
    SceneCollection::Get().m_iSelectedCollectionId = 0;
}

}  // namespace inventory_replies_test
