#include "Scene/GameScene/Field/MenuPlacement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "Scene/GameScene/Field/ScreenFit.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"

namespace {

// The panels of the HUD's top bar, in the own town and in a friend's.
constexpr const char* kTopBarPanels[] = {"LevelPanel_MainField", "ResourcePanel_MainField",
                                         "TownName_FriendField"};
// Pixels left between a menu and the top bar, a control or the picture it keeps clear of.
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

UIRect Intersection(UIRect a, UIRect b) {
    const int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int32_t x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool Inside(UIRect inner, UIRect outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// The swings of a widget added to those of the panels around it.
Drawable::Reach Joined(Drawable::Reach outer, Drawable::Reach own) {
    return {outer.left + own.left, outer.up + own.up, outer.right + own.right, outer.down + own.down};
}

// The boxes on the screen of what the widget and its shown children draw, each over its whole bob
// (and the bobs of the panels around it: a quest mark bobbing out of its slot would otherwise give
// another box each frame), each cut to the clip of the panels around it (a list's rows scrolled out
// of its window show nothing there).
void CollectShownBoxes(const UIElement& widget, UIRect clip, Drawable::Reach outer,
                       std::vector<UIRect>& boxes) {
    if (!widget.IsRender()) return;
    const Drawable::Reach reach = Joined(outer, widget.SwingReach());
    const UIPoint at = widget.GetAbsolutePosition();
    const UIRect own{at.x, at.y, widget.GetSize().width, widget.GetSize().height};
    if (!own.IsEmpty() && widget.ShowsItsWholeRect()) {
        const UIRect whole{own.x - reach.left, own.y - reach.up, own.width + reach.left + reach.right,
                           own.height + reach.up + reach.down};
        const UIRect shown = Intersection(whole, clip);
        if (!shown.IsEmpty()) boxes.push_back(shown);
    }
    if (const auto* panel = dynamic_cast<const UIPanel*>(&widget); panel != nullptr && panel->IsClipping()) {
        const UIRect cut = Intersection(own, clip);
        clip = {panel->IsClipFullWidth() ? clip.x : cut.x, panel->IsClipFullHeight() ? clip.y : cut.y,
                panel->IsClipFullWidth() ? clip.width : cut.width,
                panel->IsClipFullHeight() ? clip.height : cut.height};
    }
    std::vector<UIElement*> children;
    widget.GetChildren(children);
    for (const UIElement* child : children) CollectShownBoxes(*child, clip, reach, boxes);
}

// The boxes of the controls of every shown HUD group; a box inside another one adds nothing.
std::vector<UIRect> ShownControls(const FieldSubPanelSlots& hud, UIRect screen) {
    std::vector<UIRect> boxes;
    for (int32_t group = 0; group < kFieldSubPanelCount; ++group) {
        const UIPanel* panel = hud.GetSubPanel(group);
        if (panel == nullptr || !hud.IsSubPanelShown(group) || !ShownOnScreen(*panel)) continue;
        CollectShownBoxes(*panel, screen, {}, boxes);
    }
    std::vector<UIRect> controls;
    for (size_t i = 0; i < boxes.size(); ++i) {
        bool within = false;
        for (size_t j = 0; j < boxes.size() && !within; ++j)
            within = j != i && Inside(boxes[i], boxes[j]) && (boxes[i] != boxes[j] || j < i);
        if (!within) controls.push_back(boxes[i]);
    }
    return controls;
}

bool ClearOf(UIRect box, const std::vector<UIRect>& controls) {
    return std::none_of(controls.begin(), controls.end(),
                        [&](const UIRect& control) { return MenuPlacement::Overlap(box, control); });
}

// Where a box starting at `from` starts once moved into [start, end); at the start when it cannot fit.
int32_t IntoRange(int32_t from, int32_t size, int32_t start, int32_t end) {
    return from + ScreenFit::ShiftIntoSpan(from, from + size, start, end);
}

UIRect WholeScreen() {
    const UIPoint corner = SceneManager::ScreenToUI({ScreenWidth(), ScreenHeight()});
    return {0, 0, corner.x, corner.y};
}

}  // namespace

bool MenuPlacement::ClearOfAll(UIRect box, const std::vector<UIRect>& boxes) { return ClearOf(box, boxes); }

bool MenuPlacement::Overlap(UIRect a, UIRect b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
           b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

MenuPlacement::Area MenuPlacement::ScreenArea(const FieldSubPanelSlots* hud) {
    const UIRect whole = WholeScreen();
    const int32_t top = std::max(TopBarBottom(hud) + kGap, ScreenFit::kMargin);
    const UIRect screen{ScreenFit::kMargin, top, std::max(0, whole.width - 2 * ScreenFit::kMargin),
                        std::max(0, whole.height - ScreenFit::kMargin - top)};
    return {screen, hud != nullptr ? ShownControls(*hud, whole) : std::vector<UIRect>{}};
}

UIPoint MenuPlacement::ClearOfControls(UIRect box, const Area& area) {
    if (ClearOf(box, area.controls)) return {0, 0};
    // The moves that set the box just past a side of a control; a move past one control may meet
    // another, so a move along each axis is also tried with one along the other.
    std::vector<int32_t> alongX{0}, alongY{0};
    for (const UIRect& control : area.controls) {
        alongX.push_back(control.x + control.width + kGap - box.x);
        alongX.push_back(control.x - kGap - (box.x + box.width));
        alongY.push_back(control.y + control.height + kGap - box.y);
        alongY.push_back(control.y - kGap - (box.y + box.height));
    }
    const UIRect screen = WholeScreen();
    const UIRect onScreen = Intersection(box, screen);
    const auto keepsOnScreen = [&](UIRect moved) {
        const UIRect still = Intersection(moved, screen);
        return static_cast<int64_t>(still.width) * still.height >=
               static_cast<int64_t>(onScreen.width) * onScreen.height;
    };
    std::optional<UIPoint> best;
    const auto length = [](UIPoint move) { return std::abs(move.x) + std::abs(move.y); };
    for (const int32_t dx : alongX) {
        for (const int32_t dy : alongY) {
            const UIPoint move{dx, dy};
            if (best && length(move) >= length(*best)) continue;
            const UIRect moved = Moved(box, dx, dy);
            if (keepsOnScreen(moved) && ClearOf(moved, area.controls)) best = move;
        }
    }
    return best.value_or(UIPoint{0, 0});
}

MenuPlacement::Placed MenuPlacement::Place(const UIElement& menu, UIPoint anchor, UIRect picture,
                                           const Area& area) {
    const UIRect extent = menu.ShownBounds();
    if (extent.width <= 0 || extent.height <= 0) return {anchor, true};
    const UIRect designed = Moved(extent, anchor.x, anchor.y);
    const UIRect& screen = area.screen;
    // The designed place, then above, right of, left of and below the picture.
    const std::array<UIPoint, 5> tries = {
        UIPoint{designed.x, designed.y},
        UIPoint{designed.x, picture.y - kGap - extent.height},
        UIPoint{picture.x + picture.width + kGap, designed.y},
        UIPoint{picture.x - kGap - extent.width, designed.y},
        UIPoint{designed.x, picture.y + picture.height + kGap},
    };
    const auto fitted = [&](UIPoint corner) {
        return UIPoint{IntoRange(corner.x, extent.width, screen.x, screen.x + screen.width),
                       IntoRange(corner.y, extent.height, screen.y, screen.y + screen.height)};
    };
    // The marks count as controls to move past; the HUD's own controls alone where there are none.
    Area pastMarks = area;
    pastMarks.controls.insert(pastMarks.controls.end(), area.marks.begin(), area.marks.end());
    std::optional<UIPoint> first, firstClearOfHud, firstClear;
    for (const UIPoint corner : tries) {
        const UIPoint inArea = fitted(corner);
        const UIRect inAreaBox{inArea.x, inArea.y, extent.width, extent.height};
        const UIPoint past = ClearOfControls(inAreaBox, area);
        const UIPoint pastAll = ClearOfControls(inAreaBox, pastMarks);
        for (const UIPoint at : {inArea, fitted({inArea.x + past.x, inArea.y + past.y}),
                                 fitted({inArea.x + pastAll.x, inArea.y + pastAll.y})}) {
            const UIRect box{at.x, at.y, extent.width, extent.height};
            const UIPoint moved{anchor.x + at.x - designed.x, anchor.y + at.y - designed.y};
            if (!first) first = moved;
            if (!ClearOf(box, area.controls)) continue;
            if (!firstClearOfHud) firstClearOfHud = moved;
            if (Overlap(box, picture)) continue;
            if (ClearOf(box, area.marks)) return {moved, true};
            if (!firstClear) firstClear = moved;
        }
    }
    if (firstClear) return {*firstClear, true};
    return {firstClearOfHud.value_or(*first), false};
}
