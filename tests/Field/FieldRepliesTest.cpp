// The field's reply handlers against the local test server: its fixtures for successes, one-shot
// replies for the statuses the handlers answer with their own popups.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanel.h"

namespace {

class FieldReplies : public FieldServerTest {
protected:
    void SetUp() override {
        FieldServerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterFieldReplyHandlers(FieldFeatureLinks::Finder());
        TownRewardManager::Get().ClearRewards();
    }
    void TearDown() override {
        TownRewardManager::Get().ClearRewards();
        ScenePartsTransfer::Get().Reset();
        FieldServerTest::TearDown();
    }
};

struct OwnPopupCase {
    const char* category;
    const char* action;
    std::function<int()> request;
    const char* reply;
    const char* popupKey;  // null: no own popup, the dispatcher's standard answer instead
};

TEST_F(FieldReplies, StatusesAnsweredWithTheirOwnPopup) {
    const OwnPopupCase cases[] = {
        {"shop", "sell", [] { return RequestShopSell(13); }, R"({"S":-1})", "ServerMessageHandlerField.0000"},
        {"shop", "sell", [] { return RequestShopSell(13); }, R"({"S":-6})", "ServerMessageHandlerField.0005"},
        {"shop", "sell", [] { return RequestShopSell(13); }, R"({"S":-90})",
         "ServerMessageHandlerField.0006"},
        {"shop", "sell", [] { return RequestShopSell(13); }, R"({"S":-7})", nullptr},
        {"field", "move_batch", [] { return RequestFieldMoveBatch("4,1,1,0"); }, R"({"S":-4})",
         "ServerMessageHandlerField.0007"},
        {"field", "edit_batch", [] { return RequestFieldEditBatch("4,1,1,0", ""); }, R"({"S":-4})",
         "ServerMessageHandlerField.0008"},
        {"field", "edit_batch", [] { return RequestFieldEditBatch("4,1,1,0", ""); }, R"({"S":-7})",
         "ServerMessageHandlerField.0009"},
        {"field", "edit_batch", [] { return RequestFieldEditBatchFlush("4,1,1,0", ""); }, R"({"S":-4})",
         "ServerMessageHandlerField.0010"},
        {"field", "edit_batch", [] { return RequestFieldEditBatchFlush("4,1,1,0", ""); }, R"({"S":-7})",
         "ServerMessageHandlerField.0011"},
    };
    for (const OwnPopupCase& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.reply);
        recorder.popups.clear();
        recorder.alerts.clear();
        server.QueueReply(c.category, c.action, c.reply);
        ASSERT_EQ(c.request(), 1);
        SendQueued();
        if (c.popupKey == nullptr) {
            EXPECT_TRUE(recorder.popups.empty());
            EXPECT_EQ(recorder.alerts.size(), 1u);
            continue;
        }
        ASSERT_EQ(recorder.popups.size(), 1u);
        EXPECT_EQ(recorder.popups[0].message, GetText(c.popupKey));
        EXPECT_EQ(recorder.popups[0].buttons.at(0).text, GetText("SceneManager.0002"));
        EXPECT_TRUE(recorder.alerts.empty());
    }
    // A refused sale keeps the object.
    EXPECT_NE(OwnTown().GetFieldObjectData(13), nullptr);
}

TEST_F(FieldReplies, SaleOfADecorationDropsItsPriceAndRemovesIt) {
    // Object 9 is a stone path, sold for 1 gold (the cherry trees are not sold).
    const int32_t gold = OwnTown().gold;
    ASSERT_EQ(RequestShopSell(9), 1);
    SendQueued();
    EXPECT_TRUE(recorder.popups.empty());
    EXPECT_EQ(OwnTown().GetFieldObjectData(9), nullptr);
    EXPECT_EQ(OwnTown().gold, gold + 1) << "the server paid the resale price";
    const auto& drops = TownRewardManager::Get().Drops();
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].objectNo, 9);
    EXPECT_EQ(drops[0].kind, 5);
    EXPECT_EQ(drops[0].id, 0);
    EXPECT_EQ(drops[0].count, 1);
}

