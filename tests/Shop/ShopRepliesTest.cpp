// The shop's reply handlers against the local test server: its fixtures for the successes, one-shot
// replies for every use effect, the statuses the handlers answer themselves and damaged replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/ServerMessageHandlerBilling.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "State/AccountReset.h"
#include "State/DragonData.h"
#include "State/FieldEvent.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/StoreSession.h"
#include "support/TownNumbers.h"

namespace {

// SetUp registers a plain Scene under each of these names, so a test can show or hide one without
// building the real screen. A name that a test passes to Show belongs in this list.
constexpr const char* kOtherScreens[] = {"ShopCatalog", "ShopDragonSelect", "TreasurePopup", "DragonList",
                                         "DragonGrow"};

// Each test works on an open field with the shop's handlers registered. A reply comes either from
// the test server's own shop desk or, when QueueReply was called first, from the text the test
// wrote. SendQueued then delivers the request and its answer, and the recorder keeps the screen
// calls, popups and alerts the handler caused. Results are read from those lists and from the
// town's state.
class ShopReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A failed ASSERT in the base SetUp leaves that function but not this one. Without this
        // check the code would go on with a field that was never fully built.
        if (HasFatalFailure()) return;
        // The field opened again beside stand-ins of the screens the replies update.
        SceneManager::Get().Shutdown();
        for (const char* name : kOtherScreens) {
            const std::string scene = name;
            // The factory runs after the loop has moved on, so it captures its own copy of the
            // name and not a reference.
            SceneManager::RegisterScene(scene, [scene] { return std::make_unique<Scene>(scene); });
        }
        SceneManager::Get().Init();
        SceneManager::Get().OpenScene(SceneMainField::kSceneName);
        SceneManager::Get().ProcessCommands();
        // The tests read the field through Field(), so the scene opened here has to be that same
        // object. Otherwise the replies would update one field and the checks would read another.
        ASSERT_EQ(SceneManager::Get().GetTopScene(), &Field());
        AnswerEntryRequests();
        Field().Objects().RebuildDrawOrder();
        RegisterShopReplyHandlers(TestAllFieldViews());
        SetServerTimeMs(now);
        ResearchTrailTable::Get().Reset();
        RewardItemList::Get().Clear();
        AnalyticsLog::Get().Clear();
        SceneShopCatalog::Get().ForgetAccount();
    }
    // What the shop tests changed in the singletons is put back before the base fixture takes down
    // its own part. The treasure box gets -1 for both values, so no box of this test is left for
    // the next one.
    void TearDown() override {
        ResearchTrailTable::Get().Reset();
        ScenePartsTransfer::Get().Reset();
        SceneShopCatalog::Get().ForgetAccount();
        SceneTreasurePopup::Get().SetTreasureBox(-1, -1);
        RewardItemList::Get().Clear();
        FieldShownOnServerTest::TearDown();
    }

    // A building of the shop row waiting on the field to be confirmed.
    void OrderBuilding(int32_t shopId, int32_t classId) {
        // Kind 0 marks the order as pending for the tests: the refusal test reads it back after
        // the reply, and a kind other than 0 tells it that the placement has ended.
        PendingPlacement order;
        order.kind = 0;
        order.shopId = shopId;
        order.masterObjectId = classId;
        Field().Placement().SetPendingPlacement(order);
        Field().Placement().PlacePendingObject({15, 2}, 3);
        // A failed ASSERT here returns from this helper alone; the calling test goes on and is
        // marked as failed.
        ASSERT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    }
    // The whole text must match, as in "close Loading". Calls pile up until a test clears them, so
    // a test that asks about one reply among several has to clear the list before sending it.
    bool Called(const std::string& call) const {
        return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
    }
    // The newest popup's text, or an empty string when there was none. A popup without text would
    // look the same, so tests that care also check how many popups there are or that the text
    // isn't empty.
    std::string Popup() const {
        return recorder.popups.empty() ? std::string() : recorder.popups.back().message;
    }
    // Both texts must stand on the same log line, so a purchase report for another item doesn't
    // count. The log keeps its lines until it is cleared, which matters before a check that
    // nothing was reported.
    static bool Reported(const std::string& item) {
        for (const std::string& line : AnalyticsLog::Get().Lines()) {
            if (line.find("itemPurchase") != std::string::npos && line.find(item) != std::string::npos)
                return true;
        }
        return false;
    }
    // Buys through the server's own shop desk; the popup the reply left.
    std::string Buy(int32_t shopId) {
        // No reply is queued here, so the price, the limit and the amounts left come from the test
        // server's own reckoning. The request is checked with EXPECT because an ASSERT can't be
        // used in a function that returns a value.
        recorder.popups.clear();
        EXPECT_EQ(RequestShopBuyNUse(shopId, "", ""), 1);
        SendQueued();
        return Popup();
    }
    // Clears the three recorder lists first, so that afterwards they hold what this one reply
    // caused. The reply must be queued before the request is sent, or the server's desk would
    // answer instead. The reply's effect is whatever the text says; it need not fit the row that
    // was asked for.
    void Use(int32_t shopId, const std::string& reply) {
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.alerts.clear();
        server.QueueReply("shop", "buynuse", reply);
        ASSERT_EQ(RequestShopBuyNUse(shopId, "", ""), 1);
        SendQueued();
    }
};

