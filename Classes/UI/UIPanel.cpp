/*
 * Runs a container's children through loading, updating, drawing, showing and touches. The draw
 * list owns them and the index only points at them, so whatever takes a child out must clear both.
 * Drawing walks the list forwards and touches walk it backwards, so the topmost child is asked
 * first. Loops that call into children count by index and read the size afresh, because those
 * calls may add or remove children. Events a child reports climb from parent to parent through
 * MsgProc until an override answers.
 */
#include "UI/UIPanel.h"

#include <algorithm>
#include <cmath>

#include "App/Sound/SoundManager.h"
#include "UI/UIDrawing.h"

namespace {
// The point of the parent's space as the child's own layout sees it: a child drawn scaled about its
// centre takes the touches that land on its picture.
UIPoint Unscaled(const UIElement& child, UIPoint point) {
    const float factor = child.GetDrawScale();
    if (factor == 1.0f || factor <= 0.0f) return point;
    const UIRect rect = child.GetRect();
    const float cx = static_cast<float>(rect.x) + static_cast<float>(rect.width) / 2.0f;
    const float cy = static_cast<float>(rect.y) + static_cast<float>(rect.height) / 2.0f;
    // For example, a child at x 100 that is 50 wide has its centre at 125; drawn at scale 2 it
    // spans 75 to 175, and a touch at 165 maps to 125 + 40 / 2 = 145, inside its layout rectangle.
    return {static_cast<int32_t>(std::lround(cx + (static_cast<float>(point.x) - cx) / factor)),
            static_cast<int32_t>(std::lround(cy + (static_cast<float>(point.y) - cy) / factor))};
}
}  // namespace

UIPanel::UIPanel(std::string_view name) : UIElement(name) {}

UIPanel::~UIPanel() = default;

bool UIPanel::AddChild(std::unique_ptr<UIElement> child, bool grow) {
    if (!child) return false;
    UIElement* raw = child.get();
    raw->SetParent(this);
    children_.push_back(std::move(child));
    if (grow) GrowToCover(raw->GetRect());
    if (loaded_) raw->Load();
    const std::string& name = raw->GetName();
    // With a duplicate name, lookups keep finding the earlier child; this one can still be
    // detached by address.
    if (name.empty() || index_.contains(name)) return false;
    index_.emplace(name, raw);
    return true;
}

std::unique_ptr<UIElement> UIPanel::RemoveChild(std::string_view name) {
    auto found = index_.find(name);
    if (found == index_.end()) return nullptr;
    return DetachChild(found->second);
}

std::unique_ptr<UIElement> UIPanel::DetachChild(const UIElement* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<UIElement> owned = std::move(*it);
    children_.erase(it);
    // Matched by address, not by name: SetName may have changed the child's name since it was
    // indexed, and a leftover entry would dangle once the child is deleted.
    std::erase_if(index_, [&](const auto& entry) { return entry.second == child; });
    owned->SetParent(nullptr);
    return owned;
}

UIPanel::ChildList::iterator UIPanel::FindInDrawList(std::string_view name) {
    auto found = index_.find(name);
    if (found == index_.end()) return children_.end();
    return std::find_if(children_.begin(), children_.end(),
                        [&](const auto& c) { return c.get() == found->second; });
}

bool UIPanel::BringChildToFront(std::string_view name) {
    auto it = FindInDrawList(name);
    if (it == children_.end()) return false;
    // The siblings keep their order: with A, B, C in the list, bringing B to the front gives A, C,
    // B.
    std::rotate(it, it + 1, children_.end());
    return true;
}

bool UIPanel::SendChildToBack(std::string_view name) {
    auto it = FindInDrawList(name);
    if (it == children_.end()) return false;
    std::rotate(children_.begin(), it, it + 1);
    return true;
}

void UIPanel::DeleteAllChildren() {
    index_.clear();
    // Moved out first so that a child's destructor never sees a half-emptied list.
    std::vector<std::unique_ptr<UIElement>> doomed = std::move(children_);
    children_.clear();
}

UIElement* UIPanel::GetChild(std::string_view name) const {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : found->second;
}

int32_t UIPanel::GetChildren(std::vector<UIElement*>& children) const {
    children.clear();
    children.reserve(children_.size());
    for (const auto& child : children_) children.push_back(child.get());
    return static_cast<int32_t>(children.size());
}

std::span<const std::unique_ptr<UIElement>> UIPanel::Children() const { return children_; }

size_t UIPanel::ChildCount() const { return children_.size(); }

void UIPanel::Load() {
    if (loaded_) return;
    OnInit();
    // Index-based: OnInit and child loads may add children.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Load();
    // Set only after the loop: AddChild does not load a child that OnInit adds, so the loop does
    // it, once.
    loaded_ = true;
}

void UIPanel::Unload() {
    if (!loaded_) return;
    for (size_t i = children_.size(); i-- > 0;) {
        if (i < children_.size()) children_[i]->Unload();
    }
    // Must follow the unloading of the children, since the default OnRelease deletes them.
    OnRelease();
    loaded_ = false;
    pressed_ = false;
}

