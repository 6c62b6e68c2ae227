// The inventory's screens on the town field against the local test server: the grid, the sell
// marks, the taps by kind, keyed treasure boxes and the resale popups.
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Inventory/InventoryTestSupport.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Inventory/SceneInventoryPopup.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellCompletePopup.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellPopup.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "support/InventoryCells.h"

namespace inventory_scene_test {

class InventoryScreens : public InventoryServerTest {
protected:
    void SetUp() override {
        InventoryServerTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // asked for here before the state is touched.
        if (HasFatalFailure()) return;
        GameStateManager::Get().constants.inventoryResaleEnabled = true;
    }
    // Shows the inventory and makes sure its grid is there, as the helpers below dereference it
    // without asking. Items must be stored before this call to appear in the cells.
    void Open() {
        Show(SceneInventory::kName);
        ASSERT_NE(Inventory().GetChild("spnl_item"), nullptr);
    }
    // The grid is looked up on each call and not remembered, because its contents are rebuilt when
    // the inventory changes.
    const UIElement* Grid() { return Inventory().GetChild("spnl_item"); }
    // Cells are named by their position in the grid, pnl_item_0 onwards, not by item id;
    // InventoryCellName gives the name for an id. The result is null when there is no such cell.
    const UIElement* Cell(const std::string& name) {
        return SceneManager::FindChildByName(Grid(), name, true);
    }
    // Empty boxes share the single name pnl_null, so a search by name would find just one of them.
    // The grid's children are counted instead.
    int CountCells(const std::string& name) {
        std::vector<UIElement*> children;
        Grid()->GetChildren(children);
        int count = 0;
        for (const UIElement* child : children) count += child->GetName() == name ? 1 : 0;
        return count;
    }
    // Hands the click straight to the scene's message handler without a hit test. The tap arrives
    // even if a close is already queued, which the double-tap tests need.
    void Click(Scene& scene, const std::string& widget) { scene.MsgProc(widget, kEventClick, nullptr); }
    void TapItem(int32_t itemId) { Click(Inventory(), InventoryCellName(itemId)); }
    // The message box the scene manager was asked to show last, or null.
    const PopupRequest* ShownBox() {
        // Scene commands are queued, so a box asked for by the last tap is visible only after they
        // are processed. The returned pointer leads into the popup's own list of requests: read it
        // before causing the next one.
        SceneManager::Get().ProcessCommands();
        ScenePopup* popup = SceneManager::Get().GetScenePopup();
        return popup != nullptr && !popup->Pending().empty() ? &popup->Pending().back() : nullptr;
    }
    // Replaces the stored items with the given number of additions, going round the nine ids 3001
    // to 3009. A count of 9 adds each id once; a tenth would add 3001 again.
    void StoreItems(int32_t count) {
        OwnTown().ClearItems();
        for (int32_t id = 0; id < count; ++id) OwnTown().AddInventoryItemData(3001 + id % 9, 6, 0);
    }
};

TEST_F(InventoryScreens, GridRowsAreWholeRowsOfSixButNeverFewerThanFour) {
    // Entries and the rows expected. 24 entries just fill four rows and 25 start a fifth; 500 need
    // 84, since 83 rows hold 498. Below 24 the minimum of four rows applies, even for an empty
    // inventory.
    const std::pair<int32_t, int32_t> cases[] = {{0, 4},  {1, 4},  {24, 4},  {25, 5},
                                                 {30, 5}, {31, 6}, {500, 84}};
    for (const auto& [entries, rows] : cases) EXPECT_EQ(SceneInventory::GridRows(entries), rows) << entries;
}

TEST_F(InventoryScreens, TheGridHoldsABoxPerItemAndEmptyBoxesToTheRowsEnd) {
    OwnTown().ClearItems();
    Open();
    EXPECT_EQ(CountCells("pnl_null"), 24) << "an empty inventory: four rows of six";
    Hide(SceneInventory::kName);

    OwnTown().ClearItems();
    for (int32_t n = 0; n < 25; ++n) {
        // The item map and the id list are filled side by side, because the grid needs both to
        // agree. Distinct ids make 25 separate entries rather than one growing pile.
        auto item = std::make_unique<InventoryItem>(InventoryItem{5000 + n, 6, 1, false});
        OwnTown().items[item->id] = std::move(item);
        OwnTown().itemIdList.push_back(5000 + n);
    }
    Open();
    EXPECT_NE(Cell("pnl_item_24"), nullptr);
    EXPECT_EQ(Cell("pnl_item_25"), nullptr);
    // Five rows of six make 30 boxes, and 25 of them hold items.
    EXPECT_EQ(CountCells("pnl_null"), 5) << "the fifth row ends in five empty boxes";
    const UIElement* last = Cell("pnl_item_24");
    const UIElement* first = Cell("pnl_item_0");
    ASSERT_NE(first, nullptr);
    // Index 24 lies in row 24 / 6 = 4, counted from 0, so it stands four cell heights below the
    // first cell.
    EXPECT_EQ(last->GetPosition().y - first->GetPosition().y, 4 * first->GetSize().height);
    const auto* panel = dynamic_cast<const UIScrollablePanel*>(Grid());
    ASSERT_NE(panel, nullptr);
    // The scrollable height must cover all five rows, or the last one could not be scrolled into
    // view.
    EXPECT_EQ(panel->GetContentBounds().height, 5 * first->GetSize().height);
}

TEST_F(InventoryScreens, SellModeMarksWhatMayBeResold) {
    OwnTown().AddInventoryItemData(7777, 1, 0);  // a field object without a master row
    Open();
    Click(Inventory(), "btn_sell_0");
    ASSERT_EQ(Inventory().sellMode, 1);
    struct Mark {
        int32_t itemId;
        bool forSale;
    };
    // One building that may be resold, then three that may not: 1004, the item 3001, and the
    // object without a master row, for which no price can be found.
    const Mark marks[] = {{1002, true}, {1004, false}, {3001, false}, {7777, false}};
    for (const Mark& mark : marks) {
        SCOPED_TRACE(mark.itemId);
        const UIElement* box = Cell(InventoryCellName(mark.itemId));
        ASSERT_NE(box, nullptr);
        // The gold mark and the shadow exclude each other: a cell for sale shows the gold, the
        // others the shadow.
        EXPECT_EQ(SceneManager::FindChildByName(box, "img_gold", true)->IsRender(), mark.forSale);
        EXPECT_EQ(SceneManager::FindChildByName(box, "img_shadow", true)->IsRender(), !mark.forSale);
    }
    // A tap on something not for sale answers with one of two texts: 0006 for the item 3001, 0005
    // for field objects. None of the three taps may open the resale popup.
    TapItem(3001);
    ASSERT_NE(ShownBox(), nullptr);
    EXPECT_EQ(ShownBox()->message, GetText("SceneInventory.0006"));
    TapItem(1004);
    EXPECT_EQ(ShownBox()->message, GetText("SceneInventory.0005"));
    TapItem(7777);
    EXPECT_EQ(ShownBox()->message, GetText("SceneInventory.0005")) << "no price is known for it";
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneInventoryResellPopup::kName));
}

