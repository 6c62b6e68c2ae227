// The field's touches: the guard after the field opens, widgets before balloons before the field,
// one-finger panning, two-finger pinch zoom, dragging the selected object in the edit modes, and the
// choice of the tapped object on release.
#include "Scene/GameScene/Field/FieldTouchInput.h"

#include <algorithm>
#include <cstdlib>
#include <map>

#include "App/Clock.h"
#include "App/Log.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneStepsHandle.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Drawable.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

namespace {

constexpr int64_t kEntryGuardMs = 500;
constexpr int32_t kHoldAboveFinger = 70;
constexpr double kPinchZoomPerPixel = -0.0025;
constexpr float kPinchStepLimit = 0.6f;
// The spread of a pinch one notch of the mouse wheel stands for, and the most one turn zooms.
constexpr double kWheelNotchPixels = 40.0;
constexpr double kWheelStepLimit = 0.5;

UIPoint ToField(UIPoint screen) {
    const IntPoint world = GetFieldCamera().ScreenToWorld({screen.x, screen.y});
    return {world.x, world.y};
}

int32_t Manhattan(UIPoint a, UIPoint b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// Resting fingers keep their last move's positions; a pinch step applies once per move, not again
// on every frame the fingers rest.
bool FingerMovedThisFrame(const std::map<int32_t, SceneTouch>& touches) {
    const auto& previous = SceneManager::Get().PreviousTouches();
    for (const auto& [id, touch] : touches) {
        const auto before = previous.find(id);
        if (before == previous.end() || before->second.position != touch.position) return true;
    }
    return false;
}

}  // namespace

UIPoint FieldTouchInput::GetOffsetOutsideRect(UIRect rect, UIPoint point) {
    auto axis = [](int32_t value, int32_t start, int32_t end) {
        if (value < start) return value - start;
        if (value > end) return value - end;
        return 0;
    };
    return {axis(point.x, rect.x, rect.x + rect.width), axis(point.y, rect.y, rect.y + rect.height)};
}

void FieldTouchInput::OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) {
    if (GetSteadyTimeMs() < world_.scene.EntryTimeMs() + kEntryGuardMs) return;
    const UIPoint field = ToField(screen);
    // The leaf under the finger answers a press that can tap; one made before the field had been on
    // top long enough to be seen is dropped at its release, so it shows nothing now either.
    if (SceneManager::Get().IsPressAfterReady(touchId))
        world_.scene.AddEffectSprite("effect_general", "leaf_01", field.x, field.y, false, false, 1.0f);
    const UIPoint hud = SceneManager::ScreenToUI(screen);
    if (steps_().OfferTouchToWidgets(touchId, hud, kTouchPress, travel) & 1) {
        touchOwnedByUi_ = true;
        return;
    }
    lockedLand_.CloseBalloon();
    dragging_ = false;
    // The balloons and panels hung on objects see the press too: a release clicks only what the
    // same touch pressed.
    const uint32_t touched = world_.objects.TouchLayers(touchId, hud, field, kTouchPress, travel).id;
    if (!world_.selection.InEditMode()) return;
    if (touched != kNoObjectId && touched == world_.selection.ObjectId() &&
        world_.objects.IsObjectInGrid(touched)) {
        pressOnSelected_ = true;
    }
}

void FieldTouchInput::OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) {
    if (GetSteadyTimeMs() < world_.scene.EntryTimeMs() + kEntryGuardMs) return;
    if (touchOwnedByUi_ &&
        (steps_().OfferTouchToWidgets(touchId, SceneManager::ScreenToUI(screen), kTouchMove, travel) & 1)) {
        dragging_ = true;
        return;
    }
    world_.hud.CloseToolTip();
    const auto& touches = SceneManager::Get().Touches();
    const auto touch = touches.find(touchId);
    const bool moved = touch != touches.end() && touch->second.IsMoved();
    if (world_.selection.InEditMode() && pressOnSelected_ && world_.selection.ObjectId() != kNoObjectId) {
        if (!moved) return;
        dragging_ = true;
        DragSelectedObject(screen, true);
        if (touches.size() == 1) ScrollAtScreenEdge(touchId);
        return;
    }
    if (!moved) return;
    dragging_ = true;
    CloseWhatAMoveCloses();
    PanOrPinch(touchId);
}

void FieldTouchInput::CloseWhatAMoveCloses() {
    if (world_.selection.Mode() != kFieldNormal) return;
    lockedLand_.CloseBalloon();
    if (world_.selection.DragonNo() != -1 && !world_.hud.IsSubPanelShown(EUGEnemyList) &&
        !world_.hud.IsSubPanelShown(EUGResearchList)) {
        balloons_.CloseDragonMenu();
    } else if (world_.selection.ObjectId() != kNoObjectId) {
        townEdit_.RefreshObjectBalloons();
    }
    CloseFriendList();
}