TEST_F(FieldReplies, SaleOfADragonsHomeTakesTheDragonOutOfTheTown) {
    OpenFieldScene();
    ScenePartsTransfer& lab = ScenePartsTransfer::Get();
    lab.openedBefore = true;
    lab.baseCursor = 0;
    OwnTown().dragons[11]->isMaster = false;
    // Object 21 is the spot of dragon 15, at home (neither at research nor at the tournament,
    // whose spots the server does not sell); the lairs hold no dragon.
    ASSERT_NE(OwnTown().GetDragonData(15), nullptr);
    ASSERT_EQ(OwnTown().GetFieldObjectOfDragon(15), OwnTown().GetFieldObjectData(21));
    const size_t dragonsBefore = OwnTown().dragons.size();
    ASSERT_NE(Field().Objects().FindObjectByRecordNo(21), nullptr);
    Field().SelectObject(Field().Objects().FindObjectByRecordNo(21)->id);
    // The server names dragon 11 the new master.
    server.QueueReply("shop", "sell", R"({"S":0,"D":{"FOBJECT_NO":21,"NEW_MASTER_DRAGON_NO":11}})");
    ASSERT_EQ(RequestShopSell(21), 1);
    SendQueued();
    EXPECT_TRUE(OwnTown().dragons[11]->isMaster);
    EXPECT_EQ(OwnTown().GetFieldObjectData(21), nullptr);
    EXPECT_EQ(OwnTown().GetDragonData(15), nullptr) << "the dragon left with its home";
    EXPECT_EQ(OwnTown().dragons.size(), dragonsBefore - 1);
    EXPECT_EQ(Field().DragonSprites().IdOf(15), kNoObjectId);
    EXPECT_EQ(Field().Objects().FindObjectByRecordNo(21), nullptr);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_TRUE(TownRewardManager::Get().Drops().empty());
    // The list was rebuilt from the own town without the sold dragon (highest number first), the
    // cursor wrapped to its end.
    ASSERT_FALSE(lab.dragonNos.empty());
    EXPECT_EQ(std::count(lab.dragonNos.begin(), lab.dragonNos.end(), 15), 0);
    EXPECT_EQ(lab.dragonNos.front(), OwnTown().dragons.rbegin()->first);
    EXPECT_EQ(lab.baseCursor, static_cast<int32_t>(lab.dragonNos.size()) - 1);
    CloseFieldScene();
}

TEST_F(FieldReplies, ARefusedSaleClosesTheQuestionTheMenuAndTheSelection) {
    OpenFieldScene();
    SceneManager::Get().OpenScene(SceneCustomPopup::kName);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsOnStack(SceneCustomPopup::kName));
    RanchOnTileObjectInstance* decoration = Field().Objects().FindObjectByRecordNo(13);
    ASSERT_NE(decoration, nullptr);
    Field().SelectObject(decoration->id);
    server.QueueReply("shop", "sell", R"({"S":-1})");
    ASSERT_EQ(RequestShopSell(13), 1);
    SendQueued();
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneCustomPopup::kName));
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_EQ(Field().Objects().FindObjectByRecordNo(13), decoration) << "a refused sale keeps the object";
    CloseFieldScene();
}

// A paid finish's yield floats as the town takes it, against the purse the reply found: whole far
// below the cap, the room beside it, no gold at it (its XP still floats); the purse is the reply's.
TEST_F(FieldReplies, HarvestUnlockFloatsOnlyWhatThePurseTook) {
    const struct {
        int32_t held;
        int32_t floated;
    } cases[] = {{1000, 80}, {kMaxGold - 30, 30}, {kMaxGold, 0}};
    OpenFieldScene();
    FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        TownRewardManager::Get().ClearRewards();
        mine->harvestCaps = {{0, 80}, {4, 3}};
        OwnTown().gold = c.held;
        const int32_t after = c.held + c.floated;
        server.QueueReply("field", "harvest_unlock",
                          R"({"S":0,"D":{"FOBJECT_NO":4,"COST_CASH":5,"T":[5,120,)" + std::to_string(after) +
                              R"(,45,20,100,-1,1,0]}})");
        ASSERT_EQ(RequestFieldHarvestUnlock(4, 5), 1);
        SendQueued();
        int32_t gold = 0, xp = 0;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops()) {
            if (drop.kind == 5 && drop.id == 0) gold += drop.count;
            if (drop.kind == 11) xp += drop.count;
        }
        EXPECT_EQ(gold, c.floated);
        EXPECT_EQ(xp, 3);
        EXPECT_EQ(OwnTown().gold, after);
    }
    // An installed table's production of 2,147,483,647 rubies is more than a whole purse: nothing of
    // it floats, and the purse is the reply's, never a sum past 32 bits.
    TownRewardManager::Get().ClearRewards();
    mine->harvestCaps = {{1, 2147483647}};
    OwnTown().cash = 50;
    server.QueueReply("field", "harvest_unlock",
                      R"({"S":0,"D":{"FOBJECT_NO":4,"COST_CASH":5,"T":[5,120,1000,45,20,100,-1,1,0]}})");
    ASSERT_EQ(RequestFieldHarvestUnlock(4, 5), 1);
    SendQueued();
    EXPECT_TRUE(TownRewardManager::Get().Drops().empty());
    EXPECT_EQ(OwnTown().cash, 45);
    CloseFieldScene();
}

