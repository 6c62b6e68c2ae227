// Orders and updates the field takes from menus, replies and other screens: cash unlocks and
// upgrades against the local test server, research starts, the spots of dragons away, the
// balloons of locked lands, and placement confirmations and commits.
#include <deque>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "Data/ResearchMasterRecord.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/ResearchTrailTable.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"

namespace {

constexpr int32_t kGoldMineNo = 4;  // the login town's ready gold mine, class 1002
constexpr int32_t kGoldMineClass = 1002;
constexpr int64_t kUnitMs = 900 * 1000;  // the harvest and research unlock weight of the constants

class FieldOrders : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SetServerTimeMs(now);
        ResearchTrailTable::Get().Reset();
        GameStateManager::Get().constants.harvestUnlockWeight = 900;
        GameStateManager::Get().constants.researchUnlockWeight = 900;
    }
    void TearDown() override {
        ResearchTrailTable::Get().Reset();
        SceneNPCTalk::Get().Reset();
        FieldShownOnServerTest::TearDown();
    }

    void SelectRecord(int32_t number) {
        const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(number);
        ASSERT_NE(object, nullptr);
        SetFieldSelection(Field(), {.object = object->id});
    }
    static const std::deque<QueuedPacket>& Queue() { return NetworkUnit::Get().Queued(); }
    static int QueuedOf(int32_t messageId) {
        int found = 0;
        for (const QueuedPacket& packet : Queue()) found += packet.messageId == messageId ? 1 : 0;
        return found;
    }
    // The button of the producing gold mine's menu as a tap opens it, after the field's next step.
    const UIElement* ShownMineButton(const char* name) {
        SelectRecord(kGoldMineNo);
        RanchOnTileObjectInstance* mine = Field().Objects().FindObjectByRecordNo(kGoldMineNo);
        if (mine == nullptr || mine->record == nullptr) return nullptr;
        mine->record->harvestState = FieldObjectData::kHarvestContinuous;
        mine->record->lastHarvestMs = now;
        if (mine->GetChildElement("ObjectBalloon") == nullptr)
            Field().Balloons().AddUpgradeBalloon(*mine, *mine->record);
        Step();
        const UIElement* balloon = mine->GetChildElement("ObjectBalloon");
        return balloon ? SceneManager::FindChildByName(balloon, name, true) : nullptr;
    }
    // A button no request holds: it takes taps and is drawn in its own colours.
    static bool Live(const UIElement& button) {
        return button.IsTouchable() && button.GetColor() == UIColor{};
    }
    // A dragon of the login town that no record holds yet; when the login stood every dragon, a
    // grown one joins the town without a home.
    DragonData& DragonWithoutHome() {
        for (const auto& [number, dragon] : OwnTown().dragons) {
            if (OwnTown().GetFieldObjectOfDragon(number) == nullptr) return *dragon;
        }
        const int32_t number = OwnTown().dragons.empty() ? 1 : OwnTown().dragons.rbegin()->first + 1;
        auto dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->name = "Newcomer";
        dragon->level = 5;
        return *(OwnTown().dragons[number] = std::move(dragon));
    }
    // A dragon of the login town at home on the field at the cell, with its home record.
    DragonSprite* StandDragon(DragonData& dragon, GridCell cell) {
        dragon.researchId = -1;
        FileRecord(40 + dragon.number, 100, cell).dragonNo = dragon.number;
        Repopulate();
        if (!Field().DragonSprites().Has(dragon.number)) return nullptr;
        auto* sprite = dynamic_cast<DragonSprite*>(
            Field().Objects().GetObjectById(Field().DragonSprites().IdOf(dragon.number)));
        // Without the sprite files the sample bundle lacks, the dragon takes its usual 1 x 2 cells.
        if (sprite != nullptr) {
            sprite->footprint = {1, 2};
            Field().Objects().PlaceObject(cell, sprite);
        }
        return sprite;
    }
    FieldObjectData& FileRecord(int32_t number, int32_t classId, GridCell cell) {
        return FileFieldRecord(OwnTown(), number, classId, cell);
    }
    // The field stood again from the town's records, as entering it does.
    void Repopulate() {
        RemoveFieldObjects(Field());
        Field().DragonSprites().Clear();
        Field().PlaceFieldObjects();
        Field().Objects().RebuildDrawOrder();
    }
    // A click on the widget, as the dispatch hands a tapped button on.
    void Click(const std::string& widget) { Field().MsgProc(widget, kEventClick, nullptr); }
    FieldObjectData* KeeperOf(const DragonData& dragon) {
        const FieldObjectData* home = OwnTown().GetFieldObjectOfDragon(dragon.number);
        return home ? OwnTown().GetFieldObjectData(home->placeholderObjectNo) : nullptr;
    }
};

