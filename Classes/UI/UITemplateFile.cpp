#include "UI/UITemplateFile.h"

#include <cjson/cJSON.h>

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
    // The whole text is parsed once, as before, so that a damaged file is refused when it is read
    // and not when some screen first opens; only the members' names and places are kept.
    cJSON* root = ParseWholeText(text);
    if (root == nullptr || !cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return false;
    }
    text_.assign(text);
    const std::vector<Span> spans = TopLevelMembers(text_);
    size_t index = 0;
    const cJSON* member = nullptr;
    cJSON_ArrayForEach(member, root) {
        if (index >= spans.size()) break;
        if (member->string != nullptr) members_.try_emplace(member->string, spans[index]);
        ++index;
    }
    const bool matched = index == spans.size() && member == nullptr;
    cJSON_Delete(root);
    if (!matched) {
        Forget();
        return false;
    }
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

std::vector<UITemplateFile::Span> UITemplateFile::TopLevelMembers(std::string_view objectText) {
    std::vector<Span> members;
    // Blanks as the JSON reader skips them: every byte up to the space.
    const auto endOfValue = [&objectText](size_t at) {
        while (at > 0 && static_cast<unsigned char>(objectText[at - 1]) <= ' ') --at;
        return at;
    };
    const auto close = [&members, &endOfValue](size_t begin, size_t at) {
        if (begin != std::string_view::npos) members.push_back({begin, endOfValue(at) - begin});
    };
    int depth = 0;
    bool inText = false;
    bool escaped = false;
    size_t begin = std::string_view::npos;
    for (size_t at = 0; at < objectText.size(); ++at) {
        const char c = objectText[at];
        if (inText) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inText = false;
            continue;
        }
        if (c == '"') {
            inText = true;
            if (depth == 1 && begin == std::string_view::npos) begin = at;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0) {
                close(begin, at);
                break;
            }
        } else if (c == ',' && depth == 1) {
            close(begin, at);
            begin = std::string_view::npos;
        }
    }
    return members;
}
