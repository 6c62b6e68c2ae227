#pragma once
// A widget: a drawable with a parent, a name (the name its events carry to the parent's MsgProc),
// an extra text tag and an integer tag, a touchable flag, a sound and a button type.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Drawable.h"

class UIPanel;
class Scene;

// Touch phases handed to OnTouch, and the events reported to MsgProc.
enum UITouchPhase { kTouchPress = 0, kTouchMove = 1, kTouchRelease = 2 };
enum UIEvent { kEventPress = 0, kEventMove = 1, kEventClick = 2 };

// A release counts as a click only when the touch travelled no more than this many points.
constexpr int32_t kClickTravelLimit = 30;
// Nobody reacts to something new on the screen faster than this: a widget takes a click only from
// a press made at least this long after it, every panel above it and its scene were shown (a quick
// double tap's second tap must not press what its first tap opened under the finger).
constexpr int64_t kDoubleTapIntervalMs = 300;

class UIElement : public Drawable {
public:
    explicit UIElement(std::string_view name = {});
    ~UIElement() override;

    const std::string& GetName() const { return name_; }
    // Changes the name events carry; the parent's index keeps the name the child was added under.
    void SetName(std::string_view name);
    const std::string& GetTag() const { return tag_; }
    void SetTag(std::string_view tag);
    int32_t GetIntTag() const { return intTag_; }
    void SetIntTag(int32_t tag) { intTag_ = tag; }
    const std::string& GetSound() const { return sound_; }
    void SetSound(std::string_view sound);
    int32_t GetButtonType() const { return buttonType_; }
    void SetButtonType(int32_t type) { buttonType_ = type; }

    void SetTouchable(bool touchable) override { touchable_ = touchable; }
    bool IsTouchable() const override { return touchable_; }

    UIPanel* GetParent() const { return parent_; }
    void SetParent(UIPanel* parent) { parent_ = parent; }
    Drawable* GetParentDrawable() const override;
    // The scene this widget belongs to, found up the parent chain; null when detached.
    Scene* GetOwningScene() const;

    // A direct child by the name it was added under; plain widgets have none.
    virtual UIElement* GetChild(std::string_view /*name*/) const { return nullptr; }
    // Fills the list with the direct children in draw order and returns their number: a copy, for
    // a walk that may add or remove children on the way.
    virtual int32_t GetChildren(std::vector<UIElement*>& children) const;
    // The direct children in draw order, read in place, for a look that changes no widget: a search
    // of the whole scene runs every frame, and a copy at every panel cost more than the search.
    virtual std::span<const std::unique_ptr<UIElement>> Children() const { return {}; }

    // Whether a shown part of the widget or of its children lies at the point of the parent's space.
    bool ShowsAt(UIPoint point) const;
    // Whether the widget shows over its whole rectangle. A container that draws nothing of its own
    // shows only where its children do.
    virtual bool ShowsItsWholeRect() const { return true; }
    // The box around every shown part of the widget and its children, in the parent's space; empty
    // (0 x 0) when nothing of it shows.
    UIRect ShownBounds() const;
    // The same box over every place the swings running now (its own and its children's) take
    // what shows: it stays put while a balloon bobs.
    UIRect ReachBounds() const;

    // Text widgets show these; other widgets ignore them.
    virtual void SetText(std::string_view /*text*/) {}
    virtual const std::string& GetText() const;
    void SetNumber(int64_t number);
    virtual int32_t GetTextWidth() const { return 0; }
    virtual int32_t GetTextHeight() const { return 0; }

    // Shows or hides the widget; panels also run their show/hide hooks.
    virtual void Show() { SetRender(true); }
    virtual void Hide() { SetRender(false); }

    // Offers a touch at a point of the parent's space. Bit 0 of the result says the touch was taken.
    // `travel` is how far the touch has moved since it went down. A release clicks only a widget
    // that took the same touch's press when it was ready for touches.
    virtual int32_t OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel);

    // When the widget was last shown: made, made visible, or (a scene) put on top of the stack; on
    // the steady clock (GetSteadyTimeMs), as every time rule of touches.
    int64_t GetShownSinceMs() const { return shownSinceMs_; }
    // Counts the widget as shown from now on; a press it took before no longer makes a click.
    void MarkShownNow();
    // Whether the widget and every panel above it had been shown for one double-tap interval at
    // that moment of the steady clock.
    bool IsReadyForTouch(int64_t nowMs) const;
    // The latest moment any widget was shown.
    static int64_t LastShownMs();
    // Forgets the presses of one touch, or of every touch (the touch has ended).
    static void ForgetPresses(int32_t touchId);
    static void ForgetAllPresses();

protected:
    // Reports an event of this widget, by its name, to the parent's MsgProc; 0 without a parent.
    int32_t ReportToParent(int32_t event);
    // Whether the widget may take a touch at all (shown and touchable).
    bool AcceptsTouches() const { return IsRender() && touchable_; }
    // Whether the touch in this phase is a press that can click the widget: a press made while the
    // widget is ready for touches, or a later phase of a touch whose press it took so and that still
    // counts. Only such a press looks and sounds pressed.
    bool PressCanClick(int32_t touchId, int32_t phase) const;
    void OnAnimationsFinished() override;
    void OnBecameVisible() override { MarkShownNow(); }

private:
    UIRect Bounds(bool overSwings) const;

    std::string name_;
    std::string tag_;
    std::string sound_;
    int32_t intTag_ = 0;
    int32_t buttonType_ = 0;
    bool touchable_ = true;
    UIPanel* parent_ = nullptr;
    int64_t shownSinceMs_;
};
