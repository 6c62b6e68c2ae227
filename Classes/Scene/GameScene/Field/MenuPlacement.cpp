#include "Scene/GameScene/Field/MenuPlacement.h"

#include <algorithm>
#include <array>
#include <optional>

#include "Scene/GameScene/Field/ScreenFit.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

namespace {

// The panels of the HUD's top bar, in the own town and in a friend's.
constexpr const char* kTopBarPanels[] = {"LevelPanel_MainField", "ResourcePanel_MainField",
                                         "TownName_FriendField"};
// Pixels left between a menu and the top bar or the picture it keeps clear of.
constexpr int32_t kGap = 4;

bool ShownOnScreen(const UIElement& widget) {
    for (const UIElement* at = &widget; at != nullptr; at = at->GetParent())
        if (!at->IsRender()) return false;
    return true;
}

// The lowest screen line the HUD's shown top bar covers; 0 without one.
int32_t TopBarBottom(const FieldSubPanelSlots* hud) {
    int32_t bottom = 0;
    if (hud == nullptr) return bottom;
    for (const char* name : kTopBarPanels) {
        const UIElement* panel = hud->FindHudWidget(name);
        if (panel == nullptr || !ShownOnScreen(*panel)) continue;
        bottom = std::max(bottom, panel->GetAbsolutePosition().y + panel->GetSize().height);
    }
    return bottom;
}

UIRect Moved(UIRect box, int32_t dx, int32_t dy) { return {box.x + dx, box.y + dy, box.width, box.height}; }

// Where a box starting at `from` starts once moved into [start, end); at the start when it cannot fit.
int32_t IntoRange(int32_t from, int32_t size, int32_t start, int32_t end) {
    return from + ScreenFit::ShiftIntoSpan(from, from + size, start, end);
}

}  // namespace

bool MenuPlacement::Overlap(UIRect a, UIRect b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
           b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

UIRect MenuPlacement::ScreenArea(const FieldSubPanelSlots* hud) {
    const UIPoint corner = SceneManager::ScreenToUI({ScreenWidth(), ScreenHeight()});
    const int32_t top = std::max(TopBarBottom(hud) + kGap, ScreenFit::kMargin);
    return {ScreenFit::kMargin, top, std::max(0, corner.x - 2 * ScreenFit::kMargin),
            std::max(0, corner.y - ScreenFit::kMargin - top)};
}

MenuPlacement::Placed MenuPlacement::Place(const UIElement& menu, UIPoint anchor, UIRect picture,
                                           UIRect screen) {
    const UIRect extent = menu.ShownBounds();
    if (extent.width <= 0 || extent.height <= 0) return {anchor, true};
    const UIRect designed = Moved(extent, anchor.x, anchor.y);
    // The designed place, then above, right of, left of and below the picture.
    const std::array<UIPoint, 5> tries = {
        UIPoint{designed.x, designed.y},
        UIPoint{designed.x, picture.y - kGap - extent.height},
        UIPoint{picture.x + picture.width + kGap, designed.y},
        UIPoint{picture.x - kGap - extent.width, designed.y},
        UIPoint{designed.x, picture.y + picture.height + kGap},
    };
    std::optional<UIPoint> first;
    for (const UIPoint corner : tries) {
        const UIPoint fitted{IntoRange(corner.x, extent.width, screen.x, screen.x + screen.width),
                             IntoRange(corner.y, extent.height, screen.y, screen.y + screen.height)};
        const UIPoint moved{anchor.x + fitted.x - designed.x, anchor.y + fitted.y - designed.y};
        if (!first) first = moved;
        if (!Overlap({fitted.x, fitted.y, extent.width, extent.height}, picture)) return {moved, true};
    }
    return {*first, false};
}
