#pragma once
// A container widget. It owns its children: a draw list (later children are drawn over earlier ones
// and offered touches first) and an index by the name each child had when it was added. Loading
// runs OnInit once and loads the children; unloading unloads them in reverse and runs OnRelease,
// which deletes them.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/UIElement.h"

class UIPanel : public UIElement {
public:
    explicit UIPanel(std::string_view name = {});
    ~UIPanel() override;

    // Appends the child to the draw list, becomes its parent and owner and indexes it by its current
    // name unless the name is empty or already indexed (then false; the child is still added).
    // With `grow` the panel grows to cover the child. A child added to a loaded panel is loaded.
    bool AddChild(std::unique_ptr<UIElement> child, bool grow = false);
    // Takes the named child out of the draw list and the index and hands it back; null when absent.
    std::unique_ptr<UIElement> RemoveChild(std::string_view name);
    // The same for a child known by address (any child, indexed or not).
    std::unique_ptr<UIElement> DetachChild(const UIElement* child);
    // Moves the named child to the end of the draw list (drawn last, touched first); false when absent.
    bool BringChildToFront(std::string_view name);
    bool RemoveChildFromList(std::string_view name) { return BringChildToFront(name); }
    bool MoveChildToEnd(std::string_view name) { return BringChildToFront(name); }
    // Moves the named child to the start of the draw list (drawn first, under its siblings); false
    // when absent.
    bool SendChildToBack(std::string_view name);
    // Deletes every child and empties the draw list and the index.
    void DeleteAllChildren();

    UIElement* GetChild(std::string_view name) const override;
    int32_t GetChildren(std::vector<UIElement*>& children) const override;
    std::span<const std::unique_ptr<UIElement>> Children() const override;
    size_t ChildCount() const;

    bool IsLoaded() const { return loaded_; }
    bool IsShown() const { return shown_; }

    void SetClipping(bool clip) { clipping_ = clip; }
    void SetClipFullWidth(bool full) { clipFullWidth_ = full; }
    void SetClipFullHeight(bool full) { clipFullHeight_ = full; }
    bool IsClipping() const { return clipping_; }
    bool IsClipFullWidth() const { return clipFullWidth_; }
    bool IsClipFullHeight() const { return clipFullHeight_; }

    // A panel flagged as a button shows a pressed look while held; clicks reach MsgProc either way.
    void SetButton(bool button) { button_ = button; }
    bool IsButton() const { return button_; }
    bool IsPressed() const { return pressed_; }
    // A filled panel draws its rectangle in its tint under its children (dimming backs, bars).
    void SetFill(bool fill) { fill_ = fill; }
    bool IsFill() const { return fill_; }
    // Whether the panel draws a picture of its own under its children: a plain one only when filled.
    virtual bool DrawsOwnPicture() const { return fill_; }

    void Load() override;
    void Unload() override;
    void Update() override;
    void Draw(UIPoint offset) override;
    void Show() override;
    void Hide() override;
    int32_t OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) override;
    // Whether the panel takes a touch at the point of its parent's space that none of its children
    // took. A container that draws nothing of its own (not filled, no picture, not a button) takes
    // it only where a shown child is drawn, so a touch on its empty stretch reaches what lies
    // beneath; any other panel takes it anywhere inside its rectangle.
    virtual bool TakesTouchAt(UIPoint point) const;
    bool ShowsItsWholeRect() const override;

    // Hooks. MsgProc by default passes the event to the parent (0 without one).
    virtual void OnInit() {}
    virtual void OnRelease() { DeleteAllChildren(); }
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnDraw(UIPoint /*offset*/) {}
    virtual void OnUpdate() {}
    virtual int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender);

protected:
    // Draws the panel's own picture at its absolute position; plain panels have none.
    virtual void DrawSelf(UIPoint /*at*/) {}
    // Widens the panel (a scroll panel: its content bounds) to cover a child's rectangle.
    virtual void GrowToCover(const UIRect& rect);
    // Offers the touch to the children, last first; the first result with bit 0 set wins.
    int32_t OfferTouchToChildren(int32_t touchId, UIPoint point, int32_t phase, int32_t travel);

private:
    using ChildList = std::vector<std::unique_ptr<UIElement>>;

    // Runs the show/hide hooks down the tree without touching render flags.
    void NotifyShown();
    void NotifyHidden();
    void RemoveExpiredChildren();
    void DrawChildren(UIPoint at);
    // The named child's place in the draw list; the list's end when absent.
    ChildList::iterator FindInDrawList(std::string_view name);

    ChildList children_;
    std::map<std::string, UIElement*, std::less<>> index_;
    bool loaded_ = false;
    bool shown_ = false;
    bool clipping_ = false;
    bool clipFullWidth_ = false;
    bool clipFullHeight_ = false;
    bool button_ = false;
    bool pressed_ = false;
    bool fill_ = false;
};
