// Town edit: taking objects up, moving, turning and setting them down, the move list, restoring
// refused places, and the edit requests as the server receives them.
#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Field/EditMoveRecord.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/ResearchTrailTable.h"
#include "State/TournamentRecord.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UIStatic.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GlTestContext.h"
#include "support/PopupDismissal.h"

namespace {

// The first three classes get their size from the AddClass calls in FieldEdit::SetUp. The size
// decides which cells an object fills, so changing one also shifts the occupied and free cells the
// tests below expect.
constexpr int32_t kHouse = 10;  // 1 x 1
constexpr int32_t kShed = 11;   // 2 x 1, turns into 1 x 2
constexpr int32_t kFloor = 12;  // a connected floor piece
constexpr int32_t kKeeper = 209;
constexpr int32_t kDragonObjectId = 100;
constexpr const char* kPanel = "EditModePanel_MainField";

// Messages are compared with the text table's entry instead of a written-out string, so rewording
// a text does not break a test. The price of this is that two missing entries would compare as
// equal, which is why some tests also check that the message is not empty.
std::string FieldText(int32_t index) { return GetText("SceneMainField", index); }

// Base fixture for town edit without a server. Each test starts inside town edit with the player's
// own town and every tile group unlocked, so a refusal comes from a taken cell or from something
// the test itself sets up.
class FieldEdit : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        AddClass(kHouse, 1, 1);
        AddClass(kShed, 2, 1);
        AddClass(kFloor, 1, 1, 3);
        TownObject& town = AddOwnTown();
        UnlockEveryTileGroup(town);
        Field().SetEditMode(kFieldEditTown);
    }

    // Objects hold plain pointers to records in the town, so the waiting moves and the objects go
    // before the base fixture tears down. Two tests also call TearDown and SetUp inside their case
    // loop, so the pair has to work repeatedly within one test.
    void TearDown() override {
        Field().TownEdit().Clear();
        RemoveFieldObjects(Field());
        FieldSceneTest::TearDown();
    }

    // A recorded object standing at its record's cell.
    RanchOnTileObjectInstance* Building(int32_t number, int32_t classId, GridCell cell) {
        // The record's number is what the edit texts name first, as in "1,5,5,0". An object made
        // with Place alone has no record, and the pick-up test uses exactly that as one reason for
        // refusal.
        return Place(classId, cell, &AddRecord(*GameStateManager::Get().GetMyTown(), number, classId, cell));
    }

    // Takes the object up, drags it along the cells and lifts the finger.
    bool MoveTo(RanchOnTileObjectInstance* object, std::vector<GridCell> cells) {
        // Gives the result of the last drop only; an earlier refused cell on the path does not
        // show in it. It is also false when the object could not be taken up at all, and then
        // nothing is dragged.
        if (!Field().TownEdit().PickUpForEdit(object->id)) return false;
        bool dropped = false;
        for (const GridCell cell : cells) {
            Field().TownEdit().DragEditedObjectTo(cell);
            // Every cell on the path gets its own drop, so a path of two cells makes two moves
            // within one hold. That is what lets a test check how successive moves are merged into
            // one record.
            dropped = Field().TownEdit().DropEditedObject();
        }
        // Called even after a refused drop. In that case the object is not let go but stays
        // selected where it was dragged, and the caller has to confirm it or clean up.
        Field().TownEdit().SetDownEditedObject();
        return dropped;
    }
};

// The move list keeps one entry per object, from the place the server knows to the latest place.
// The text reads number, x, y, direction: house 1 going from (2,2) over (5,5) to (6,7) gives
// "1,6,7,0" with (2,2) still as its origin, and ending at (2,2) again removes the entry.
TEST_F(FieldEdit, MovesLeaveOneRecordFromTheServersPlace) {
    struct Case {
        const char* name;
        std::vector<GridCell> cells;
        std::string moveText;  // empty: nothing to send
        GridCell standsAt;
    };
    const std::vector<Case> cases{
        {"one move", {{5, 5}}, "1,5,5,0", {5, 5}},
        {"two moves keep the first from", {{5, 5}, {6, 7}}, "1,6,7,0", {6, 7}},
        {"away and back leaves nothing", {{5, 5}, {2, 2}}, "", {2, 2}},
        {"onto a taken cell records nothing", {{8, 8}}, "", {8, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RanchOnTileObjectInstance* house = Building(1, kHouse, {2, 2});
        Building(2, kHouse, {8, 8});
        MoveTo(house, c.cells);
        EXPECT_EQ(Field().TownEdit().EditMoveText(), c.moveText);
        EXPECT_EQ(house->cell, c.standsAt);
        // Three outcomes are told apart here: a recorded move, a refused place, and the round trip
        // back to (2,2), which enters neither branch because its text is empty and it does not
        // stand at (8,8).
        if (!c.moveText.empty()) {
            ASSERT_EQ(Field().TownEdit().Moves().size(), 1u);
            const EditMoveRecord& move = Field().TownEdit().Moves().begin()->second;
            EXPECT_EQ(std::make_pair(move.fromX, move.fromY), std::make_pair(2, 2));
            // The local record follows the object as soon as it is set down, long before any
            // reply. Later steps, such as putting a refused object back, rely on the record
            // holding the last accepted cell.
            EXPECT_EQ(std::make_pair(house->record->posX, house->record->posY),
                      std::make_pair(c.standsAt.x, c.standsAt.y));
            EXPECT_TRUE(Field().Objects().IsOccupiedCell(c.standsAt)) << "a set-down object marks its cells";
            EXPECT_FALSE(Field().Objects().IsOccupiedCell({2, 2}));
            EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
        } else if (c.standsAt == GridCell{8, 8}) {
            EXPECT_EQ(Field().Selection().ObjectId(), house->id)
                << "a refused place keeps the object selected";
            // Setting down and confirming differ on a refused place: SetDownEditedObject leaves
            // the house selected on the taken cell, while ConfirmEditedObject ends the edit by
            // returning it to its record.
            Field().TownEdit().ConfirmEditedObject();
            EXPECT_EQ(house->cell, (GridCell{2, 2})) << "confirming puts it back at its record's cell";
            EXPECT_TRUE(Field().Objects().IsOccupiedCell({2, 2}));
        }
        // A full rebuild for the next case, since every case reuses record numbers 1 and 2 and
        // expects an empty move list. The pointers taken in this round must not be used after this
        // point.
        TearDown();
        SetUp();
    }
}

TEST_F(FieldEdit, TurningRecordsTheDirectionAndFloorsDoNotTurn) {
    RanchOnTileObjectInstance* shed = Building(1, kShed, {4, 4});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(shed->id));
    // A turn in place counts as a move: the cell stays (4,4), only the fourth number becomes 1,
    // and the footprint swaps from 2 x 1 to 1 x 2. A second turn brings back the server's
    // direction, so the entry disappears just as it does for a move there and back.
    Field().TownEdit().RotateEditedObject();
    EXPECT_EQ(Field().TownEdit().EditMoveText(), "1,4,4,1");
    EXPECT_EQ(shed->GetFootprint(), (GridSize{1, 2}));
    EXPECT_EQ(shed->record->direction, 1);
    Field().TownEdit().RotateEditedObject();
    EXPECT_EQ(Field().TownEdit().EditMoveText(), "") << "turned back: the server's place again";
    Field().TownEdit().ConfirmEditedObject();

    RanchOnTileObjectInstance* floor = Building(2, kFloor, {9, 9});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(floor->id));
    // The call is allowed on a floor piece but has no effect: no mirroring and no entry in the
    // move list, so nothing would be sent for it.
    Field().TownEdit().RotateEditedObject();
    EXPECT_FALSE(floor->IsMirrored());
    EXPECT_TRUE(Field().TownEdit().Moves().empty());
}

