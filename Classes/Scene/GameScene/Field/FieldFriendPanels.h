#pragma once
// The town field's friend and visitor lists as the friend feature's replies fill them. The field
// implements it; the feature is handed it at registration.
#include <cstdint>
#include <string_view>

class UIElement;

class FieldFriendPanels {
public:
    virtual void BuildFriendList(bool shown) = 0;
    virtual void BuildVisitorList(bool shown) = 0;
    virtual void RebuildVisitorList() = 0;
    virtual void CloseFriendPopup() = 0;
    virtual void SetFriendListEditMode(bool on) = 0;
    virtual void LoadFriendProfileImages() = 0;
    // The friend list sub-panel's widget of that name, or null.
    virtual UIElement* FindFriendListWidget(std::string_view name) = 0;
    // The friend a removal reply answers, taken out of the removals waiting: the account the request
    // named, else the oldest; -1 when none is waiting.
    virtual int32_t TakeAnsweredRemoval(int64_t asked) = 0;

protected:
    // Not owned through this view.
    ~FieldFriendPanels() = default;
};