// The mine's menu, which offered the paid finish, is open when the reply comes: it closes and the
// mine is no longer selected.
TEST_F(FieldReplies, HarvestUnlockRestartsTheProductionAndReportsTheCash) {
    OpenFieldScene();
    FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    RanchOnTileObjectInstance* building = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(building, nullptr);
    Field().SelectObject(building->id);
    std::unique_ptr<UIElement> menu = std::make_unique<UIPanel>("ObjectBalloon");
    ASSERT_TRUE(building->AddChildElement(menu));
    mine->harvestCaps = {{0, 80}, {4, 3}};
    SetServerTimeMs(now);
    QueueSampleReply("field", "harvest_unlock");
    ASSERT_EQ(RequestFieldHarvestUnlock(4, 5), 1);
    SendQueued();
    EXPECT_NEAR(static_cast<double>(mine->lastHarvestMs), static_cast<double>(now), 1000.0);
    EXPECT_EQ(OwnTown().cash, 45);
    const auto& drops = TownRewardManager::Get().Drops();
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].kind, 5);
    EXPECT_EQ(drops[1].kind, 11);
    EXPECT_EQ(drops[1].count, 3);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_TRUE(building->GetChildElement("ObjectBalloon") == nullptr ||
                building->GetChildElement("ObjectBalloon")->IsMarkedForRemoval())
        << "the menu stays open";
    CloseFieldScene();
}

// Lookups that count their calls: the held one answers that no field is held, whatever the scene
// manager holds, so a handler that reached the scene's own lookups instead would be seen.
struct CountingFinder {
    static inline int heldAsked = 0;
    static inline int fieldAsked = 0;
    static SceneMainField* Held() {
        ++heldAsked;
        return nullptr;
    }
    static SceneMainField& Field() {
        ++fieldAsked;
        return SceneMainField::Get();
    }
};

// The handlers find the field only through the lookups the registration hands them: one that acts
// on the field only while it is held asks for the held field and, told there is none, neither makes
// it nor touches the one on screen (the mine stays selected); one that must reach the field asks
// for it.
TEST_F(FieldReplies, HandlersFindTheFieldThroughTheLookupsTheyAreHanded) {
    struct Case {
        const char* action;
        std::function<int()> request;
        bool reachesField;  // false: acts on the field only while it is held
        // Asks whether the field is held (the upgrade does not: it must reach the field, and its status
        // array redraws the purses).
        bool asksHeld;
    };
    const Case cases[] = {
        {"harvest_unlock", [] { return RequestFieldHarvestUnlock(4, 5); }, false, true},
        {"sell", [] { return RequestShopSell(9); }, true, true},
        {"upgrade", [] { return RequestFieldUpgrade(4, 1012, 0, 500); }, true, false},
    };
    OpenFieldScene();
    const RanchOnTileObjectInstance* mine = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    const uint32_t mineId = mine->id;
    // The counting lookups go back to the field's own however the loop ends: an ASSERT leaving it
    // early must not leave them registered for the tests after this one in the shard.
    struct FinderBack {
        ~FinderBack() { RegisterFieldReplyHandlers(FieldFeatureLinks::Finder()); }
    } finderBack;
    RegisterFieldReplyHandlers({.held = &CountingFinder::Held, .field = &CountingFinder::Field});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        Field().SelectObject(mineId);
        CountingFinder::heldAsked = 0;
        CountingFinder::fieldAsked = 0;
        if (std::string(c.action) != "sell") QueueSampleReply("field", c.action);
        ASSERT_EQ(c.request(), 1);
        SendQueued();
        EXPECT_EQ(CountingFinder::heldAsked > 0, c.asksHeld) << "asks the handed lookup for the held field";
        EXPECT_EQ(CountingFinder::fieldAsked > 0, c.reachesField);
        if (!c.reachesField) {
            EXPECT_EQ(Field().Selection().ObjectId(), mineId);
        }
    }
    CloseFieldScene();
}

