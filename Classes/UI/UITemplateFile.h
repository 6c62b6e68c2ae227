#pragma once
// One UI template file: an object of template groups, each an array of element objects. The whole
// text is checked when it is read, but a group's elements are parsed only when a screen first asks
// for them: the game has a hundred screens' templates and the start draws a few of them, and the
// parsed tree of the whole file took several times the file's size for the whole run.
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class PropertyTree;

class UITemplateFile {
public:
    UITemplateFile();
    ~UITemplateFile();
    UITemplateFile(const UITemplateFile&) = delete;
    UITemplateFile& operator=(const UITemplateFile&) = delete;

    // Takes the file's text: true when it is one JSON object. Text equal to what was read last
    // keeps the groups parsed so far (their elements stay where they are); other text forgets
    // them, and damaged text leaves no groups.
    bool Read(std::string_view text);
    // Leaves no groups.
    void Forget();

    // The tree holding the group under its own name (read it as the whole file's tree would be
    // read: GetArraySize(group), GetObject(group, i)), parsed on first use; null when the file has
    // no such group. The tree lives until the file's text changes.
    const PropertyTree* Group(std::string_view group);

    // Each member of a JSON object's text, in order: its name, and its text from the key's opening
    // quote to the end of its value; nothing when the text is not one JSON object.
    struct Span {
        size_t begin = 0;
        size_t length = 0;
    };
    struct Member {
        std::string name;
        Span span;
    };
    static std::optional<std::vector<Member>> TopLevelMembers(std::string_view text);

private:
    std::string text_;
    bool readable_ = false;
    // Each group's member text in text_; the first of two members with one name, as a parsed
    // object finds it.
    std::map<std::string, Span, std::less<>> members_;
    std::map<std::string, std::unique_ptr<PropertyTree>, std::less<>> parsed_;
};