TEST_F(FieldEdit, ClosingWithoutEditsPutsARefusedObjectBack) {
    RanchOnTileObjectInstance* house = Building(1, kHouse, {3, 3});
    Building(2, kHouse, {7, 7});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(house->id));
    Field().TownEdit().DragEditedObjectTo({7, 7});
    EXPECT_FALSE(Field().TownEdit().DropEditedObject());
    // The refused drop recorded no move, so there is nothing to send and no reply to wait for; the
    // mode changes to normal within this call. The house still hovers over (7,7) at this moment
    // and has to return to its record's cell and mark it again.
    Field().TownEdit().CloseEditMode();
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    EXPECT_EQ(house->cell, (GridCell{3, 3}));
    EXPECT_TRUE(Field().Objects().IsOccupiedCell({3, 3}));
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
}

// Three separate reasons to refuse a pick-up: a class tagged as fixed, an object on a locked tile
// group, and an object without a record. A refusal must leave the selection empty, otherwise the
// next object in the loop would be tried while another is held.
TEST_F(FieldEdit, RefusedPickUps) {
    TownObject& town = *GameStateManager::Get().GetMyTown();
    AddTaggedClass(20, "/not_move/");
    RanchOnTileObjectInstance* fixed = Building(1, 20, {2, 2});
    RanchOnTileObjectInstance* locked = Building(2, kHouse, {2, 30});
    // The house is placed while all groups are still unlocked, and its group is taken away only
    // afterwards. So it does stand on the field, and the refusal comes from the pick-up.
    town.unlockedTileGroups.erase(300);
    RanchOnTileObjectInstance* bare = Place(kHouse, {5, 5});
    for (RanchOnTileObjectInstance* object : {fixed, locked, bare}) {
        EXPECT_FALSE(Field().TownEdit().PickUpForEdit(object->id));
        EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    }
}

// The keeper has the record number -2 and points through placeholderObjectNo at object 40. Its
// move is therefore sent under 40, and it is the record of object 40 that takes the new cell,
// although only the keeper was dragged.
TEST_F(FieldEdit, ASpotKeepersMoveBelongsToTheDragonsObject) {
    TownObject& town = *GameStateManager::Get().GetMyTown();
    FieldObjectData& lair = AddRecord(town, 40, kHouse, {6, 6});
    RanchOnTileObjectInstance* keeper = Building(-2, kKeeper, {6, 6});
    keeper->record->placeholderObjectNo = 40;
    MoveTo(keeper, {{10, 11}});
    EXPECT_EQ(Field().TownEdit().EditMoveText(), "40,10,11,0");
    EXPECT_EQ(std::make_pair(lair.posX, lair.posY), std::make_pair(10, 11));
}

// The edit panel, storing and selling on the field scene with its templates and texts.
class FieldEditPanel : public FieldEdit {
protected:
    // The limits are chosen to steer the tests: 50 edits is more than any test here makes, so no
    // early batch gets in the way; five items fill a stack; five dragons fill the inventory, which
    // can grow to 30 at a price of 10. The refusal cases below are built on these numbers.
    void SetUp() override {
        FieldEdit::SetUp();
        GameConstants& constants = GameStateManager::Get().constants;
        constants.ENABLE_INVENTORY_STORAGE = 1;
        constants.MAX_EDIT_CNT_MAIN_FIELD = 50;
        constants.MAX_ITEM_CNT_FIELD_OBJECT = 5;
        constants.DRAGON_INVENTORY_MAX = 30;
        constants.DRAGON_INVENTORY_EXPAND_RUBY = 10;
        Own().dragonInventoryCount = 5;
    }

    // These tables are singletons that outlive the fixture, so research, tutorial and quest source
    // are reset here. Otherwise the stub quest source or the assigned dragon of one test would
    // still be there in the next.
    void TearDown() override {
        ResearchTrailTable::Get().Reset();
        TutorialManager::Get().Clear();
        TutorialManager::Get().SetQuestSource({});
        FieldEdit::TearDown();
    }

    static TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }

    // A dragon of the own town in its object on the field.
    RanchOnTileObjectInstance* Dragon(int32_t number, GridCell cell) {
        // The town's map owns the dragon, and the object's record refers to it by number. Object
        // numbers are 1000 plus the dragon's, so dragon 7 stands in object 1007, which is the
        // number the store and retire texts carry. isMaster starts true so that a test can see
        // storing clear it.
        auto dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->name = "Dragon" + std::to_string(number);
        dragon->isMaster = true;
        Own().dragons[number] = std::move(dragon);
        RanchOnTileObjectInstance* object = Building(1000 + number, kDragonObjectId, cell);
        object->record->dragonNo = number;
        return object;
    }

    // Dragons of the own town that stand nowhere: only their count matters.
    static void MoreDragons(int32_t count, std::map<int32_t, std::unique_ptr<DragonData>>& into) {
        // Numbers start at 500 plus the map's current size and grow with each insert, so an empty
        // map gets 500, 501 and so on, clear of the small numbers given to Dragon. A count of zero
        // adds nothing, which the last-dragon cases use.
        for (int32_t i = 0; i < count; ++i) {
            auto dragon = std::make_unique<DragonData>();
            dragon->number = 500 + static_cast<int32_t>(into.size());
            dragon->name = "Extra";
            into[dragon->number] = std::move(dragon);
        }
    }

    // The popups asked for since the last Forget (the popup scene keeps every request until answered).
    std::vector<PopupRequest> Popups() const {
        const std::deque<PopupRequest>& all = SceneManager::Get().GetScenePopup()->Pending();
        // The min keeps the start within the queue when it has become shorter than seen_; the
        // result is then empty instead of a range that begins past the end. The requests are
        // copied, so the result stays valid when the queue changes.
        return {all.begin() + static_cast<std::ptrdiff_t>(std::min(seen_, all.size())), all.end()};
    }
    // The player dismisses the questions asked so far: the next case's question, the same sale of
    // another object on the same record, would otherwise be the one still waiting, not asked again.
    void ForgetPopups() {
        // The order matters: the length is noted after the dismissal. Noted before, it could be
        // larger than the shortened queue, and the next case's popups would be skipped as already
        // seen.
        DismissPopups();
        seen_ = SceneManager::Get().GetScenePopup()->Pending().size();
    }

    // Starts at zero with the new fixture object gtest makes for each test. Calling SetUp again
    // inside a case loop does not reset it.
    size_t seen_ = 0;

    // Null means either that the panel is missing or that it lacks the widget. A test that expects
    // a button to be absent must therefore first check that the panel itself is there.
    static UIElement* PanelWidget(const RanchOnTileObjectInstance* object, const char* name) {
        UIElement* panel = Child(object, kPanel);
        return panel ? SceneManager::FindChildByName(panel, name, true) : nullptr;
    }
};

