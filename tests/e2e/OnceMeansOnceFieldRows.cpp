// The table's rows of the town field on the sample login: the ready gold mine harvested, a producing
// gold mine double-tapped (its balloon's upgrade opens clear of it and is not bought), a
// locked land opened, a gold mine upgraded from its balloon, the mine's running timer ended with
// cash (both paid buttons asking under the question's "yes"; at the gold cap the finish is refused
// before it asks), and the field's picture shared once
// it was left idle (one share, one reward).
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Platform/LinuxSocialShare.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/FieldObjectData.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {
constexpr int32_t kWaitingMine = 5;  // a gold mine of the sample town still producing
constexpr int32_t kUpgradedMine = 1012;

bool FieldIdle() { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == "MainField"; }

const FieldObjectData* Mine() { return Own().GetFieldObjectData(kWaitingMine); }

constexpr int32_t kReadyMine = 4;  // the sample town's gold mine whose gold is ready
// What the server pays for it: 200 gold, the login's 20 % gold buff and the one a harvest buff adds.
constexpr int64_t kReadyMineGold = 241;

// The field offers its picture and the share buttons after ten seconds without a touch.
constexpr int kIdleFrames = 10000 / 16 + 20;

// The reward objects the field has made so far: each reward of a reply drops one.
int64_t RewardsDropped() { return TownRewardManager::Get().RunningIndex(); }

// The shares this system's messaging service recorded, one line each.
int SharesOpened() {
    std::ifstream log(GetCachesPath(LinuxSocialShare::kLogFile));
    int lines = 0;
    for (std::string line; std::getline(log, line);) lines += line.empty() ? 0 : 1;
    return lines;
}

// A share that paid one reward (cash), so each handled reply drops exactly one object.
constexpr const char* kOneRewardShare =
    R"({"S": 0, "E": {"WEIXIN": [{"REWARD": {"OBJECT_KIND": 5, "REF_ID": 1, "CNT": 5}}]}})";

// The screen rectangle of the named button of the panel hung on the object; false when not shown.
bool ObjectButtonRect(const RanchOnTileObjectInstance& object, const char* panelName, const char* button,
                      UIRect& rect) {
    const UIElement* panel = object.GetChildElement(panelName);
    const UIElement* target = panel ? SceneManager::FindChildByName(panel, button, true) : nullptr;
    if (target == nullptr || !target->IsRender()) return false;
    const UIPoint anchor = object.ChildAnchor(*panel, object.GetBalloonAnchor());  // where it is drawn
    const UIPoint at = target->GetAbsolutePosition();
    rect = {anchor.x + at.x, anchor.y + at.y, target->GetSize().width, target->GetSize().height};
    return true;
}

// The producing mine's balloon opened once to see where its upgrade button lies, then closed: the
// button opens clear of the mine's picture (no point of it picks the mine), so a double tap on the
// mine meets the mine twice; the point tapped is one on the mine.
bool FindMinePointClearOfUpgrade(ScenarioDriver& game, UIPoint& at) {
    if (!ShowBalloonButton(game, kWaitingMine, "ObjectBalloon", "HarvestUpgrade_UtilityUI")) return false;
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kWaitingMine);
    UIRect button;
    if (mine == nullptr || !ObjectButtonRect(*mine, "ObjectBalloon", "HarvestUpgrade_UtilityUI", button))
        return false;
    UIPoint onButton;
    EXPECT_FALSE(PointPickingObject(button, mine->id, onButton))
        << "the upgrade button opens over the mine at (" << onButton.x << ", " << onButton.y << ")";
    field.RefreshObjectBalloons();
    if (!game.WaitUntil([mine] { return mine->GetChildElement("ObjectBalloon") == nullptr; }, 60))
        return false;
    return TapPointOn(game, *mine, at);
}

