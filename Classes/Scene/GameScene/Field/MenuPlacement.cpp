#include "Scene/GameScene/Field/MenuPlacement.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <vector>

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
        const UIRect shown = MenuPlacement::Intersection(whole, clip);
        if (!shown.IsEmpty()) boxes.push_back(shown);
    }
    if (const auto* panel = dynamic_cast<const UIPanel*>(&widget); panel != nullptr && panel->IsClipping()) {
        const UIRect cut = MenuPlacement::Intersection(own, clip);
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

// How far from its object's picture a menu opens at most where a place clear of the marks allows:
// further away, with another object between, it reads as that object's menu.
constexpr int32_t kReach = 48;
// How much nearer a later place must be to be taken instead of one as clear.
constexpr int64_t kNearer = 16;

// The part [enter, leave] of the line from `from` to `to` (0 at from, 1 at to) inside the box; an
// empty range (enter > leave) when the line misses it.
std::pair<double, double> LineInside(UIPoint from, UIPoint to, UIRect box) {
    double enter = 0.0, leave = 1.0;
    const auto clip = [&](double start, double step, double low, double high) {
        if (step == 0.0) {
            if (start < low || start > high) enter = 2.0;
            return;
        }
        double a = (low - start) / step, b = (high - start) / step;
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    };
    clip(from.x, to.x - from.x, box.x, box.x + box.width);
    clip(from.y, to.y - from.y, box.y, box.y + box.height);
    return {enter, leave};
}

UIPoint Centre(UIRect box) { return {box.x + box.width / 2, box.y + box.height / 2}; }

// Whether a mark the box does not cover stands on the line from the picture's centre to the box's,
// in the gap between them: the menu would stand past another object's balloon.
bool PastAMark(UIRect box, UIRect picture, const std::vector<UIRect>& marks) {
    const UIPoint from = Centre(picture), to = Centre(box);
    const double leavesPicture = LineInside(from, to, picture).second;
    const double reachesBox = LineInside(from, to, box).first;
    return std::any_of(marks.begin(), marks.end(), [&](const UIRect& mark) {
        if (MenuPlacement::Overlap(mark, box)) return false;
        const auto [enter, leave] = LineInside(from, to, mark);
        return std::min(leave, reachesBox) > std::max(enter, leavesPicture);
    });
}

// How much of the marks the box covers.
int64_t CoveredArea(UIRect box, const std::vector<UIRect>& marks) {
    int64_t covered = 0;
    for (const UIRect& mark : marks) {
        const UIRect shared = MenuPlacement::Intersection(box, mark);
        covered += static_cast<int64_t>(shared.width) * shared.height;
    }
    return covered;
}

// The most the box covers of any one mark: the more of one balloon is hidden, the less of it can be
// read.
int64_t MostOfOneMark(UIRect box, const std::vector<UIRect>& marks) {
    int64_t most = 0;
    for (const UIRect& mark : marks) {
        const UIRect shared = MenuPlacement::Intersection(box, mark);
        most = std::max(most, static_cast<int64_t>(shared.width) * shared.height);
    }
    return most;
}

// How a place clear of the HUD and of the picture ranks against the others.
struct PlaceRank {
    // Further from its object's picture than a menu may open.
    bool outOfReach = false;
    // Over a mark, or with a mark between it and its object.
    bool notClear = false;
    bool pastAMark = false;
    int64_t mostOfOneMark = 0;
    int64_t covered = 0;
    // How far it lies from where the menu was designed to hang, across and down.
    int64_t moved = 0;
};

// How far a box lies from where it was designed to hang, across and down.
int64_t MovedFrom(UIRect designed, UIRect box) {
    return std::abs(static_cast<int64_t>(box.x) - designed.x) +
           std::abs(static_cast<int64_t>(box.y) - designed.y);
}

PlaceRank RankPlace(UIRect box, UIRect designed, UIRect picture, const std::vector<UIRect>& marks) {
    PlaceRank rank;
    rank.outOfReach = MenuPlacement::GapBetween(box, picture) > kReach;
    rank.pastAMark = PastAMark(box, picture, marks);
    rank.mostOfOneMark = MostOfOneMark(box, marks);
    rank.covered = CoveredArea(box, marks);
    rank.notClear = rank.pastAMark || rank.covered > 0;
    rank.moved = MovedFrom(designed, box);
    return rank;
}

// Whether a place ranks before another one: within reach before beyond it; clear of the marks
// before the rest, which go by whether a mark stands between, then by how much of the marks they
// cover, first by the most they hide of any one, then by all they cover; then the one moved the least from
// where the menu was designed to hang, by more than a few points (between places about as near, the earlier
// one in the order of tries holds).
bool RanksBefore(const PlaceRank& a, const PlaceRank& b) {
    const auto classOf = [](const PlaceRank& r) {
        return std::tie(r.outOfReach, r.notClear, r.pastAMark, r.mostOfOneMark, r.covered);
    };
    if (classOf(a) != classOf(b)) return classOf(a) < classOf(b);
    return a.moved + kNearer < b.moved;
}

// Whether a place is sure to rank after the best one so far by its reach and how far it moved
// alone, which cost little to tell: most places tried lie far off or about as near.
bool CannotRankBefore(UIRect box, UIRect designed, UIRect picture,
                      const std::optional<std::pair<PlaceRank, UIPoint>>& best) {
    if (!best || best->first.outOfReach) return false;
    if (MenuPlacement::GapBetween(box, picture) > kReach) return true;
    return !best->first.notClear && MovedFrom(designed, box) + kNearer >= best->first.moved;
}

// The places a box's corner may take just clear of a side of each box, along one axis: past its
// start, past its end.
void AddPlacesBeside(const std::vector<UIRect>& boxes, int32_t size, bool alongX,
                     std::vector<int32_t>& places) {
    for (const UIRect& box : boxes) {
        const int32_t start = alongX ? box.x : box.y, length = alongX ? box.width : box.height;
        places.push_back(start + length + kGap);
        places.push_back(start - kGap - size);
    }
}

// The places a box's corner may take between two marks too close for it to pass between, along one
// axis, covering as much of each: where it must cover some of them, it hides neither.
void AddPlacesBetween(const std::vector<UIRect>& marks, int32_t size, bool alongX,
                      std::vector<int32_t>& places) {
    for (const UIRect& before : marks) {
        for (const UIRect& after : marks) {
            const int32_t end = alongX ? before.x + before.width : before.y + before.height;
            const int32_t start = alongX ? after.x : after.y;
            if (start > end && start - end < size) places.push_back((end + start - size) / 2);
        }
    }
}

UIRect WholeScreen() {
    const UIPoint corner = SceneManager::ScreenToUI({ScreenWidth(), ScreenHeight()});
    return {0, 0, corner.x, corner.y};
}

}  // namespace

