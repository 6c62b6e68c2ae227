#include "UI/UITemplateFile.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <optional>

#include "App/PropertyTree.h"

UITemplateFile::UITemplateFile() = default;
UITemplateFile::~UITemplateFile() = default;

void UITemplateFile::Forget() {
    text_.clear();
    readable_ = false;
    members_.clear();
    parsed_.clear();
}

bool UITemplateFile::Read(std::string_view text) {
    if (readable_ && text == text_) return true;
    Forget();
    // The whole text is checked here, so that a damaged file is refused when it is read and not
    // when some screen first opens; only the members' names and places are kept.
    std::optional<std::vector<Member>> members = TopLevelMembers(text);
    if (!members) return false;
    text_.assign(text);
    for (Member& member : *members) members_.try_emplace(std::move(member.name), member.span);
    readable_ = true;
    return true;
}

const PropertyTree* UITemplateFile::Group(std::string_view group) {
    if (const auto parsed = parsed_.find(group); parsed != parsed_.end()) return parsed->second.get();
    const auto member = members_.find(group);
    if (member == members_.end()) return nullptr;
    // The member alone in an object of its own: the key is the file's own text, so it reads as
    // the same name, and the value's elements read as they would in the whole file.
    std::string object;
    object.reserve(member->second.length + 2);
    object += '{';
    object.append(text_, member->second.begin, member->second.length);
    object += '}';
    auto tree = std::make_unique<PropertyTree>();
    if (!tree->Parse(object, PropertyTree::RangeTexts::kRandom)) return nullptr;
    return parsed_.emplace(member->first, std::move(tree)).first->second.get();
}

namespace {
// The reader skips one at the start of a text, so it may begin the file but nothing inside it.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct FreeJson {
    void operator()(cJSON* tree) const { cJSON_Delete(tree); }
};
using JsonPtr = std::unique_ptr<cJSON, FreeJson>;

// Blanks as the JSON reader skips them: every byte up to the space.
size_t SkipBlanks(std::string_view text, size_t at) {
    while (at < text.size() && static_cast<unsigned char>(text[at]) <= ' ') ++at;
    return at;
}

// How many lists and objects the value holds inside one another, itself included.
int Nesting(const cJSON* value) {
    int deepest = 0;
    for (const cJSON* child = value->child; child != nullptr; child = child->next)
        deepest = std::max(deepest, Nesting(child));
    return (cJSON_IsArray(value) || cJSON_IsObject(value)) ? deepest + 1 : 0;
}

// One JSON value at text[at]: its tree, and in end the byte after its last character.
JsonPtr ParseValueAt(std::string_view text, size_t at, size_t& end) {
    if (text.substr(at).starts_with(kByteOrderMark)) return nullptr;
    const char* stop = nullptr;
    JsonPtr value(cJSON_ParseWithLengthOpts(text.data() + at, text.size() - at, &stop, false));
    if (value != nullptr) end = static_cast<size_t>(stop - text.data());
    return value;
}

// One member at text[at], its key's opening quote: added to members, and the byte after its value.
std::optional<size_t> ReadMember(std::string_view text, size_t at,
                                 std::vector<UITemplateFile::Member>& members) {
    const size_t begin = at;
    if (at >= text.size() || text[at] != '"') return std::nullopt;
    size_t end = 0;
    const JsonPtr key = ParseValueAt(text, at, end);
    if (key == nullptr || !cJSON_IsString(key.get())) return std::nullopt;
    at = SkipBlanks(text, end);
    if (at >= text.size() || text[at] != ':') return std::nullopt;
    // A value lies one level deeper in the file than alone, so the reader's limit on nesting is
    // one less here.
    const JsonPtr value = ParseValueAt(text, SkipBlanks(text, at + 1), end);
    if (value == nullptr || Nesting(value.get()) >= CJSON_NESTING_LIMIT) return std::nullopt;
    members.push_back({key->valuestring, {begin, end - begin}});
    return end;
}
}  // namespace

std::optional<std::vector<UITemplateFile::Member>> UITemplateFile::TopLevelMembers(std::string_view text) {
    // Member by member, each value's tree freed as soon as it is checked: reading the whole file
    // holds no more than its largest member's tree.
    size_t at = SkipBlanks(text, text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
    if (at >= text.size() || text[at] != '{') return std::nullopt;
    std::vector<Member> members;
    at = SkipBlanks(text, at + 1);
    bool more = at >= text.size() || text[at] != '}';
    while (more) {
        const std::optional<size_t> end = ReadMember(text, at, members);
        if (!end) return std::nullopt;
        at = SkipBlanks(text, *end);
        more = at < text.size() && text[at] == ',';
        if (more) at = SkipBlanks(text, at + 1);
    }
    if (at >= text.size() || text[at] != '}') return std::nullopt;
    // After the object, as after any whole text: line blanks and zero bytes only.
    constexpr std::string_view kTrailing(" \t\r\n\0", 5);
    for (++at; at < text.size(); ++at)
        if (kTrailing.find(text[at]) == std::string_view::npos) return std::nullopt;
    return members;
}
