// The dragon list over the sample bundle: the order of the units and where they stand, the empty
// units up to each tab's capacity, the count header and the day's mating count, the tabs, the
// inventory slot purchase's three answers, retire mode, a stored dragon handed to the field, and a
// friend's town.
#include <gtest/gtest.h>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Dragons/DragonScreensTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

// Puts dragons and counts into the sample town, opens the dragon list, sends it control names
// through MsgProc and reads back what came of it. Results show in the widgets of the two list
// panels, in the popup, in the queue of network requests and in the field's pending placement. A
// tap's direct effects can be read at once, while scenes open and close when ProcessCommands runs,
// so the stack is looked at after that call.
TEST_F(DragonScreensTest, DragonsStandFromTheHighestNumberDownThenEmptyUnitsUpToTheSlots) {
    struct Case {
        std::vector<int32_t> dragons;
        int32_t slots;
        std::vector<std::string> names;
    };
    // The number in an empty unit's name is its place in the row, not a count of empty units:
    // dragons 5 and 12 with three slots give 12 at 0, 5 at 1 and EmptySlot_DragonList_2. The last
    // row has more dragons than slots, and there all three still get a unit and no empty one
    // follows.
    const Case cases[] = {
        {{}, 3, {"EmptySlot_DragonList_0", "EmptySlot_DragonList_1", "EmptySlot_DragonList_2"}},
        {{5, 12, 7}, 3, {"Slot_DragonList_12", "Slot_DragonList_7", "Slot_DragonList_5"}},
        {{5, 12}, 3, {"Slot_DragonList_12", "Slot_DragonList_5", "EmptySlot_DragonList_2"}},
        {{5, 12, 7}, 2, {"Slot_DragonList_12", "Slot_DragonList_7", "Slot_DragonList_5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.front());
        town->dragons.clear();
        for (int32_t n : c.dragons) AddDragon(*town, n);
        town->maxDragon = c.slots;
        Open(SceneDragonList::kSceneName);
        const auto units = Units(list->TownListPanel());
        ASSERT_EQ(units.size(), c.names.size());
        // The step between units is the first unit's own width, read from the panel. It has to be
        // above zero, as a width of 0 would make the expected x 12 for every unit and the check
        // would say nothing about spacing.
        const int32_t width = list->TownListPanel()->GetChild(c.names.front())->GetSize().width;
        ASSERT_GT(width, 0);
        for (size_t i = 0; i < units.size(); ++i) {
            EXPECT_EQ(units[i].first, c.names[i]);
            EXPECT_EQ(units[i].second, static_cast<int32_t>(i) * width + 12) << "x = index × width + 12";
        }
        const UIElement* header = Child(list->GetChild("FrontPanel_DragonList"), "dragon_count");
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->GetText(), FormatText(GetText("SceneDragonList.0011"),
                                                static_cast<int32_t>(c.dragons.size()), c.slots));
        // The list leaves the stack before the next row changes the town, so the next Open starts
        // from a closed list and not from the units of this row.
        SceneManager::Get().CloseScene(SceneDragonList::kSceneName, true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(DragonScreensTest, TheDaysMatingLimitComesFromTheSlotTableOr500) {
    struct Case {
        int32_t slots;
        int32_t remaining;
        const char* shown;
    };
    // master_dragon_slot: 3 → 5, 5 → 8, 8 → 12, and every count the sample town can have, 10 → 15 to
    // 20 → 30; the sample starts with 10 slots and its 15 matings of the day untouched.
    const Case cases[] = {{3, 2, "3/5"},     {5, 0, "8/8"},    {4, 1, "499/500"}, {3, 9, "0/5"},
                          {7, 600, "0/500"}, {10, 15, "0/15"}, {11, 2, "15/17"},  {20, 30, "0/30"}};
    // The text shows matings used, which is the limit less those remaining: 3 slots give a limit
    // of 5, and 2 left make 5 - 2 = 3, shown as 3/5. More left than the limit counts as none used,
    // so 9 left of 5 reads 0/5 and not a negative number. Slot counts 4 and 7 have no row in the
    // table and take 500.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(SceneDragonList::MatingCountText(c.remaining, SceneDragonList::DailyMatingLimit(c.slots)),
                  c.shown);
    }
}

TEST_F(DragonScreensTest, TabsShowTheirListAndTheInventoryTabCountsStoredDragons) {
    AddDragon(*town, 3);
    AddDragon(*town, 9, true);
    AddDragon(*town, 4, true);
    Open(SceneDragonList::kSceneName);
    EXPECT_EQ(list->CurrentTab(), 0);
    ASSERT_NE(list->InventoryListPanel(), nullptr);
    // Both panels exist once the list is open, and a tab switch swaps which of them is rendered,
    // so units can be looked up on the hidden one too.
    EXPECT_TRUE(list->TownListPanel()->IsRender());
    EXPECT_FALSE(list->InventoryListPanel()->IsRender());
    list->MsgProc("InvenDragonListTab", kEventClick, nullptr);
    EXPECT_EQ(list->CurrentTab(), 1);
    EXPECT_FALSE(list->TownListPanel()->IsRender());
    EXPECT_TRUE(list->InventoryListPanel()->IsRender());
    const auto units = Units(list->InventoryListPanel());
    ASSERT_EQ(units.size(), 5u) << "two stored dragons and three empty units up to the capacity of 5";
    EXPECT_EQ(units[0].first, "InvenSlot_DragonList_9");
    EXPECT_EQ(units[1].first, "InvenSlot_DragonList_4");
    EXPECT_EQ(units[2].first, "EmptySlot_DragonList_2");
    EXPECT_EQ(Child(list->InventoryListPanel()->GetChild("EmptySlot_DragonList_2"), "NewText_DragonList")
                  ->GetText(),
              GetText("SceneDragonList.0008"));
    const UIElement* header = Child(list->GetChild("FrontPanel_DragonList"), "dragon_count");
    EXPECT_EQ(header->GetText(), FormatText(GetText("SceneDragonList.0012"), 2, 5));
    // The active tab's mark, and the expand price, on the inventory tab.
    EXPECT_TRUE(list->GetChild("InvenDragonListTab")->GetChild("Tab_Top")->IsRender());
    EXPECT_FALSE(list->GetChild("TownDragonListTab")->GetChild("Tab_Top")->IsRender());
    EXPECT_EQ(Child(list->GetChild("ExpandDragonInven"), "expand_cost")->GetText(), "10");
}

// Both cards carry both buttons, and which one is rendered depends on where the dragon lives.
// IsRender reads an element's own flag: the inventory panel is hidden here, as no tab was
// switched, yet its card's place button still reports true.
TEST_F(DragonScreensTest, AStoredDragonsButtonReadsAsPlacingItWhileATownDragonsShowsItsBall) {
    AddDragon(*town, 3);
    AddDragon(*town, 9, true);
    Open(SceneDragonList::kSceneName);
    struct Case {
        UIScrollablePanel* tab;
        const char* unit;
        bool stored;
    };
    const Case cases[] = {{list->TownListPanel(), "Slot_DragonList_3", false},
                          {list->InventoryListPanel(), "InvenSlot_DragonList_9", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        UIElement* unit = c.tab->GetChild(c.unit);
        ASSERT_NE(unit, nullptr);
        // Found by their layout names, whatever the list renamed them to.
        const UIElement* change = unit->GetChild("ChangeButton_DragonList");
        const UIElement* place = unit->GetChild("PlaceDragon");
        ASSERT_TRUE(change != nullptr && place != nullptr);
        // A stored dragon's card shows its place button where a town dragon's shows its ball, and
        // leaves the tap to the card, which places the dragon.
        EXPECT_EQ(change->IsRender(), !c.stored);
        EXPECT_EQ(Child(change, "dragonball_image")->IsRender(), !c.stored);
        EXPECT_EQ(place->IsRender(), c.stored);
        EXPECT_EQ(Child(place, "txt_label")->GetText(), "放置");
        EXPECT_FALSE(place->IsTouchable());
        // The two buttons share one position, so a card must not render both together.
        EXPECT_EQ(place->GetPosition(), change->GetPosition());
    }
}

// A card's dragon stands at the layout's place moved by its kind: a hatchling 5 right and 10 up,
// an eastern dragon 35 left, a western one 22 right and 6 up, on both tabs.
TEST_F(DragonScreensTest, EachDragonStandsAtItsKindsPlaceOnItsCard) {
    DragonData& western = AddDragon(*town, 3);
    western.race = 0;
    DragonData& eastern = AddDragon(*town, 4);
    eastern.race = 1;
    DragonData& hatchling = AddDragon(*town, 5);
    hatchling.hatchlingByLevel = true;
    DragonData& stored = AddDragon(*town, 9, true);
    stored.race = 1;
    Open(SceneDragonList::kSceneName);
    // The layout's place is (90, 250) on both tabs, so the western dragon ends up at (112, 244),
    // both eastern ones at (55, 250) and the hatchling at (95, 240). The sums are left unworked to
    // keep each kind's shift readable.
    const struct {
        UIScrollablePanel* tab;
        const char* unit;
        UIPoint at;
    } cases[] = {{list->TownListPanel(), "Slot_DragonList_3", {90 + 22, 250 - 6}},
                 {list->TownListPanel(), "Slot_DragonList_4", {90 - 35, 250}},
                 {list->TownListPanel(), "Slot_DragonList_5", {90 + 5, 250 - 10}},
                 {list->InventoryListPanel(), "InvenSlot_DragonList_9", {90 - 35, 250}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const UIElement* unit = c.tab->GetChild(c.unit);
        ASSERT_NE(unit, nullptr);
        const UIElement* picture = unit->GetChild("unit_dragon");
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetPosition(), c.at);
    }
}

// Capacity decides first, as a full 30 gives the maximum message although 100 rubies would pay.
// After that cash is set against the price of 10, where exactly 10 is enough and 9 leads to the
// shop.
TEST_F(DragonScreensTest, OneMoreSlotAsksWhenTheRubiesAreThereOffersTheShopOtherwiseAndStopsAtTheMaximum) {
    struct Case {
        int32_t capacity;
        int32_t cash;
        const char* message;
        const char* command;  // null: a one-button message
    };
    const Case cases[] = {
        {5, 10, "SceneDragonList.0003", "ConfirmExpandInven"},  // cash exactly the price
        {5, 9, "SceneDragonList.0005", "GotoCashShop"},
        {30, 100, "SceneDragonList.0007", nullptr},  // DRAGON_INVENTORY_MAX
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        town->dragonInventoryCount = c.capacity;
        town->cash = c.cash;
        Open(SceneDragonList::kSceneName);
        list->SelectTab(1);
        // At the maximum the button is hidden, but its message is sent all the same below, so the
        // list's answer to it is checked apart from the button's visibility.
        EXPECT_EQ(list->GetChild("ExpandDragonInven")->IsRender(), c.capacity < 30);
        list->MsgProc("ExpandDragonInven", kEventClick, nullptr);
        const PopupRequest* popup = Popup();
        ASSERT_NE(popup, nullptr);
        const std::string expected = c.command && std::string(c.command) == "ConfirmExpandInven"
                                         ? FormatText(GetText(c.message), 10)
                                         : GetText(c.message);
        EXPECT_EQ(popup->message, expected);
        if (c.command) {
            ASSERT_EQ(popup->buttons.size(), 2u);
            // The first button carries the command for a yes, addressed to the list by its scene
            // name.
            EXPECT_EQ(popup->buttons[0].command, c.command);
            EXPECT_EQ(popup->buttons[0].target, SceneDragonList::kSceneName);
        } else {
            EXPECT_EQ(popup->buttons.size(), 1u);
        }
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "nothing is sent before the answer";
        // Restarting the scene manager drops this row's popup together with the list, so the next
        // row can't find an old message. The list is then looked up again, since the pointer from
        // before the shutdown must not be relied on.
        SceneManager::Get().Shutdown();
        SceneManager::Get().Init();
        list = SceneDragonList::Find();
    }
}

// Retire mode changes what the same card message does: outside it a tap on a stored dragon hands
// the dragon to the field, inside it the tap opens a question that carries the dragon's number.
// Switching tabs leaves the mode alone, while RefreshInventoryList ends it.
TEST_F(DragonScreensTest, RetireModeMarksEveryStoredDragonAndItsTapAsksToRetire) {
    AddDragon(*town, 9, true);
    AddDragon(*town, 4, true);
    Open(SceneDragonList::kSceneName);
    list->SelectTab(1);
    UIElement* caption = Child(list->GetChild("RemoveFromDragonInven"), "NewText_DragonList");
    EXPECT_EQ(caption->GetText(), GetText("SceneDragonList.0014"));
    list->MsgProc("RemoveFromDragonInven", kEventClick, nullptr);
    EXPECT_TRUE(list->IsRemoveMode());
    EXPECT_EQ(caption->GetText(), GetText("SceneDragonList.0013"));
    for (const char* unit : {"InvenSlot_DragonList_9", "InvenSlot_DragonList_4"}) {
        EXPECT_TRUE(list->InventoryListPanel()->GetChild(unit)->GetChild("remove_back")->IsRender()) << unit;
    }
    list->SelectTab(0);
    list->SelectTab(1);
    EXPECT_TRUE(list->IsRemoveMode()) << "kept across tab switches";
    list->MsgProc("InvenSlot_DragonList_9", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneCustomPopup::kName));
    EXPECT_EQ(SceneManager::Get().GetSceneCustomPopup()->kind, "DragonRetireFromDragonInven");
    EXPECT_EQ(SceneManager::Get().GetSceneCustomPopup()->argument, "9");
    EXPECT_EQ(SceneMainField::Get().Placement().Order().kind, -1) << "no placement in retire mode";
    list->RefreshInventoryList();
    EXPECT_FALSE(list->IsRemoveMode());
}

// With no stored dragon the retire button still switches the mode, as with any: its caption
// follows, and the first dragon stored in that mode shows its remove marks until a refresh.
TEST_F(DragonScreensTest, RetireButtonSwitchesTheModeWhileNothingIsStored) {
    Open(SceneDragonList::kSceneName);
    list->SelectTab(1);
    UIElement* button = list->GetChild("RemoveFromDragonInven");
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsTouchable());
    EXPECT_EQ(button->GetColor(), (UIColor{255, 255, 255, 255}));
    UIElement* caption = Child(button, "NewText_DragonList");
    EXPECT_EQ(caption->GetText(), GetText("SceneDragonList.0014"));
    // One message serves both directions: the first tap turns the mode on, the second turns it
    // off, and both return 1 although the inventory is empty.
    EXPECT_EQ(list->MsgProc("RemoveFromDragonInven", kEventClick, nullptr), 1);
    EXPECT_TRUE(list->IsRemoveMode());
    EXPECT_EQ(caption->GetText(), GetText("SceneDragonList.0013"));
    EXPECT_EQ(list->MsgProc("RemoveFromDragonInven", kEventClick, nullptr), 1);
    EXPECT_FALSE(list->IsRemoveMode());
    EXPECT_EQ(caption->GetText(), GetText("SceneDragonList.0014"));
}

// The tap writes the dragon's number, name, race and costume into the field's pending order at
// once, while the list closes later, in ProcessCommands. Race and one costume part are set here so
// that the order can be seen to carry this dragon's own look.
TEST_F(DragonScreensTest, AStoredDragonGoesToTheFieldAsAPlacementOfKind4) {
    DragonData& moss = AddDragon(*town, 14, true);
    moss.race = 1;
    moss.costume[3] = 7;
    Open(SceneDragonList::kSceneName);
    list->SelectTab(1);
    list->MsgProc("InvenSlot_DragonList_14", kEventClick, nullptr);
    const PendingPlacement& order = SceneMainField::Get().Placement().Order();
    EXPECT_EQ(order.kind, 4);
    EXPECT_EQ(order.masterObjectId, 100);
    EXPECT_EQ(order.dragonNo, 14);
    EXPECT_EQ(order.name, "D14");
    EXPECT_EQ(order.race, 1);
    EXPECT_EQ(order.costumeParts[3], 7);
    EXPECT_EQ(order.lairNo, -1);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonList::kSceneName));

    // A dragon gone from the inventory: the message, then the list closes.
    SceneMainField::Get().Placement().Clear();
    Open(SceneDragonList::kSceneName);
    list->SelectTab(1);
    // The list is already open when the inventory is emptied, so the tap names a card whose dragon
    // has gone since. The order was cleared beforehand, otherwise the kind of 4 from the first
    // half would still stand where -1 is expected.
    town->inventoryDragons.clear();
    list->MsgProc("InvenSlot_DragonList_14", kEventClick, nullptr);
    ASSERT_NE(Popup(), nullptr);
    EXPECT_EQ(Popup()->message, GetText("SceneDragonList.0002"));
    EXPECT_EQ(SceneMainField::Get().Placement().Order().kind, -1);
}

