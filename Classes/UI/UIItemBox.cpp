/*
 * Keeps one icon child in the box, made by a factory that all boxes share.
 */
#include "UI/UIItemBox.h"

#include "App/Log.h"

namespace {
UIItemBox::IconFactory& Factory() {
    static UIItemBox::IconFactory factory;
    return factory;
}
}  // namespace

UIItemBox::UIItemBox(std::string_view name) : UIPanel(name) {}

void UIItemBox::SetIconFactory(IconFactory factory) { Factory() = std::move(factory); }

bool UIItemBox::SetClassId(int32_t classId, float scale) {
    RemoveChild(kIconName);
    classId_ = -1;
    std::unique_ptr<UIElement> icon = Factory() ? Factory()(classId, scale) : nullptr;
    if (!icon) {
        LogPrintf("Error : no item icon for class %d\n", classId);
        return false;
    }
    // Set before AddChild, which indexes the child by its current name; RemoveChild and GetIcon
    // look it up by this one.
    icon->SetName(kIconName);
    icon->SetTouchable(false);
    AddChild(std::move(icon));
    classId_ = classId;
    return true;
}