TEST_F(FieldReplies, HarvestBatchStoresTimesByDecimalKeyAndSkipsKinds98And99) {
    server.QueueReply("field", "harvest_batch", R"({"S":0,"D":{"HARVEST":{"4":{"LAST_HARVEST":1700000000},
        "999":{"LAST_HARVEST":5}},"HAPPEN_TREASURES":[
        {"FIELD_OBJECT_NO":5,"EVENT_ID":3,"END_DATE":1800000000,"REWARD":{"OBJECT_KIND":98,"REF_ID":1,"CNT":1}},
        {"FIELD_OBJECT_NO":4,"EVENT_ID":4,"END_DATE":1800000000,"REWARD":{"OBJECT_KIND":6,"REF_ID":3001,"CNT":2}},
        {"FIELD_OBJECT_NO":777,"EVENT_ID":5,"END_DATE":1800000000,"REWARD":{"OBJECT_KIND":6,"REF_ID":1,"CNT":1}}]}})");
    ASSERT_EQ(RequestFieldHarvestBatch("4,0", "", "", "", 1), 1);
    SendQueued();
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    EXPECT_EQ(mine->lastHarvestMs, 1700000000000LL);
    EXPECT_EQ(mine->eventRewardKind, 6);
    EXPECT_EQ(mine->eventRewardCount, 2);
    EXPECT_EQ(OwnTown().GetFieldObjectData(5)->eventRewardKind, -1);
}

// Object numbers as keys must be whole 32-bit decimals ("4294967300" wrapped to object 4), and a
// harvest time must be a count of seconds from 0 to INT32_MAX; anything else changes nothing.
TEST_F(FieldReplies, HarvestBatchRefusesWrappedKeysAndTimesOutOfRange) {
    struct Case {
        const char* key;
        const char* seconds;
        int64_t expectedMs;
    };
    constexpr int64_t kKept = 123;
    const Case cases[] = {
        {"4294967300", "1700000000", kKept},
        {"4x", "1700000000", kKept},
        {"-4", "1700000000", kKept},
        {"", "1700000000", kKept},
        {"4", "9007199254740993", kKept},
        {"4", "1e300", kKept},
        {"4", "-5", kKept},
        {"4", "2147483648", kKept},
        {"4", "\"soon\"", kKept},
        {"4", "2147483647", 2147483647000LL},
        {"4", "0", 0},
        {"4", "1700000000", 1700000000000LL},
    };
    FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.seconds);
        mine->lastHarvestMs = kKept;
        server.QueueReply("field", "harvest_batch",
                          std::string(R"({"S":0,"D":{"HARVEST":{")") + c.key + R"(":{"LAST_HARVEST":)" +
                              c.seconds + "}}}}");
        ASSERT_EQ(RequestFieldHarvestBatch("4,0", "", "", "", 1), 1);
        SendQueued();
        EXPECT_EQ(mine->lastHarvestMs, c.expectedMs);
    }
}

