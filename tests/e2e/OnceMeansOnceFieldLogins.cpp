/*
 * Prepares altered server replies and plays the game's screens for end-to-end tests. The reply
 * builders load a JSON sample and patch it by literal text, giving back an empty string once an
 * expected piece is missing, so a half-patched reply never leaves them. The screen helpers chain
 * taps, waits and checks with short-circuit logic, so a failed step ends the chain with false and
 * later taps are not made. What they share is the game's own global state: the main field scene,
 * which must exist before a field helper is called, the field camera, which several of them move,
 * and the state manager.
 */
#include "e2e/OnceMeansOnceFieldLogins.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

#include "Graphics/Camera.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldMode.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/TempFolders.h"

namespace field_logins {
std::string SampleReply(const char* file) {
    // The literal is wrapped in a std::string because two C strings cannot be joined with `+`.
    return ReadWholeFile(SourcePath(std::string("tools/testserver/data/replies/") + file));
}

// Replaces the first `from` in the text; false when it is not there.
bool ReplaceFirst(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    return true;
}
}  // namespace field_logins

std::string LoginOnCalendarDay(int32_t day, int32_t rubies) {
    std::string login = field_logins::SampleReply("auth_login.json");
    // The calendar entry for day 8 serves as the anchor: the new entry goes right before it and
    // the anchor is put back after it. Day 3 with 50 rubies gives `{"DAY": 3, "REWARD":
    // {"OBJECT_KIND": 5, "REF_ID": 1, "CNT": 50}}, {"DAY": 8,`.
    const std::string later = R"({"DAY": 8,)";
    if (!field_logins::ReplaceFirst(login, R"("FOCUS_DAY": 1)", "\"FOCUS_DAY\": " + std::to_string(day)) ||
        !field_logins::ReplaceFirst(login, later,
                                    "{\"DAY\": " + std::to_string(day) +
                                        ", \"REWARD\": {\"OBJECT_KIND\": 5, \"REF_ID\": 1, \"CNT\": " +
                                        std::to_string(rubies) + "}}, " + later))
        return {};
    return login;
}

std::string LoginWithTheDiscountOffer(int64_t account) {
    std::string login = field_logins::SampleReply("auth_login.json");
    // The offer is put in right after the opening bracket and ends with a comma, so the sample's
    // array must already hold an entry for the result to stay valid JSON.
    const std::string events = "\"EVENTS\": [";
    // The comma after 10001 is part of the searched text, so a longer number that merely begins
    // with those digits is not matched.
    if (!field_logins::ReplaceFirst(login, "\"NO\": 10001,", "\"NO\": " + std::to_string(account) + ",") ||
        !field_logins::ReplaceFirst(
            login, events,
            events + R"({"EVENT_TYPE": 7, "NAME": "红宝石特卖", "DESCRIPTION": "今日半价", )"
                     R"("EVENT_ID": 701, "DATA": {"BEFORE_RUBY": 100, "SELL_RUBY": 150, )"
                     R"("DISCOUNT_RATE": 50, "EVENT_BILLING_ITEM_ID": 9001}}, )"))
        return {};
    return login;
}

std::string FriendVisitHelpedBy(int32_t helperAccountNo) {
    std::string visit = field_logins::SampleReply("friend_visit.json");
    // The brace ties the match to an object that starts with its number, and the comma keeps 105
    // from matching 1050. The helper's fields then follow that number inside the same object.
    const std::string mine = "{\"NO\": " + std::to_string(kFriendGoldMineNo) + ", ";
    if (!field_logins::ReplaceFirst(visit, mine,
                                    mine + "\"ARBEIT_ACCOUNT_NO\": " + std::to_string(helperAccountNo) +
                                        ", \"ARBEIT_TIME\": 1700000500, "))
        return {};
    return visit;
}

bool VisitFriend(ScenarioDriver& game, int32_t friendAccountNo) {
    GameStateManager& state = GameStateManager::Get();
    // Cleared before the tap, so that a true left by an earlier visit does not carry over into
    // this one.
    state.friendListLoaded = false;
    SceneMainField& field = *GetSceneMainField();
    if (!game.Tap("FriendPanel_MainField")) return false;
    const std::string slot = "Slot_FriendList_" + std::to_string(friendAccountNo);
    // The panel is tested before its slot because it may not exist yet while the list is still
    // opening.
    if (!game.WaitUntil([&] {
            return field.FriendList().Panel() != nullptr &&
                   field.FriendList().Panel()->GetChild(slot) != nullptr;
        }))
        return false;
    // A friend far down the list sits at the far end of the strip.
    if (!game.Drag(700, 560, 100, 560) || !game.Drag(700, 560, 100, 560) || !game.StepFrames(40))
        return false;
    // The visit has to be under way before the loading scene is looked at: that scene's absence
    // alone would also hold before anything had begun.
    if (!game.Tap(slot) || !game.WaitUntil([&] { return state.visiting; })) return false;
    if (!game.WaitUntil([] { return !SceneManager::Get().IsSceneShown("Loading"); })) return false;
    const TownObject* shown = state.GetCurrentTown();
    // The field ignores touches for half a second after it opens again.
    return game.WaitForScene("MainField") && shown != nullptr && shown->accountNo == friendAccountNo &&
           game.StepFrames(40);
}

