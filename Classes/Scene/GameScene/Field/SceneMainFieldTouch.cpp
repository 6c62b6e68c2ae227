// The field's touches: the guard after the field opens, widgets before balloons before the field,
// one-finger panning, two-finger pinch zoom, dragging the selected object in the edit modes, and the
// choice of the tapped object on release.
#include <algorithm>
#include <cstdlib>
#include <map>

#include "App/Clock.h"
#include "App/Log.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

// Press, move and release all ignore touches until this much time has passed since entryTimeMs:
// one at 499 ms is dropped, one at 500 ms is handled.
constexpr int64_t kEntryGuardMs = 500;
// A dragged object is placed from a point this many pixels above the finger, so that the finger
// does not cover it.
constexpr int32_t kHoldAboveFinger = 70;
// Negative because spreading the fingers must lower the zoom value: 40 pixels further apart
// changes it by -0.1.
constexpr double kPinchZoomPerPixel = -0.0025;
// A larger step is dropped whole, not cut to the limit. A jump of 300 pixels in one move would be
// 0.75 and is ignored.
constexpr float kPinchStepLimit = 0.6f;

// Objects and land are picked in these world coordinates, whereas widgets and balloons take points
// from ScreenToUI. The handlers carry both, and the two must not be swapped.
UIPoint ToField(UIPoint screen) {
    const IntPoint world = GetFieldCamera().ScreenToWorld({screen.x, screen.y});
    return {world.x, world.y};
}

bool InEditModes(int32_t mode) { return mode == kFieldMoveOne || mode == kFieldEditTown; }

// The sum of both axis distances, so (0, 0) to (3, 4) gives 7, not 5. That is enough for the
// pinch, which only compares two such distances.
int32_t Manhattan(UIPoint a, UIPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Resting fingers keep their last move's positions; a pinch step applies once per move, not again
// on every frame the fingers rest.
bool FingerMovedThisFrame(const std::map<int32_t, SceneTouch>& touches) {
    const auto& previous = SceneManager::Get().PreviousTouches();
    for (const auto& [id, touch] : touches) {
        const auto before = previous.find(id);
        // A finger with no earlier position counts as moved.
        if (before == previous.end() || before->second.position != touch.position) return true;
    }
    return false;
}

}  // namespace

// Tells per axis how far a point lies beyond the rectangle, signed, with the edges counting as
// inside. For x from 100 to 900, a point at 40 gives -60, one at 900 gives 0 and one at 950 gives
// 50.
UIPoint SceneMainField::GetOffsetOutsideRect(UIRect rect, UIPoint point) {
    auto axis = [](int32_t value, int32_t start, int32_t end) {
        if (value < start) return value - start;
        if (value > end) return value - end;
        return 0;
    };
    return {axis(point.x, rect.x, rect.x + rect.width), axis(point.y, rect.y, rect.y + rect.height)};
}

void SceneMainField::OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) {
    if (GetTimeMs() < entryTimeMs + kEntryGuardMs) return;
    const UIPoint field = ToField(screen);
    AddEffectSprite("effect_general", "leaf_01", field.x, field.y, false, false, 1.0f);
    const UIPoint hud = SceneManager::ScreenToUI(screen);
    // The lowest bit of the result says that a widget took the press. The field then does nothing
    // more with it, and touchOwnedByUi sends the following moves to the widgets first.
    if (OfferTouchToChildren(touchId, hud, kTouchPress, travel) & 1) {
        touchOwnedByUi = true;
        return;
    }
    if (RemoveChild(SceneMainField::kUnlockTilePanelName)) selectedTileGroup = -1;
    // Each press on the field starts as a possible tap; a move or a long travel turns it into a
    // drag, which the release reads.
    dragging = false;
    // The balloons and panels hung on objects see the press too: a release clicks only what the
    // same touch pressed.
    uint32_t touched = objects.TouchObjectChildren(touchId, hud, kTouchPress);
    if (!InEditModes(fieldMode)) return;
    // A hit on something hung on an object counts as a hit on that object; only without one does
    // the picture under the finger decide.
    if (touched == kNoObjectId) touched = objects.PickObjectAt(field);
    // Only an object that was selected before this press can be dragged, and only while it stands
    // in the grid. The first tap selects it and a later press picks it up.
    if (touched != kNoObjectId && touched == selectedObjectId && objects.IsObjectInGrid(touched)) {
        pressOnSelected = true;
    }
}