// Builds a success that spent 5 cash. The fourth number of T is the cash the town holds
// afterwards, 45. The effect is a bare JSON member such as "USE_EFFECT":{...}; its comma is added
// only when there is one, so an empty effect still gives valid JSON that ends in
// "CURRENCY_AMOUNT":5}}.
std::string UseReply(int32_t shopId, const std::string& effect) {
    return R"({"S":0,"D":{"T":[5,120,5000,45,20,100,-1,1,0],"SHOP_ID":)" + std::to_string(shopId) +
           R"(,"CURRENCY_TYPE":1,"CURRENCY_AMOUNT":5)" + (effect.empty() ? "" : "," + effect) + "}}";
}

TEST_F(ShopReplies, APlacedBuildingStandsWithItsHarvestTimerFromTheStoreAndTheGoldSpent) {
    // The price grows with the mines the town owns, standing and stored; the server charges the same.
    const int32_t price = GameStateManager::Get().GetShopItemPrice(2004);
    // 800 is the price without any mines. A dearer one shows that the owned mines count, so a
    // client or server that charged the plain price would fail the gold check below.
    EXPECT_GT(price, 800);
    OrderBuilding(2004, 1002);
    // The server picks the new building's number, so the test can't know it beforehand. It is
    // found as the one number in the set after the purchase that is missing from this set, which
    // therefore has to be taken before the order is confirmed.
    const std::set<int32_t> held = FieldObjectNumbers();
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_FALSE(log.empty());
    const int32_t bought = NewNumber(held, FieldObjectNumbers());
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(bought);
    ASSERT_NE(mine, nullptr) << "one new building, numbered by the server";
    EXPECT_EQ(mine->masterObjectId, 1002);
    // The timer starts where the server started it (the LAST_HARVEST it stored), not when the reply
    // came: a late reply would start it late and price its paid finish above the server's.
    StoreSession reader{server};
    // A second login reads the building back from the server's store, so the timer is compared
    // with what was saved and not with what the reply said.
    const std::unique_ptr<PropertyTree> stored = LogIn(reader, kAccount);
    ASSERT_NE(stored, nullptr);
    const PropertyTree* row = FieldObject(*stored, bought);
    ASSERT_NE(row, nullptr);
    // The store keeps seconds and the record milliseconds, so a stored 1,000 has to arrive as
    // 1,000,000.
    EXPECT_EQ(mine->lastHarvestMs, row->GetInt64("LAST_HARVEST") * 1000);
    EXPECT_EQ(OwnTown().gold, 5000 - price);
    EXPECT_NE(Field().Objects().FindObjectByRecordNo(bought), nullptr) << "the preview became the mine";
    EXPECT_TRUE(Called("close Loading"));
    EXPECT_FALSE(Reported("金矿")) << "paid with gold";
    // AddBuilding gives 1 when it adds a building and 0 when the trail already has it. The probe
    // itself adds the mine, which does no harm because TearDown resets the table.
    EXPECT_EQ(ResearchTrailTable::Get().AddBuilding(bought, 0), 1) << "a mine is no research building";
}

TEST_F(ShopReplies, APlacedResearchBuildingJoinsTheOwnTrail) {
    // The request names the mine's row, but the reply hands over an object of class 1007. This
    // shows that the handler joins the trail by the class in FOBJECT_INFO, while the purchase
    // report takes its name from the row in SHOP_ID. CURRENCY_TYPE is 1 for cash and 0 for gold.
    server.QueueReply("shop", "buynplace",
                      R"({"S":0,"D":{"SHOP_ID":2004,"CURRENCY_TYPE":1,"CURRENCY_AMOUNT":3,)"
                      R"("FOBJECT_INFO":{"NO":44,"MASTER_FOBJECT_ID":1007,"POS_X":13,"POS_Y":14,"DIR":0}}})");
    ASSERT_EQ(RequestShopBuyNPlace(2004, 13, 14, 0), 1);
    SendQueued();
    ASSERT_NE(OwnTown().GetFieldObjectData(44), nullptr);
    EXPECT_EQ(ResearchTrailTable::Get().AddBuilding(44, 0), 0) << "registered already by the reply";
    EXPECT_TRUE(Reported("金矿")) << "paid with cash";
}

TEST_F(ShopReplies, ABoughtDragonMovesInWithItsLairAndOnlyCashIsReported) {
    ScenePartsTransfer& lab = ScenePartsTransfer::Get();
    // The lab is made to look opened before, with its list built and its cursor on 1. The reply
    // has to bring that list up to date by itself, as no lab screen is opened in this test.
    lab.openedBefore = true;
    lab.RebuildDragonList();
    lab.baseCursor = 1;
    // Two numbers are new after this purchase, the dragon's and its lair's, so both sets are taken
    // before the request goes out.
    const std::set<int32_t> dragons = DragonNumbers(), objects = FieldObjectNumbers();
    ASSERT_EQ(RequestShopBuyNPlaceDragon(2001, 0, 0, 0, "Rook"), 1);
    SendQueued();
    const int32_t bought = NewNumber(dragons, DragonNumbers());
    const DragonData* dragon = OwnTown().GetDragonData(bought);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->name, "Rook");
    const FieldObjectData* lair = OwnTown().GetFieldObjectData(NewNumber(objects, FieldObjectNumbers()));
    ASSERT_NE(lair, nullptr);
    // The lair and the dragon arrive as two records, and this number is what ties them together.
    EXPECT_EQ(lair->dragonNo, bought);
    EXPECT_TRUE(Reported("红龙"));
    EXPECT_NE(std::find(lab.dragonNos.begin(), lab.dragonNos.end(), bought), lab.dragonNos.end());
    EXPECT_EQ(lab.baseCursor, 2) << "stepped on to the next dragon";

    // The cash purchase above left the very line that Reported looks for, so without this the last
    // check would find the old report.
    AnalyticsLog::Get().Clear();
    server.QueueReply("shop", "buynplace_dragon",
                      R"({"S":0,"D":{"SHOP_ID":2001,"CURRENCY_TYPE":0,"CURRENCY_AMOUNT":3000,)"
                      R"("DRAGON_INFO":{"NO":45,"NAME":"Moss","RACE":1,"LEVEL":1},)"
                      R"("FOBJECT_INFO":{"NO":46,"MASTER_FOBJECT_ID":1001,"DRAGON_NO":45}}})");
    ASSERT_EQ(RequestShopBuyNPlaceDragon(2001, 22, 20, 0, "Moss"), 1);
    SendQueued();
    ASSERT_NE(OwnTown().GetDragonData(45), nullptr);
    EXPECT_FALSE(Reported("红龙")) << "paid with gold";
}