TEST_F(FieldOrders, ACashUnlockOfAnEndedHarvestTimerSendsNothing) {
    SelectRecord(kGoldMineNo);
    FieldObjectData& mine = *OwnTown().GetFieldObjectData(kGoldMineNo);
    const int64_t cooldownMs = 600 * 1000;
    // Remaining time to the end of the timer; the price rule gives 1, 0 and -1 for these.
    for (const int64_t remaining : {int64_t{0}, -kUnitMs, -2 * kUnitMs}) {
        mine.lastHarvestMs = now + remaining - cooldownMs;
        EXPECT_EQ(Field().MenuRequests().SendHarvestUnlock(kGoldMineNo), 0) << remaining;
        EXPECT_EQ(QueuedOf(ProtocolId::FieldHarvestUnlock), 0) << remaining;
    }
    // A running timer still goes out, at the price of its started units.
    mine.lastHarvestMs = now + kUnitMs + 1 - cooldownMs;
    ASSERT_EQ(Field().MenuRequests().SendHarvestUnlock(kGoldMineNo), 1);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().back().body, R"({"n":4,"c":2})");
}

TEST_F(FieldOrders, ACashUnlockOfAnEndedResearchSendsNothing) {
    DragonData& dragon = *OwnTown().dragons.begin()->second;
    SetFieldSelection(Field(), {.dragon = dragon.number});
    dragon.researchId = 1;
    for (const int64_t remaining : {int64_t{0}, -kUnitMs, -2 * kUnitMs}) {
        dragon.researchEndMs = now + remaining;
        EXPECT_EQ(Field().MenuRequests().SendResearchUnlock(), 0) << remaining;
    }
    EXPECT_EQ(QueuedOf(ProtocolId::ResearchUnlock), 0);
}

TEST_F(FieldOrders, ABuildingsPaidRequestGoesOutOnceWhileUnansweredAndAnotherBuildingsWaitsItsTurn) {
    store.fieldObjects[kGoldMineClass].stringid += "/upgrade/";
    constexpr int32_t kSecondMineNo = 90;
    FileRecord(kSecondMineNo, kGoldMineClass, {30, 30});
    Repopulate();
    SelectRecord(kGoldMineNo);
    const uint32_t mine = Field().Selection().ObjectId();
    Click("HarvestUpgrade_UtilityUI");
    Click("HarvestUpgrade_UtilityUI");
    EXPECT_EQ(QueuedOf(ProtocolId::FieldUpgrade), 1) << "a double tap pays once";
    EXPECT_EQ(Field().Selection().UpgradingObjectId(), mine);
    SelectRecord(kSecondMineNo);
    Click("HarvestUpgrade_UtilityUI");
    EXPECT_EQ(QueuedOf(ProtocolId::FieldUpgrade), 2) << "the second building's upgrade is not dropped";

    // The paid finish of a mine whose upgrade is out waits: the upgrade starts its production again.
    OwnTown().GetFieldObjectData(kGoldMineNo)->lastHarvestMs = now;  // the timer runs again
    SelectRecord(kGoldMineNo);
    const std::string unlock = "UnlockHarvest;" + std::to_string(kGoldMineNo);
    EXPECT_TRUE(Field().PopupAnswers().Answer(unlock));
    EXPECT_EQ(QueuedOf(ProtocolId::FieldHarvestUnlock), 0) << "priced before the upgrade restarts it";

    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"field/upgrade", "field/upgrade"}));
    std::vector<int32_t> upgraded;
    for (size_t i = 0; i < 2; ++i) {
        PropertyTree body;
        ASSERT_TRUE(body.Parse(log[i].Field("j"))) << log[i].Field("j");
        upgraded.push_back(body.GetInt("f"));
    }
    EXPECT_EQ(upgraded, (std::vector<int32_t>{kGoldMineNo, kSecondMineNo}));
    // Answered, the unlock may be asked for, once while it is out.
    OwnTown().GetFieldObjectData(kGoldMineNo)->lastHarvestMs = now;
    SelectRecord(kGoldMineNo);
    EXPECT_TRUE(Field().PopupAnswers().Answer(unlock));
    EXPECT_TRUE(Field().PopupAnswers().Answer(unlock));
    EXPECT_EQ(QueuedOf(ProtocolId::FieldHarvestUnlock), 1);
}