// One tap on a key or a box. The warning key is null in the rows where the treasure popup is
// expected, and it is not read there.
struct PairCase {
    const char* name;
    int32_t tapped;
    int32_t partnerCount;  // 0: the partner is not held
    bool opensBox;
    const char* warningKey;
};

TEST_F(InventoryScreens, AKeyAndItsBoxOpenTogetherOnlyWhenThePartnerIsHeld) {
    const PairCase cases[] = {
        {"key, box held", 3004, 1, true, nullptr},
        {"box, key held", 3007, 1, true, nullptr},
        {"key, box gone", 3004, 0, false, "SceneInventory.0000"},
        {"box, key gone", 3007, 0, false, "SceneInventory.0001"},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        // 3004 is the key and 3007 the box; the partner is whichever of the two was not tapped.
        const int32_t partner = c.tapped == 3004 ? 3007 : 3004;
        // The partner's entry stays in the map with its count set to 0, so the inventory has to
        // look at the count and not merely at the entry.
        OwnTown().items.at(partner)->count = c.partnerCount;
        // Clears the ids left by the round before, so the check on box and key below cannot pass
        // on old values.
        SceneTreasurePopup::Get().SetTreasureBox(-1, -1);
        Open();
        TapItem(c.tapped);
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(SceneManager::Get().IsSceneShown("TreasurePopup"), c.opensBox);
        if (c.opensBox) {
            // The popup gets box and key in their own roles whichever was tapped, while
            // partnerItemId depends on the tap.
            EXPECT_EQ(SceneTreasurePopup::Get().boxItemId, 3007);
            EXPECT_EQ(SceneTreasurePopup::Get().keyItemId, 3004);
            EXPECT_EQ(Inventory().partnerItemId, partner);
            Hide("TreasurePopup");
        } else {
            const PopupRequest* box = ShownBox();
            ASSERT_NE(box, nullptr);
            const std::string keyName = "金钥匙";
            const std::string boxName = "金宝箱";
            // The key's warning names both the key and the missing box; the box's warning names
            // the missing key alone.
            const std::string expected = c.tapped == 3004
                                             ? FormatText(GetText(c.warningKey), keyName, boxName)
                                             : FormatText(GetText(c.warningKey), keyName);
            EXPECT_EQ(box->message, expected);
            EXPECT_EQ(box->title, c.tapped == 3004 ? keyName : boxName);
            EXPECT_EQ(Inventory().partnerItemId, -1);
            // Only the box without its key offers a purchase, and its first button carries that
            // command.
            if (c.tapped == 3007) {
                ASSERT_EQ(box->buttons.size(), 2u);
                EXPECT_EQ(box->buttons[0].command, "BuyTreasureKey");
            }
        }
        // The partner is given back so that the next round starts with one of both.
        OwnTown().items.at(partner)->count = 1;
        Hide(SceneInventory::kName);
    }
}

