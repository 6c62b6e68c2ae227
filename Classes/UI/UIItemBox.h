#pragma once
// An item box: shows the icon of a field-object class, built by the icon factory that the town
// field side registers (the engine does not know the on-tile objects).
#include <functional>
#include <memory>

#include "UI/UIPanel.h"

class UIItemBox : public UIPanel {
public:
    using IconFactory = std::function<std::unique_ptr<UIElement>(int32_t classId, float scale)>;

    explicit UIItemBox(std::string_view name = {});

    static void SetIconFactory(IconFactory factory);

    // Replaces the icon with one of that class at that scale; false (and no icon) when no class has
    // that id or no factory is registered.
    bool SetClassId(int32_t classId, float scale);
    int32_t GetClassId() const { return classId_; }
    UIElement* GetIcon() const { return GetChild(kIconName); }

private:
    static constexpr const char* kIconName = "icon_itembox";
    int32_t classId_ = -1;
};