// The locked land tapped where its balloon's unlock button comes to lie under the question's
// "yes", as a player meets it: the land shown once to see where the button lies from the tap, its
// balloon put away, the field scrolled and the land tapped again at the point that puts the
// button there.
bool ShowLandUnlockUnderTheYes(ScenarioDriver& game) {
    if (!ShowLandUnlock(game, kSouthForestCellX, kSouthForestCellY)) return false;
    const UIPoint world = GridToScreen(GridCell{kSouthForestCellX, kSouthForestCellY});
    const FloatPoint tapped = GetFieldCamera().WorldToScreen(IntPoint{world.x, world.y + 18});
    const UIElement* button = game.FindWidget("TileUnlockButton_MainField");
    if (button == nullptr) return false;
    const UIPoint corner = button->GetAbsolutePosition();
    const UIPoint middle{corner.x + button->GetSize().width / 2, corner.y + button->GetSize().height / 2};
    const UIPoint yes{kQuestionYes.x + kQuestionYes.width / 2, kQuestionYes.y + kQuestionYes.height / 2};
    const UIPoint from{static_cast<int32_t>(tapped.x), static_cast<int32_t>(tapped.y)};
    const UIPoint to{from.x + yes.x - middle.x, from.y + yes.y - middle.y};
    SceneMainField& field = *GetSceneMainField();
    if (field.RemoveChild(SceneMainField::kUnlockTilePanelName)) SetFieldSelection(field, {.tileGroup = -1});
    if (!ScrollFieldPointTo(game, from, to) || !game.TapAt(to.x, to.y) ||
        !game.WaitUntil([&] { return game.FindWidget("TileUnlockButton_MainField") != nullptr; }, 30))
        return false;
    const UIElement* shown = game.FindWidget("TileUnlockButton_MainField");
    const UIPoint at = shown->GetAbsolutePosition();
    const bool under = UIRect{at.x, at.y, shown->GetSize().width, shown->GetSize().height}.Contains(yes);
    EXPECT_TRUE(under) << "the unlock button lies under the question's yes";
    return under;
}

// The producing mine's balloon shown with its paid finish moved under the question's "yes".
bool ShowCashFinishUnderTheYes(ScenarioDriver& game) {
    if (!ShowBalloonButton(game, kWaitingMine, "ObjectBalloon", "HarvestUnlock_UtilityUI")) return false;
    const RanchOnTileObjectInstance* mine = GetSceneMainField()->Objects().FindObjectByRecordNo(kWaitingMine);
    int x = 0;
    int y = 0;
    if (mine == nullptr || !ObjectPanelButtonPoint(*mine, "ObjectBalloon", "HarvestUnlock_UtilityUI", x, y))
        return false;
    const UIPoint yes{kQuestionYes.x + kQuestionYes.width / 2, kQuestionYes.y + kQuestionYes.height / 2};
    UIRect button;
    // The menu keeps clear of the mine and inside the screen, so it may take another side of the mine
    // as the field scrolls: the field is scrolled again by what is left, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // A scroll the camera's bounds cut short still moves the field as far as it goes.
        if (!ScrollFieldPointTo(game, {x, y}, yes) && !game.StepFrames(2)) return false;
        if (!ObjectButtonRect(*mine, "ObjectBalloon", "HarvestUnlock_UtilityUI", button)) return false;
        if (button.Contains(yes)) break;
        x = button.x + button.width / 2;
        y = button.y + button.height / 2;
    }
    EXPECT_TRUE(button.Contains(yes)) << "the paid finish lies under the question's yes";
    return button.Contains(yes) && game.StepFrames(10);
}

