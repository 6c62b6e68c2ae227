#pragma once
// A panel whose children scroll by dragging. The scroll offset (0, 0 shows the start of the
// content; it grows as the content moves up or left) stays within the content bounds:
// x in [left, max(0, right - width)], y in [top, max(0, bottom - height)], except while a drag or
// the spring pulls past an end. Letting go keeps the drag's speed as inertia. Drags are reported
// to the parent's MsgProc as move events under the panel's own name.
#include "UI/UIPanel.h"

class UIScrollablePanel : public UIPanel {
public:
    explicit UIScrollablePanel(std::string_view name = {});

    UIPoint GetScrollOffset() const { return offset_; }
    // Sets the offset (clamped to the bounds) and stops the inertia.
    void SetScrollOffset(int32_t x, int32_t y);
    // The content bounds; callers reset them to 0 before adding children with `grow`.
    void SetContentBounds(int32_t left, int32_t top, int32_t right, int32_t bottom);
    UIRect GetContentBounds() const { return {left_, top_, right_ - left_, bottom_ - top_}; }
    int32_t GetMaxScrollX() const;
    int32_t GetMaxScrollY() const;
    bool IsDragging() const { return dragging_; }

    UIPoint GetChildOrigin() const override { return {-offset_.x, -offset_.y}; }
    void Update() override;
    int32_t OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) override;
    // A list longer than the panel takes a press anywhere inside, so it can be pulled past either
    // end; one that fits takes it over the stretch its rows are drawn on (the gaps between them
    // included), and past its last row the press reaches what lies beneath.
    bool TakesTouchAt(UIPoint point) const override;

protected:
    void GrowToCover(const UIRect& rect) override;

private:
    void Clamp();
    void StepSpring();

    UIPoint offset_;
    int32_t left_ = 0;
    int32_t top_ = 0;
    int32_t right_ = 0;
    int32_t bottom_ = 0;
    bool dragging_ = false;
    int32_t dragId_ = -1;
    UIPoint lastPoint_;
    float velocityX_ = 0.0f;
    float velocityY_ = 0.0f;
};