void UIPanel::Update() {
    if (!loaded_ || !IsRender()) return;
    Drawable::Update();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->Update();
    // Kept out of the loop above, where an erase would shift the next child into the current slot
    // and skip its update.
    RemoveExpiredChildren();
    OnUpdate();
}

void UIPanel::RemoveExpiredChildren() {
    for (size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        UIElement* child = children_[i].get();
        if (child->IsMarkedForRemoval() || child->IsLifeOver()) DetachChild(child);
    }
}

void UIPanel::Draw(UIPoint offset) {
    if (!IsRender()) return;
    const UIPoint at{offset.x + GetPosition().x, offset.y + GetPosition().y};
    OnDraw(at);
    if (fill_) UIDrawing::FillRect({at.x, at.y, GetSize().width, GetSize().height}, GetColor());
    DrawSelf(at);
    if (!clipping_) {
        DrawChildren(at);
        return;
    }
    const UISize size = GetSize();
    // Lives until the function returns, so it clips the children but not the panel's own fill and
    // picture, drawn before it.
    UIDrawing::ClipScope clip(UIRect{at.x, at.y, size.width, size.height}, clipFullWidth_, clipFullHeight_);
    DrawChildren(at);
}

void UIPanel::DrawChildren(UIPoint at) {
    const UIPoint origin = GetChildOrigin();
    const UIPoint childOffset{at.x + origin.x, at.y + origin.y};
    for (size_t i = 0; i < children_.size(); ++i) UIDrawing::DrawScaled(*children_[i], childOffset);
}

void UIPanel::Show() {
    SetRender(true);
    NotifyShown();
}

void UIPanel::Hide() {
    // The hooks run before the render flag drops, children before their parent; showing goes the
    // other way round.
    NotifyHidden();
    SetRender(false);
}

void UIPanel::NotifyShown() {
    shown_ = true;
    OnShow();
    for (size_t i = 0; i < children_.size(); ++i) {
        if (auto* panel = dynamic_cast<UIPanel*>(children_[i].get())) panel->NotifyShown();
    }
}

void UIPanel::NotifyHidden() {
    for (size_t i = 0; i < children_.size(); ++i) {
        if (auto* panel = dynamic_cast<UIPanel*>(children_[i].get())) panel->NotifyHidden();
    }
    shown_ = false;
    pressed_ = false;
    OnHide();
}

int32_t UIPanel::MsgProc(const std::string& name, int32_t event, UIElement* sender) {
    return GetParent() != nullptr ? GetParent()->MsgProc(name, event, sender) : 0;
}

void UIPanel::GrowToCover(const UIRect& rect) {
    const UISize size = GetSize();
    // Grows only to the right and downwards: a 100 x 50 panel covering a 40 x 20 child at 80, 10
    // becomes 120 x 50.
    SetSize(std::max(size.width, rect.x + rect.width), std::max(size.height, rect.y + rect.height));
}

int32_t UIPanel::OfferTouchToChildren(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) {
    const UIPoint origin = GetChildOrigin();
    const UIPoint local{point.x - GetPosition().x - origin.x, point.y - GetPosition().y - origin.y};
    for (size_t i = children_.size(); i-- > 0;) {
        if (i >= children_.size()) continue;
        const int32_t result = children_[i]->OnTouch(touchId, Unscaled(*children_[i], local), phase, travel);
        // A result without bit 0 is dropped and the next child down is asked, so a press whose
        // MsgProc answers 0 falls through to lower siblings.
        if (result & 1) return result;
    }
    return 0;
}

bool UIPanel::TakesTouchAt(UIPoint point) const { return Contains(point) && ShowsAt(point); }

// A panel without children counts as solid, so while shown it takes touches anywhere inside it
// even if it draws nothing.
bool UIPanel::ShowsItsWholeRect() const { return button_ || DrawsOwnPicture() || children_.empty(); }

int32_t UIPanel::OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) {
    if (!AcceptsTouches()) return 0;
    const int32_t taken = OfferTouchToChildren(touchId, point, phase, travel);
    if (taken & 1) {
        pressed_ = false;
        return taken;
    }
    // Settled before the TakesTouchAt check, so a release or a finger that slid off the panel also
    // clears the pressed look.
    if (button_) {
        const bool wasPressed = pressed_;
        // A press too early, or a finger slid onto the button from elsewhere, cannot click: it
        // neither looks nor sounds pressed.
        pressed_ = phase != kTouchRelease && Contains(point) && PressCanClick(touchId, phase);
        // The press sound plays once per press, not on every move of the held finger.
        if (pressed_ && !wasPressed && !GetSound().empty())
            vesk::SoundManager::Get().PlaySound(GetSound(), false);
    }
    if (!TakesTouchAt(point)) return 0;
    return UIElement::OnTouch(touchId, point, phase, travel);
}