// While the upgrade's request waits, the open menu's upgrade is greyed and takes no tap; any reply,
// a refusal as much as the upgrade, makes it live again.
TEST_F(FieldOrders, TheUpgradeButtonWaitsForItsReply) {
    store.fieldObjects[kGoldMineClass].stringid += "/upgrade/";
    OwnTown().gold = 100000;
    const UIElement* button = ShownMineButton("HarvestUpgrade_UtilityUI");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Live(*button));
    ASSERT_EQ(Field().MenuRequests().RequestUpgradeOfSelected(), 1);
    button = ShownMineButton("HarvestUpgrade_UtilityUI");
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->IsTouchable()) << "the upgrade waits for its reply";
    EXPECT_NE(button->GetColor(), UIColor{});
    server.SetFault("mode=status&status=-1&path=field/upgrade");
    SendQueued();
    button = ShownMineButton("HarvestUpgrade_UtilityUI");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(Live(*button)) << "the refused upgrade may be tried again";
}

// The paid finish beside it waits the same way: for its own reply, and for the upgrade's, whose
// reply starts the production again under another price.
TEST_F(FieldOrders, ThePaidFinishWaitsForItsOwnReplyAndForTheUpgrade) {
    store.fieldObjects[kGoldMineClass].stringid += "/upgrade/";
    OwnTown().gold = 100000;
    OwnTown().cash = 1000;
    const UIElement* finish = ShownMineButton("HarvestUnlock_UtilityUI");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(Live(*finish));
    ASSERT_EQ(Field().MenuRequests().RequestUpgradeOfSelected(), 1);
    finish = ShownMineButton("HarvestUnlock_UtilityUI");
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->IsTouchable()) << "held while the upgrade is out";
    EXPECT_NE(finish->GetColor(), UIColor{});
    EXPECT_EQ(Field().MenuRequests().SendHarvestUnlock(kGoldMineNo), 0) << "a question answered meanwhile";
    SendQueued();
    finish = ShownMineButton("HarvestUnlock_UtilityUI");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(Live(*finish)) << "the upgrade answered";
    ASSERT_EQ(Field().MenuRequests().SendHarvestUnlock(kGoldMineNo), 1);
    finish = ShownMineButton("HarvestUnlock_UtilityUI");
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->IsTouchable()) << "its own finish is out";
    SendQueued();
    finish = ShownMineButton("HarvestUnlock_UtilityUI");
    ASSERT_NE(finish, nullptr);
    EXPECT_TRUE(Live(*finish)) << "answered";
}

// A research takes gold and energy: short of either, the slot asks to go to that shop and sends
// nothing; with both held, it starts.
TEST_F(FieldOrders, AResearchShortOfGoldOrEnergyIsRefusedBeforeItIsSent) {
    DragonData& dragon = *OwnTown().dragons.begin()->second;
    OwnTown().tournament.reset();
    ResearchTrailTable::Get().AddBuilding(kGoldMineNo, 0);
    PropertyTree trail;
    ASSERT_TRUE(trail.Parse(R"({"ResearchTrail":[{"idFClass":1002,"index":[{"id":1}]}]})"));
    ResearchTrailTable::Get().ReadTrailPoints(trail);
    const ResearchMasterRecord& research = store.researches.at(1);  // 100 gold, 1 energy
    ASSERT_GE(research.try_energy, 1);
    const struct {
        int32_t gold, energy;
        const char* shop;  // empty: the research starts
    } cases[] = {{research.try_gold - 1, research.try_energy, "GotoGoldShop"},
                 {research.try_gold, research.try_energy - 1, "GotoEnergyShop"},
                 {research.try_gold, research.try_energy, ""}};
    const std::deque<PopupRequest>& asked = SceneManager::Get().GetScenePopup()->Pending();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shop);
        dragon.researchId = -1;
        OwnTown().gold = c.gold;
        OwnTown().SetEnergy(c.energy, false);
        const size_t before = asked.size();
        SetFieldSelection(Field(), {.dragon = dragon.number});
        Click("Slot_Research_1");
        const bool starts = std::string(c.shop).empty();
        EXPECT_EQ(QueuedOf(ProtocolId::ResearchStart), starts ? 1 : 0);
        ASSERT_EQ(asked.size(), before + (starts ? 0 : 1));
        if (starts) continue;
        EXPECT_EQ(asked.back().buttons[0].command, c.shop);
        SceneManager::Get().GetScenePopup()->DropQuestionsAnswering(c.shop);  // the player says no
    }
}