// One use reply and the screen it arrives on. The effect is the JSON member handed to UseReply,
// and it may be empty.
struct EffectCase {
    const char* name;
    int32_t shopId;
    std::string effect;
    const char* shown;       // the screen shown while the reply arrives, or null
    const char* messageKey;  // null: no message
};

// The same effect is sent while different screens are shown, because the handler picks its message
// by the screen as well as by the effect. The chooser is closed by these replies, while the shop
// stays open.
TEST_F(ShopReplies, EveryUseEffectShowsTheMessageOfTheScreenItArrivesOn) {
    const std::string energy = R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"energy_pack"})";
    const std::string slot = R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"dragon_slot_up","DATA":{"UP_CNT":2}})";
    const std::string hatch =
        R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"force_hatchling","DATA":{"DRAGON_NO":12}})";
    const std::string rename =
        R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"change_dragon_name","DATA":{"DRAGON_NO":15,"DRAGON_NAME":"Fern"}})";
    const std::string package = R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[)"
                                R"({"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":2}]})";
    const std::string box = R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"open_treasure_box","DATA":[]})";
    const std::string unknown = R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"new_thing"})";
    const std::string gift = R"("GIFT_OBJECT":[{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":1}])";
    // Some keys serve several cases. In the shop, 0012 belongs to the energy pack and also to an
    // unknown effect or none at all; on the chooser, 0008 covers energy, packages, boxes and
    // gifts. A box in the shop gives no message, since the popup with its rewards opens instead.
    const EffectCase cases[] = {
        {"energy in the shop", 2006, energy, "ShopCatalog", "ServerMessageHandlerShop.0012"},
        {"energy on the chooser", 2006, energy, "ShopDragonSelect", "ServerMessageHandlerShop.0008"},
        {"energy elsewhere", 2006, energy, nullptr, nullptr},
        {"slot in the shop", 2014, slot, "ShopCatalog", "ServerMessageHandlerShop.0013"},
        {"slot on the chooser", 2014, slot, "ShopDragonSelect", "ServerMessageHandlerShop.0009"},
        {"hatchling in the shop", 2016, hatch, "ShopCatalog", "ServerMessageHandlerShop.0014"},
        {"hatchling on the chooser", 2016, hatch, "ShopDragonSelect", "ServerMessageHandlerShop.0010"},
        {"name in the shop", 2017, rename, "ShopCatalog", "ServerMessageHandlerShop.0015"},
        {"name on the chooser", 2017, rename, "ShopDragonSelect", "ServerMessageHandlerShop.0011"},
        {"package in the shop", 2007, package, "ShopCatalog", "ServerMessageHandlerShop.0006"},
        {"package on the chooser", 2007, package, "ShopDragonSelect", "ServerMessageHandlerShop.0008"},
        {"box in the shop", 2008, box, "ShopCatalog", nullptr},
        {"box on the chooser", 2008, box, "ShopDragonSelect", "ServerMessageHandlerShop.0008"},
        {"unknown in the shop", 2006, unknown, "ShopCatalog", "ServerMessageHandlerShop.0012"},
        {"gift in the shop", 2006, gift, "ShopCatalog", "ServerMessageHandlerShop.0007"},
        {"gift on the chooser", 2006, gift, "ShopDragonSelect", "ServerMessageHandlerShop.0008"},
        {"neither in the shop", 2006, "", "ShopCatalog", "ServerMessageHandlerShop.0012"},
    };
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The screen has to be up before the reply arrives, as the handler looks at what is shown
        // at that moment.
        if (c.shown != nullptr) Show(c.shown);
        Use(c.shopId, UseReply(c.shopId, c.effect));
        if (c.messageKey == nullptr) {
            EXPECT_TRUE(recorder.popups.empty()) << Popup();
        } else {
            ASSERT_EQ(recorder.popups.size(), 1u);
            EXPECT_EQ(Popup(), GetText(c.messageKey));
            // If a key were missing from the text table, both sides of the comparison above could
            // be empty and still match. This check rules that out.
            EXPECT_FALSE(Popup().empty());
        }
        EXPECT_TRUE(Called("close Loading"));
        // The string_view makes this compare the characters; two plain C strings would be compared
        // by address.
        const bool onChooser = c.shown != nullptr && std::string_view(c.shown) == "ShopDragonSelect";
        EXPECT_EQ(Called("close ShopDragonSelect"), onChooser);
        // A box opened with no shaking box on the screen to hand its rewards over shows them at once.
        EXPECT_EQ(Called("open TreasureCompletePopup"), c.effect == box);
        // Taken down again so that the next case starts without it. A screen left standing would
        // change which message that case gets.
        if (c.shown != nullptr) Hide(c.shown);
    }
}