TEST_F(FieldEditPanel, ThePanelOffersWhatTheObjectAllows) {
    AddTaggedClass(20, "/not_sellable/");
    // Only the house class is opened to storing. The shed and class 20 keep the default, which is
    // why their cases expect no store button even with storage switched on.
    Store().fieldObjects[kHouse].is_goto_inventory = 1;
    struct Case {
        const char* name;
        int32_t storage;
        int32_t classId;
        bool storeButton;
        bool sellable;
    };
    const Case cases[] = {
        {"storage on, may go to the inventory", 1, kHouse, true, true},
        {"storage off", 0, kHouse, false, true},
        {"a class kept out of the inventory", 1, kShed, false, true},
        {"not sellable", 1, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The switch has to be set before the pick-up, because the panel is hung on the object
        // then and its buttons are looked up right after.
        GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = c.storage;
        RanchOnTileObjectInstance* object = Building(1, c.classId, {4, 4});
        ASSERT_TRUE(Field().TownEdit().PickUpForEdit(object->id));
        ASSERT_NE(Child(object, kPanel), nullptr);
        EXPECT_EQ(PanelWidget(object, "InvenButton_EditScene") != nullptr, c.storeButton);
        EXPECT_FALSE(PanelWidget(object, "CancelButton_EditScene")->IsRender());
        EXPECT_EQ(PanelWidget(object, "icon_sell")->IsRender(), c.sellable);
        EXPECT_EQ(PanelWidget(object, "icon_sell_disable")->IsRender(), !c.sellable);
        EXPECT_TRUE(PanelWidget(object, "SellButton_EditScene")->IsTouchable())
            << "the struck-out coin answers a tap too";
        Field().TownEdit().SellSelectedObject();
        // A sale is confirmed first; a refused one asks nothing and says why.
        const std::vector<PopupRequest> shown = Popups();
        ASSERT_EQ(shown.size(), 1u);
        // The comparison yields whether the refusal text was shown, and that must be the opposite
        // of sellable. One line thus covers both the question and the notice.
        EXPECT_EQ(shown[0].message == GetText("ServerMessageHandlerField", 1), !c.sellable)
            << shown[0].message;
        EXPECT_EQ(shown[0].buttons.size(), c.sellable ? 2u : 1u) << "a question, or a notice with OK alone";
        ForgetPopups();
        // Cleared by hand instead of through TearDown and SetUp, so the tagged class and the
        // house's storing flag survive for the next case. Objects go first and the town's records
        // last, because the objects point at those records.
        RemoveFieldObjects(Field());
        SetFieldSelection(Field(), {.object = kNoObjectId});
        Field().Selection().ForgetEditedObject();
        Own().fieldObjects.clear();
    }
}

TEST_F(FieldEditPanel, AFullDragonInventoryShowsOnTheStoreButton) {
    // Five stored dragons fill the five places from SetUp. The button stays on the panel and only
    // its picture changes, so the image name is what has to be checked.
    MoreDragons(5, Own().inventoryDragons);
    RanchOnTileObjectInstance* dragon = Dragon(1, {6, 6});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(dragon->id));
    auto* icon = dynamic_cast<UIPanelImage*>(PanelWidget(dragon, "storage_icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->GetImageName(), "2_button\\storage_02.png");
}

// The dragon entered in the tournament is away until its result is collected, as one at research
// is: it is not taken up, so there is nothing to store; once the result is collected it is.
TEST_F(FieldEditPanel, TheTournamentsDragonIsNotTakenUp) {
    MoreDragons(2, Own().dragons);
    RanchOnTileObjectInstance* dragon = Dragon(7, {6, 6});
    Own().tournament = std::make_unique<TournamentRecord>();
    Own().tournament->buildingNo = 1;
    Own().tournament->enteredDragonNo = 7;
    // One end date lies 100 seconds ahead and one 10 seconds back. Both refuse, which shows that
    // the end passing is not enough: the dragon is free only once enteredDragonNo no longer names
    // it.
    for (const int64_t endDate : {GetServerTimeSeconds() + 100, GetServerTimeSeconds() - 10}) {
        Own().tournament->endDate = endDate;
        EXPECT_FALSE(Field().TownEdit().PickUpForEdit(dragon->id)) << endDate;
        EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
        EXPECT_EQ(Child(dragon, kPanel), nullptr);
    }
    Own().tournament->enteredDragonNo = 0;
    EXPECT_TRUE(Field().TownEdit().PickUpForEdit(dragon->id)) << "back from the tournament";
}

// Every case is refused, but the popups differ. With five of five places taken and a price of 10,
// cash 9 leads to the cash shop and cash 10 offers the expansion; at 30 places there is only a
// notice. Fullness and being the last dragon are checked independently, so one tap can bring two
// popups, fullness first.
TEST_F(FieldEditPanel, RefusedDragonStoresShowEveryReason) {
    struct Case {
        const char* name;
        int32_t stored, cash, fieldDragons;
        std::vector<std::pair<std::string, std::string>> popups;  // message, first button's command
    };
    const std::string expand = FormatText(FieldText(30), 10);
    const Case cases[] = {
        {"full, too little cash", 5, 9, 3, {{FieldText(32), "GotoCashShop"}}},
        {"full, cash for more room", 5, 10, 3, {{expand, "ConfirmExpandInven"}}},
        {"at the largest size", 30, 99, 3, {{FieldText(34), ""}}},
        {"the last dragon out", 0, 99, 1, {{FieldText(35), ""}}},
        {"both at one tap", 5, 0, 1, {{FieldText(32), "GotoCashShop"}, {FieldText(35), ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Raises the capacity to its maximum so that 30 stored dragons fill it and no expansion is
        // left to offer. The other cases run with the five places restored at the end of the loop.
        if (c.stored == 30) Own().dragonInventoryCount = 30;
        Own().cash = c.cash;
        MoreDragons(c.stored, Own().inventoryDragons);
        // One fewer than the case says, because the dragon placed on the next line is counted
        // among those in the field. A value of 1 therefore makes it the last one.
        MoreDragons(c.fieldDragons - 1, Own().dragons);
        RanchOnTileObjectInstance* dragon = Dragon(1, {6, 6});
        ASSERT_TRUE(Field().TownEdit().PickUpForEdit(dragon->id));
        Field().TownEdit().StoreSelectedObject();
        ASSERT_EQ(Popups().size(), c.popups.size());
        for (size_t i = 0; i < c.popups.size(); ++i) {
            EXPECT_EQ(Popups()[i].message, c.popups[i].first);
            // Both sides of the comparison above come from the same text table, so a missing entry
            // would pass it; this check catches that.
            EXPECT_FALSE(Popups()[i].message.empty());
            EXPECT_EQ(Popups()[i].buttons[0].command, c.popups[i].second);
            // A button with a command is addressed to the field scene. A plain notice has neither
            // command nor target and merely closes.
            const char* target = c.popups[i].second.empty() ? "" : "MainField";
            EXPECT_EQ(Popups()[i].buttons[0].target, target);
        }
        // Object 1001 is dragon 1's. A refused store must change nothing in the town, yet it still
        // ends the edit: the panel goes, the selection is emptied and the cells are marked again.
        EXPECT_NE(Own().GetFieldObjectData(1001), nullptr) << "a refused dragon stays in the town";
        EXPECT_TRUE(Field().TownEdit().StoredObjects().empty());
        EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
        EXPECT_TRUE(Field().Objects().IsOccupiedCell({6, 6})) << "set down where it stood";
        EXPECT_FALSE(HasKeptChild(dragon, kPanel));
        ForgetPopups();
        RemoveFieldObjects(Field());
        Own().dragons.clear();
        Own().inventoryDragons.clear();
        Own().fieldObjects.clear();
        // The case at the largest size raised this to 30. Without putting it back, the last case's
        // five stored dragons would not fill the inventory and its first popup would not appear.
        Own().dragonInventoryCount = 5;
    }
}

TEST_F(FieldEditPanel, StoringTakesTheObjectOffTheField) {
    Store().fieldObjects[kHouse].is_goto_inventory = 1;
    RanchOnTileObjectInstance* house = Building(1, kHouse, {4, 4});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(house->id));
    // The house is moved before it is stored so that a waiting move exists. Storing must then drop
    // it, or the server would be told to move an object that is no longer in the town.
    Field().TownEdit().DragEditedObjectTo({5, 5});
    ASSERT_TRUE(Field().TownEdit().DropEditedObject());
    Field().TownEdit().StoreSelectedObject();
    EXPECT_EQ(Own().GetFieldObjectData(1), nullptr);
    // The object is only marked for removal, so the pointer can still be read here. Its record, on
    // the other hand, is already gone from the town.
    EXPECT_TRUE(house->removalFlag);
    EXPECT_TRUE(Field().TownEdit().Moves().empty()) << "a stored object's move is not sent";
    EXPECT_EQ(Field().TownEdit().EditStoreText(), "1");
    ASSERT_TRUE(Own().items.contains(kHouse));
    EXPECT_EQ(Own().items.at(kHouse)->count, 1);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);

    // A second dragon in the town, because storing the last one is refused.
    MoreDragons(1, Own().dragons);
    RanchOnTileObjectInstance* dragon = Dragon(7, {9, 9});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(dragon->id));
    Field().TownEdit().StoreSelectedObject();
    // Stored objects are listed by object number, joined with a bar in the order they were stored.
    // The dragon appears as object 1007, while the town's inventory files it under dragon number
    // 7.
    EXPECT_EQ(Field().TownEdit().EditStoreText(), "1|1007");
    ASSERT_TRUE(Own().inventoryDragons.contains(7));
    EXPECT_FALSE(Own().inventoryDragons.at(7)->isMaster);
    EXPECT_FALSE(Own().dragons.contains(7));
    EXPECT_FALSE(Own().items.contains(kDragonObjectId)) << "a dragon is no item";

    // Five is the stack limit set in SetUp, so one more house does not fit. The refusal shows a
    // message and leaves the second house's record in the town.
    Own().items.at(kHouse)->count = 5;
    RanchOnTileObjectInstance* second = Building(2, kHouse, {12, 12});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(second->id));
    Field().TownEdit().StoreSelectedObject();
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].message, FieldText(29));
    EXPECT_NE(Own().GetFieldObjectData(2), nullptr);
}

