#pragma once
// The UI templates: UITemplate.json (flag 0) and UIToolTemplate.json (flag 1). Each file is an
// object of template groups; a group is an array of element objects in creation order, each with
// a "name", a "type" and optional "children" (see WidgetFactory for the keys).
//
// A file is parsed again only when its bytes changed since it was last parsed (a patch replaced
// it): the game reads the templates at launch and again after the patch check, and the tests,
// which clear the store around each test, reread the same bundle. A group's elements are parsed
// when they are first asked for (see UITemplateFile).
#include <cstdint>
#include <string_view>

#include "UI/UITemplateFile.h"

class PropertyTree;

class UITemplateStore {
public:
    static constexpr const char* kTemplateFile = "UITemplate.json";
    static constexpr const char* kToolTemplateFile = "UIToolTemplate.json";

    static UITemplateStore& Get();

    // (Re)reads both files through the resource lookup; false (with a log line) when the normal
    // file is missing or damaged. A missing file reads as having no groups.
    bool Load();
    // Forgets which files were read; the next lookup reads them again (and parses a file again
    // only when its bytes changed).
    void Clear();

    // The number of elements of the group; 0 when the group does not exist.
    int32_t ElementCount(int32_t flag, std::string_view group);
    // The element at the index of the group; null when out of range.
    const PropertyTree* ElementAt(int32_t flag, std::string_view group, int32_t index);
    // The top-level element of the group with that name; null when the group or element is missing.
    const PropertyTree* FindElement(int32_t flag, std::string_view group, std::string_view element);

private:
    // Reads the file into `parsed`, keeping the groups parsed so far when the bytes are unchanged.
    static bool Read(const char* name, UITemplateFile& parsed);
    // The group of the file of that flag; null when it has none.
    const PropertyTree* Group(int32_t flag, std::string_view group);

    bool loaded_ = false;
    UITemplateFile templates_;
    UITemplateFile toolTemplates_;
};