void FieldTouchInput::OnWheel(UIPoint screen, float notches) {
    if (GetSteadyTimeMs() < world_.scene.EntryTimeMs() + kEntryGuardMs) return;
    lastTouchTimeMs_ = GetSteadyTimeMs();
    world_.hud.CloseToolTip();
    CloseWhatAMoveCloses();
    GetFieldCamera().SaveView();
    GetFieldCamera().Pan({0.0f, 0.0f}, 0, 0.0f);  // ends an eased move
    // A notch zooms as far as fingers spreading by kWheelNotchPixels would; a fast spin is taken a
    // pinch's largest step at a time.
    const double change = static_cast<double>(notches) * kWheelNotchPixels * kPinchZoomPerPixel;
    ZoomAbout(screen, static_cast<float>(std::clamp(change, -kWheelStepLimit, kWheelStepLimit)));
}

void FieldTouchInput::ScrollAtScreenEdge(int32_t touchId) {
    const int32_t w = Camera::ScreenWidth(), h = Camera::ScreenHeight();
    const UIRect inner{w / 10, h / 10, w - 2 * (w / 10), h - 2 * (h / 10)};
    const UIPoint offset = GetOffsetOutsideRect(inner, SceneManager::Get().Touches().at(touchId).position);
    GetFieldCamera().Pan({static_cast<float>(offset.x), static_cast<float>(offset.y)}, 0, 0.0f);
}

void FieldTouchInput::PanOrPinch(int32_t touchId) {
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
        camera.Pan({static_cast<float>(from.x - to.x), static_cast<float>(from.y - to.y)}, 0, 0.0f);
        return;
    }
    if (touches.size() != 2 || !FingerMovedThisFrame(touches)) return;
    const SceneTouch& a = touches.begin()->second;
    const SceneTouch& b = std::next(touches.begin())->second;
    const int32_t before = Manhattan(a.previous, b.previous);
    const int32_t after = Manhattan(a.position, b.position);
    const auto change = static_cast<float>((after - before) * kPinchZoomPerPixel);
    if (!(change > -kPinchStepLimit && change < kPinchStepLimit) ||
        camera.GetZoom() + change < world_.scene.MinimumZoom())
        return;
    ZoomAbout({(a.position.x + b.position.x) / 2, (a.position.y + b.position.y) / 2}, change);
}

void FieldTouchInput::ZoomAbout(UIPoint centre, float change) {
    Camera& camera = GetFieldCamera();
    const float zoom = camera.GetZoom();
    const float lowest = std::max(world_.scene.MinimumZoom(), camera.GetMinZoom());
    change = std::clamp(zoom + change, std::min(lowest, zoom), std::max(camera.GetMaxZoom(), zoom)) - zoom;
    if (change == 0.0f) return;
    LogPrintf("changed cam dist = %f\n", zoom);
    const int32_t w = Camera::ScreenWidth(), h = Camera::ScreenHeight();
    const float shiftX = static_cast<float>(w / 2 - centre.x) * change;
    const float shiftY = static_cast<float>(h / 2 - centre.y) * change;
    camera.Pan({shiftX, shiftY}, 0, change);
}

void FieldTouchInput::DragSelectedObject(UIPoint screen, bool clamp) {
    RanchOnTileObjectInstance* object = world_.objects.GetObjectById(world_.selection.ObjectId());
    if (object == nullptr) return;
    UIPoint held{screen.x, screen.y - kHoldAboveFinger};
    const UISize main = object->GetImageSize();
    if (main.width == 0 && main.height == 0 && object->landImage) {
        held.y = screen.y + static_cast<int32_t>(object->landImage->GetHeight()) - 2 * kHoldAboveFinger;
    }
    GridCell cell = ScreenToGrid(ToField(held));
    if (clamp) {
        const GridSize size = object->GetFootprint();
        cell.x = std::min(std::max(cell.x, 0), world_.objects.GetGridSize().width - size.width);
        cell.y = std::min(std::max(cell.y, 0), world_.objects.GetGridSize().height - size.height);
    }
    if (cell == object->cell) return;
    object->cell = cell;
    object->UpdateImageFromCell();
    if (object->IsPlacementType3()) balloons_.ApplyFloorImage(object, object->classId, cell, nullptr);
}