TEST_F(ShopReplies, UseEffectsChangeTheOwnTown) {
    TownObject& own = OwnTown();
    const int32_t slots = own.maxDragon;
    const int32_t goldSlots = own.goldDragonSlotCount;
    // The same effect is sent for two rows to show that the row decides which counter grows. Both
    // raise the dragon limit, here by 2 and then by 1 to make 3 in all, but the count of gold
    // slots stays at 2 after the second row.
    Use(2015, UseReply(2015, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"dragon_slot_up","DATA":{"UP_CNT":2}})"));
    EXPECT_EQ(own.maxDragon, slots + 2);
    EXPECT_EQ(own.goldDragonSlotCount, goldSlots + 2) << "a gold slot row";
    Use(2014, UseReply(2014, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"dragon_slot_up","DATA":{"UP_CNT":1}})"));
    EXPECT_EQ(own.maxDragon, slots + 3);
    EXPECT_EQ(own.goldDragonSlotCount, goldSlots + 2) << "a ruby slot row";

    Use(2016,
        UseReply(2016, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"force_hatchling","DATA":{"DRAGON_NO":12}})"));
    EXPECT_TRUE(own.GetDragonData(12)->forcedHatchling);
    Use(2017, UseReply(2017, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"change_dragon_name",)"
                             R"("DATA":{"DRAGON_NO":15,"DRAGON_NAME":"Fern"}})"));
    EXPECT_EQ(own.GetDragonData(15)->name, "Fern");
    // Number 999 is not among the town's dragons. The reply is well formed all the same, so it
    // must not be taken for a damaged one and raise an alert.
    Use(2017, UseReply(2017, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"change_dragon_name",)"
                             R"("DATA":{"DRAGON_NO":999,"DRAGON_NAME":"Nobody"}})"));
    EXPECT_TRUE(recorder.alerts.empty()) << "a dragon the town lacks changes nothing";

    // An item that is missing from the bag, or has a null entry, counts as 0. The checks below can
    // therefore compare amounts whether or not the town started with any potions.
    const auto held = [&own](int32_t id) {
        const auto item = own.items.find(id);
        return item == own.items.end() || !item->second ? 0 : item->second->count;
    };
    const int32_t potions = held(3005);
    // The good entry stands before the bad one on purpose. A handler that added entries as it read
    // them would already have given 2 potions when it reached the 99999, so the whole list has to
    // be checked first.
    Use(2007, UseReply(2007, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[)"
                             R"({"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":2},)"
                             R"({"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":99999}]})"));
    EXPECT_EQ(held(3005), potions) << "a list with a count past the bound is damaged: none of it is added";
    Use(2006, UseReply(2006, R"("GIFT_OBJECT":[{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":1}])"));
    EXPECT_EQ(held(3005), potions + 1);
    EXPECT_EQ(own.cash, 45) << "the status array arrives with every success";
}

TEST_F(ShopReplies, ATreasureBoxFillsTheRewardListAndItsLairKeepsTheLairsHeld) {
    Show("TreasurePopup");
    TownObject& own = OwnTown();
    // The box brings one lair, so the count must go from 2 to 3. A handler that set the count to
    // the length of LAIR_LIST would leave 1.
    own.lairCount = 2;
    own.items.erase(3005);  // the bag has room for the box's two (a reward shows what the bag keeps)
    // With this leftover and three rewards from the box, the size of 3 below shows that the list
    // is emptied before it is filled; otherwise it would be 4.
    RewardItemList::Get().Add(5, 0, 1);  // left from an earlier screen
    // The rewards are a plain entry, a lair with its details nested in DATA, and two potions, and
    // they must be listed in that order. The costume fields are numbered from 1 and the array from
    // 0, so COSTUME05 lands in costume[4].
    Use(2008, UseReply(2008, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"open_treasure_box","DATA":[)"
                             R"({"REWARD":{"OBJECT_KIND":3,"REF_ID":7001,"CNT":1}},)"
                             R"({"REWARD":{"OBJECT_KIND":1,"REF_ID":1001,"CNT":1},"DATA":{"LAIR_LIST":[)"
                             R"({"LAIR_NO":77,"RACE":1,"LEVEL":4,"COSTUME05":6}]}},)"
                             R"({"REWARD":{"OBJECT_KIND":6,"REF_ID":3005,"CNT":2}}]})"));
    RewardItemList& list = RewardItemList::Get();
    ASSERT_EQ(list.Size(), 3);
    EXPECT_EQ(list.Get(0)->kind, 3);
    EXPECT_EQ(list.Get(0)->race, 0) << "a plain entry";
    EXPECT_EQ(list.Get(1)->race, 1);
    EXPECT_EQ(list.Get(1)->level, 4);
    EXPECT_EQ(list.Get(1)->costume[4], 6);
    EXPECT_EQ(list.Get(2)->count, 2);
    EXPECT_EQ(own.lairCount, 3) << "the two held and the box's one";
    // With the shaking box on the screen, the reply moves that box on to its open step and leaves
    // the rewards for it to show.
    EXPECT_EQ(SceneTreasurePopup::Get().CurrentStep(), SceneTreasurePopup::kOpen);
    EXPECT_TRUE(recorder.popups.empty());
    Hide("TreasurePopup");
}

