#pragma once
// The UI templates: UITemplate.json (flag 0) and UIToolTemplate.json (flag 1). Each file is an
// object of template groups; a group is an array of element objects in creation order, each with
// a "name", a "type" and optional "children" (see WidgetFactory for the keys).
//
// A file is parsed again only when its bytes changed since it was last parsed (a patch replaced
// it): the game reads the templates at launch and again after the patch check, and the tests,
// which clear the store around each test, reread the same bundle.
#include <cstdint>
#include <memory>
#include <string>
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
    // One file's tree and the bytes it was parsed from ("" when the file was missing or damaged).
    struct ParsedFile {
        std::unique_ptr<PropertyTree> tree;
        std::string bytes;
    };

    // Reads the file into `parsed`, keeping the tree when the bytes are those it was parsed from.
    static bool Read(const char* name, ParsedFile& parsed);
    const PropertyTree& File(int32_t flag);

    bool loaded_ = false;
    ParsedFile templates_;
    ParsedFile toolTemplates_;
};
