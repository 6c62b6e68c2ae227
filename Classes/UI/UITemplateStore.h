#pragma once
// The UI templates: UITemplate.json (flag 0) and UIToolTemplate.json (flag 1). Each file is an
// object of template groups; a group is an array of element objects in creation order, each with
// a "name", a "type" and optional "children" (see WidgetFactory for the keys).
#include <cstdint>
#include <memory>
#include <string_view>

class PropertyTree;

class UITemplateStore {
public:
    static constexpr const char* kTemplateFile = "UITemplate.json";
    static constexpr const char* kToolTemplateFile = "UIToolTemplate.json";

    static UITemplateStore& Get();

    // (Re)reads both files through the resource lookup; false (with a log line) when the normal
    // file is missing or damaged. A missing file reads as having no groups.
    bool Load();
    // Forgets both files; the next lookup reads them again.
    void Clear();

    // The number of elements of the group; 0 when the group does not exist.
    int32_t ElementCount(int32_t flag, std::string_view group);
    // The element at the index of the group; null when out of range.
    const PropertyTree* ElementAt(int32_t flag, std::string_view group, int32_t index);
    // The top-level element of the group with that name; null when the group or element is missing.
    const PropertyTree* FindElement(int32_t flag, std::string_view group, std::string_view element);

private:
    const PropertyTree& File(int32_t flag);

    bool loaded_ = false;
    std::unique_ptr<PropertyTree> templates_;
    std::unique_ptr<PropertyTree> toolTemplates_;
};