TEST_F(FieldEditPanel, StoringAFloorPieceReconnectsItsNeighbours) {
    REQUIRE_GL_CONTEXT();
    // One picture per look of the floor class, told apart by their widths.
    const std::pair<const char*, int32_t> looks[] = {{"efloor", 8}, {"efloorn", 9}, {"efloors", 10}};
    for (const auto& [name, width] : looks) {
        WriteBundlePng(folders_.Caches(), std::string(name) + ".png", PartlyOpaqueImage(width, 4, 0));
    }
    Store().fieldObjects[kFloor].is_goto_inventory = 1;
    FieldObjectLayerMasterRecord& layer = Store().fieldObjectLayers[kFloor];
    layer.id = kFloor;
    layer.land_image_name = "efloor";
    RanchOnTileObjectInstance* piece = Building(30, kFloor, {20, 20});
    RanchOnTileObjectInstance* below = Building(31, kFloor, {20, 21});
    ASSERT_TRUE(piece && below && below->landImage);
    // Gives the lower piece its joined look as the starting point. Otherwise the width of 8
    // expected after the store could simply be the picture it had from the beginning.
    Field().Balloons().ApplyFloorImage(below, kFloor, {20, 21}, nullptr);
    ASSERT_EQ(below->landImage->GetSize().width, 9) << "joined to the piece to its north";
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(piece->id));
    Field().TownEdit().StoreSelectedObject();
    // Storing the upper piece has to choose the pictures of its neighbours anew, not just remove
    // the piece; the lower one falls back from 9 to 8.
    EXPECT_EQ(below->landImage->GetSize().width, 8);
    GlTestContext::ResetGraphics();
}

