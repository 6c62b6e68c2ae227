#pragma once
// Where a menu or a balloon hung on a field object is drawn and touched. A menu stays inside the
// screen below the HUD's top bar and clear of the picture of the object that opened it, so that a
// second tap on the object (to close the menu, or because the first seemed not to work) never lands
// on one of the menu's paid buttons. Menus and balloons both stand clear of every control the HUD
// shows at the time (its bars, side buttons and lists): the HUD is drawn over them and takes the
// taps there, so what lies under it is neither read nor tapped.
#include <cstdint>
#include <utility>
#include <vector>

#include "UI/UIGeometry.h"

class FieldSubPanelSlots;
class UIElement;

class MenuPlacement final {
public:
    // The screen a menu may take and what the HUD covers of it.
    struct Area {
        // Within the screen's margins, below the HUD's shown top bar.
        UIRect screen;
        // The boxes of the controls the HUD shows now, on the screen.
        std::vector<UIRect> controls;
        // The boxes of the marks (balloons) hung over the other objects on the screen: a menu keeps
        // clear of them where it can, so that it does not hide what another object shows.
        std::vector<UIRect> marks;
        // A bare screen is an area without a HUD.
        Area(UIRect screenArea, std::vector<UIRect> shownControls = {})
            : screen(screenArea), controls(std::move(shownControls)) {}
    };
    struct Placed {
        UIPoint anchor;
        // False only when no place on the screen is clear of the picture (the object fills the
        // screen): the menu then stays where it was designed to hang, or the nearest place clear of
        // the HUD.
        bool clearOfPicture = true;
    };
    // The anchor for a menu laid out from `anchor` (its widgets' positions are relative to it), with
    // the object's picture at `picture` on the screen (what it draws, see-through margins left out), within
    // the area a menu may take. The places tried are the designed one and those above the picture, beside it
    // (right, then left) and below it, each moved into the area, and each also moved on past the HUD's
    // controls it meets, past those and the marks, and past those, the marks and the picture. Of the tries
    // clear of the controls and of the picture, the one taken stands within reach of its object (a few dozen
    // points from its picture) where one does, and is the nearest to the anchor that covers no mark
    // and has none on its way to the object; only where no place within reach is so clear, the
    // place within reach with no mark on its way that hides the least of any one of them,
    // then covers the least of them, between two marks sharing its cover between them. A menu opened
    // further off, past another object and its balloon, reads as that object's. Without a try clear
    // of the controls and the picture, the first one clear of the controls.
    static Placed Place(const UIElement& menu, UIPoint anchor, UIRect picture, const Area& area);
    // The area of the screen a menu may take, below the HUD's shown top bar, and the HUD's shown
    // controls; the whole screen within its margins without a HUD.
    static Area ScreenArea(const FieldSubPanelSlots* hud);
    // How far a box (a balloon) must move to stand clear of the area's controls: nothing when it is
    // clear; else the shortest move that clears them all without taking any of the box off the
    // screen; nothing when no move does (a HUD panel over the whole screen).
    static UIPoint ClearOfControls(UIRect box, const Area& area);
    // Whether the two boxes share a point.
    static bool Overlap(UIRect a, UIRect b);
    // The gap between two boxes along the axis they lie furthest apart on; 0 where they meet.
    static int32_t GapBetween(UIRect a, UIRect b);
    // The part two boxes share; an empty box where they do not meet.
    static UIRect Intersection(UIRect a, UIRect b);
    // Whether the box shares no point with any of the boxes.
    static bool ClearOfAll(UIRect box, const std::vector<UIRect>& boxes);
};