int32_t MenuPlacement::GapBetween(UIRect a, UIRect b) {
    const int32_t dx = std::max({0, a.x - (b.x + b.width), b.x - (a.x + a.width)});
    const int32_t dy = std::max({0, a.y - (b.y + b.height), b.y - (a.y + a.height)});
    return std::max(dx, dy);
}

UIRect MenuPlacement::Intersection(UIRect a, UIRect b) {
    const int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int32_t x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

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
    // Each try is also moved past what it meets: the HUD's controls; those and the marks; those,
    // the marks and the picture.
    Area pastMarks = area;
    pastMarks.controls.insert(pastMarks.controls.end(), area.marks.begin(), area.marks.end());
    Area pastAll = pastMarks;
    pastAll.controls.push_back(picture);
    std::vector<UIPoint> places;
    for (const UIPoint corner : tries) {
        const UIPoint inArea = fitted(corner);
        const UIRect inAreaBox{inArea.x, inArea.y, extent.width, extent.height};
        places.push_back(inArea);
        for (const Area* blocking : std::array<const Area*, 3>{&area, &pastMarks, &pastAll}) {
            const UIPoint move = ClearOfControls(inAreaBox, *blocking);
            places.push_back(fitted({inArea.x + move.x, inArea.y + move.y}));
        }
    }
    // Then every place just clear of a side of a control, a mark or the picture, across and down
    // (where nothing else is clear, the nearest clear place lies against one of them), and at the
    // edge of the reach, where the place covering the least often lies.
    std::vector<int32_t> xs{designed.x, picture.x - kReach - extent.width,
                            picture.x + picture.width + kReach};
    std::vector<int32_t> ys{designed.y, picture.y - kReach - extent.height,
                            picture.y + picture.height + kReach};
    AddPlacesBeside(pastAll.controls, extent.width, true, xs);
    AddPlacesBeside(pastAll.controls, extent.height, false, ys);
    AddPlacesBetween(area.marks, extent.width, true, xs);
    AddPlacesBetween(area.marks, extent.height, false, ys);
    for (const int32_t x : xs)
        for (const int32_t y : ys) places.push_back(fitted({x, y}));
    std::optional<UIPoint> first, firstClearOfHud;
    std::optional<std::pair<PlaceRank, UIPoint>> best;
    for (const UIPoint at : places) {
        const UIRect box{at.x, at.y, extent.width, extent.height};
        const UIPoint moved{anchor.x + at.x - designed.x, anchor.y + at.y - designed.y};
        if (!first) first = moved;
        if (!ClearOf(box, area.controls)) continue;
        if (!firstClearOfHud) firstClearOfHud = moved;
        if (Overlap(box, picture) || CannotRankBefore(box, designed, picture, best)) continue;
        const PlaceRank rank = RankPlace(box, designed, picture, area.marks);
        if (!best || RanksBefore(rank, best->first)) best = std::make_pair(rank, moved);
    }
    if (best) return {best->second, true};
    return {firstClearOfHud.value_or(*first), false};
}
