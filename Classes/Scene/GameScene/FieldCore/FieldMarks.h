#pragma once
// The "new" marks of the field's menu buttons (items, gifts, dragon balls). A mark is kept in the
// player's settings while set, so it survives a restart; the field's HUD shows its indicator.
#include <array>
#include <cstdint>

class UIElement;

class FieldMarks final {
public:
    enum Mark : int32_t { kNewItem = 0, kNewGift = 1, kNewDragonBall = 2 };

    // The indicators are looked up below the HUD's root widget.
    explicit FieldMarks(const UIElement& hud) : hud_(hud) {}

    // Changes the mark, its indicator and its setting ("y" while set), only when it changes.
    void Set(Mark mark, bool on);
    bool IsSet(Mark mark) const { return set_[mark]; }
    // A mark stored in the settings is taken up (a stored mark never clears one that is set), and
    // the indicator shows the mark (a HUD just built, or a gift mark another screen stored).
    void ReadStored(Mark mark);
    // The marks are the player's: the next player's HUD reads them from that player's own
    // settings. A mark left set here would show this player's mark to the next one and keep the
    // next one's first new item from storing a mark at all.
    void Forget() { set_ = {}; }

private:
    void ShowIndicator(Mark mark, bool show) const;

    const UIElement& hud_;
    std::array<bool, 3> set_{};
};