// One refused or damaged reply, the request that fetches it and what has to follow. The request is
// kept as a function because each case sends it afresh, after its own reply has been queued.
struct RefusalCase {
    const char* category;
    const char* action;
    std::function<int()> request;
    std::string reply;
    const char* popupKey;  // null: the dispatcher's standard alert
    bool endsPlacement;
};

TEST_F(ShopReplies, RefusalsAndDamagedRepliesCloseLoadingAndApplyNothing) {
    const auto place = [] { return RequestShopBuyNPlace(2004, 13, 14, 0); };
    const auto dragon = [] { return RequestShopBuyNPlaceDragon(2001, 20, 20, 0, "Rook"); };
    const auto use = [] { return RequestShopBuyNUse(2014, "", ""); };
    // The string starts with one entry and the loop adds 299, which makes 300, more than a reward
    // list may hold. Each entry is fine by itself, so the length alone makes the reply damaged.
    std::string tooMany = R"({"REWARD":{"OBJECT_KIND":6,"REF_ID":3005,"CNT":1}})";
    for (int i = 1; i < 300; ++i) tooMany += R"(,{"REWARD":{"OBJECT_KIND":6,"REF_ID":3005,"CNT":1}})";
    // Numbers the town holds already (mine 4 stands on the field, dragon 11 lives in its lair):
    // filing over them would free the records that standing objects still point to.
    const std::string heldObject =
        R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0],"SHOP_ID":2004,"CURRENCY_TYPE":0,"CURRENCY_AMOUNT":800,)"
        R"("FOBJECT_INFO":{"NO":4,"MASTER_FOBJECT_ID":1002,"POS_X":13,"POS_Y":14,"DIR":0}}})";
    // Here the dragon's number 47 is new but the lair's number 4 is taken; in the next reply it is
    // the other way round, with dragon 11 taken and object 49 new. Both numbers therefore have to
    // be checked before either record is filed, or half a purchase would stay behind.
    const std::string heldLair = R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0],"SHOP_ID":2001,)"
                                 R"("DRAGON_INFO":{"NO":47,"NAME":"Rook","RACE":1,"LEVEL":1},)"
                                 R"("FOBJECT_INFO":{"NO":4,"MASTER_FOBJECT_ID":1001,"DRAGON_NO":47}}})";
    const std::string heldDragon = R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0],"SHOP_ID":2001,)"
                                   R"("DRAGON_INFO":{"NO":11,"NAME":"Rook","RACE":1,"LEVEL":1},)"
                                   R"("FOBJECT_INFO":{"NO":49,"MASTER_FOBJECT_ID":1001,"DRAGON_NO":11}}})";
    // Statuses with a key are answered by the shop's handlers with their own popup. Others, such
    // as -3 and -7, and replies that lack a part they need fall through to the standard alert. A
    // damaged use reply leaves the placement alone, since it has nothing to do with a building on
    // the field.
    const RefusalCase cases[] = {
        {"shop", "buynplace", place, heldObject, nullptr, true},
        {"shop", "buynplace_dragon", dragon, heldLair, nullptr, true},
        {"shop", "buynplace_dragon", dragon, heldDragon, nullptr, true},
        {"shop", "buynplace", place, R"({"S":-1})", "ServerMessageHandlerShop.0000", false},
        {"shop", "buynplace", place, R"({"S":-2})", "ServerMessageHandlerShop.0001", false},
        {"shop", "buynplace", place, R"({"S":-4})", "ServerMessageHandlerShop.0002", false},
        {"shop", "buynplace", place, R"({"S":-3})", nullptr, false},
        {"shop", "buynplace", place, R"({"S":0})", nullptr, true},
        {"shop", "buynplace", place, R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0]}})", nullptr, true},
        {"shop", "buynplace_dragon", dragon, R"({"S":-1})", "ServerMessageHandlerShop.0003", false},
        {"shop", "buynplace_dragon", dragon, R"({"S":-2})", "ServerMessageHandlerDragon.0000", false},
        {"shop", "buynplace_dragon", dragon, R"({"S":-4})", "ServerMessageHandlerShop.0004", false},
        {"shop", "buynplace_dragon", dragon, R"({"S":-9})", "ServerMessageHandlerShop.0005", true},
        {"shop", "buynplace_dragon", dragon,
         R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0],)"
         R"("FOBJECT_INFO":{"NO":48,"MASTER_FOBJECT_ID":1001}}})",
         nullptr, true},
        {"shop", "buynuse", use, R"({"S":-1})", "ServerMessageHandlerShop.0016", false},
        {"shop", "buynuse", use, R"({"S":-5})", "ServerMessageHandlerShop.0017", false},
        {"shop", "buynuse", use, R"({"S":-9})", "ServerMessageHandlerShop.0018", false},
        {"shop", "buynuse", use, R"({"S":-7})", nullptr, false},
        {"shop", "buynuse", use,
         R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0],"SHOP_ID":2014,)"
         R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"dragon_slot_up"}}})",
         nullptr, false},
        {"shop", "buynuse", use,
         R"({"S":0,"D":{"T":[5,120,1,50,20,100,-1,1,0],"SHOP_ID":2014,)"
         R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"open_treasure_box","DATA":[)" +
             tooMany + R"(]}}})",
         nullptr, false},
    };
    const int32_t gold = OwnTown().gold;
    const int32_t slots = OwnTown().maxDragon;
    const size_t objects = OwnTown().fieldObjects.size();
    const size_t dragons = OwnTown().dragons.size();
    // The addresses are kept as well as the counts. Filing a new record over a held number would
    // leave the sizes unchanged, and only the address would give it away.
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    const DragonData* dragon11 = OwnTown().GetDragonData(11);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(dragon11, nullptr);
    const RanchOnTileObjectInstance* standingMine = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(standingMine, nullptr);
    for (const RefusalCase& c : cases) {
        // Cut to 120 characters so that the reply with 300 rewards doesn't flood the trace.
        SCOPED_TRACE(std::string(c.action) + " " + c.reply.substr(0, 120));
        // Every case runs with both a shaking box and a pending building, so it can be seen that a
        // reply ends the one it belongs to and leaves the other as it was.
        Show("TreasurePopup");
        OrderBuilding(2004, 1002);
        // Cleared after the popup is shown and the building ordered, so that calls made by this
        // preparation aren't taken for the reply's.
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.alerts.clear();
        server.QueueReply(c.category, c.action, c.reply);
        ASSERT_EQ(c.request(), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        if (c.popupKey == nullptr) {
            EXPECT_TRUE(recorder.popups.empty()) << Popup();
            // Exactly one alert: the reply must neither fail in silence nor be reported twice.
            EXPECT_EQ(recorder.alerts.size(), 1u);
        } else {
            ASSERT_EQ(recorder.popups.size(), 1u);
            EXPECT_EQ(Popup(), GetText(c.popupKey));
        }
        EXPECT_EQ(Called("close TreasurePopup"), std::string_view(c.action) == "buynuse")
            << "the shaking box ends on every refusal of its purchase";
        // The left side is true while the order is still pending, so it must be the opposite of
        // endsPlacement. A plain refusal such as -1 keeps the building on the field, and the
        // player can try again.
        EXPECT_EQ(Field().Placement().Order().kind == 0, !c.endsPlacement)
            << "damaged replies and -9 end the placement";
        EXPECT_EQ(OwnTown().gold, gold);
        EXPECT_EQ(OwnTown().maxDragon, slots);
        EXPECT_EQ(OwnTown().fieldObjects.size(), objects);
        EXPECT_EQ(OwnTown().dragons.size(), dragons);
        EXPECT_EQ(OwnTown().GetFieldObjectData(4), mine) << "the held record is kept, not replaced";
        EXPECT_EQ(OwnTown().GetDragonData(11), dragon11);
        // The object on the field points straight at its record, so it must still point to the one
        // the town holds.
        EXPECT_EQ(standingMine->record, mine);
        // Cases that keep the placement would otherwise hand it on to the next one, which orders a
        // building of its own.
        Field().Placement().EndPlacement();
        Hide("TreasurePopup");
    }
}