// The research slot starts the selected dragon's research; the menu closes with it, so a quick
// second tap finds no dragon, and the same dragon is never sent twice. Another dragon may start.
TEST_F(FieldOrders, AResearchSlotStartsEachDragonOnceAndNeverANobody) {
    auto dragon = OwnTown().dragons.begin();
    DragonData& first = *dragon->second;
    DragonData& second = *(++dragon)->second;
    first.researchId = second.researchId = -1;
    OwnTown().tournament.reset();  // the sample's tournament holds the first dragon
    OwnTown().gold = 10000;
    ResearchTrailTable::Get().AddBuilding(kGoldMineNo, 0);
    PropertyTree trail;
    ASSERT_TRUE(trail.Parse(R"({"ResearchTrail":[{"idFClass":1002,"index":[{"id":1},{"id":2}]}]})"));
    ResearchTrailTable::Get().ReadTrailPoints(trail);

    SetFieldSelection(Field(), {.dragon = first.number});
    Click("Slot_Research_1");
    EXPECT_EQ(first.researchId, 1);
    EXPECT_EQ(first.researchEndMs, now + 600 * 1000);
    EXPECT_EQ(Field().Selection().DragonNo(), -1) << "the start closes the dragon menu";
    Click("Slot_Research_1");
    SetFieldSelection(Field(), {.dragon = first.number});  // its menu open again before the reply
    Click("Slot_Research_2");
    EXPECT_EQ(first.researchId, 1);
    EXPECT_EQ(QueuedOf(ProtocolId::ResearchStart), 1);

    SetFieldSelection(Field(), {.dragon = second.number});
    Click("Slot_Research_2");
    EXPECT_EQ(second.researchId, 2);
    int32_t building = -1;
    EXPECT_TRUE(ResearchTrailTable::Get().GetDragonBuilding(second.number, building, 0));

    const std::vector<ServerLogEntry> log = SendQueued();
    std::vector<int32_t> started;
    for (const ServerLogEntry& entry : log) {
        if (entry.Action() != "research/start") continue;
        PropertyTree body;
        ASSERT_TRUE(body.Parse(entry.Field("j"))) << entry.Field("j");
        started.push_back(body.GetInt("dn"));
    }
    EXPECT_EQ(started, (std::vector<int32_t>{first.number, second.number}));
}

TEST_F(FieldOrders, ATournamentDragonComingHomeTakesItsCellsAgain) {
    DragonData& dragon = DragonWithoutHome();
    const GridCell home{22, 15};
    DragonSprite* sprite = StandDragon(dragon, home);
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(Field().Objects().IsOccupiedCell(home));
    OwnTown().tournament = std::make_unique<TournamentRecord>();
    OwnTown().tournament->enteredDragonNo = dragon.number;

    Field().AddTournamentDragon(dragon.number);
    const FieldObjectData* keeper = KeeperOf(dragon);
    ASSERT_NE(keeper, nullptr);
    EXPECT_EQ(keeper->masterObjectId, 209);

    Field().RemoveTournamentDragon(dragon.number);
    EXPECT_EQ(KeeperOf(dragon), nullptr);
    Field().Objects().UpdateObjects();  // the keeper's object leaves with the next frame
    EXPECT_TRUE(Field().Objects().IsOccupiedCell(home)) << "the spot counts as free after the tournament";
    EXPECT_FALSE(Field().Objects().CanPlaceFootprint(home, {1, 1}, true, true));
    EXPECT_EQ(sprite->cell, home);
}