TEST_F(FieldEditPanel, SellingAsksFirstExceptForFloorPieces) {
    AddTaggedClass(40, "/research/");
    Store().fieldObjects[kHouse].name = "Windmill";
    Store().fieldObjects[kHouse].sell_currency_type = 0;
    Store().fieldObjects[kHouse].sell_currency_amount = 250;

    RanchOnTileObjectInstance* house = Building(1, kHouse, {4, 4});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(house->id));
    Field().TownEdit().SellSelectedObject();
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].message,
              FormatText(FieldText(48), "Windmill", 250, GetDataManager()->GetCurrencyName(0)));
    EXPECT_NE(Popups()[0].message.find("Windmill"), std::string::npos);
    EXPECT_EQ(Popups()[0].buttons[0].text, FieldText(49));
    // The object number is part of the command, so the answer can be matched to its object after
    // the panel is gone. The second button carries no command and so declines the sale.
    EXPECT_EQ(Popups()[0].buttons[0].command, "SellFieldObject_1");
    EXPECT_EQ(Popups()[0].buttons[0].target, "MainField");
    EXPECT_EQ(Popups()[0].buttons[1].command, "");
    EXPECT_NE(Own().GetFieldObjectData(1), nullptr) << "nothing is sold before the answer";
    Field().TownEdit().ConfirmEditedObject();
    ForgetPopups();

    // Near the gold cap the question tells what the purse keeps of the price, and that the rest is
    // lost; with room for the whole price it asks as before ("可以获得250金币" was promised at the cap).
    const std::string gold = GetDataManager()->GetCurrencyName(0);
    const int32_t kept = Own().gold;
    const struct {
        int32_t gold;
        std::string message;
    } nearTheCap[] = {
        {kMaxGold - 250, FormatText(FieldText(48), "Windmill", 250, gold)},
        {kMaxGold - 100, FormatText(GetText("TownEditMode.0000"), "Windmill", gold, 100, gold)},
        {kMaxGold, FormatText(GetText("TownEditMode.0000"), "Windmill", gold, 0, gold)},
    };
    for (const auto& c : nearTheCap) {
        SCOPED_TRACE(c.gold);
        Own().gold = c.gold;
        ASSERT_TRUE(Field().TownEdit().PickUpForEdit(house->id));
        Field().TownEdit().SellSelectedObject();
        ASSERT_EQ(Popups().size(), 1u);
        EXPECT_EQ(Popups()[0].message, c.message);
        EXPECT_EQ(Popups()[0].buttons[0].command, "SellFieldObject_1");
        Field().TownEdit().ConfirmEditedObject();
        ForgetPopups();
    }
    Own().gold = kept;

    // Building 2 gets a research trail with a single point, and dragon 9 is assigned to it; the
    // returned 1 is that point's id. With a dragon at work there, selling brings a different text
    // instead of the price question.
    RanchOnTileObjectInstance* lab = Building(2, 40, {8, 8});
    ResearchTrailTable::Get().AddBuilding(2, 0);
    PropertyTree trail;
    ASSERT_TRUE(trail.Parse(R"({"ResearchTrail":[{"idFClass":40,"index":[{"id":1}]}]})"));
    ResearchTrailTable::Get().ReadTrailPoints(trail);
    ASSERT_EQ(ResearchTrailTable::Get().AssignDragon(9, 2, 0), 1);
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(lab->id));
    Field().TownEdit().SellSelectedObject();
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Popups()[0].message, FieldText(47));
    Field().TownEdit().ConfirmEditedObject();
    ForgetPopups();

    MoreDragons(1, Own().dragons);
    RanchOnTileObjectInstance* dragon = Dragon(3, {12, 12});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(dragon->id));
    Field().TownEdit().SellSelectedObject();
    // A dragon is not sold through the ordinary question. A custom popup opens instead, and its
    // argument is the object number 1003, not dragon number 3.
    EXPECT_TRUE(Popups().empty());
    const SceneCustomPopup* retire = SceneManager::Get().GetSceneCustomPopup();
    ASSERT_NE(retire, nullptr);
    EXPECT_EQ(retire->kind, "DragonRetire");
    EXPECT_EQ(retire->argument, "1003");
}

TEST_F(FieldEditPanel, ModesShowTheirPanels) {
    Field().Hud().BuildUI();
    Own().nickname = "米娅";
    UIPanel* top = Field().Hud().GetSubPanel(EUGEditTop);
    ASSERT_NE(top, nullptr);
    auto title = std::make_unique<UIPanel>("TitlePanel_EditScene");
    title->AddChild(std::make_unique<UIStatic>("title_text"));
    top->AddChild(std::move(title));
    // One object moved and one stored in town edit, neither sent yet.
    Store().fieldObjects[kHouse].is_goto_inventory = 1;
    // The helper sets the mode directly, so the edits below are made before SetEditMode is called.
    // That later call is the visit under test, and it has to discard the old store while keeping
    // the move.
    SetFieldSelection(Field(), {.mode = kFieldEditTown});
    RanchOnTileObjectInstance* moved = Building(1, kHouse, {4, 4});
    RanchOnTileObjectInstance* stored = Building(2, kHouse, {10, 10});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(moved->id));
    Field().TownEdit().DragEditedObjectTo({5, 5});
    ASSERT_TRUE(Field().TownEdit().DropEditedObject());
    Field().TownEdit().ConfirmEditedObject();
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(stored->id));
    Field().TownEdit().StoreSelectedObject();
    ASSERT_EQ(Field().TownEdit().Moves().size(), 1u);
    ASSERT_EQ(Field().TownEdit().StoredObjects().size(), 1u);

    Field().SetEditMode(kFieldEditTown);
    EXPECT_TRUE(Field().Hud().IsSubPanelShown(EUGEditTop));
    EXPECT_TRUE(Field().Hud().IsSubPanelShown(EUGEditBottom));
    EXPECT_FALSE(Field().Hud().IsSubPanelShown(EUGMain));
    EXPECT_EQ(SceneManager::FindChildByName(top, "title_text", true)->GetText(), "米娅" + FieldText(107));
    EXPECT_TRUE(Field().TownEdit().StoredObjects().empty()) << "stores belong to one visit of town edit";
    EXPECT_EQ(Field().TownEdit().Moves().size(), 1u) << "moves wait for their reply";
    // Drops the move kept from above, so the mode changes that follow start with no edits waiting.
    Field().TownEdit().Clear();

    Field().SetEditMode(kFieldNormal);
    Field().SetEditMode(kFieldScreenshot);
    EXPECT_TRUE(Field().Hud().IsSubPanelShown(EUGScreenShot));
    EXPECT_TRUE(Field().Hud().IsSubPanelShown(EUGScreenShotBottom));
    EXPECT_FALSE(Field().Hud().IsSubPanelShown(EUGMain));
    // Entering the screenshot mode resets the last touch time to -1, so a touch from before the
    // mode does not count in it.
    EXPECT_EQ(Field().TouchInput().LastTouchTimeMs(), -1);

    Field().SetEditMode(kFieldNormal);
    for (const int32_t shown : {EUGMain, EUGTaskbar, EUGLeftSideMenu, EUGRightSideMenu})
        EXPECT_TRUE(Field().Hud().IsSubPanelShown(shown)) << shown;
    EXPECT_FALSE(Field().Hud().IsSubPanelShown(EUGScreenShot));
    EXPECT_FALSE(Field().Hud().IsSubPanelShown(EUGEditTop));
}