// The spending display shows minus the amount spent; an amount no purchase spends (negative, down to
// INT32_MIN, whose negation overflows) shows nothing, while the building itself is placed.
TEST_F(ShopReplies, ASpentAmountOfMinusTwoToThe31QueuesNoSpendingDisplay) {
    struct Case {
        const char* amount;
        const char* shown;  // the display's amount, null: none
    };
    // An amount of 800 is shown as -800. Zero is nothing spent and shows nothing, just like the
    // negative amounts. The last value is the lowest a 32-bit integer holds; its opposite,
    // 2147483648, is one more than the highest.
    const Case cases[] = {{"800", "-800"}, {"0", nullptr}, {"-5", nullptr}, {"-2147483648", nullptr}};
    // The number is raised before use, so the four buildings are 61 to 64. Using one number twice
    // would turn the later replies into damaged ones, because the town would hold it already.
    int32_t number = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        Field().EventQueue().Clear();
        const std::string no = std::to_string(++number);
        server.QueueReply("shop", "buynplace",
                          R"({"S":0,"D":{"SHOP_ID":2004,"CURRENCY_TYPE":0,"CURRENCY_AMOUNT":)" +
                              std::string(c.amount) + R"(,"FOBJECT_INFO":{"NO":)" + no +
                              R"(,"MASTER_FOBJECT_ID":1002,"POS_X":13,"POS_Y":14}}})");
        ASSERT_EQ(RequestShopBuyNPlace(2004, 13, 14, 0), 1);
        SendQueued();
        EXPECT_NE(OwnTown().GetFieldObjectData(number), nullptr);
        std::vector<std::string> shown;
        // The amount is the third field of a reward event. The size is checked first, since an
        // event with fewer fields has no such entry to read.
        for (const FieldEvent& event : Field().EventQueue().Events())
            if (event.kind == "reward" && event.fields.size() > 2) shown.push_back(event.fields[2]);
        if (c.shown == nullptr) {
            // The text after << is built only when the check fails, and then the list has at least
            // one entry, so front() is never called on an empty one.
            EXPECT_TRUE(shown.empty()) << shown.front();
        } else {
            EXPECT_EQ(shown, std::vector<std::string>{c.shown});
        }
    }
}