TEST_F(FieldOrders, AResearchCollectedOffItsTrailBringsTheDragonHome) {
    WaitOutEntryGuard();
    DragonData& dragon = DragonWithoutHome();
    const GridCell home{22, 15};
    ASSERT_NE(StandDragon(dragon, home), nullptr);
    dragon.researchId = 1;
    Field().KeepDragonSpot(dragon, 205);
    ASSERT_NE(KeeperOf(dragon), nullptr);
    dragon.researchEndMs = now - 1000;
    dragon.receiptCount = 0;

    Field().Taps().OnOwnDragonTapped(dragon.number);
    EXPECT_EQ(dragon.researchId, -1);
    EXPECT_EQ(KeeperOf(dragon), nullptr);
    EXPECT_TRUE(Field().Objects().IsOccupiedCell(home));
}

// A tap through the touch path on a cell of a locked land of the login town (lands 0 and 1 open,
// town level 5): 100 may be unlocked, 101 waits for 100.
class LockedLands : public FieldOrders {
protected:
    void TapCell(GridCell cell) {
        const UIPoint world = GridToScreen(cell);
        const IntPoint centre{world.x, world.y + 18};  // the middle of the cell's diamond
        GetFieldCamera().SetPosition(centre, false);
        const FloatPoint screen = GetFieldCamera().WorldToScreen(centre);
        Tap({static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)});
    }
    // The same tap with the view moved so that the cell's middle lies at that screen point.
    UIPoint TapCellAt(GridCell cell, UIPoint screen) {
        const UIPoint world = GridToScreen(cell);
        const IntPoint centre{world.x, world.y + 18};
        Camera& camera = GetFieldCamera();
        camera.SetPosition(centre, false);
        const FloatPoint middle = camera.WorldToScreen(centre);
        camera.SetPosition(
            {centre.x - static_cast<int>((static_cast<float>(screen.x) - middle.x) * camera.GetZoom()),
             centre.y - static_cast<int>((static_cast<float>(screen.y) - middle.y) * camera.GetZoom())},
            false);
        const FloatPoint at = camera.WorldToScreen(centre);
        const UIPoint tapped{static_cast<int32_t>(at.x), static_cast<int32_t>(at.y)};
        Tap(tapped);
        return tapped;
    }
    UIElement* Balloon() { return Field().GetChild("UnlockTilePanel"); }
    std::string TextOf(std::string_view widget) {
        const UIElement* found = Balloon() ? SceneManager::FindChildByName(Balloon(), widget, true) : nullptr;
        return found ? found->GetText() : "<none>";
    }
};

// The field's own taps follow the widgets' rule: a land pressed less than one double-tap interval
// after the field came back on top (a screen over it closed) opens nothing; pressed later, it does.
TEST_F(LockedLands, TheFieldTapsOnlyOnceItHasBeenBackOnTopForADoubleTapInterval) {
    WaitOutEntryGuard();
    for (const bool waited : {false, true}) {
        SCOPED_TRACE(waited ? "after the interval" : "at once");
        if (Field().RemoveChild(SceneMainField::kUnlockTilePanelName))
            SetFieldSelection(Field(), {.tileGroup = -1});
        Show("Loading");
        Hide("Loading");
        const int64_t back = now;
        if (waited) {
            while (now < back + kDoubleTapIntervalMs) Step();
        }
        TapCell({3, 11});
        EXPECT_EQ(Balloon() != nullptr, waited);
    }
}

