#pragma once
// A scroll bar beside a scroll panel: the element "pnl_scrollbar" of the template group
// "UtilityUI3", whose thumb "img_scrollbar" is sized by the visible share of the content (never
// below its template height) and placed along the track in proportion to the vertical offset.
// The parent panel owns the bar; the indicator only points at it.
class UIPanel;
class UIElement;
class UIScrollablePanel;

class ScrollBarIndicator {
public:
    ScrollBarIndicator(UIPanel* parent, UIScrollablePanel* scrollPanel);

    // Places the thumb; call once per frame.
    void Update();
    // Follows another scroll panel; the thumb keeps its size.
    void SetScrollPanel(UIScrollablePanel* scrollPanel) { scroll_ = scrollPanel; }
    // Forgets the parent, the bar and the scroll panel without deleting anything.
    void Clear();

    UIElement* GetBar() const { return bar_; }
    UIElement* GetThumb() const { return thumb_; }

private:
    UIPanel* parent_ = nullptr;
    UIElement* bar_ = nullptr;
    UIElement* thumb_ = nullptr;
    UIScrollablePanel* scroll_ = nullptr;
};