// A 5004 whose package or gift list is damaged is refused whole, as inven/use refuses the same list:
// no money, no limit counted, no message promising items that never arrive.
TEST_F(ShopReplies, ADamagedPackageOrGiftListSpendsNothingCountsNoLimitAndPromisesNothing) {
    std::string gifts = R"({"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":1})";
    for (int i = 1; i < 300; ++i) gifts += R"(,{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":1})";
    // Three kinds of damage: a count that is too high, an entry without its kind, and a list of
    // 300 sound entries that is too long. The first two arrive as a package and the last as gifts,
    // so both lists are covered.
    const std::pair<const char*, std::string> cases[] = {
        {"a count past the bound",
         R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[{"OBJECT_KIND":6,"OBJECT_ID":3005,"CNT":100000}]})"},
        {"an entry without its kind", R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[{"CNT":1}]})"},
        {"300 gifts", R"("GIFT_OBJECT":[)" + gifts + "]"},
    };
    // The second half of the loop sends inven/use, whose handler the fixture doesn't register.
    RegisterInventoryReplyHandlers(TestAllFieldViews());
    TownObject& own = OwnTown();
    const int32_t cash = own.cash;
    const auto potions = [&own] {
        const auto item = own.items.find(3005);
        return item == own.items.end() || !item->second ? 0 : item->second->count;
    };
    const int32_t held = potions();
    for (const auto& [name, effect] : cases) {
        SCOPED_TRACE(name);
        Show("ShopCatalog");
        AnalyticsLog::Get().Clear();
        // Row 2030 has a purchase limit, so a counted purchase would show up in the limits table.
        // The reply's T says 45 cash, which would replace the town's amount if the array were
        // applied before the list was checked.
        Use(2030, UseReply(2030, effect));
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_TRUE(recorder.popups.empty()) << Popup();
        EXPECT_EQ(recorder.alerts.size(), 1u) << "the dispatcher's damaged-reply alert";
        EXPECT_EQ(own.cash, cash) << "the reply's status array is not applied";
        EXPECT_EQ(potions(), held);
        EXPECT_EQ(SceneShopCatalog::Get().limits.Find(2030), nullptr) << "no purchase counted";
        EXPECT_TRUE(AnalyticsLog::Get().Lines().empty());
        Hide("ShopCatalog");

        // The inventory's use reads the same reply through the same check.
        recorder.alerts.clear();
        // The very same body is sent under the other action. The amounts are compared with those
        // from before the loop, so a change made by either handler in any case would be seen.
        server.QueueReply("inven", "use", UseReply(2030, effect));
        ASSERT_EQ(RequestInvenUse(3005, "", ""), 1);
        SendQueued();
        EXPECT_EQ(recorder.alerts.size(), 1u);
        EXPECT_EQ(own.cash, cash);
        EXPECT_EQ(potions(), held);
    }
}

TEST_F(ShopReplies, TheLimitListReplacesTheTableAndEveryPurchaseCountsForTheRowTheReplyNames) {
    SceneShopCatalog& shop = SceneShopCatalog::Get();
    // Taken before the purchase and kept in seconds, the unit of the limit table's times.
    const int64_t nowSec = GetServerTimeSeconds();
    // The server lists the account's own purchases of limited rows: none yet, then the one made.
    ASSERT_EQ(RequestShopLimitList(), 1);
    SendQueued();
    // The flag tells that an answer came, not that it held anything: this first list is empty.
    EXPECT_TRUE(shop.limitListReceived);
    EXPECT_EQ(shop.limits.Find(2030), nullptr);
    ASSERT_EQ(RequestShopBuyNUse(2030, "", ""), 1);
    SendQueued();
    ASSERT_EQ(RequestShopLimitList(), 1);
    SendQueued();
    const std::vector<LimitEntry>* listed = shop.limits.Find(2030);
    ASSERT_NE(listed, nullptr);
    // The purchase was counted when its own reply came and is then listed by the server as well.
    // One entry shows that the list replaces the table; if it were merged in, there could be two.
    ASSERT_EQ(listed->size(), 1u);
    const int64_t bought = listed->front().time;
    EXPECT_TRUE(shop.limits.IsLimitReached(2030, nowSec)) << "1 of 1 bought within the week";
    // Seven days are 604,800 seconds. A purchase exactly that old no longer counts towards the
    // limit.
    EXPECT_FALSE(shop.limits.IsLimitReached(2030, bought + 7 * 86400)) << "the week is over";

    // Bought from another screen a week later: no entry lies within a day, so {now, 1} is added.
    SetServerTimeMs((bought + 8 * 86400) * 1000);
    Use(2030, UseReply(2030, R"("USE_EFFECT":{"EFFECT_TYPE_STRING":"energy_pack"})"));
    // The pointer from the earlier Find isn't used again, since the table has changed in between.
    // The old entry is eight days old and stays; the new purchase gets its own entry behind it and
    // is not added to the old count.
    const std::vector<LimitEntry>* entries = shop.limits.Find(2030);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ(entries->back().time, bought + 8 * 86400);
    EXPECT_EQ(entries->back().count, 1);
    EXPECT_TRUE(shop.rebuildFlag) << "the row sold out while the catalog was hidden";

    // A refusal ends the catalog's wait with the table kept.
    shop.limitListReceived = false;
    server.QueueReply("shop", "limit_list", R"({"S":-7})");
    ASSERT_EQ(RequestShopLimitList(), 1);
    SendQueued();
    EXPECT_TRUE(shop.limitListReceived);
    EXPECT_NE(shop.limits.Find(2030), nullptr);

    // A list without LIST empties the table; a list past its bounds is damaged and empties it too.
    server.QueueReply("shop", "limit_list", R"({"S":0,"D":{}})");
    ASSERT_EQ(RequestShopLimitList(), 1);
    SendQueued();
    EXPECT_EQ(shop.limits.Find(2030), nullptr);

    // More records for one row than a list may hold: the list is damaged and taken as empty.
    std::string records = R"("1")"
                          ":1";
    // The string already holds record 1 and the loop adds 2 up to the bound plus 1, so the list is
    // exactly one record too long.
    for (int i = 2; i <= ShopLimitTable::kMaxEntriesPerShop + 1; ++i)
        records += ",\"" + std::to_string(i) + "\":1";
    // Row 2006 is in order and comes first, yet it must not be kept either: one row past its bound
    // discards the whole list.
    server.QueueReply("shop", "limit_list",
                      R"({"S":0,"D":{"LIST":{"2006":{"5":1},"2030":{)" + records + "}}}}");
    ASSERT_EQ(RequestShopLimitList(), 1);
    SendQueued();
    EXPECT_EQ(shop.limits.Find(2030), nullptr);
    EXPECT_EQ(shop.limits.Find(2006), nullptr);

    ForgetAccountState();
    EXPECT_FALSE(shop.limitListReceived) << "the next account asks for its own list";
}