// The sample land 100 holds a rock of its own at (2, 15); land 101, opened with it, gets a bush.
TEST_F(FieldReplies, TileGroupUnlockClearsTheLandsOwnObjectsAndPlacesTheReplysObjects) {
    OwnTown().tournament.reset();
    constexpr int32_t kBush = 4538;
    store.fieldObjects[kBush] = store.fieldObjects.at(1011);
    store.fieldObjects[kBush].id = kBush;
    FileFieldRecord(OwnTown(), -90, kBush, {11, 11}).isTileGroupObject = true;
    OpenFieldScene();
    const auto recordAt = [this](GridCell cell) -> const FieldObjectData* {
        for (const auto& [number, record] : OwnTown().fieldObjects)
            if (record->posX == cell.x && record->posY == cell.y) return record.get();
        return nullptr;
    };
    const FieldObjectData* rock = recordAt({2, 15});
    ASSERT_NE(rock, nullptr);
    ASSERT_NE(Field().Objects().FindObjectByRecordNo(rock->number), nullptr);
    const int32_t rockNo = rock->number;
    RanchOnTileObjectInstance* bush = Field().Objects().FindObjectByRecordNo(-90);
    ASSERT_NE(bush, nullptr);
    ASSERT_TRUE(Field().Objects().IsOccupiedCell({2, 15}));
    SetFieldSelection(Field(), {.tileGroup = 100});
    Field().AddChild(std::make_unique<UIPanel>("UnlockTilePanel"));
    // Every other object of the two lands goes at once, each with its leaf effect.
    size_t clearedAtOnce = 0;
    for (const auto& [number, record] : OwnTown().fieldObjects) {
        // 100 covers cells x 0-8, 101 x 9-17, both y 9-17.
        const bool inLands = record->posX >= 0 && record->posX < 18 && record->posY >= 9 && record->posY < 18;
        if (inLands && number != -90 && Field().Objects().FindObjectByRecordNo(number) != nullptr)
            ++clearedAtOnce;
    }
    const size_t effectsBefore = Field().EffectSprites().size();

    QueueSampleReply("tile_group", "unlock");
    ASSERT_EQ(RequestTileGroupUnlock(100, 1, 20), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().unlockedTileGroups.count(100), 1u);
    EXPECT_EQ(OwnTown().unlockedTileGroups.count(101), 1u);
    EXPECT_EQ(OwnTown().cash, 30);
    // The rock goes at once with the leaf effect and frees its cell; the bush waits for its frame.
    EXPECT_EQ(OwnTown().GetFieldObjectData(rockNo), nullptr);
    EXPECT_EQ(Field().Objects().FindObjectByRecordNo(rockNo), nullptr);
    EXPECT_FALSE(Field().Objects().IsOccupiedCell({2, 15}));
    EXPECT_EQ(Field().EffectSprites().size(), effectsBefore + clearedAtOnce);
    EXPECT_EQ(OwnTown().GetFieldObjectData(-90), nullptr);
    EXPECT_EQ(Field().Objects().GetObjectById(bush->id), bush);
    EXPECT_EQ(bush->record, nullptr);
    EXPECT_EQ(std::count(Field().LeafObjects().begin(), Field().LeafObjects().end(), bush->id), 1);
    // The reply's object stands, bound to its record; the land's balloon is gone.
    const FieldObjectData* placed = OwnTown().GetFieldObjectData(40);
    ASSERT_NE(placed, nullptr);
    const RanchOnTileObjectInstance* standing = Field().Objects().FindObjectByRecordNo(40);
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->cell, (GridCell{3, 11}));
    EXPECT_EQ(Field().GetChild("UnlockTilePanel"), nullptr);
    EXPECT_EQ(Field().Selection().TileGroup(), -1);
    CloseFieldScene();
}