TEST_F(FieldEditPanel, APlacementPreviewGetsThePanelWithoutSaleAndTheTutorialsArrow) {
    TutorialManager::QuestSource quests;
    // The stub answers yes for every quest, so the tutorial's step is not held back by quest
    // state. It is installed before the tutorial is loaded and started.
    quests.isMasterQuest = [](int32_t) { return true; };
    quests.isOpenQuest = [](int32_t) { return true; };
    quests.questMark = [](int32_t) { return std::string(); };
    TutorialManager::Get().SetQuestSource(std::move(quests));
    ASSERT_TRUE(TutorialManager::Get().LoadFromText(
        R"({"1001": {"phases": [ {"actions": [ {"scene": "MainField", "type": "EditModeUIArrow",)"
        R"( "ui_unit": "ConfirmButton_EditScene", "offsetX": 4, "offsetY": -30} ]} ]}})"));
    TutorialManager::Get().SetTutorial(1001);
    Field().SetEditMode(kFieldNormal);
    RanchOnTileObjectInstance* preview = Place(kHouse, {10, 10});
    // The preview was placed without a record, so it stands for an object not yet in the town. The
    // panel therefore hides the sell button and shows cancel, the reverse of what town edit shows
    // for an existing object.
    Field().Placement().EnterMoveMode(preview->id);
    EXPECT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    EXPECT_EQ(Field().Selection().EditedObjectId(), preview->id);
    ASSERT_NE(Child(preview, kPanel), nullptr);
    EXPECT_FALSE(PanelWidget(preview, "SellButton_EditScene")->IsRender());
    EXPECT_TRUE(PanelWidget(preview, "CancelButton_EditScene")->IsRender()) << "mode 1 cancels the order";
    UIElement* confirm = PanelWidget(preview, "ConfirmButton_EditScene");
    ASSERT_NE(confirm, nullptr);
    const UIElement* arrow = confirm->GetChild(TutorialManager::kArrowName);
    ASSERT_NE(arrow, nullptr);
    // The arrow hangs on the confirm button itself; if it took touches, it would catch the tap
    // meant for the button beneath it.
    EXPECT_FALSE(arrow->IsTouchable());
}

TEST_F(FieldEditPanel, AnOrderArrivingWhileAMenuIsOpenHangsThePanelOnItsPreview) {
    Field().SetEditMode(kFieldNormal);
    RanchOnTileObjectInstance* house = Building(1, kHouse, {4, 4});
    Field().SelectObject(house->id);
    // Stands in for the open menu of the selected house. Placing the order has to close it, and
    // the checks below make sure this neither drops the order nor hangs the edit panel on the
    // house, which was the selected object until then.
    AddPanelChild(*house, "ObjectBalloon");
    PendingPlacement order;
    order.kind = 3;
    order.masterObjectId = kShed;
    Field().Placement().SetPendingPlacement(order);
    // Placing the order switches to the move mode with its preview.
    Field().Placement().PlacePendingObject({10, 10}, 3);
    // The preview's id is read from the order, since placing creates the object and stores its id
    // there. That it can be found at all shows the order outlived the closing of the menu.
    RanchOnTileObjectInstance* preview =
        Field().Objects().GetObjectById(Field().Placement().Order().previewObjectId);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    EXPECT_EQ(Field().Selection().ObjectId(), preview->id);
    EXPECT_EQ(Field().Selection().EditedObjectId(), preview->id);
    EXPECT_NE(Child(preview, kPanel), nullptr);
    EXPECT_FALSE(HasKeptChild(house, kPanel)) << "the building whose menu was open is not being placed";
    EXPECT_FALSE(HasKeptChild(house, "ObjectBalloon"));
    EXPECT_EQ(Field().Placement().Order().kind, 3) << "closing the menu keeps the order";
    EXPECT_EQ(Field().Placement().Order().previewObjectId, preview->id);
}

// The two flags of ReleaseInTownEdit tell whether the finger was dragging and whether it lifted
// over the panel. Only a release with both false acts: on an object it takes it up, on empty
// ground it sets the held one down.
TEST_F(FieldEditPanel, TownEditTapsPickUpAndSetDown) {
    RanchOnTileObjectInstance* house = Building(1, kHouse, {4, 4});
    Field().TownEdit().ReleaseInTownEdit(house->id, false, false);
    EXPECT_EQ(Field().Selection().ObjectId(), house->id);
    Field().TownEdit().DragEditedObjectTo({7, 7});
    Field().TownEdit().ReleaseInTownEdit(kNoObjectId, false, true);
    EXPECT_EQ(Field().Selection().ObjectId(), house->id) << "a tap on the panel sets nothing down";
    Field().TownEdit().ReleaseInTownEdit(kNoObjectId, true, false);
    EXPECT_EQ(Field().Selection().ObjectId(), house->id) << "a drag over the ground sets nothing down";
    Field().TownEdit().ReleaseInTownEdit(kNoObjectId, false, false);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_TRUE(Field().Objects().IsOccupiedCell({7, 7}));
}