void FieldTouchInput::OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) {
    if (GetSteadyTimeMs() < world_.scene.EntryTimeMs() + kEntryGuardMs) return;
    touchOwnedByUi_ = false;
    lastTouchTimeMs_ = GetSteadyTimeMs();
    const UIPoint hud = SceneManager::ScreenToUI(screen);
    if (steps_().OfferTouchToWidgets(touchId, hud, kTouchRelease, travel) & 1) return;
    // A cancelled touch arrives with a travel beyond the click limit: it must never tap.
    if (travel > kClickTravelLimit) dragging_ = true;
    if (dragging_ && world_.selection.Mode() == kFieldEditTown) {
        // Only a drag that began on the selected object moved it.
        if (pressOnSelected_) townEdit_.DropEditedObject();
        pressOnSelected_ = false;
        return;
    }
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    if (!state.visiting && own != nullptr && own->GetTournamentState() != TownObject::kTournamentNone) {
        RanchOnTileObjectInstance* tournament =
            world_.objects.GetObjectById(world_.landmarks.tournamentBuildingId);
        if (tournament != nullptr && tournament->HasChildElement("TournamentProgress")) {
            tournament->RemoveChildElement("TournamentProgress");
        }
    }
    pressOnSelected_ = false;
    // A button of the object being placed (its cancel, its confirm) ends the placement as it takes
    // the release: the release is the button's, not a tap on the preview it removed.
    const bool wasPlacing = world_.selection.Mode() == kFieldMoveOne;
    const uint32_t tapped = ChooseTappedObject(touchId, ToField(screen), hud, travel);
    if (wasPlacing) return;
    // The field itself taps (an object, a land, a menu closed) only for a press made once the
    // field had been on top long enough to be seen, as its widgets click only then.
    if (!SceneManager::Get().IsPressAfterReady(touchId)) return;
    if (tapped != kNoObjectId && tapped == world_.selection.ObjectId()) {
        const RanchOnTileObjectInstance* selected = world_.objects.GetObjectById(tapped);
        if (selected != nullptr) {
            for (const char* open :
                 {"DragonBalloon", "ObjectBalloon", "SimpleObjectBalloon", "RotateButton_EditScene"}) {
                if (selected->HasChildElement(open)) return;
            }
            if (world_.selection.Mode() == kFieldEditTown) return;
        }
    }
    if (world_.selection.Mode() == kFieldEditTown) {
        townEdit_.ReleaseInTownEdit(tapped, dragging_, releaseHitChild_);
        return;
    }
    if (world_.selection.Mode() == kFieldMoveOne || dragging_) return;
    CloseWhatTheTapLeaves(tapped);
    // What is drawn under the finger takes the tap: an object of the open town before the locked
    // land its picture covers. The land's own sign stands on the land and still asks about it.
    const UIPoint field = ToField(screen);
    if (!lockedLand_.TapsObjectBeforeLand(tapped, field, releaseHitChild_) &&
        lockedLand_.TapLockedTileGroup(field, hud, tapped))
        return;
    taps_.TapObject(tapped);
}

uint32_t FieldTouchInput::ChooseTappedObject(int32_t touchId, UIPoint field, UIPoint hud, int32_t travel) {
    using Met = RanchOnTileObjectManager::Met;
    const auto target = world_.objects.TouchLayers(touchId, hud, field, kTouchRelease, travel);
    releaseHitChild_ = target.met != Met::Picture;
    if (target.met == Met::Picture) return target.id;
    if (world_.selection.Mode() == kFieldEditTown) return kNoObjectId;
    // A widget that took the release over its own object's picture (a menu's button) is the
    // whole tap; one drawn over another object's picture taps its own object instead.
    if (target.met == Met::WidgetTook && world_.objects.PickObjectAt(field) == target.id) return kNoObjectId;
    return target.id;
}

void FieldTouchInput::CloseWhatTheTapLeaves(uint32_t tapped) {
    const uint32_t menuDragon = world_.dragonSprites.IdOf(world_.selection.DragonNo());
    if (world_.selection.DragonNo() != -1 && (menuDragon == kNoObjectId || menuDragon != tapped)) {
        balloons_.CloseDragonMenu();
    } else if (world_.selection.ObjectId() != kNoObjectId && world_.selection.ObjectId() != tapped) {
        townEdit_.RefreshObjectBalloons();
    }
    CloseFriendList();
}

void FieldTouchInput::CloseFriendList() {
    if (!world_.hud.IsSubPanelShown(EUGFriendList)) return;
    world_.hud.ShowSubPanel(EUGFriendList, false, true);
    world_.hud.ShowSubPanel(EUGMain, true, true);
    world_.hud.ShowSubPanel(EUGFriendBottom, true, true);
    friendList_.ForgetEditMode();
}
