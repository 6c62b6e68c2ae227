#pragma once
// Where a menu hung on a field object is drawn and touched: inside the screen below the HUD's top
// bar, and clear of the picture of the object that opened it, so that a second tap on the object
// (to close the menu, or because the first seemed not to work) never lands on one of the menu's
// paid buttons.
#include <cstdint>

#include "UI/UIGeometry.h"

class FieldSubPanelSlots;
class UIElement;

class MenuPlacement final {
public:
    struct Placed {
        UIPoint anchor;
        // False only when no place on the screen is clear of the picture (the object fills the
        // screen): the menu then stays where it was designed to hang.
        bool clearOfPicture = true;
    };
    // The anchor for a menu laid out from `anchor` (its widgets' positions are relative to it), with
    // the object's picture at `picture` on the screen, within the screen area a menu may take (below
    // the top bar): the designed place when it is clear and in the area, else above the picture,
    // beside it (right, then left) or below it, each moved into the area and kept if that leaves it
    // clear.
    static Placed Place(const UIElement& menu, UIPoint anchor, UIRect picture, UIRect screen);
    // The area of the screen a menu may take: below the HUD's shown top bar; the whole screen within
    // its margins without a HUD.
    static UIRect ScreenArea(const FieldSubPanelSlots* hud);
    // Whether the two boxes share a point.
    static bool Overlap(UIRect a, UIRect b);
};