bool TapFieldRecord(ScenarioDriver& game, int32_t recordNo) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->Objects().FindObjectByRecordNo(recordNo);
    return object != nullptr && TapObjectOnField(game, *object);
}

bool ShowLandUnlock(ScenarioDriver& game, int32_t cellX, int32_t cellY, int32_t above, const char* button) {
    const UIPoint world = GridToScreen(GridCell{cellX, cellY});
    const IntPoint centre{world.x, world.y + 18};  // the middle of the cell's diamond
    // Where no balloon of a building nearby is drawn over the land (it would take the tap), looked
    // for once the screen has settled, as the tap's own wait would step frames after it.
    if (!game.WaitUntilSettled()) return false;
    FloatPoint screen{};
    // Zero comes first, so the land stays centred when nothing covers it; a positive step moves
    // the camera right and shows the land further left. The screen point is worked out anew after
    // each move. When all five places are covered, the last one is tapped anyway.
    for (const int32_t aside : {0, 60, -60, 120, -120}) {
        GetFieldCamera().SetPosition({centre.x + aside, centre.y + above}, true);
        screen = GetFieldCamera().WorldToScreen(centre);
        if (!WidgetOnAnObjectShownAt({static_cast<int>(screen.x), static_cast<int>(screen.y)})) break;
    }
    return game.TapAt(static_cast<int>(screen.x), static_cast<int>(screen.y)) &&
           game.WaitUntil([&] { return game.FindWidget(button) != nullptr; }, 30);
}

bool ShowBalloonButton(ScenarioDriver& game, int32_t recordNo, const char* balloon, const char* button) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->Objects().FindObjectByRecordNo(recordNo);
    if (object == nullptr || object->mainImage == nullptr) return false;
    // In the middle of the screen, so that its balloon clears the bottom bar.
    const UIPoint spot = object->mainImage->GetPosition();
    GetFieldCamera().SetPosition({spot.x, spot.y}, true);
    int x = 0;
    int y = 0;
    // Only the answer matters here; x and y are there because the call needs somewhere to put the
    // point.
    const auto shown = [&] { return ObjectPanelButtonPoint(*object, balloon, button, x, y); };
    if (!game.StepFrames(2)) return false;
    // A field left alone long enough hides its HUD for a picture; the tap that brings it back may be
    // all that tap does, and the player taps the object again once the HUD is back.
    if (GetSceneMainField()->Selection().Mode() == kFieldScreenshot) {
        if (!TapFieldRecord(game, recordNo) ||
            !game.WaitUntil([] { return GetSceneMainField()->Selection().Mode() == kFieldNormal; }, 30) ||
            !game.StepFrames(10))
            return false;
        // When the tap that woke the HUD has also opened the balloon, the object is not tapped a
        // second time.
        if (shown()) return game.StepFrames(10);
    }
    if (!TapFieldRecord(game, recordNo)) return false;
    if (!game.WaitUntil(shown, 30)) {
        // The plain false would not tell why the button stayed away, so the field's state at that
        // moment goes into the test log.
        ADD_FAILURE() << "no " << button << " after a tap on record " << recordNo << ": field mode "
                      << GetSceneMainField()->Selection().Mode() << ", chosen object "
                      << GetSceneMainField()->Selection().ObjectId() << ", top scene "
                      << SceneManager::Get().GetSceneNameFromTop(0);
        return false;
    }
    return game.StepFrames(10);
}

bool TapBalloonButtonTwice(ScenarioDriver& game, int32_t recordNo, const char* balloon, const char* button,
                           ScenarioDriver::DoubleTap form) {
    const RanchOnTileObjectInstance* object = GetSceneMainField()->Objects().FindObjectByRecordNo(recordNo);
    int x = 0;
    int y = 0;
    // The point is read only after the screen has settled, so both taps land where the button was
    // found.
    return object != nullptr && game.WaitUntilSettled() &&
           ObjectPanelButtonPoint(*object, balloon, button, x, y) && game.TapTwice(x, y, form);
}

bool OpenHatchery(ScenarioDriver& game) {
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* lair = field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    // The mailbox's balloon stands in front of the lair, and a point at its very rim is taken by it
    // in some frames and not in others: the tap keeps clear of it.
    if (lair == nullptr || !TapObjectOnField(game, *lair, 8)) return false;
    // The scene alone is not enough: ShowHatchedEgg takes its number of rounds from the page list,
    // and a loading scene anywhere on the stack means the hatchery is not ready for touches.
    if (!game.WaitUntil(
            [] {
                return SceneManager::Get().IsSceneShown(SceneMatingResult::kSceneName) &&
                       !SceneMatingResult::Get().pageList.empty() &&
                       !SceneManager::Get().IsOnStack("Loading");
            },
            300)) {
        ADD_FAILURE() << "no hatchery after a tap on the lair; top scene "
                      << SceneManager::Get().GetSceneNameFromTop(0);
        return false;
    }
    return game.StepFrames(2);
}