TEST_F(FieldEditPanel, CancelMovePutsARefusedObjectBackAsItsRecordSays) {
    REQUIRE_GL_CONTEXT();
    constexpr GridCell kHome{4, 4};
    struct Case {
        const char* name;
        GridCell dragTo;  // (7, 7) is taken
        bool turn;
    };
    const Case cases[] = {
        {"onto a taken cell, turned there", {7, 7}, true},
        {"onto a taken cell, unturned", {7, 7}, false},
        {"to a free cell it stays", {12, 12}, false},
        {"turned on a free cell it stays turned", {12, 12}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything expected follows from this one flag: a refused shed returns to (4,4) unturned
        // even if it was turned over the taken cell, while on a free cell it keeps both its new
        // place and its turn.
        const bool refused = c.dragTo == GridCell{7, 7};
        const GridCell standsAt = refused ? kHome : c.dragTo;
        const bool mirrored = !refused && c.turn;
        // The shed's layer image, so that its turn can be seen.
        WriteBundlePng(folders_.Caches(), "eshed.png", PartlyOpaqueImage(4, 4, 0));
        FieldObjectLayerMasterRecord& layer = Store().fieldObjectLayers[kShed];
        layer.id = kShed;
        layer.land_image_name = "eshed";
        RanchOnTileObjectInstance* shed = Building(1, kShed, kHome);
        Building(2, kHouse, {7, 7});
        ASSERT_TRUE(shed && shed->landImage && shed->mainImage);
        ASSERT_TRUE(Field().TownEdit().PickUpForEdit(shed->id));
        Field().TownEdit().DragEditedObjectTo(c.dragTo);
        Field().TownEdit().DropEditedObject();
        if (c.turn) Field().TownEdit().RotateEditedObject();
        ASSERT_TRUE(HasKeptChild(shed, kPanel));

        EXPECT_TRUE(Field().TownEdit().OnEditModeButton("CancelMoveButton_EditScene"));

        EXPECT_EQ(shed->cell, standsAt);
        EXPECT_EQ(shed->IsMirrored(), mirrored);
        EXPECT_EQ(shed->landImage->IsFlipX(), mirrored) << "the layer image turns with the main image";
        const GridSize footprint = mirrored ? GridSize{1, 2} : GridSize{2, 1};
        EXPECT_EQ(shed->GetFootprint(), footprint);
        // The opposite corner of the footprint. A shed turned at (12,12) is 1 x 2 and reaches
        // (12,13); one put back at (4,4) is 2 x 1 and reaches (5,4). Checking both ends shows that
        // the whole footprint is marked, not just the origin.
        const GridCell far{standsAt.x + footprint.width - 1, standsAt.y + footprint.height - 1};
        EXPECT_TRUE(Field().Objects().IsOccupiedCell(standsAt));
        EXPECT_TRUE(Field().Objects().IsOccupiedCell(far));
        EXPECT_TRUE(Field().Objects().IsOccupiedCell({7, 7})) << "the other object keeps its cell";
        // Picks a cell the shed covered before the cancel. Over the taken cell this is its second
        // one, (7,8) when turned and (8,7) when not, because (7,7) belongs to the house and must
        // stay occupied. After an accepted move it is the old home.
        const GridCell left = !refused ? kHome : c.turn ? GridCell{7, 8} : GridCell{8, 7};
        EXPECT_FALSE(Field().Objects().IsOccupiedCell(left)) << "the place it left is free";
        EXPECT_EQ(std::make_pair(shed->record->posX, shed->record->posY),
                  std::make_pair(standsAt.x, standsAt.y));
        EXPECT_FALSE(HasKeptChild(shed, kPanel));
        EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
        EXPECT_EQ(Field().Selection().EditedObjectId(), kNoObjectId);
        TearDown();
        SetUp();
    }
    GlTestContext::ResetGraphics();
}

// The edit requests as the local test server receives them.
class FieldEditBatches : public FieldServerTest {
protected:
    void SetUp() override {
        FieldServerTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a town that may not have been loaded.
        if (HasFatalFailure()) return;
        Field().Objects().SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
        UnlockEveryTileGroup(OwnTown());
        SetFieldSelection(Field(), {.mode = kFieldEditTown});
    }

    void TearDown() override {
        Field().TownEdit().Clear();
        RemoveFieldObjects(Field());
        FieldServerTest::TearDown();
    }

    // The login town's object of that number, standing at its record's cell.
    RanchOnTileObjectInstance* Stand(int32_t number) {
        // Looks the record up before placing, because both the class and the cell come from it.
        // The function returns a value, so gtest's ASSERT macros cannot be used and the missing
        // record is reported with EXPECT and an early return.
        FieldObjectData* record = OwnTown().GetFieldObjectData(number);
        EXPECT_NE(record, nullptr);
        if (record == nullptr) return nullptr;
        const uint32_t id = Field().Objects().AddObject(record->masterObjectId, {record->posX, record->posY},
                                                        false, false, false);
        RanchOnTileObjectInstance* object = Field().Objects().GetObjectById(id);
        if (object != nullptr) object->record = record;
        return object;
    }

    static void StorageOnWithEarlyBatchAt(int32_t edits) {
        GameConstants& constants = GameStateManager::Get().constants;
        constants.ENABLE_INVENTORY_STORAGE = 1;
        constants.MAX_EDIT_CNT_MAIN_FIELD = edits;
        constants.MAX_ITEM_CNT_FIELD_OBJECT = 10;
    }

    // Stricter than MoveTo: each step must succeed, since a silently refused move would make the
    // request shorter and the failure hard to place. An ASSERT here leaves only this helper, not
    // the calling test.
    void Move(RanchOnTileObjectInstance* object, GridCell to) {
        ASSERT_TRUE(Field().TownEdit().PickUpForEdit(object->id));
        Field().TownEdit().DragEditedObjectTo(to);
        ASSERT_TRUE(Field().TownEdit().DropEditedObject());
        ASSERT_TRUE(Field().TownEdit().SetDownEditedObject());
    }
};

// The lab, object 6, is moved before the mailbox, object 3, yet 3 comes first in the request, so
// the order follows the object number and not the time of the edit. With storage on, stores and
// moves share one request; with it off, only the moves go, under another action and key.
TEST_F(FieldEditBatches, LeavingSendsTheMovesInObjectOrder) {
    struct Case {
        int32_t storage;
        GridCell mailbox, lab;
        const char* action;
        const char* body;
    };
    const Case cases[] = {
        {1, {20, 20}, {25, 5}, "field/edit_batch", R"({"il":"","ml":"3,20,20,0|6,25,5,0"})"},
        {0, {21, 22}, {30, 6}, "field/move_batch", R"({"l":"3,21,22,0|6,30,6,0"})"},
    };
    GameStateManager::Get().constants.MAX_EDIT_CNT_MAIN_FIELD = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = c.storage;
        SetFieldSelection(Field(), {.mode = kFieldEditTown});
        Move(Stand(6), c.lab);
        Move(Stand(3), c.mailbox);
        NoteQueued();
        EXPECT_TRUE(queued.empty()) << "below the threshold nothing goes out early";
        Field().TownEdit().CloseEditMode();
        NoteQueued();
        server.Clear();
        const std::vector<ServerLogEntry> log = SendQueued();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].Action(), c.action);
        EXPECT_EQ(log[0].Field("j"), c.body);
        EXPECT_EQ(Field().Selection().Mode(), kFieldEditTown) << "the reply leaves town edit";
        // The reply is handed over directly here. The first flag says the batch succeeded and the
        // second that the player is leaving; the early-batch test passes false for the latter and
        // stays in town edit.
        Field().TownEdit().OnEditBatchResult(true, true);
        EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
        EXPECT_TRUE(Field().TownEdit().Moves().empty());
        RemoveFieldObjects(Field());
        queued.clear();
    }
}

