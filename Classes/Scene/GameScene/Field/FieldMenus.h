#pragma once
// The town field's menus and sub-panels as another feature opens and closes them, its widgets found
// by name, and the answers to the questions it asked. The field implements it; each feature is
// handed it at registration.
#include <cstdint>
#include <string>
#include <string_view>

class UIElement;

class FieldMenus {
public:
    // Closes the selected object's menus, drops a placement order and selects no object; a placement
    // under way ends as its cancel ends it (nothing sent, the field back in its normal mode).
    virtual void RefreshObjectBalloons() = 0;
    virtual void CloseDragonMenu() = 0;
    virtual void ShowDragonMenu(int32_t dragonNo) = 0;
    // A HUD sub-panel (an EUG index) shown or hidden.
    virtual void ShowSubPanel(int32_t index, bool show, bool animate) = 0;
    virtual bool IsSubPanelShown(int32_t index) const = 0;
    // The field's widget of that exact name, searched through all its children; null when missing.
    virtual UIElement* FindWidget(std::string_view name) = 0;
    // A question the field asked, answered from another screen.
    virtual void OnPopupResult(const std::string& command) = 0;

protected:
    // Not owned through this view.
    ~FieldMenus() = default;
};
