#pragma once
// The visitor tab of the town field's friend list: one unit per town that visited the player
// (whether a friend or not), or the "no visitor" unit. Rebuilt from scratch each time, where the
// player last left it scrolled.
#include <cstdint>

#include "Scene/GameScene/FieldCore/VisitorListView.h"

class FieldSubPanelSlots;
class UIScrollablePanel;

class FieldVisitorList final : public VisitorListView {
public:
    explicit FieldVisitorList(FieldSubPanelSlots& slots) : slots_(slots) {}

    // Fills the visitor panel of the friend list sub-panel (made by the first build) from the
    // visitor towns; shown gives the panel's render flag.
    void BuildVisitorList(bool shown) override;
    // Drops the visitor panel and builds it again, shown as the old one was.
    void RebuildVisitorList() override;
    // The panel leaves its sub-panel and is forgotten (another player's list must not show).
    void Drop();
    // Drop, and the next build opens at the start of the list.
    void Forget();
    // The player scrolled the panel: the next build opens where it was left.
    void NoteScroll();
    UIScrollablePanel* Panel() const { return panel_; }
    int32_t Scroll() const { return scroll_; }
    // Back to the start (the field's reset).
    void ForgetScroll() { scroll_ = 0; }
    // While the visitor cards show, the strip's backing ends a margin past the last of them, so a few
    // visitors do not stand at one end of a bare band, and only the header's row runs on to its last
    // button; otherwise (the friend tab, a list still loading) the backing has its full width.
    void FitBacking();

private:
    FieldSubPanelSlots& slots_;
    UIScrollablePanel* panel_ = nullptr;
    int32_t scroll_ = 0;
    int32_t fullWidth_ = 0;  // the backing's width from its template, taken before the first narrowing
};