TEST_F(InventoryScreens, AnEnergyPackAsksFirstAndIsUsedOnceForTwoTaps) {
    Open();
    TapItem(3001);
    SceneManager::Get().ProcessCommands();
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneInventoryPopup::kName));
    auto* ask = SceneManager::Get().GetScene<SceneInventoryPopup>(SceneInventoryPopup::kName);
    // The question alone: an energy pack has no overflow line.
    EXPECT_EQ(ask->GetMessage(), FormatText(GetText("SceneInventory.0004"), ""));
    // Both clicks come before the queued close is processed, so the popup receives the second one
    // too and has to ignore it by itself.
    Click(*ask, "btn_yes");
    Click(*ask, "btn_yes");  // a second tap before the close is carried out
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading"));
    const std::vector<ServerLogEntry> log = SendQueued();
    // The requests are counted in the server's log, which shows what was really sent and not just
    // what the screen looks like.
    int uses = 0;
    for (const ServerLogEntry& entry : log) uses += entry.Action() == "inven/use" ? 1 : 0;
    EXPECT_EQ(uses, 1);
    Hide("Loading");
}

// The question is the use question with the item's overflow warning, if any, and nothing before it.
TEST_F(InventoryScreens, TheUseQuestionIsTheQuestionWithItsOverflowWarning) {
    // Nine different items plus 3010 give a known stock, so the overflow check starts from the
    // same state on each run.
    StoreItems(9);
    OwnTown().AddInventoryItemData(3010, 6, 0);
    for (const int32_t item : {3006, 3008, 3010}) {
        Open();
        TapItem(item);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneInventoryPopup::kName)) << item;
        auto* ask = SceneManager::Get().GetScene<SceneInventoryPopup>(SceneInventoryPopup::kName);
        // The expected warning is worked out with the data manager's own check. The test thus
        // holds for items with and without an overflow; what it pins down is how the question is
        // put together.
        std::string overflow;
        GetDataManager()->CheckShopItemRewardOverflow(item, overflow);
        const std::string warning =
            overflow.empty() ? std::string() : FormatText(GetText("SceneInventory.0003"), overflow);
        EXPECT_EQ(ask->GetMessage(), FormatText(GetText("SceneInventory.0004"), warning)) << item;
        Hide(SceneInventoryPopup::kName);
        Hide(SceneInventory::kName);
    }
}

