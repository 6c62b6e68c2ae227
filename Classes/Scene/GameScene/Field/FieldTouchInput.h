#pragma once
// The town field's touches: the guard after the field opens, widgets before the balloons hung on
// objects before the field, one-finger panning, two-finger pinch zoom, dragging the selected object
// in the edit modes, and on release the choice of what the tap goes to.
#include <cstdint>

#include "Scene/GameScene/Field/FieldWorldParts.h"
#include "UI/UIGeometry.h"

class FieldBalloons;
class FieldDragonSprites;
class FieldFriendList;
class FieldHud;
class FieldSceneCalls;
class FieldSceneStepsHandle;
class FieldSelection;
class FieldTapDispatch;
class LockedLandTaps;
class RanchOnTileObjectManager;
class TownEditMode;
struct FieldLandmarks;

class FieldTouchInput final {
public:
    // The scene offers a touch to its widgets first (a step, since their clicks act through every
    // part), tells when the field was entered and its zoom floor and plays the leaf under a press;
    // the town edit closes the object's menus; the rest goes to the part that acts.
    struct Targets {
        FieldWorldParts world;
        const FieldSceneStepsHandle& steps;
        LockedLandTaps& lockedLand;
        TownEditMode& townEdit;
        FieldBalloons& balloons;
        FieldTapDispatch& taps;
        FieldFriendList& friendList;
    };
    explicit FieldTouchInput(const Targets& targets)
        : world_(targets.world),
          steps_(targets.steps),
          lockedLand_(targets.lockedLand),
          townEdit_(targets.townEdit),
          balloons_(targets.balloons),
          taps_(targets.taps),
          friendList_(targets.friendList) {}

    // The scene manager's touch hooks, as the field receives them.
    void OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel);
    void OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel);
    void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel);
    // The mouse wheel zooms the town as a pinch does, about the pointer.
    void OnWheel(UIPoint screen, float notches);
    // Moves the selected object to the cell 70 pixels above the screen point.
    void DragSelectedObject(UIPoint screen, bool clamp);
    // Per axis: how far the point lies before the rectangle's start or past its end, else 0.
    static UIPoint GetOffsetOutsideRect(UIRect rect, UIPoint point);

    // Whether the touch under way moved far enough to be a drag rather than a tap.
    bool Dragging() const { return dragging_; }
    // Whether the last release met a widget hung on an object (taken or drawn there).
    bool ReleaseHitObjectWidget() const { return releaseHitChild_; }
    // A new entry into the field: no press is on the selected object.
    void ForgetPress() { pressOnSelected_ = false; }
    // The friend list gives way to the HUD (a tap elsewhere, or its close button).
    void CloseFriendList();
    // The last accepted release, moved on while another scene is over the field; -1 when cleared
    // (the screenshot mode waits for the player to leave the field alone after it).
    int64_t LastTouchTimeMs() const { return lastTouchTimeMs_; }
    void SetLastTouchTimeMs(int64_t timeMs) { lastTouchTimeMs_ = timeMs; }

private:
    void PanOrPinch(int32_t touchId);
    // What a pan or zoom of the view closes in normal mode: the menus and the friend list.
    void CloseWhatAMoveCloses();
    // Zooms by `change` (kept within the camera's limits) with the screen point staying over the
    // same spot of the town.
    void ZoomAbout(UIPoint centre, float change);
    void ScrollAtScreenEdge(int32_t touchId);
    // The object a release at the field and HUD points goes to, the one drawn on top there (a
    // widget hung on an object stands for it); records whether such a widget took or covered it.
    uint32_t ChooseTappedObject(int32_t touchId, UIPoint field, UIPoint hud, int32_t travel);
    // The menus and the friend list a tap elsewhere closes.
    void CloseWhatTheTapLeaves(uint32_t tapped);

    FieldWorldParts world_;
    const FieldSceneStepsHandle& steps_;
    LockedLandTaps& lockedLand_;
    TownEditMode& townEdit_;
    FieldBalloons& balloons_;
    FieldTapDispatch& taps_;
    FieldFriendList& friendList_;
    bool touchOwnedByUi_ = false;  // the touch under way was taken by a widget on its press
    bool dragging_ = false;
    bool pressOnSelected_ = false;  // the press was on the selected object (edit modes)
    bool releaseHitChild_ = false;
    int64_t lastTouchTimeMs_ = -1;
};