TEST_F(ShopReplies, TheServerDecidesPriceAndLimitWhateverTheClientChecked) {
    // The weekly gold bag (5 cash) sells once a week: the server refuses the second purchase.
    EXPECT_NE(Buy(2030), GetText("ServerMessageHandlerShop.0016"));
    // The town starts with 50 cash, so 45 remain after the first bag. The same 45 after the second
    // try shows that a refusal costs nothing.
    EXPECT_EQ(OwnTown().cash, 45);
    EXPECT_EQ(Buy(2030), GetText("ServerMessageHandlerShop.0016"));
    EXPECT_EQ(OwnTown().cash, 45);
    // Energy packs cost 5 cash: nine more pass, the tenth is refused, and every success reports
    // the cash the server holds.
    for (int i = 1; i <= 10; ++i) {
        SCOPED_TRACE(i);
        const std::string popup = Buy(2006);
        if (i <= 9) {
            // The wording of a success isn't what is tested, so the popup is only checked not to
            // be the refusal. The cash proves the purchase: 40 after the first pack and 0 after
            // the ninth, which leaves too little for the tenth.
            EXPECT_NE(popup, GetText("ServerMessageHandlerShop.0018"));
            EXPECT_EQ(OwnTown().cash, 45 - 5 * i);
        } else {
            EXPECT_EQ(popup, GetText("ServerMessageHandlerShop.0018"));
            EXPECT_EQ(OwnTown().cash, 0);
        }
    }
    EXPECT_EQ(Buy(99999), GetText("ServerMessageHandlerShop.0016")) << "a row the server lacks";
}

TEST_F(ShopReplies, TheServerPricesGoldSlotsByItsTableAndKeepsGrantsUnderTheCaps) {
    // A gold dragon slot's row says 0 gold; the next slot costs 30,000 by the slot table.
    EXPECT_EQ(GameStateManager::Get().GetShopItemPrice(2015), 30000);
    // The town has 5,000 gold and the slot costs 30,000. Had the server gone by the row's price of
    // 0, it would have sold the slot.
    EXPECT_EQ(Buy(2015), GetText("ServerMessageHandlerShop.0018"));
    EXPECT_EQ(OwnTown().gold, 5000);
    // A bag of gold (10 cash) arrives as gold in the status the server sends.
    EXPECT_NE(Buy(2009), GetText("ServerMessageHandlerShop.0018"));
    // 50 cash less 10 leaves 40, and the bag's 10,000 gold on top of the 5,000 makes 15,000. Both
    // amounts change with the one reply.
    EXPECT_EQ(OwnTown().cash, 40);
    EXPECT_EQ(OwnTown().gold, 15000);
    // An energy parcel of 40 would take 20 energy past the level's 50: the server refuses it even
    // though the client did not ask first, and charges nothing.
    EXPECT_EQ(Buy(2029), GetText("ServerMessageHandlerShop.0016"));
    EXPECT_EQ(OwnTown().cash, 40);
    // Energy packs are not held to the cap.
    EXPECT_NE(Buy(2006), GetText("ServerMessageHandlerShop.0016"));
    // The 5 cash spent, from 40 to 35, show that the pack was really sold; the popup alone only
    // rules out one of the refusals.
    EXPECT_EQ(OwnTown().cash, 35);
}

TEST_F(ShopReplies, ABillingSuccessRedrawsTheShopsPurseOnce) {
    RegisterBillingReplyHandlers();
    // A reference, so the assignment below replaces the function the billing handler calls. The
    // old one is copied first so that it can be put back.
    std::function<void()>& redrawPurse = FeatureScreenHandoffs::Get().shop.redrawPurse;
    const std::function<void()> kept = redrawPurse;
    int redrawn = 0;
    redrawPurse = [&redrawn] { ++redrawn; };
    // The handler is fetched from the dispatch table and called directly with a parsed reply. No
    // request is sent, so the one redraw counted comes from the handler itself.
    const ReplyHandler* order = ReplyDispatchTable::Get().Find(ProtocolId::BillingOrder);
    ASSERT_NE(order, nullptr);
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(R"({"S":0,"D":{"T":[5,120,5000,110,20,100,-1,1,0]}})"));
    (*order)(ServerMessageHandler::Get(), reply);
    EXPECT_EQ(redrawn, 1);
    EXPECT_EQ(OwnTown().cash, 110);
    ASSERT_TRUE(reply.Parse(R"({"S":-3})"));
    (*order)(ServerMessageHandler::Get(), reply);
    EXPECT_EQ(redrawn, 1) << "a refused order changes no amount";
    // The counting function refers to a local variable of this test, so it must not stay installed
    // once the test has returned.
    redrawPurse = kept;
}

}  // namespace
