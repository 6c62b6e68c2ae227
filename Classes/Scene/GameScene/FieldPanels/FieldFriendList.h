#pragma once
// The town field's friend list sub-panel: the order of the friend and NPC towns with their marks,
// the units of the friend panel, the edit mode that removes friends and the removals waiting for
// their replies, the two tabs (friends, visitors) and the helps-left counter.
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

#include "Scene/GameScene/FieldCore/FriendListView.h"

class FieldSubPanelSlots;
class FieldVisitorList;
class UIElement;
class UIScrollablePanel;

class FieldFriendList final : public FriendListView {
public:
    // Marks a friend unit carries; NPC units and the other friends carry none.
    enum FriendMark : int32_t { kNoFriendMark = 0, kNewFriendMark = 1, kBestFriendMark = 2 };
    // The friend list sub-panel's two tabs.
    enum FriendListTab : int32_t { kFriendsTab = 0, kVisitorsTab = 1 };
    struct FriendListEntry {
        int32_t account = -1;
        FriendMark mark = kNoFriendMark;
    };

    FieldFriendList(FieldSubPanelSlots& slots, FieldVisitorList& visitors)
        : slots_(slots), visitors_(visitors) {}

    // The order of the friend list: the "VORO" town, the other NPC towns, new friends (newest
    // first), then the rest by visits, level and account; entries may still lack a town.
    static std::vector<FriendListEntry> OrderFriendList();
    // Fills the friend panel of the sub-panel (made by the first build); shown gives its render flag.
    void BuildFriendList(bool shown) override;
    // Drops the friend list panel and builds it again, shown as the old one was (after a change
    // of friends, or of the helps the player has left).
    void CloseFriendPopup() override;
    void SetFriendListEditMode(bool on) override;
    bool IsEditMode() const { return editMode_; }
    // The flag only: the sub-panel is closing or about to be built again, so its widgets stay.
    void ForgetEditMode() { editMode_ = false; }
    // Shows the tab, asking once for its list when the game state has none yet.
    void SwitchFriendListTab(int32_t tab);
    void RefreshRemainArbeitPanel();
    // Drops both list panels and what they remember (another player's lists must not show).
    void ForgetFriendLists();
    // The friend panel leaves its sub-panel with the field's widgets.
    void Drop();
    // The player scrolled the panel: the next build opens where it was left.
    void NoteScroll();
    // Back to the start (the field's reset).
    void ForgetScroll() { scroll_ = 0; }
    UIScrollablePanel* Panel() const { return panel_; }
    int32_t Scroll() const { return scroll_; }
    // The friend list sub-panel's widget of that name, or null.
    UIElement* FindFriendListWidget(std::string_view name) const override;

    // A removal request went out for the account; its reply takes it back.
    void NoteRemoval(int32_t account) { removals_.push_back(account); }
    // The friend a removal reply answers: the account its request named, or the oldest removal
    // when the request is not known. -1 when none is waiting.
    int32_t TakeAnsweredRemoval(int64_t asked) override;
    const std::deque<int32_t>& PendingRemovals() const { return removals_; }

private:
    FieldSubPanelSlots& slots_;
    FieldVisitorList& visitors_;
    UIScrollablePanel* panel_ = nullptr;
    int32_t scroll_ = 0;
    bool editMode_ = false;
    // The accounts of the friend/remove requests sent, oldest first.
    std::deque<int32_t> removals_;
};