std::vector<Row> FieldRows() {
    std::vector<Row> rows;
    // First, while the login's gold is the town's: the field sends its harvests in one batch a
    // while after the taps, and the batch's status array brings the gold.
    const auto goldBefore = std::make_shared<int64_t>(0);
    rows.push_back({"the ready gold mine", "MainField", "field/harvest_batch",
                    [goldBefore](ScenarioDriver&) {
                        const FieldObjectData* mine = Own().GetFieldObjectData(kReadyMine);
                        *goldBefore = Gold();
                        return FieldIdle() && mine != nullptr && mine->IsHarvestReady();
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        const RanchOnTileObjectInstance* mine =
                            GetSceneMainField()->Objects().FindObjectByRecordNo(kReadyMine);
                        UIPoint at;
                        return mine != nullptr && TapPointOn(game, *mine, at) &&
                               game.TapTwice(at.x, at.y, form);
                    },
                    [goldBefore] { return FieldIdle() && Gold() != *goldBefore; }, Gold, -kReadyMineGold});
    // The gold mine double-tapped while it produces: the first tap opens its balloon, whose upgrade
    // (paid at once) opens clear of the mine; the second tap meets the mine again and buys nothing.
    const auto onMine = std::make_shared<UIPoint>();
    rows.push_back(
        {"the producing gold mine (its balloon's HarvestUpgrade_UtilityUI opening clear of it)",
         "MainField",
         "field/upgrade",
         [onMine](ScenarioDriver& game) { return FindMinePointClearOfUpgrade(game, *onMine); },
         [onMine](ScenarioDriver& game, DoubleTap form) { return game.TapTwice(onMine->x, onMine->y, form); },
         [] {
             const RanchOnTileObjectInstance* mine =
                 GetSceneMainField()->Objects().FindObjectByRecordNo(kWaitingMine);
             int x = 0;
             int y = 0;
             return FieldIdle() && mine != nullptr &&
                    ObjectPanelButtonPoint(*mine, "ObjectBalloon", "HarvestUpgrade_UtilityUI", x, y);
         },
         Gold,
         0,
         nullptr,
         false,
         nullptr,
         {},
         0,
         "field_upgrade_offered_by_the_mines_balloon"});
    rows.push_back({"TileUnlockButton_MainField, then Button_Popup_0",
                    "MainField (locked land)",
                    "tile_group/unlock",
                    // The land where its button lies under the question's "yes": the double tap on
                    // the button asks, and its second tap must not answer the question unread.
                    ShowLandUnlockUnderTheYes,
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "TileUnlockButton_MainField", form) &&
                               YesTwiceToOneQuestion(game, form);
                    },
                    [] { return FieldIdle() && Own().unlockedTileGroups.contains(kSouthForest); },
                    {}});
    rows.push_back(
        {"HarvestUpgrade_UtilityUI",
         "MainField (gold mine's balloon)",
         "field/upgrade",
         [](ScenarioDriver& game) {
             // The upgraded mine starts producing again now.
             game.Server()->QueueReply(
                 "field", "upgrade",
                 R"({"S": 0, "D": {"T": [5, 120, 3000, 50, 20, 100, -1, 1, 0], )"
                 R"("CURRENCY_TYPE": 0, "CURRENCY_AMOUNT": 2000, "FOBJECT_INFO": {"NO": 5, )"
                 R"("MASTER_FOBJECT_ID": 1012, "POS_X": 6, "POS_Y": 6, "DIR": 0, "LAST_HARVEST": )" +
                     std::to_string(GetServerTimeSeconds()) + "}}}");
             return ShowBalloonButton(game, kWaitingMine, "ObjectBalloon", "HarvestUpgrade_UtilityUI");
         },
         [](ScenarioDriver& game, DoubleTap form) {
             return TapBalloonButtonTwice(game, kWaitingMine, "ObjectBalloon", "HarvestUpgrade_UtilityUI",
                                          form);
         },
         [] { return FieldIdle() && Mine() != nullptr && Mine()->masterObjectId == kUpgradedMine; },
         {},
         0,
         nullptr,
         true});
    // When the mine's production last started, as the balloon offered the paid finish.
    const auto startedAt = std::make_shared<int64_t>(0);
    rows.push_back(
        {"HarvestUnlock_UtilityUI, then Button_Popup_0",
         "MainField (gold mine's balloon)",
         "field/harvest_unlock",
         [startedAt](ScenarioDriver& game) {
             game.Server()->QueueReply(
                 "field", "harvest_unlock",
                 R"({"S": 0, "D": {"T": [5, 120, 3000, 45, 20, 100, -1, 1, 0], "FOBJECT_NO": 5, "COST_CASH": 5}})");
             // The paid finish under the question's "yes": the double tap on it asks,
             // and its second tap must not answer the question unread.
             if (!ShowCashFinishUnderTheYes(game)) return false;
             *startedAt = Mine()->lastHarvestMs;
             return true;
         },
         [](ScenarioDriver& game, DoubleTap form) {
             return TapBalloonButtonTwice(game, kWaitingMine, "ObjectBalloon", "HarvestUnlock_UtilityUI",
                                          form) &&
                    YesTwiceToOneQuestion(game, form);
         },
         // Paid for, the mine's harvest is ready or, collected at once, starts again; the menu that
         // offered the finish has closed and nothing stays selected, so the harvest balloon shows.
         [startedAt] {
             const SceneMainField& field = *GetSceneMainField();
             const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kWaitingMine);
             return FieldIdle() && Mine() != nullptr &&
                    (Mine()->IsHarvestReady() || Mine()->lastHarvestMs != *startedAt) && mine != nullptr &&
                    !mine->HasChildElement("ObjectBalloon") && field.Selection().ObjectId() == kNoObjectId;
         },
         {}});
    // The same finish with the purse at the gold cap: its 200 gold would pass it, so the button says
    // so before any question and nothing is asked, sent or charged, however it is tapped.
    rows.push_back({"HarvestUnlock_UtilityUI at the gold cap",
                    "MainField (gold mine's balloon)",
                    "field/harvest_unlock",
                    [](ScenarioDriver& game) {
                        // The purse as the HUD then shows it.
                        Own().gold = kMaxGold;
                        GetSceneMainField()->RefreshResourcePanel();
                        return ShowBalloonButton(game, kWaitingMine, "ObjectBalloon",
                                                 "HarvestUnlock_UtilityUI");
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapBalloonButtonTwice(game, kWaitingMine, "ObjectBalloon",
                                                     "HarvestUnlock_UtilityUI", form);
                    },
                    [] {
                        const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
                        return shown != nullptr && shown->message == GetText("SceneShopCatalog.0017") &&
                               Own().gold == kMaxGold;
                    },
                    Cash,
                    0,
                    nullptr,
                    false,
                    nullptr,
                    {},
                    0,
                    "field_harvest_unlock_at_the_gold_cap"});
    const auto droppedBefore = std::make_shared<int64_t>(0);
    const auto askedBefore = std::make_shared<int>(0);
    const auto driver = std::make_shared<ScenarioDriver*>(nullptr);
    rows.push_back(
        {"ShareToWXF", "MainField (left idle: its picture)", "event/share_to_weixin",
         [droppedBefore, askedBefore, driver](ScenarioDriver& game) {
             game.Server()->QueueReply("event", "share_to_weixin", kOneRewardShare);
             *droppedBefore = RewardsDropped();
             *askedBefore = CountRequests(game, "event/share_to_weixin");
             *driver = &game;
             // A touch on open ground starts the idle time (and closes a menu an earlier row left
             // open, which may now lie in the middle of the screen); then the player leaves the
             // field alone.
             const auto offered = [&game] { return game.FindWidget("ShareToWXF") != nullptr; };
             UIPoint ground;
             return OpenGroundPointInView(game, ground) &&
                    game.Drag(ground.x, ground.y, ground.x - 10, ground.y, 4) &&
                    game.StepFrames(kIdleFrames) && game.WaitUntil(offered, 120);
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "ShareToWXF", form); },
         [droppedBefore, askedBefore, driver] {
             return Idle() && RewardsDropped() > *droppedBefore &&
                    CountRequests(**driver, "event/share_to_weixin") == *askedBefore + 1;
         },
         // The reward drops onto the field: one object per reward of one reply.
         RewardsDropped, -1, nullptr, false, nullptr,
         // The second tap opens no share (the reward is asked for once, see `answered`).
         SharesOpened});
    return rows;
}
}  // namespace

RowGroup FieldGroup() { return {"Field", ReachFieldReadyForTouches, FieldRows}; }

}  // namespace once_means_once
