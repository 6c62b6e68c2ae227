// The table's laboratory rows on a login whose town holds a ready laboratory: the transfer's first
// try and the paid end of the cool-down it starts; in a second start-up a failed first try and its
// paid retry, the retry's reply slowed so that the offer can be tapped again while it is out.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ScenePartsTransferConfirm.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "UI/UIGeometry.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/SampleLogins.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {
bool StartWithReadyLab(ScenarioDriver& game) {
    const std::string login = SampleLoginWithReadyLab();
    if (login.empty()) return false;
    game.Server()->QueueReply("auth", "login", login);
    return ReachFieldReadyForTouches(game);
}

// The laboratory tapped on the field, 赤焰's body chosen to move onto 翠玉.
bool ChooseTransfer(ScenarioDriver& game) {
    // The try the row sends succeeds, whatever the chance: the row's screen after it is the result.
    game.Server()->PlanDraws("0");
    if (!TapFieldRecord(game, kReadyLabNo) || !game.WaitForScene(ScenePartsTransfer::kName, 60) ||
        !game.StepFrames(3))
        return false;
    return game.Tap("ResourceDragon_RightButton") && game.Tap("ResourceDragon_RightButton") &&
           game.Tap("SelectPart_00") && game.StepFrames(2);
}

// The transfer confirmed, the confirmation's Proceed, the one question, its yes: each twice.
bool TransferTappedTwice(ScenarioDriver& game, DoubleTap form) {
    if (!TapWidgetTwice(game, "ConfirmTransfer", form) ||
        !game.WaitForScene(ScenePartsTransferConfirm::kName, 60) || !game.StepFrames(3))
        return false;
    if (!TapWidgetTwice(game, "ProceedButton_SpreadConfirm", form) || !game.WaitForScene("Popup", 60))
        return false;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

bool ResultShown() { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == SceneCustomPopup::kName; }

// The cooling laboratory's balloon, its paid end, the question's yes: each twice.
bool LabUnlockTappedTwice(ScenarioDriver& game, DoubleTap form) {
    const RanchOnTileObjectInstance* lab = GetSceneMainField()->Objects().FindObjectByRecordNo(kReadyLabNo);
    int x = 0;
    int y = 0;
    if (lab == nullptr ||
        !ObjectPanelButtonPoint(*lab, "TransferUnlockBalloon", "TransferUnlock_UtilityUI", x, y) ||
        !game.TapTwice(x, y, form) || !game.WaitForScene("Popup", 60))
        return false;
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
    return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
}

std::vector<Row> LaboratoryRows() {
    std::vector<Row> rows;
    rows.push_back({"ConfirmTransfer, ProceedButton_SpreadConfirm, then Button_Popup_0", "PartsTransfer",
                    "spread/spread", ChooseTransfer, TransferTappedTwice, ResultShown, Gold, 0,
                    "required_gold"});
    rows.push_back({"TransferUnlock_UtilityUI, then Button_Popup_0", "MainField (cooling laboratory)",
                    "spread/unlock",
                    [](ScenarioDriver& game) {
                        const RanchOnTileObjectInstance* lab =
                            GetSceneMainField()->Objects().FindObjectByRecordNo(kReadyLabNo);
                        int x = 0;
                        int y = 0;
                        return TapFieldRecord(game, kReadyLabNo) &&
                               game.WaitUntil(
                                   [&] {
                                       return ObjectPanelButtonPoint(*lab, "TransferUnlockBalloon",
                                                                     "TransferUnlock_UtilityUI", x, y);
                                   },
                                   30) &&
                               game.StepFrames(10);
                    },
                    LabUnlockTappedTwice,
                    [] { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == "MainField"; }, Cash,
                    0, nullptr, false, "c"});
    return rows;
}

std::vector<Row> RetryRows() {
    std::vector<Row> rows;
    rows.push_back({"CashProceedButton_SpreadConfirm, then Button_Popup_0 (ConfirmRetry_)",
                    "PartsTransferConfirm", "spread/retry",
                    [](ScenarioDriver& game) {
                        // The first try fails: the confirmation turns into the paid retry offer.
                        game.Server()->QueueReply(
                            "spread", "spread",
                            R"({"S":0,"D":{"T":[5,120,4000,50,18,100,-1,1,0],)"
                            R"("DRAGON_INFO":{"NO":15,"NAME":"翠玉","RACE":0,"LEVEL":5},"RESULT":0}})");
                        if (!ChooseTransfer(game) || !game.Tap("ConfirmTransfer") ||
                            !game.WaitForScene(ScenePartsTransferConfirm::kName, 60) || !game.StepFrames(3))
                            return false;
                        if (!game.Tap("ProceedButton_SpreadConfirm") || !game.WaitForScene("Popup", 60) ||
                            !game.Tap("Button_Popup_0"))
                            return false;
                        ScenePartsTransferConfirm& confirm = ScenePartsTransferConfirm::Get();
                        const UIElement* flash =
                            SceneManager::FindChildByName(&confirm, "pnl_effect_result", true);
                        return game.WaitUntil([&] { return !confirm.firstTry && Idle(); }, 240) &&
                               game.WaitUntil([&] { return flash == nullptr || !flash->IsRender(); }, 120);
                    },
                    [ruby = std::make_shared<UIPoint>()](ScenarioDriver& game, DoubleTap form) {
                        // Again while the retry is out: the same spot, and a yes to whatever it asks.
                        if (ruby->x != 0) {
                            return game.TapTwice(ruby->x, ruby->y, form) && game.StepFrames(10) &&
                                   (game.FindWidget("Button_Popup_0") == nullptr ||
                                    TapWidgetTwice(game, "Button_Popup_0", form));
                        }
                        const UIElement* button = game.FindWidget("CashProceedButton_SpreadConfirm");
                        if (button == nullptr) return false;
                        *ruby = {button->GetAbsolutePosition().x + button->GetSize().width / 2,
                                 button->GetAbsolutePosition().y + button->GetSize().height / 2};
                        if (!game.TapTwice(ruby->x, ruby->y, form) || !game.WaitForScene("Popup", 60))
                            return false;
                        EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
                        return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
                    },
                    ResultShown, Cash, 0, "cost_cash", true});
    return rows;
}
}  // namespace

RowGroup LaboratoryGroup() { return {"Laboratory", StartWithReadyLab, LaboratoryRows}; }
RowGroup LaboratoryRetryGroup() { return {"LaboratoryRetry", StartWithReadyLab, RetryRows}; }

}  // namespace once_means_once
