#pragma once
// The town field's friend list sub-panel as the friend feature's replies fill and change it. The
// friend list implements it; the feature is handed it at registration.
#include <cstdint>
#include <string_view>

class UIElement;

class FriendListView {
public:
    // Fills the friend panel of the sub-panel; shown gives its render flag.
    virtual void BuildFriendList(bool shown) = 0;
    // Drops the friend list panel and builds it again, shown as the old one was.
    virtual void CloseFriendPopup() = 0;
    virtual void SetFriendListEditMode(bool on) = 0;
    // The friend list sub-panel's widget of that name, or null.
    virtual UIElement* FindFriendListWidget(std::string_view name) const = 0;
    // The friend a removal reply answers, taken out of the removals waiting: the account the request
    // named, else the oldest; -1 when none is waiting.
    virtual int32_t TakeAnsweredRemoval(int64_t asked) = 0;

protected:
    // Not owned through this view.
    ~FriendListView() = default;
};
