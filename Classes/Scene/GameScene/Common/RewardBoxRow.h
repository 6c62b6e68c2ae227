#pragma once
// The row of item boxes that the reward popups show: one box per entry of the shared reward list,
// 2 apart, centred on the screen 210 below the popup's panel. Nothing limits the row: a long list
// runs past both screen edges, still centred.
#include <cstdint>

class Scene;
class UIElement;

class RewardBoxRow {
public:
    // What the list held, for the popups' choice of message.
    struct Kinds {
        bool dragon = false;
        bool other = false;
    };

    // The x of the first of n boxes w wide standing 2 apart, centred on a screen that wide.
    static int32_t FirstBoxX(int32_t screenWidth, int32_t n, int32_t w);

    // Takes the template's sample "pnl_item" out of the scene and adds "pnl_item_0" … in list order.
    static Kinds Build(Scene& scene, const UIElement* panel);
};