TEST_F(LockedLands, ATapOnALockedLandShowsTheBalloonOfItsState) {
    WaitOutEntryGuard();
    const struct {
        GridCell cell;
        int32_t cashPrice;  // 101's cash_unlock_amount for the case
        int32_t group;
        const char* name;
        const char* price;
        const char* level;     // "tile_level" of the cash balloon
        const char* required;  // "require_level" of the disabled balloon
    } cases[] = {
        {{3, 11}, 30, 100, "南边森林", "3,000", "<none>", "<none>"},
        {{11, 11}, 30, 101, "东南湖泊", "6,000", "LV.4", "<none>"},
        {{11, 11}, 0, 101, "东南湖泊", "6,000", "<none>", "-  4"},
    };
    for (const auto& c : cases) {
        store.tileGroups[101].cash_unlock_amount = c.cashPrice;
        Field().RemoveChild("UnlockTilePanel");
        TapCell(c.cell);
        ASSERT_NE(Balloon(), nullptr) << c.group;
        EXPECT_EQ(Field().Selection().TileGroup(), c.group);
        EXPECT_EQ(TextOf("tile_name"), c.name);
        EXPECT_EQ(TextOf("unlock_price"), c.price);
        EXPECT_EQ(TextOf("tile_level"), c.level);
        EXPECT_EQ(TextOf("require_level"), c.required);
        EXPECT_EQ(TextOf("amount"), c.cashPrice > 0 && c.group == 101 ? "-30" : "<none>");
    }
}

// The balloon opens at the finger, but a land tapped near the screen's right edge or just above the
// HUD's bottom row (between the HUD's buttons) opens it moved in and above the finger: the whole
// balloon and its button stay in sight.
TEST_F(LockedLands, ABalloonOpenedNearTheScreensEdgeLiesWholeAboveTheHudsBottomRow) {
    WaitOutEntryGuard();
    store.tileGroups[101].cash_unlock_amount = 30;
    constexpr int32_t kHudBottomRowTop = 556;
    const struct {
        GridCell cell;
        UIPoint screen;
    } cases[] = {
        {{3, 11}, {480, 240}}, {{3, 11}, {930, 450}}, {{11, 11}, {600, 540}}, {{11, 11}, {930, 120}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "," + std::to_string(c.screen.y));
        Field().RemoveChild("UnlockTilePanel");
        const UIPoint tapped = TapCellAt(c.cell, c.screen);
        ASSERT_NE(Balloon(), nullptr);
        const UIPoint at = Balloon()->GetPosition();
        const UISize size = Balloon()->GetSize();
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        EXPECT_LE(at.x + size.width, ScreenWidth());
        EXPECT_LE(at.y + size.height, kHudBottomRowTop);
        // Where it fits, it opens at the finger as before.
        if (tapped.x + size.width <= ScreenWidth() && tapped.y + size.height <= kHudBottomRowTop) {
            EXPECT_EQ(at, tapped);
        }
    }
}

TEST_F(LockedLands, ATapOnTheSignOfALandThatMustWaitOpensTheTalkInstead) {
    WaitOutEntryGuard();
    FileRecord(60, 1011, {11, 11});  // 101's rep_object_id
    Repopulate();
    const RanchOnTileObjectInstance* object = Field().Objects().FindObjectByRecordNo(60);
    ASSERT_NE(object, nullptr);

    // The release chose the sign as the tapped object, on a cell of its land.
    const UIPoint cell = GridToScreen({11, 11});
    EXPECT_TRUE(Field().LockedLand().TapLockedTileGroup({cell.x, cell.y + 18}, {100, 100}, object->id));
    EXPECT_EQ(Balloon(), nullptr);
    const SceneNPCTalk& talk = SceneNPCTalk::Get();
    EXPECT_EQ(talk.mode, 1);
    EXPECT_EQ(talk.tileGroupKey, 101);
    EXPECT_EQ(talk.blockingGroupKey, 100);
    EXPECT_EQ(talk.lockReason, 3);
}

class Placement : public FieldOrders {
protected:
    void Order(int32_t kind, int32_t shopId, int32_t classId, GridCell start, int32_t side = 3) {
        PendingPlacement order;
        order.kind = kind;
        order.shopId = shopId;
        order.masterObjectId = classId;
        order.dragonNo = kind == 4 ? 99 : -1;
        Field().Placement().SetPendingPlacement(order);
        Field().Placement().PlacePendingObject(start, side);
        ASSERT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    }
    GridCell Target() { return {Field().Placement().Order().targetX, Field().Placement().Order().targetY}; }
};