void SceneMainField::OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) {
    if (GetTimeMs() < entryTimeMs + kEntryGuardMs) return;
    // A touch that began on a widget falls through to the field when the widgets no longer take
    // its moves, so it can still pan.
    if (touchOwnedByUi &&
        (OfferTouchToChildren(touchId, SceneManager::ScreenToUI(screen), kTouchMove, travel) & 1)) {
        dragging = true;
        return;
    }
    Hud().CloseToolTip();
    const auto& touches = SceneManager::Get().Touches();
    const auto touch = touches.find(touchId);
    const bool moved = touch != touches.end() && touch->second.IsMoved();
    if (InEditModes(fieldMode) && pressOnSelected && selectedObjectId != kNoObjectId) {
        // A finger resting on the held object must neither move it nor pan the field.
        if (!moved) return;
        dragging = true;
        DragSelectedObject(screen, true);
        // Edge scrolling is for a single finger; a second one on the screen stops it while the
        // object still follows the touch.
        if (touches.size() == 1) ScrollAtScreenEdge(touchId);
        return;
    }
    if (!moved) return;
    dragging = true;
    if (fieldMode == kFieldNormal) {
        if (RemoveChild(SceneMainField::kUnlockTilePanelName)) selectedTileGroup = -1;
        // The dragon menu stays open while the enemy or research list is showing, so panning the
        // field does not lose the chosen dragon.
        if (selectedDragonNo != -1 && !IsSubPanelShown(EUGEnemyList) && !IsSubPanelShown(EUGResearchList)) {
            CloseDragonMenu();
        } else if (selectedObjectId != kNoObjectId) {
            CloseObjectMenu();
        }
        CloseFriendList();
    }
    PanOrPinch(touchId);
}

// Scrolls faster the deeper the finger goes into the outer tenth of the screen. On a width of 1000
// the inner area runs from 100 to 900, so a finger at 960 pans by 60 per move and one at 500 by
// nothing. The touch must still be in Touches(), which the caller has checked.
void SceneMainField::ScrollAtScreenEdge(int32_t touchId) {
    const int32_t w = Camera::ScreenWidth(), h = Camera::ScreenHeight();
    const UIRect inner{w / 10, h / 10, w - 2 * (w / 10), h - 2 * (h / 10)};
    const UIPoint offset = GetOffsetOutsideRect(inner, SceneManager::Get().Touches().at(touchId).position);
    GetFieldCamera().Pan({static_cast<float>(offset.x), static_cast<float>(offset.y)}, 0, 0.0f);
}

void SceneMainField::PanOrPinch(int32_t touchId) {
    Camera& camera = GetFieldCamera();
    camera.SaveView();
    camera.Pan({0.0f, 0.0f}, 0, 0.0f);  // ends an eased move
    const auto& touches = SceneManager::Get().Touches();
    if (touches.size() == 1) {
        const auto& previous = SceneManager::Get().PreviousTouches();
        const auto before = previous.find(touchId);
        const auto now = touches.find(touchId);
        if (before == previous.end() || now == touches.end()) return;
        const UIPoint from = before->second.position, to = now->second.position;
        // The camera moves against the finger, so the field follows it: a finger going 30 to the
        // right pans by -30.
        camera.Pan({static_cast<float>(from.x - to.x), static_cast<float>(from.y - to.y)}, 0, 0.0f);
        return;
    }
    // Three or more fingers do nothing here.
    if (touches.size() != 2 || !FingerMovedThisFrame(touches)) return;
    const SceneTouch& a = touches.begin()->second;
    const SceneTouch& b = std::next(touches.begin())->second;
    const int32_t before = Manhattan(a.previous, b.previous);
    const int32_t after = Manhattan(a.position, b.position);
    const auto change = static_cast<float>((after - before) * kPinchZoomPerPixel);
    // A step that would pass the minimum is dropped too: from zoom 1.0 with a minimum of 0.95, a
    // change of -0.1 leaves the view alone.
    if (!(change > -kPinchStepLimit && change < kPinchStepLimit) || camera.GetZoom() + change < minimumZoom)
        return;
    LogPrintf("changed cam dist = %f\n", camera.GetZoom());
    const int32_t w = Camera::ScreenWidth(), h = Camera::ScreenHeight();
    // Shifts the view towards the fingers while zooming in. On a width of 1000 with the fingers
    // centred on 700, a change of -0.1 gives (500 - 700) * -0.1 = 20 to the right.
    const float shiftX = static_cast<float>(w / 2 - (a.position.x + b.position.x) / 2) * change;
    const float shiftY = static_cast<float>(h / 2 - (a.position.y + b.position.y) / 2) * change;
    camera.Pan({shiftX, shiftY}, 0, change);
}

