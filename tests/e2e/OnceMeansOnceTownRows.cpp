// The table's rows of town edit, a friend's town and the login calendar: a dragon retired and a
// building sold in town edit; money hung on a friend's tree, and a player who helped there added as
// a friend; help given at a friend's building; the calendar's last day taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "UI/UIGeometry.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {
constexpr int32_t kFriend = 20013;  // the last friend of the sample's list
constexpr int32_t kSoldMine = 4;
// A visitor of the sample town who is no friend of the player.
constexpr int32_t kStrangerHelper = 30003;
constexpr const char* kHelperMenu = "ArbeitMenuExtended";

std::string HelperAddButton() { return "AddButton_ArbeitMenuExtended;" + std::to_string(kStrangerHelper); }

bool TownShownIdle() { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == "MainField"; }

// The sale's answer as the server gives it for the object sold.
std::string SaleReply(int32_t objectNo) {
    return R"({"S":0,"D":{"T":[5,120,5010,50,20,100,-1,1,0],"FOBJECT_NO":)" + std::to_string(objectNo) +
           R"(,"NEW_MASTER_DRAGON_NO":-1}})";
}

// The object tapped in town edit until its edit panel shows.
bool ShowSaleButton(ScenarioDriver& game, int32_t recordNo) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->Objects().FindObjectByRecordNo(recordNo);
    if (object == nullptr || !TapObjectOnField(game, *object)) return false;
    return game.WaitUntil([&] { return object->HasChildElement(SceneMainField::kEditPanelName); }, 10) &&
           game.StepFrames(2);
}

bool TapEditPanelButtonTwice(ScenarioDriver& game, const RanchOnTileObjectInstance& object, DoubleTap form) {
    int x = 0;
    int y = 0;
    return ObjectPanelButtonPoint(object, SceneMainField::kEditPanelName, "SellButton_EditScene", x, y) &&
           game.TapTwice(x, y, form);
}

// The sale tapped twice, and the question it asks (a building's) answered yes twice.
bool SaleTappedTwice(ScenarioDriver& game, int32_t recordNo, DoubleTap form) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->Objects().FindObjectByRecordNo(recordNo);
    if (object == nullptr || !TapEditPanelButtonTwice(game, *object, form)) return false;
    if (!game.StepFrames(2) || SceneManager::Get().GetSceneNameFromTop(0) != "Popup") return true;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

Row SaleRow(const char* button, int32_t recordNo) {
    return {
        button,
        "MainField (town edit)",
        "shop/sell",
        [recordNo](ScenarioDriver& game) {
            game.Server()->QueueReply("shop", "sell", SaleReply(recordNo));
            return game.StepFrames(10) && ShowSaleButton(game, recordNo);
        },
        [recordNo](ScenarioDriver& game, DoubleTap form) { return SaleTappedTwice(game, recordNo, form); },
        [recordNo] { return TownShownIdle() && Own().GetFieldObjectData(recordNo) == nullptr; },
        [] { return static_cast<int64_t>(Own().fieldObjects.size()); },
        1};
}

std::vector<Row> TownEditRows() {
    std::vector<Row> rows;
    auto retired = std::make_shared<int32_t>(-1);
    rows.push_back(
        {"OKButton_Popup of the retire question (a dragon)", "MainField (town edit)", "shop/sell",
         [retired](ScenarioDriver& game) {
             // A dragon's spot that a tap picks out (the sample town's dragons stand close).
             for (const int32_t spot : {21, 20, 19, 18}) {
                 const RanchOnTileObjectInstance* object =
                     GetSceneMainField()->Objects().FindObjectByRecordNo(spot);
                 UIPoint at;
                 if (object == nullptr || !TapPointOn(game, *object, at)) continue;
                 *retired = Own().GetFieldObjectData(spot)->dragonNo;
                 game.Server()->QueueReply("shop", "sell", SaleReply(spot));
                 return ShowSaleButton(game, spot) &&
                        TapEditPanelButton(game, *object, "SellButton_EditScene", 1) &&
                        game.WaitForScene("CustomPopup") && game.StepFrames(2);
             }
             return false;
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "OKButton_Popup", form); },
         [retired] { return TownShownIdle() && Own().GetDragonData(*retired) == nullptr; },
         // The dragon's spot leaves the town.
         [] { return static_cast<int64_t>(Own().fieldObjects.size()); }, 1});
    rows.push_back(SaleRow("SellButton_EditScene, then Button_Popup_0 (a gold mine)", kSoldMine));
    return rows;
}