// The dragon's number reaches the information screen even when that screen can't open yet. Without
// the ball list one request, 4008, is queued and the screen stays shut; with the list loaded the
// screen opens and nothing is queued.
TEST_F(DragonScreensTest, ATownTabTapOpensTheInformationScreenOrAsksForTheBallsFirst) {
    AddDragon(*town, 12);
    State().dragonBallListLoaded = false;
    Open(SceneDragonList::kSceneName);
    list->MsgProc("Slot_DragonList_12", kEventClick, nullptr);
    EXPECT_EQ(info->dragonNo, 12);
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    EXPECT_EQ(NetworkUnit::Get().Queued().front().messageId, 4008);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName));
    // The first tap's request is thrown away here, so the empty queue at the end speaks for the
    // second tap alone.
    NetworkUnit::Get().Clear();
    State().dragonBallListLoaded = true;
    list->MsgProc("Slot_DragonList_12", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

TEST_F(DragonScreensTest, AFriendsTownListsItsDragonsWithMateRequestsAndNothingElse) {
    TownObject& friendTown = AddTown(7007);
    friendTown.nickname = "Lin";
    AddDragon(friendTown, 3);
    AddDragon(friendTown, 8).noMatingReceipt = true;
    // The account number says whose town is visited and the flag says that a visit is on. Both are
    // set before Open, because for a friend's town the list leaves out the inventory panel and its
    // tab altogether instead of hiding them.
    State().visitedAccountNo = 7007;
    State().visiting = true;
    Open(SceneDragonList::kSceneName);
    EXPECT_EQ(list->InventoryListPanel(), nullptr);
    EXPECT_EQ(list->GetChild("InvenDragonListTab"), nullptr);
    const auto units = Units(list->TownListPanel());
    ASSERT_EQ(units.size(), 2u) << "no empty units";
    const UIElement* eight = list->TownListPanel()->GetChild("Slot_DragonList_8");
    EXPECT_TRUE(eight->GetChild("MateRequestForbidden_DragonList")->IsRender());
    EXPECT_FALSE(eight->GetChild("MateRequest_DragonList")->IsRender());
    // GetChild finds the button by its layout name, while GetName gives its new name with the
    // dragon's number at the end. The numbered form is what MsgProc receives below, which lets it
    // tell one card's button from another's.
    EXPECT_EQ(eight->GetChild("MateRequest_DragonList")->GetName(), "MateRequest_DragonList_8");
    EXPECT_NE(Child(eight->GetChild("FriendStarParent_UnitDragonList"), "RankedStarsPanel"), nullptr);
    EXPECT_TRUE(eight->GetChild("FriendStarParent_UnitDragonList")->IsRender());
    EXPECT_FALSE(eight->GetChild("StarParent_UnitDragonList")->IsRender());
    EXPECT_EQ(Child(list->GetChild("FrontPanel_DragonList"), "dragon_count")->GetText(),
              FormatText(GetText("SceneDragonList.0009"), "Lin", 2));
    // A tap on a friend's card sends no request; the mate button is the way to ask, and its number
    // becomes the mating scene's target.
    list->MsgProc("Slot_DragonList_3", kEventClick, nullptr);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    list->MsgProc("MateRequest_DragonList_3", kEventClick, nullptr);
    EXPECT_EQ(SceneMatingRequest::Get().targetDragonNo, 3);
}

}  // namespace