void SceneMainField::DragSelectedObject(UIPoint screen, bool clamp) {
    RanchOnTileObjectInstance* object = objects.GetObjectById(selectedObjectId);
    if (object == nullptr) return;
    UIPoint held{screen.x, screen.y - kHoldAboveFinger};
    const UISize main = object->GetImageSize();
    // An object drawn only by its land image is held by that image's height instead: a height of
    // 200 gives screen.y + 200 - 140, which is 60 below the finger.
    if (main.width == 0 && main.height == 0 && object->landImage) {
        held.y = screen.y + static_cast<int32_t>(object->landImage->GetHeight()) - 2 * kHoldAboveFinger;
    }
    GridCell cell = ScreenToGrid(ToField(held));
    if (clamp) {
        const GridSize size = object->GetFootprint();
        // The last allowed cell leaves room for the whole footprint: a grid 40 wide and an object
        // 3 wide stop at 37.
        cell.x = std::min(std::max(cell.x, 0), objects.GetGridSize().width - size.width);
        cell.y = std::min(std::max(cell.y, 0), objects.GetGridSize().height - size.height);
    }
    // Most small finger movements stay in the same cell, and then no image needs rebuilding.
    if (cell == object->cell) return;
    object->cell = cell;
    object->UpdateImageFromCell();
    if (object->IsPlacementType3()) Balloons().ApplyFloorImage(object, object->classId, cell, nullptr);
}

// Settles who gets the release, in order: widgets, the end of a town edit drag, things hung on
// objects, and last the tap on an object or land. Each early return keeps the later ones from
// acting on the same touch.
void SceneMainField::OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) {
    if (GetTimeMs() < entryTimeMs + kEntryGuardMs) return;
    touchOwnedByUi = false;
    lastTouchTimeMs = GetTimeMs();
    const UIPoint hud = SceneManager::ScreenToUI(screen);
    if (OfferTouchToChildren(touchId, hud, kTouchRelease, travel) & 1) return;
    // A cancelled touch arrives with a travel beyond the click limit: it must never tap.
    if (travel > kClickTravelLimit) dragging = true;
    // A drag in town edit ends here, so letting go never selects whatever lies under the finger.
    if (dragging && fieldMode == kFieldEditTown) {
        // Only a drag that began on the selected object moved it.
        if (pressOnSelected) DropEditedObject();
        pressOnSelected = false;
        return;
    }
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    // In the own town, any release the widgets leave alone and that did not end an edit drag takes
    // the tournament balloon away, wherever it lands.
    if (!state.visiting && own != nullptr && own->GetTournamentState() != 0) {
        RanchOnTileObjectInstance* tournament = objects.GetObjectById(tournamentBuildingId);
        if (tournament != nullptr && tournament->HasChildElement("TournamentProgress")) {
            tournament->RemoveChildElement("TournamentProgress");
        }
    }
    pressOnSelected = false;
    // Called before the readiness test below because it also passes the release on to the children
    // of the objects, which must hear of it even when the field ignores the tap.
    const uint32_t tapped = ChooseTappedObject(touchId, ToField(screen), hud);
    // The field itself taps (an object, a land, a menu closed) only for a press made once the
    // field had been on top long enough to be seen, as its widgets click only then.
    if (!SceneManager::Get().IsPressAfterReady(touchId)) return;
    // Tapping the selected object again leaves an open balloon or its rotate button alone. In town
    // edit such a tap does nothing at all.
    if (tapped != kNoObjectId && tapped == selectedObjectId) {
        const RanchOnTileObjectInstance* selected = objects.GetObjectById(tapped);
        if (selected != nullptr) {
            for (const char* open :
                 {"DragonBalloon", "ObjectBalloon", "SimpleObjectBalloon", "RotateButton_EditScene"}) {
                if (selected->HasChildElement(open)) return;
            }
            if (fieldMode == kFieldEditTown) return;
        }
    }
    if (fieldMode == kFieldEditTown) {
        ReleaseInTownEdit(tapped, dragging);
        return;
    }
    // While a single object is being moved, a release never taps; in normal mode a finished pan
    // ends here.
    if (fieldMode == kFieldMoveOne || dragging) return;
    CloseWhatTheTapLeaves(tapped);
    // What is drawn under the finger takes the tap: an object of the open town before the locked
    // land its picture covers. The land's own sign stands on the land and still asks about it.
    const UIPoint field = ToField(screen);
    if (!TapsObjectBeforeLand(tapped, field) && TapLockedTileGroup(field, hud, tapped)) return;
    TapObject(tapped);
}