TEST_F(InventoryScreens, TheResalePopupKeepsItsCountWithinTheHeldPiecesAndSendsUnitTimesCount) {
    auto* resale = SceneManager::Get().GetScene<SceneInventoryResellPopup>(SceneInventoryResellPopup::kName);
    ASSERT_NE(resale, nullptr);
    // The item is set before the popup is shown, as the price is read for the item set. 1012 at
    // 120 comes first, so that the 80 found for 1002 afterwards cannot be a price left over.
    resale->SetItem(1, 1012, 2);
    Show(SceneInventoryResellPopup::kName);
    EXPECT_EQ(resale->unitPrice, 120);
    Hide(SceneInventoryResellPopup::kName);

    OwnTown().items.at(1002)->count = 5;
    resale->SetItem(1, 1002, 5);
    Show(SceneInventoryResellPopup::kName);
    EXPECT_EQ(resale->unitPrice, 80) << "read anew for this item";
    struct Step {
        const char* button;
        int32_t count;
    };
    // The count starts at the five pieces held. Plus has no effect at 5, four taps on minus lead
    // down to 1, a fifth has no effect there, and two taps on plus end at 3, the count that is
    // then sold.
    const Step steps[] = {{"btn_plus", 5},  {"btn_minus", 4}, {"btn_minus", 3}, {"btn_minus", 2},
                          {"btn_minus", 1}, {"btn_minus", 1}, {"btn_plus", 2},  {"btn_plus", 3}};
    const UIElement* main = resale->GetChild("pnl_main");
    ASSERT_NE(main, nullptr);
    for (const Step& step : steps) {
        Click(*resale, step.button);
        EXPECT_EQ(resale->chosenCount, step.count) << step.button;
        EXPECT_EQ(main->GetChild("txt_count")->GetText(), std::to_string(step.count));
        // The price shown follows the count: 80 for one piece, 240 for three.
        EXPECT_EQ(main->GetChild("txt_price")->GetText(), std::to_string(80 * step.count));
        EXPECT_EQ(SceneManager::FindChildByName(main->GetChild("pnl_item"), "txt_count", true)->GetText(),
                  "5")
            << "the item box keeps the pieces held";
    }
    // The reply's gold is 5240, the earlier 5000 plus 3 * 80.
    server.QueueReply("inven", "sell", R"({"S":0,"D":{"T":[5,120,5240,50,20,100,-1,1,0],"INVEN":[]}})");
    Click(*resale, "btn_ok");
    Click(*resale, "btn_ok");
    const std::vector<ServerLogEntry> log = SendQueued();
    std::vector<std::string> bodies;
    for (const ServerLogEntry& entry : log) {
        if (entry.Action() == "inven/sell") bodies.push_back(entry.Field("j"));
    }
    ASSERT_EQ(bodies.size(), 1u) << "one sale for two taps";
    // The body carries the chosen count as c and the whole price, not the unit price, as a: 3
    // pieces and 240.
    EXPECT_NE(bodies[0].find(R"("c":3)"), std::string::npos) << bodies[0];
    EXPECT_NE(bodies[0].find(R"("a":240)"), std::string::npos) << bodies[0];
    auto* result = SceneManager::Get().GetScene<SceneInventoryResellCompletePopup>(
        SceneInventoryResellCompletePopup::kName);
    // The result keeps the three sold apart from the five held before the sale.
    EXPECT_EQ(result->soldCount, 3);
    EXPECT_EQ(result->heldCount, 5);
    EXPECT_EQ(result->totalPrice, 240);
    EXPECT_EQ(result->Message(),
              FormatText(GetText("SceneInventoryResellCompletePopup.0000"), "金矿", 3, 240));
}