bool PopupOnTop() { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == ScenePopup::kName; }

std::vector<Row> HelperRows() {
    std::vector<Row> rows;
    // A player who is no friend helped at the friend's gold mine: the mine's menu offers to add the
    // helper, asked once for a double tap, and the question's yes twice adds once.
    rows.push_back({"AddButton_ArbeitMenuExtended;<helper>, then Button_Popup_0",
                    "friend's field (a helper's menu)", "friend/add",
                    [](ScenarioDriver& game) {
                        const std::string visit = FriendVisitHelpedBy(kStrangerHelper);
                        if (visit.empty() || IsFriend(kStrangerHelper)) return false;
                        game.Server()->QueueReply("friend", "visit", visit);
                        return VisitFriend(game, kFriend) &&
                               ShowBalloonButton(game, kFriendGoldMineNo, kHelperMenu,
                                                 HelperAddButton().c_str());
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        if (!TapBalloonButtonTwice(game, kFriendGoldMineNo, kHelperMenu,
                                                   HelperAddButton().c_str(), form) ||
                            !game.WaitForScene(ScenePopup::kName, 60))
                            return false;
                        EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
                        return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
                    },
                    // The new friend's visit is offered once the add is answered.
                    [] { return PopupOnTop() && IsFriend(kStrangerHelper); },
                    [] { return IsFriend(kStrangerHelper) ? int64_t{0} : int64_t{1}; }, 1});
    return rows;
}

std::vector<Row> FriendHelpRows() {
    std::vector<Row> rows;
    // Help at the friend's gold mine: the mine tapped twice helps once, paid at once by one help
    // point, and the help goes out in one batch.
    auto points = std::make_shared<int32_t>(0);
    rows.push_back({"the friend's gold mine (its help balloon)", "friend's field", "friend/arbeit_batch",
                    [points](ScenarioDriver& game) {
                        if (!VisitFriend(game, kFriend)) return false;
                        const TownObject* shown = GameStateManager::Get().GetCurrentTown();
                        const FieldObjectData* mine =
                            shown != nullptr ? shown->GetFieldObjectData(kFriendGoldMineNo) : nullptr;
                        *points = Own().arbeitPoints;
                        return mine != nullptr && mine->CanArbeit();
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        const RanchOnTileObjectInstance* mine =
                            GetSceneMainField()->Objects().FindObjectByRecordNo(kFriendGoldMineNo);
                        UIPoint at;
                        return mine != nullptr && TapPointOn(game, *mine, at) &&
                               game.TapTwice(at.x, at.y, form);
                    },
                    // The batch has gone out.
                    [points] {
                        return Idle() && Own().arbeitPoints < *points &&
                               GetSceneMainField()->Batches().Helps().opened == -1;
                    },
                    [] { return static_cast<int64_t>(Own().arbeitPoints); }, 1});
    return rows;
}

// The friend's town on the field: visited unless it is shown already.
bool OnTheFriendsField(ScenarioDriver& game) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* shown = state.GetCurrentTown();
    if (state.visiting && shown != nullptr && shown->accountNo == kFriend) return true;
    return VisitFriend(game, kFriend);
}

// The friend's money-tree list opened once to see where its first slot lies, closed, and the
// field scrolled so that a point of the tree lies under that slot: where a double tap on the tree
// meets the slot its first tap opens.
bool FindTreePointUnderSlot(ScenarioDriver& game, UIPoint& at) {
    if (!OnTheFriendsField(game) || !TapFieldRecord(game, kFriendMoneyTreeNo) ||
        !game.WaitForScene(SceneMoneyTreeList::kName, 60) || !game.StepFrames(5))
        return false;
    const UIElement* slot = game.FindWidget("Slot_MoneyTreeList_0");
    if (slot == nullptr) return false;
    const UIPoint corner = slot->GetAbsolutePosition();
    const UIRect rect{corner.x, corner.y, slot->GetSize().width, slot->GetSize().height};
    const RanchOnTileObjectInstance* tree =
        GetSceneMainField()->Objects().FindObjectByRecordNo(kFriendMoneyTreeNo);
    UIPoint onTree;
    if (tree == nullptr || !game.Tap("ExitButton_MoneyTreeList") || !game.WaitForScene("MainField", 60) ||
        !TapPointOn(game, *tree, onTree) ||
        !ScrollFieldPointTo(game, onTree, {rect.x + rect.width / 2, rect.y + rect.height / 2}))
        return false;
    const bool found = PointPickingObject(rect, tree->id, at);
    EXPECT_TRUE(found) << "the list's first slot opens over the tree";
    return found;
}