bool ShowHatchedEgg(ScenarioDriver& game) {
    if (!OpenHatchery(game)) return false;
    // Each round checks the page in view before turning it, so three pages mean three checks and
    // three turns, and the check after the loop covers the page the last turn brought in.
    for (size_t page = 0; page < SceneMatingResult::Get().pageList.size(); ++page) {
        if (game.FindWidget("PlaceButton_MatingResult") != nullptr) return true;
        if (!game.Tap("RightButton_MatingResult") || !game.StepFrames(2)) return false;
    }
    return game.FindWidget("PlaceButton_MatingResult") != nullptr;
}

bool OpenStorage(ScenarioDriver& game) {
    return game.Tap("DragonListPanel_MainField") && game.WaitForScene(SceneDragonList::kSceneName) &&
           game.StepFrames(2) && game.Tap("InvenDragonListTab") && game.StepFrames(2);
}

std::string StorageSlot() { return "InvenSlot_DragonList_" + std::to_string(kStoredDragon); }

bool ChooseDragonBall(ScenarioDriver& game, int32_t ballId) {
    const std::vector<int32_t>& kinds = GameStateManager::Get().GetMyTown()->dragonBallIdList;
    // The buttons are numbered by place in the town's list, not by ball id: with kinds {3, 7, 9},
    // ball 7 is at position 1 and its button is `btn_dragon_ball_1`. An id that is not in the list
    // gives the list's size and is refused below.
    const auto position = std::find(kinds.begin(), kinds.end(), ballId) - kinds.begin();
    if (position >= static_cast<std::ptrdiff_t>(kinds.size())) return false;
    // A tap that went through is not yet a choice, so the screen is asked which position it now
    // holds.
    return game.Tap("btn_dragon_ball_" + std::to_string(position)) && game.StepFrames(2) &&
           SceneDragonInfo::Find()->SelectedBall() == position;
}

DragonSprite* DragonOnField(int32_t dragonNo) {
    SceneMainField& field = *GetSceneMainField();
    // The cast gives null both when no object has the id and when the object is of another type.
    return dynamic_cast<DragonSprite*>(field.Objects().GetObjectById(field.DragonSprites().IdOf(dragonNo)));
}

bool BodyPointOn(const DragonSprite& dragon, UIPoint& at) {
    const UIPoint foot = dragon.GetSprite()->GetAbsolutePosition();
    const FloatPoint screen = GetFieldCamera().WorldToScreen(IntPoint{foot.x, foot.y - 15});
    at = {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y)};
    // The point was cut to whole pixels above, so it is turned back into world coordinates: the
    // pick then tests the very pixel that will be tapped, not the exact spot it came from.
    const IntPoint world = GetFieldCamera().ScreenToWorld({at.x, at.y});
    return GetSceneMainField()->Objects().PickObjectAt({world.x, world.y}) == dragon.id &&
           !WidgetOnAnObjectShownAt(at);
}

bool TapDragonBody(ScenarioDriver& game, int32_t dragonNo) {
    const DragonSprite* dragon = DragonOnField(dragonNo);
    if (dragon == nullptr || dragon->GetSprite() == nullptr) return false;
    // In the middle of the screen, as a player scrolls to it, so that its balloon clears the bars.
    const UIPoint foot = dragon->GetSprite()->GetAbsolutePosition();
    GetFieldCamera().SetPosition({foot.x, foot.y}, true);
    UIPoint at;
    // The point is looked for again on each check, as whatever stands in front may move away. The
    // general search for a tap point goes first and the spot above the feet is the fallback;
    // whichever succeeds leaves its point in `at`, which is tapped at once.
    return game.StepFrames(2) &&
           game.WaitUntil([&] { return TapPointOn(game, *dragon, at) || BodyPointOn(*dragon, at); }, 900) &&
           game.TapAt(at.x, at.y) && game.StepFrames(5);
}

bool TapDragon(ScenarioDriver& game, int32_t dragonNo) {
    SceneMainField& field = *GetSceneMainField();
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A land balloon left open would take the tap.
        field.RemoveChild(SceneMainField::kUnlockTilePanelName);
        if (!TapDragonBody(game, dragonNo)) return false;
        // Success is judged by the field's selection, not by the tap. If the first tap only
        // collects something, the dragon is not chosen yet, 30 frames pass and the second attempt
        // can choose it; after three attempts the helper gives up.
        if (field.Selection().DragonNo() == dragonNo) return true;
        if (!game.StepFrames(30)) return false;
    }
    return false;
}