// The unlock files its objects by the server's numbers: a number the town keeps outside the opened
// land, or one named twice, would replace a record a standing object points to. Such a reply is
// damaged and opens nothing; a number of an object the unlock clears is free to take.
TEST_F(FieldReplies, TileGroupUnlockNamingANumberHeldOutsideTheLandIsDamagedAndOpensNothing) {
    OwnTown().tournament.reset();
    constexpr int32_t kInLand = 60;  // a server-made object inside land 100, cleared by its unlock
    FileFieldRecord(OwnTown(), kInLand, 1011, {4, 12});
    OpenFieldScene();
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    ASSERT_LT(mine->posY, 9) << "the mine stands outside lands 100 and 101";
    const RanchOnTileObjectInstance* standing = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(standing, nullptr);
    const std::string head =
        R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0],"CASH_COST":20,"UNLOCK_TILE_GROUP_ID":100,)";
    const std::string cases[] = {
        head + R"("FOBJECT_LIST":[{"NO":4,"MASTER_FOBJECT_ID":1011,"POS_X":3,"POS_Y":11,"DIR":0}]}})",
        head + R"("FOBJECT_LIST":[{"NO":41,"MASTER_FOBJECT_ID":1011,"POS_X":3,"POS_Y":11,"DIR":0},)"
               R"({"NO":41,"MASTER_FOBJECT_ID":1011,"POS_X":5,"POS_Y":11,"DIR":0}]}})",
    };
    const int32_t cash = OwnTown().cash;
    const size_t objects = OwnTown().fieldObjects.size();
    for (const std::string& reply : cases) {
        SCOPED_TRACE(reply);
        recorder.alerts.clear();
        recorder.calls.clear();
        server.QueueReply("tile_group", "unlock", reply);
        ASSERT_EQ(RequestTileGroupUnlock(100, 1, 20), 1);
        SendQueued();
        EXPECT_EQ(recorder.alerts.size(), 1u);
        EXPECT_NE(std::find(recorder.calls.begin(), recorder.calls.end(), "close Loading"),
                  recorder.calls.end());
        EXPECT_EQ(OwnTown().unlockedTileGroups.count(100), 0u);
        EXPECT_EQ(OwnTown().cash, cash);
        EXPECT_EQ(OwnTown().fieldObjects.size(), objects);
        EXPECT_EQ(OwnTown().GetFieldObjectData(4), mine);
        EXPECT_EQ(standing->record, mine);
    }
    // An object of the land may hand its number on: it is cleared before the reply's one is filed.
    ASSERT_NE(OwnTown().GetFieldObjectData(kInLand), nullptr);
    server.QueueReply(
        "tile_group", "unlock",
        head + R"("FOBJECT_LIST":[{"NO":60,"MASTER_FOBJECT_ID":1011,"POS_X":3,"POS_Y":11,"DIR":0}]}})");
    recorder.alerts.clear();
    ASSERT_EQ(RequestTileGroupUnlock(100, 1, 20), 1);
    SendQueued();
    EXPECT_TRUE(recorder.alerts.empty());
    EXPECT_EQ(OwnTown().unlockedTileGroups.count(100), 1u);
    const FieldObjectData* placed = OwnTown().GetFieldObjectData(kInLand);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->posX, 3);
    CloseFieldScene();
}

TEST_F(FieldReplies, UpgradeReplacesTheObjectPlaysItsEffectAndForgetsTheSelection) {
    OpenFieldScene();
    const RanchOnTileObjectInstance* before = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(before, nullptr);
    Field().SelectObject(before->id);
    const size_t eventsBefore = Field().EventQueue().Size();
    const size_t effectsBefore = Field().EffectSprites().size();
    QueueSampleReply("field", "upgrade");
    ASSERT_EQ(RequestFieldUpgrade(4, 1012, 0, 500), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().GetFieldObjectData(4)->masterObjectId, 1012);
    EXPECT_EQ(OwnTown().gold, 4500);
    const RanchOnTileObjectInstance* after = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->classId, 1012);
    EXPECT_EQ(Field().EffectSprites().size(), effectsBefore + 1) << "the upgrade's effect plays over it";
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    // The spent gold plays at the upgraded object.
    EXPECT_GT(Field().EventQueue().Size(), eventsBefore);
    CloseFieldScene();
}

// A sale question asked before its object's upgrade lands showed the old row's price: the upgrade
// takes it away; a sale question on another object stays.
TEST_F(FieldReplies, AnUpgradeTakesTheSaleQuestionOfItsObjectOnly) {
    OpenFieldScene();
    const std::deque<PopupRequest>& asked = SceneManager::Get().GetScenePopup()->Pending();
    const auto asksToSell = [&](int32_t number) {
        const std::string command = "SellFieldObject_" + std::to_string(number);
        return std::ranges::any_of(asked, [&](const PopupRequest& request) {
            return std::ranges::any_of(request.buttons,
                                       [&](const PopupButton& b) { return b.command == command; });
        });
    };
    const auto askToSell = [&](int32_t number) {
        const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(number);
        if (object == nullptr) return false;
        Field().SelectObject(object->id);
        Field().TownEdit().SellSelectedObject();
        return asksToSell(number);
    };
    ASSERT_TRUE(askToSell(4));
    int32_t other = -1;
    for (const auto& [number, record] : OwnTown().fieldObjects) {
        if (number != 4 && askToSell(number)) {
            other = number;
            break;
        }
    }
    ASSERT_NE(other, -1) << "another object of the town asks before its sale";
    QueueSampleReply("field", "upgrade");
    ASSERT_EQ(RequestFieldUpgrade(4, 1012, 0, 500), 1);
    SendQueued();
    ASSERT_EQ(OwnTown().GetFieldObjectData(4)->masterObjectId, 1012);
    EXPECT_FALSE(asksToSell(4)) << "the question on the old price is gone";
    EXPECT_TRUE(asksToSell(other));
    CloseFieldScene();
}

