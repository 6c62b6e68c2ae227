#pragma once
// The town field's menus as another feature closes them, and its widgets found by name. The field
// implements it; each feature is handed it at registration. The menus and panels one part opens or
// closes alone are that part's views (FieldObjectBalloons, FieldDragonMenuOpener,
// FieldHudSubPanels, FieldAnswers).
#include <cstdint>
#include <string_view>

class UIElement;

class FieldMenus {
public:
    // Closes the selected object's menus, drops a placement order and selects no object; a placement
    // under way ends as its cancel ends it (nothing sent, the field back in its normal mode).
    virtual void RefreshObjectBalloons() = 0;
    // A reply is done with the menu that asked for it: the selected object's menus close. What the
    // player holds stays as it is: a placement (its request may be out already, and its own reply
    // ends it) and the object in hand in town edit keep their panel, their selection and their order.
    virtual void CloseMenusAfterReply() = 0;
    // The same for a reply that changed one field object (its record number): only that object's
    // menus close; a menu the player opened on another object while the reply was out stays open.
    virtual void CloseMenusOfChangedObject(int32_t recordNo) = 0;
    // The field's widget of that exact name, searched through all its children; null when missing.
    virtual UIElement* FindWidget(std::string_view name) const = 0;

protected:
    // Not owned through this view.
    ~FieldMenus() = default;
};
