// The table's rows of town edit, a friend's money tree and the login calendar: a dragon retired and
// a building sold in town edit; money hung on a friend's tree; the calendar's last day taken.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIGeometry.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {
constexpr int32_t kFriend = 20013;  // the last friend of the sample's list
constexpr int32_t kSoldMine = 4;

bool TownShownIdle() { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == "MainField"; }

// The sale's answer as the server gives it for the object sold.
std::string SaleReply(int32_t objectNo) {
    return R"({"S":0,"D":{"T":[5,120,5010,50,20,100,-1,1,0],"FOBJECT_NO":)" + std::to_string(objectNo) +
           R"(,"NEW_MASTER_DRAGON_NO":-1}})";
}

// The object tapped in town edit until its edit panel shows.
bool ShowSaleButton(ScenarioDriver& game, int32_t recordNo) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->objects.FindObjectByRecordNo(recordNo);
    UIPoint at;
    if (object == nullptr || !TapPointOn(*object, at) || !game.TapAt(at.x, at.y)) return false;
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
    const RanchOnTileObjectInstance* object = GetSceneMainField()->objects.FindObjectByRecordNo(recordNo);
    if (object == nullptr || !TapEditPanelButtonTwice(game, *object, form)) return false;
    if (!game.StepFrames(2) || SceneManager::Get().GetSceneNameFromTop(0) != "Popup") return true;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

Row SaleRow(const char* button, int32_t recordNo) {
    return {button, "MainField (town edit)", "shop/sell",
            [recordNo](ScenarioDriver& game) {
                game.Server()->QueueReply("shop", "sell", SaleReply(recordNo));
                return game.StepFrames(10) && ShowSaleButton(game, recordNo);
            },
            [recordNo](ScenarioDriver& game, DoubleTap form) { return SaleTappedTwice(game, recordNo, form); },
            [recordNo] { return TownShownIdle() && Own().GetFieldObjectData(recordNo) == nullptr; },
            [] { return static_cast<int64_t>(Own().fieldObjects.size()); }, 1};
}

std::vector<Row> TownEditRows() {
    std::vector<Row> rows;
    auto retired = std::make_shared<int32_t>(-1);
    rows.push_back({"OKButton_Popup of the retire question (a dragon)", "MainField (town edit)", "shop/sell",
                    [retired](ScenarioDriver& game) {
                        // A dragon's spot that a tap picks out (the sample town's dragons stand close).
                        for (const int32_t spot : {21, 20, 19, 18}) {
                            const RanchOnTileObjectInstance* object =
                                GetSceneMainField()->objects.FindObjectByRecordNo(spot);
                            UIPoint at;
                            if (object == nullptr || !TapPointOn(*object, at)) continue;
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

std::vector<Row> MoneyTreeRows() {
    std::vector<Row> rows;
    rows.push_back({"Slot_MoneyTreeList_0", "MoneyTreeList (a friend's tree)", "moneytree/hang",
                    [](ScenarioDriver& game) {
                        const std::string visit = FriendVisitWithAnEmptyMoneyTree();
                        if (visit.empty()) return false;
                        game.Server()->QueueReply("friend", "visit", visit);
                        return VisitFriend(game, kFriend) && TapFieldRecord(game, kFriendMoneyTreeNo) &&
                               game.WaitForScene("MoneyTreeList", 60) && game.StepFrames(5);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "Slot_MoneyTreeList_0", form);
                    },
                    // The friend's town the server keeps has no money tree (only the queued visit
                    // shows one), so the server refuses the hang with the standard alert: one
                    // request, one answer box.
                    [] {
                        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
                        return Idle() && (top == "Popup" || top == "CommonAlert");
                    },
                    {}});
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
    rows.push_back({"btn_reward (day 7)", "DailyEventPopup", "event/receive_daily_bonus_straight",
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
RowGroup CalendarGroup() { return {"CalendarLastDay", StartOnTheCalendarsLastDay, CalendarRows}; }

}  // namespace once_means_once