// An upgrade answered with a dragon's own object (class 100): the dragon the town holds gets its
// sprite again at the record's cell, and a dragon that is away (at research, at the tournament)
// gets its spot keeper back instead of standing; a dragon the town does not hold gets nothing.
TEST_F(FieldReplies, AnUpgradedDragonObjectStandsItsDragonOrItsSpotKeeper) {
    // Dragons 13 and 15 have one home each, their own objects 20 and 21.
    struct Case {
        const char* what;
        int32_t objectNo;
        int32_t dragonNo;
        GridCell cell;
        int32_t researchId;   // -1: not at research
        bool entered;         // the own town's tournament dragon
        int32_t keeperClass;  // 0: the dragon stands; -1: no sprite at all
    };
    const Case cases[] = {
        {"a dragon at home", 21, 15, {4, 2}, -1, false, 0},
        {"a dragon at research", 20, 13, {1, 8}, 2, false, FieldObjectData::kResearchKeeperObjectId},
        {"the tournament's dragon", 21, 15, {4, 2}, -1, true, FieldObjectData::kTournamentKeeperObjectId},
        {"a dragon the town does not hold", 20, 77, {1, 8}, -1, false, -1},
    };
    OpenFieldScene();
    ASSERT_NE(OwnTown().tournament, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (DragonData* dragon = OwnTown().GetDragonData(c.dragonNo)) dragon->researchId = c.researchId;
        OwnTown().tournament->enteredDragonNo = c.entered ? c.dragonNo : 0;
        // The rows face as the login's spots do (DIR 1: the two cells along x), as the server would
        // answer them. A keeper takes the whole 1 x 2 spot: facing the other way, the spot at (4, 2)
        // would run into the lair below it and the one at (1, 8) onto locked land.
        const std::string row = R"({"NO":)" + std::to_string(c.objectNo) +
                                R"(,"MASTER_FOBJECT_ID":100,"DRAGON_NO":)" + std::to_string(c.dragonNo) +
                                R"(,"POS_X":)" + std::to_string(c.cell.x) + R"(,"POS_Y":)" +
                                std::to_string(c.cell.y) + R"(,"DIR":1})";
        server.QueueReply("field", "upgrade", R"({"S":0,"D":{"FOBJECT_INFO":)" + row + "}}");
        ASSERT_EQ(RequestFieldUpgrade(c.objectNo, 100, 0, 0), 1);
        SendQueued();
        FieldObjectData* record = OwnTown().GetFieldObjectData(c.objectNo);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->dragonNo, c.dragonNo);
        const uint32_t spriteId = Field().DragonSprites().IdOf(c.dragonNo);
        if (c.keeperClass < 0) {
            EXPECT_EQ(spriteId, kNoObjectId);
            continue;
        }
        ASSERT_NE(spriteId, kNoObjectId) << "a sprite made for the new record";
        const auto* sprite = dynamic_cast<const DragonSprite*>(Field().Objects().GetObjectById(spriteId));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->record, record);
        ASSERT_EQ(OwnTown().GetFieldObjectOfDragon(c.dragonNo), record) << "its one home";
        if (c.keeperClass == 0) {
            EXPECT_EQ(sprite->cell, c.cell);
            EXPECT_TRUE(Field().Objects().IsOccupiedCell(c.cell)) << "the dragon stands on its cell";
            const FieldObjectData* keeper = OwnTown().GetFieldObjectData(record->placeholderObjectNo);
            EXPECT_TRUE(keeper == nullptr ||
                        Field().Objects().FindObjectByRecordNo(keeper->number) == nullptr)
                << "no keeper stands for a dragon at home";
        } else {
            const FieldObjectData* keeper = OwnTown().GetFieldObjectData(record->placeholderObjectNo);
            ASSERT_NE(keeper, nullptr) << "the spot kept";
            EXPECT_EQ(keeper->masterObjectId, c.keeperClass);
            const RanchOnTileObjectInstance* standing =
                Field().Objects().FindObjectByRecordNo(keeper->number);
            ASSERT_NE(standing, nullptr) << "the keeper stands";
            EXPECT_EQ(standing->cell, c.cell) << "on the dragon's spot";
        }
    }
    OwnTown().GetDragonData(13)->researchId = -1;
    CloseFieldScene();
}

}  // namespace