// Combines the picture under the finger with a hit on something hung on an object. When both name
// the same object the child has dealt with the touch, so nothing is tapped. A child of another
// object taps that object, except in town edit, and without a child hit the picked object stands.
uint32_t SceneMainField::ChooseTappedObject(int32_t touchId, UIPoint field, UIPoint hud) {
    const uint32_t picked = objects.PickObjectAt(field);
    const uint32_t child = objects.TouchObjectChildren(touchId, hud, kTouchRelease);
    releaseHitChild = child != kNoObjectId;
    if (child == picked) return kNoObjectId;
    if (child != kNoObjectId) return fieldMode == kFieldEditTown ? kNoObjectId : child;
    return picked;
}

void SceneMainField::CloseWhatTheTapLeaves(uint32_t tapped) {
    const auto menuDragon = dragonSprites.find(selectedDragonNo);
    // The dragon menu survives only a tap on the sprite of the dragon it belongs to. A dragon
    // without a sprite entry loses its menu on any tap.
    if (selectedDragonNo != -1 && (menuDragon == dragonSprites.end() || menuDragon->second != tapped)) {
        CloseDragonMenu();
    } else if (selectedObjectId != kNoObjectId && selectedObjectId != tapped) {
        CloseObjectMenu();
    }
    CloseFriendList();
}

// Hiding the list brings back the two panels it stands in for and ends its edit mode, so it does
// not reopen in that mode.
void SceneMainField::CloseFriendList() {
    if (!IsSubPanelShown(EUGFriendList)) return;
    ShowSubPanel(EUGFriendList, false, true);
    ShowSubPanel(EUGMain, true, true);
    ShowSubPanel(EUGFriendBottom, true, true);
    friendListEditMode = false;
}

// Selects first and dispatches afterwards, because the building and dragon handlers work on
// selectedObjectId. The kind is found by trying dragon, then NPC, then an object with a record.
void SceneMainField::TapObject(uint32_t tapped) {
    if (RemoveChild(SceneMainField::kUnlockTilePanelName)) selectedTileGroup = -1;
    RanchOnTileObjectInstance* object = objects.GetObjectById(tapped);
    if (object == nullptr) return;
    object->PlayTouchSound();
    SelectObject(tapped);
    const GameStateManager& state = GameStateManager::Get();
    if (const auto* dragon = dynamic_cast<const DragonSprite*>(object)) {
        const TownObject* shown = state.GetCurrentTown();
        // A sprite can outlast its dragon's data in the shown town; such a tap ends with the sound
        // and the selection.
        if (shown == nullptr || shown->GetDragonData(dragon->dragonNo) == nullptr) return;
        // A friend's dragon opens only its balloon menu.
        if (state.visiting) {
            DragonMenu().Show(dragon->dragonNo);
        } else {
            OnOwnDragonTapped(dragon->dragonNo);
        }
        return;
    }
    if (auto* npc = dynamic_cast<NPCSprite*>(object)) {
        npc->OnTapped();
        return;
    }
    // Objects without a record have no number to hand to a building handler.
    if (object->record == nullptr) return;
    if (state.visiting) {
        OnFriendObjectTapped(object->record->number);
    } else {
        OnBuildingTapped(object->record->number);
    }
}