TEST_F(FieldEditBatches, TheThresholdSendsAnEarlyBatchOnlyWithStorage) {
    GameStateManager::Get().constants.MAX_EDIT_CNT_MAIN_FIELD = 2;
    GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = 0;
    Move(Stand(3), {20, 20});
    Move(Stand(6), {25, 5});
    NoteQueued();
    EXPECT_TRUE(queued.empty()) << "storage off: no early batch";

    GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = 1;
    // The count now stands at three, above the limit of two. The batch carries all three moves,
    // including the two made while storage was off, so none is lost by the earlier wait.
    Move(Stand(7), {30, 30});
    NoteQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::FieldEditBatchFlush);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Field("j"), R"({"il":"","ml":"3,20,20,0|6,25,5,0|7,30,30,0"})");
    Field().TownEdit().OnEditBatchResult(true, false);
    EXPECT_EQ(Field().Selection().Mode(), kFieldEditTown) << "an early batch keeps town edit";
    EXPECT_TRUE(Field().TownEdit().Moves().empty());
}

TEST_F(FieldEditBatches, ClosingWithNothingChangedSendsNothing) {
    // With no moves and no stores there is no reply that could end town edit, so closing has to
    // switch the mode itself.
    Field().TownEdit().CloseEditMode();
    NoteQueued();
    EXPECT_TRUE(queued.empty());
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
}

TEST_F(FieldEditBatches, StoresGoOutInTheirOrderWithTheMoves) {
    StorageOnWithEarlyBatchAt(50);
    Move(Stand(6), {25, 5});
    Move(Stand(3), {20, 20});
    for (const int32_t number : {7, 3}) {
        RanchOnTileObjectInstance* object =
            number == 3 ? Field().Objects().FindObjectByRecordNo(3) : Stand(7);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(Field().TownEdit().PickUpForEdit(object->id));
        Field().TownEdit().OnEditModeButton("InvenButton_EditScene");
    }
    NoteQueued();
    EXPECT_TRUE(queued.empty());
    Field().TownEdit().OnEditModeButton("ClosePanel_EditScene");
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Action(), "field/edit_batch");
    // Stores keep the order in which they were made, 7 before 3, unlike the moves, which are
    // sorted by number. Object 3's earlier move is missing because storing it removed the move.
    EXPECT_EQ(log[0].Field("j"), R"({"il":"7|3","ml":"6,25,5,0"})");
}

TEST_F(FieldEditBatches, AStoreCountsTowardsTheEarlyBatch) {
    StorageOnWithEarlyBatchAt(2);
    // One move and one store reach the limit of two only when they are counted together; neither
    // list gets there alone.
    Move(Stand(6), {25, 5});
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(Stand(7)->id));
    Field().TownEdit().StoreSelectedObject();
    NoteQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::FieldEditBatchFlush);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Field("j"), R"({"il":"7","ml":"6,25,5,0"})");
}

TEST_F(FieldEditBatches, AFloorPieceIsSoldAtOnce) {
    constexpr int32_t kRoad = 777;
    FieldObjectMasterRecord& row = store.fieldObjects[kRoad];
    row.id = kRoad;
    row.width = row.height = 1;
    // The overlap value of 3 marks the class as a floor piece, the same value FieldEdit gives its
    // floor class. It is what makes the sale skip the question and send the request straight from
    // the button.
    row.overlap = 3;
    auto record = std::make_unique<FieldObjectData>();
    record->number = 40;
    record->masterObjectId = kRoad;
    record->posX = 30;
    record->posY = 30;
    OwnTown().fieldObjects[40] = std::move(record);
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    RanchOnTileObjectInstance* road = Stand(40);
    ASSERT_NE(road, nullptr);
    SetFieldSelection(Field(), {.object = road->id});
    EXPECT_TRUE(Field().TownEdit().OnEditModeButton("SellButton_MainField"));
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Action(), "shop/sell");
    EXPECT_EQ(log[0].Field("j"), R"({"n":40})");
}

TEST_F(FieldEditBatches, ARefusedBatchPutsTheHeldObjectBackOnItsCells) {
    // With the real handlers registered, the refusal travels the whole way from the server's reply
    // to the field, instead of being passed in by a direct call.
    RegisterFieldReplyHandlers(FieldFeatureLinks::Finder());
    StorageOnWithEarlyBatchAt(50);
    RanchOnTileObjectInstance* lab = Stand(6);
    Move(lab, {25, 5});
    // Taken up again and carried off, but not set down, when the town edit is closed.
    ASSERT_TRUE(Field().TownEdit().PickUpForEdit(lab->id));
    Field().TownEdit().DragEditedObjectTo({30, 6});
    Field().TownEdit().CloseEditMode();
    // Closing only queues the request; it goes out with SendQueued. The prepared reply is
    // therefore still in time here. A negative S makes it a refusal, and town edit is left all the
    // same.
    server.QueueReply("field", "edit_batch", R"({"S":-4})");
    SendQueued();
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    // The target is the last accepted place, (25,5), and not the cell the lab had at login: the
    // drag to (30,6) was never dropped, so it did not reach the record. The lab must also mark its
    // cells again, or another object could be put on top of it.
    EXPECT_EQ(lab->cell, (GridCell{25, 5})) << "back where it was last set down";
    EXPECT_TRUE(Field().Objects().IsOccupiedCell(lab->GetFootprintCentre()));
    EXPECT_FALSE(Field().Objects().CanPlaceFootprint(lab->cell, lab->GetFootprint(), true, true))
        << "nothing else can be placed on it";
}

TEST_F(FieldEditBatches, TheEditButtonFetchesTheInventoryFirstWhenStorageIsOn) {
    RegisterInventoryReplyHandlers(TestAllFieldViews());
    GameStateManager::Get().constants.ENABLE_INVENTORY_STORAGE = 1;
    GameStateManager::Get().inventoryLoaded = false;
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    EXPECT_TRUE(Field().TownEdit().OnEditModeButton("MoveButton_MainField"));
    // The button only asks for the inventory; the switch to town edit waits for the reply. This
    // way the store button never works on an inventory that has not arrived.
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "the inventory's reply switches";
    NoteQueued();
    ASSERT_EQ(queued.size(), 1u);
    EXPECT_EQ(queued[0].messageId, ProtocolId::InvenListEditMode);
    SendQueued();
    EXPECT_EQ(Field().Selection().Mode(), kFieldEditTown);
    EXPECT_TRUE(GameStateManager::Get().inventoryLoaded);
    // The item comes from the server's reply, so finding two of it shows that the list was really
    // read and not just the loaded flag set.
    ASSERT_TRUE(OwnTown().items.contains(1013));
    EXPECT_EQ(OwnTown().items.at(1013)->count, 2);

    queued.clear();
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    // Another button leading to the same switch. As inventoryLoaded is now true, the mode changes
    // within the call and nothing is queued.
    EXPECT_TRUE(Field().TownEdit().OnEditModeButton("EditPanel_MainField"));
    EXPECT_EQ(Field().Selection().Mode(), kFieldEditTown) << "a loaded inventory is not asked for again";
    NoteQueued();
    EXPECT_TRUE(queued.empty());
}

}  // namespace