// The slot shows the amount of rubies it hangs, the figure the player pays.
bool SlotShowsWhatItHangs(ScenarioDriver& game, int32_t slot) {
    const UIElement* unit = game.FindWidget("Slot_MoneyTreeList_" + std::to_string(slot));
    const UIElement* count = unit != nullptr ? unit->GetChild("cash_count") : nullptr;
    const bool shown = count != nullptr && count->IsRender() &&
                       count->GetText() == std::to_string(SceneMoneyTreeList::kAmounts[slot]);
    EXPECT_TRUE(shown) << "the slot shows the rubies it hangs";
    return shown;
}

std::vector<Row> MoneyTreeRows() {
    std::vector<Row> rows;
    // The friend's bare tree double-tapped: the first tap opens the list, whose first slot (paid at
    // once) opens under the finger; the second must not hang rubies the player never chose.
    const auto onTree = std::make_shared<UIPoint>();
    rows.push_back(
        {"the friend's bare money tree (Slot_MoneyTreeList_0 opening under the finger)",
         "friend's field",
         "moneytree/hang",
         [onTree](ScenarioDriver& game) { return FindTreePointUnderSlot(game, *onTree); },
         [onTree](ScenarioDriver& game, DoubleTap form) { return game.TapTwice(onTree->x, onTree->y, form); },
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneMoneyTreeList::kName; },
         Cash,
         0,
         nullptr,
         false,
         nullptr,
         {},
         0});
    // The friend's stored tree is bare: the first amount is hung, paid once in rubies, and the tree
    // then names the player.
    rows.push_back({"Slot_MoneyTreeList_0", "MoneyTreeList (a friend's tree)", "moneytree/hang",
                    [](ScenarioDriver& game) {
                        return OnTheFriendsField(game) && TapFieldRecord(game, kFriendMoneyTreeNo) &&
                               game.WaitForScene(SceneMoneyTreeList::kName, 60) && game.StepFrames(5) &&
                               SlotShowsWhatItHangs(game, 0);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "Slot_MoneyTreeList_0", form);
                    },
                    [] {
                        const TownObject* shown = GameStateManager::Get().GetCurrentTown();
                        const FieldObjectData* tree =
                            shown != nullptr ? shown->GetFieldObjectData(kFriendMoneyTreeNo) : nullptr;
                        return PopupOnTop() && !SceneManager::Get().IsOnStack(SceneMoneyTreeList::kName) &&
                               tree != nullptr && tree->moneyTreeAccount == Own().accountNo;
                    },
                    Cash, SceneMoneyTreeList::kAmounts[0], nullptr, true});
    return rows;
}

bool StartOnTheCalendarsLastDay(ScenarioDriver& game) {
    const std::string login = LoginOnCalendarDay(7, 50);
    if (login.empty()) return false;
    game.Server()->QueueReply("auth", "login", login);
    return EnterField(game);
}

std::vector<Row> CalendarRows() {
    std::vector<Row> rows;
    // On the last day the reward is taken without a question.
    rows.push_back(
        {"btn_reward (day 7)",
         "DailyEventPopup",
         "event/receive_daily_bonus_straight",
         [](ScenarioDriver& game) {
             return CloseArrivalScreensUntil(game, "DailyEventPopup") && game.StepFrames(10);
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_reward", form); },
         [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == "TreasureCompletePopup"; },
         {}});
    return rows;
}
}  // namespace

RowGroup TownEditGroup() { return {"TownEdit", ReachTownEdit, TownEditRows}; }
RowGroup MoneyTreeGroup() { return {"FriendsMoneyTree", ReachFieldReadyForTouches, MoneyTreeRows}; }
RowGroup HelperAsFriendGroup() { return {"HelperAsFriend", ReachFieldReadyForTouches, HelperRows}; }
RowGroup FriendHelpGroup() { return {"FriendHelp", ReachFieldReadyForTouches, FriendHelpRows}; }
RowGroup CalendarGroup() { return {"CalendarLastDay", StartOnTheCalendarsLastDay, CalendarRows}; }

}  // namespace once_means_once