// Three gold mines (80 gold each) sold far below the gold cap, 40 below it and at it, the reply's
// status array holding the purse as the server books the sale: the result tells the gold the purse
// gained and, past the cap, that the rest was lost, where it read "获得240金币" at the cap.
TEST_F(InventoryScreens, ASaleAtTheGoldCapTellsWhatThePurseGained) {
    auto* resale = SceneManager::Get().GetScene<SceneInventoryResellPopup>(SceneInventoryResellPopup::kName);
    auto* result = SceneManager::Get().GetScene<SceneInventoryResellCompletePopup>(
        SceneInventoryResellCompletePopup::kName);
    ASSERT_NE(resale, nullptr);
    ASSERT_NE(result, nullptr);
    // The gold before the sale, what of the 240 still fits under the cap, and the text expected.
    // At 40 below the cap 40 is gained and 200 is lost; at the cap the gain is 0.
    const struct {
        int32_t gold;
        int32_t gained;
        const char* text;
    } cases[] = {{5000, 240, "SceneInventoryResellCompletePopup.0000"},
                 {kMaxGold - 40, 40, "SceneInventoryResellCompletePopup.0001"},
                 {kMaxGold, 0, "SceneInventoryResellCompletePopup.0001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gold);
        OwnTown().gold = c.gold;
        OwnTown().items.at(1002)->count = 5;
        resale->SetItem(1, 1002, 5);
        Show(SceneInventoryResellPopup::kName);
        // From five pieces, four taps on minus lead to 1 and two on plus to 3.
        for (const char* button :
             {"btn_minus", "btn_minus", "btn_minus", "btn_minus", "btn_plus", "btn_plus"})
            Click(*resale, button);
        ASSERT_EQ(resale->chosenCount, 3);
        // The status array holds the purse after the sale, already limited to the cap, and INVEN
        // the two mines left of five.
        server.QueueReply("inven", "sell",
                          R"({"S":0,"D":{"T":[5,120,)" + std::to_string(c.gold + c.gained) +
                              R"(,50,20,100,-1,1,0],"INVEN":[{"ID":1002,"KIND":1,"COUNT":2}]}})");
        Click(*resale, "btn_ok");
        SendQueued();
        EXPECT_EQ(OwnTown().gold, c.gold + c.gained);
        // The amount told is what the purse really gained, which differs from the sale price of
        // 240 in the two capped rows.
        EXPECT_EQ(result->takenPrice, c.gained);
        EXPECT_EQ(result->Message(), FormatText(GetText(c.text), "金矿", 3, c.gained));
        Hide(SceneInventoryResellPopup::kName);
        Hide(SceneInventoryResellCompletePopup::kName);
    }
}

TEST_F(InventoryScreens, AResultMessageIsCutOnACharacterBoundary) {
    auto* result = SceneManager::Get().GetScene<SceneInventoryResellCompletePopup>(
        SceneInventoryResellCompletePopup::kName);
    result->SetResult(1, 1002, 3, 3);
    // 40 single-byte letters followed by characters of three bytes each in UTF-8, together more
    // than 99 bytes, so the message has to be cut and the cut falls among the long characters.
    result->name = std::string(40, 'x') + "金矿金矿金矿金矿金矿金矿金矿金矿金矿金矿金矿";
    const std::string text = result->Message();
    EXPECT_LE(text.size(), 99u);
    // Cutting again at the same length must change nothing; a half character at the end would be
    // dropped by the second cut.
    EXPECT_EQ(CutUtf8(text, 99), text) << "no character is cut in half";
    // A lower limit as well, so that a cut throwing away far more than one broken character is
    // noticed.
    EXPECT_GT(text.size(), 90u);
}

TEST_F(InventoryScreens, AStoredBuildingTappedInUseModeClosesTheInventoryAndWaitsOnTheField) {
    Open();
    TapItem(1002);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneInventory::kName));
    // The order describes the building for the field: kind 3, its master id and its width of 2.
    // The -1 values say that neither a dragon nor a lair goes with it.
    EXPECT_EQ(Field().Placement().Order().kind, 3);
    EXPECT_EQ(Field().Placement().Order().masterObjectId, 1002);
    EXPECT_EQ(Field().Placement().Order().width, 2);
    EXPECT_EQ(Field().Placement().Order().dragonNo, -1);
    EXPECT_EQ(Field().Placement().Order().lairNo, -1) << "no lair goes with a stored object";
}

TEST_F(InventoryScreens, AStoredObjectTheMasterTableDoesNotKnowKeepsTheBagOpenAndSaysSo) {
    constexpr int32_t kUnknownObject = 1999;
    ASSERT_NE(GetDataManager(), nullptr);
    // Makes sure the id really has no master row; if one were added to the data, the tap would
    // place the object and the test would lose its point.
    ASSERT_EQ(GetDataManager()->fieldObjects.count(kUnknownObject), 0u);
    ASSERT_TRUE(OwnTown().AddInventoryItemData(kUnknownObject, 1, 0));
    Open();
    // Read before the tap, so that the last check compares with the state the field was in rather
    // than with a fixed value.
    const int32_t pendingKind = Field().Placement().Order().kind;
    TapItem(kUnknownObject);
    // ShownBox also processes the queued commands, so the check that the inventory is still shown
    // would see a close caused by the tap.
    const PopupRequest* box = ShownBox();
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneInventory::kName));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->message, GetText("SceneInventory.0012"));
    // If the text were missing from the table, both sides of the comparison above could be empty
    // and agree; this rules that out.
    EXPECT_FALSE(box->message.empty());
    EXPECT_EQ(Field().Placement().Order().kind, pendingKind) << "nothing is handed to the field";
}

}  // namespace inventory_scene_test
