#include "UI/UIElement.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "UI/Scene.h"
#include "UI/UIPanel.h"

namespace {
// A press a widget took while ready for touches, and when.
struct Press {
    const UIElement* widget;
    int64_t atMs;
};

// The presses of each held touch, by touch id. Left to the end of the process: widgets owned by
// static objects may go after any static map would.
std::map<int32_t, std::vector<Press>>& Presses() {
    static auto* presses = new std::map<int32_t, std::vector<Press>>();
    return *presses;
}

int64_t g_lastShownMs = 0;

void Forget(const UIElement* widget) {
    for (auto& [id, presses] : Presses())
        std::erase_if(presses, [&](const Press& p) { return p.widget == widget; });
}

// The widget's press of the touch, or null.
const Press* FindPress(int32_t touchId, const UIElement* widget) {
    const auto found = Presses().find(touchId);
    if (found == Presses().end()) return nullptr;
    const std::vector<Press>& presses = found->second;
    const auto press =
        std::find_if(presses.begin(), presses.end(), [&](const Press& p) { return p.widget == widget; });
    return press != presses.end() ? &*press : nullptr;
}

// Whether the press still counts: neither the widget nor a panel above it shown again since.
bool StillCounts(const Press& press) { return press.widget->IsReadyForTouch(press.atMs); }

// Takes the widget's press of the touch: true when it took one that still counts.
bool TakePress(int32_t touchId, const UIElement* widget) {
    const Press* press = FindPress(touchId, widget);
    if (press == nullptr) return false;
    const bool counts = StillCounts(*press);
    std::erase_if(Presses()[touchId], [&](const Press& p) { return p.widget == widget; });
    return counts;
}
}  // namespace

UIElement::UIElement(std::string_view name) : name_(name), shownSinceMs_(GetSteadyTimeMs()) {
    g_lastShownMs = shownSinceMs_;
}

UIElement::~UIElement() { Forget(this); }

void UIElement::SetName(std::string_view name) { name_ = name; }

void UIElement::SetTag(std::string_view tag) { tag_ = tag; }

void UIElement::SetSound(std::string_view sound) { sound_ = sound; }

void UIElement::MarkShownNow() {
    shownSinceMs_ = GetSteadyTimeMs();
    g_lastShownMs = shownSinceMs_;
}

bool UIElement::IsReadyForTouch(int64_t nowMs) const {
    for (const UIElement* widget = this; widget != nullptr; widget = widget->parent_) {
        if (nowMs - widget->shownSinceMs_ < kDoubleTapIntervalMs) return false;
    }
    return true;
}

int64_t UIElement::LastShownMs() { return g_lastShownMs; }

void UIElement::ForgetPresses(int32_t touchId) { Presses().erase(touchId); }

void UIElement::ForgetAllPresses() { Presses().clear(); }

Drawable* UIElement::GetParentDrawable() const { return parent_; }

Scene* UIElement::GetOwningScene() const {
    const UIElement* node = this;
    while (node != nullptr) {
        if (auto* scene = dynamic_cast<const Scene*>(node)) return const_cast<Scene*>(scene);
        node = node->parent_;
    }
    return nullptr;
}

int32_t UIElement::GetChildren(std::vector<UIElement*>& children) const {
    children.clear();
    return 0;
}

bool UIElement::ShowsAt(UIPoint point) const {
    if (!IsRender()) return false;
    const UISize size = GetSize();
    if (size.width > 0 && size.height > 0 && ShowsItsWholeRect() && Contains(point)) return true;
    const std::span<const std::unique_ptr<UIElement>> children = Children();
    if (children.empty()) return false;
    const UIPoint origin = GetChildOrigin();
    const UIPoint local{point.x - GetPosition().x - origin.x, point.y - GetPosition().y - origin.y};
    return std::any_of(children.begin(), children.end(),
                       [&](const std::unique_ptr<UIElement>& child) { return child->ShowsAt(local); });
}

UIRect UIElement::ShownBounds() const { return Bounds(false); }

UIRect UIElement::ReachBounds() const { return Bounds(true); }

UIRect UIElement::Bounds(bool overSwings) const {
    if (!IsRender()) return {};
    UIRect bounds = UIRect{}.JoinedWith(GetRect());
    const UIPoint origin = GetChildOrigin();
    for (const std::unique_ptr<UIElement>& child : Children()) {
        const UIRect part = child->Bounds(overSwings);
        bounds = bounds.JoinedWith({part.x + GetPosition().x + origin.x, part.y + GetPosition().y + origin.y,
                                    part.width, part.height});
    }
    if (!overSwings || bounds.IsEmpty()) return bounds;
    // The children swing with it.
    const Reach reach = SwingReach();
    return {bounds.x - reach.left, bounds.y - reach.up, bounds.width + reach.left + reach.right,
            bounds.height + reach.up + reach.down};
}

const std::string& UIElement::GetText() const {
    static const std::string empty;
    return empty;
}

void UIElement::SetNumber(int64_t number) { SetText(std::to_string(number)); }

int32_t UIElement::ReportToParent(int32_t event) {
    return parent_ != nullptr ? parent_->MsgProc(name_, event, this) : 0;
}

int32_t UIElement::OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) {
    if (!AcceptsTouches() || !Contains(point)) return 0;
    if (phase == kTouchRelease) {
        // A release alone is no click: the same touch must have pressed this widget, after the
        // widget had been on screen long enough to be seen.
        if (TakePress(touchId, this) && travel <= kClickTravelLimit) ReportToParent(kEventClick);
        return 1;
    }
    if (phase == kTouchPress && PressCanClick(touchId, phase)) {
        std::vector<Press>& presses = Presses()[touchId];
        std::erase_if(presses, [&](const Press& p) { return p.widget == this; });
        presses.push_back({this, GetSteadyTimeMs()});
    }
    return ReportToParent(phase == kTouchPress ? kEventPress : kEventMove);
}

bool UIElement::PressCanClick(int32_t touchId, int32_t phase) const {
    if (phase == kTouchPress) return IsReadyForTouch(GetSteadyTimeMs());
    const Press* press = FindPress(touchId, this);
    return press != nullptr && StillCounts(*press);
}

void UIElement::OnAnimationsFinished() {
    if (Scene* scene = GetOwningScene()) scene->OnAnimationEnd(this);
}