TEST_F(Placement, AShopObjectIsConfirmedOnlyWithItsPriceInHand) {
    constexpr int32_t kTreeShopId = 2005;  // a cherry tree (class 1004) for 200 gold
    Order(0, kTreeShopId, 1004, {4, 5});
    const GridCell at = Target();
    OwnTown().gold = 199;
    EXPECT_EQ(Field().Placement().ConfirmPendingPlacement(), 0);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(Field().Placement().Order().kind, 0) << "the preview stays for another try";

    OwnTown().gold = 200;
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    ASSERT_EQ(Queue().size(), 1u);
    EXPECT_EQ(Queue().back().body,
              "{\"s\":2005,\"x\":" + std::to_string(at.x) + ",\"y\":" + std::to_string(at.y) + ",\"d\":0}");
}

TEST_F(Placement, AStoredDragonForAFullFieldIsRefusedAndTheOrderEnds) {
    OwnTown().maxDragon = OwnTown().GetDragonCount();
    Order(4, -1, 100, {4, 5});
    EXPECT_EQ(Field().Placement().ConfirmPendingPlacement(), 0);
    EXPECT_TRUE(Queue().empty());
    EXPECT_EQ(Field().Placement().Order().kind, -1);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);

    OwnTown().maxDragon = OwnTown().GetDragonCount() + 1;
    Order(4, -1, 100, {4, 5});
    EXPECT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    EXPECT_EQ(QueuedOf(ProtocolId::DragonGetDragonInven), 1);
}

TEST_F(Placement, APlacedFloorPieceOffersTheNextOneAwayFromItsNeighbour) {
    // The login town's own road (x = 8, y = 2 to 4) ends above a dragon's spot, so a piece of road
    // laid on open land at (15, 1) starts the line.
    constexpr int32_t kRoad = 1006;
    FileRecord(69, kRoad, {15, 1});
    Repopulate();
    OwnTown().items[kRoad] = std::make_unique<InventoryItem>(InventoryItem{kRoad, 1, 2, false});
    Order(3, 0, kRoad, {15, 1}, 1);  // the cell below the road's end is tried first
    ASSERT_EQ(Target(), (GridCell{15, 2}));
    const uint32_t preview = Field().Placement().Order().previewObjectId;

    // The reply filed the new record; the preview now stands for it.
    FileRecord(70, kRoad, {15, 2});
    Field().Placement().CommitPurchasedObject(70, -1);

    const RanchOnTileObjectInstance* standing = Field().Objects().FindObjectByRecordNo(70);
    ASSERT_NE(standing, nullptr);
    EXPECT_EQ(standing->id, preview);
    EXPECT_TRUE(Field().Objects().IsOccupiedCell({15, 2}));
    // The piece above it is the neighbour, so the line goes on below, not east as usual.
    EXPECT_EQ(Field().Placement().Order().kind, 3);
    EXPECT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    EXPECT_EQ(Target(), (GridCell{15, 3}));
    EXPECT_NE(Field().Placement().Order().previewObjectId, preview);

    // The last piece of the inventory ends the order.
    OwnTown().items[kRoad]->count = 0;
    FileRecord(71, kRoad, {15, 3});
    Field().Placement().CommitPurchasedObject(71, -1);
    EXPECT_EQ(Field().Placement().Order().kind, -1);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    EXPECT_NE(Field().Objects().FindObjectByRecordNo(71), nullptr);
}

TEST_F(Placement, ABuildingFromTheShopPlaysItsEffectAtItsAnchorAndEndsTheOrder) {
    constexpr int32_t kMineShopId = 2004;  // a gold mine (class 1002), here a building of category 1
    store.shopItems.at(kMineShopId).category = 1;
    Order(0, kMineShopId, 1002, {4, 5});
    FileRecord(72, 1002, Target());
    const size_t effectsBefore = Field().EffectSprites().size();
    Field().Placement().CommitPurchasedObject(72, -1);
    const RanchOnTileObjectInstance* mine = Field().Objects().FindObjectByRecordNo(72);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(Field().EffectSprites().size(), effectsBefore + 1);
    const EffectSprite* effect = Field().EffectSprites().rbegin()->second;
    ASSERT_NE(effect->GetSprite(), nullptr);
    EXPECT_EQ(effect->GetSprite()->GetPosition(), mine->GetBasePoint()) << "at the anchor on the ground";
    EXPECT_EQ(Field().Placement().Order().kind, -1) << "a building is placed once";
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
}

}  // namespace
