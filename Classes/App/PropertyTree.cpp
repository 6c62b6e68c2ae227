#include "App/PropertyTree.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "App/FileUtil.h"
#include "App/GameRandom.h"
#include "App/Log.h"

namespace {
// Parses a whole decimal number text (surrounding blanks allowed); false when anything else is in it.
bool ParseNumberText(const std::string& text, double& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(begin, &end);
    if (end == begin || errno == ERANGE) return false;
    while (*end == ' ' || *end == '\t') ++end;
    if (*end != '\0') return false;
    out = value;
    return true;
}

// "a~b" → a random integer in the range; false when the text is not two integers joined by "~".
bool ParseRandomRange(const std::string& text, int64_t& out) {
    const size_t tilde = text.find('~');
    if (tilde == std::string::npos) return false;
    double low = 0, high = 0;
    if (!ParseNumberText(text.substr(0, tilde), low) || !ParseNumberText(text.substr(tilde + 1), high))
        return false;
    if (std::fabs(low) > std::numeric_limits<int32_t>::max() ||
        std::fabs(high) > std::numeric_limits<int32_t>::max())
        return false;
    out = GameRandRange(static_cast<int>(low), static_cast<int>(high));
    return true;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whether the text, blanks around it aside, is a decimal number as JSON writes one (a sign, digits,
// a fraction, an exponent): the numeric text a reply may hold. Hexadecimal, "inf" and "nan", which
// the C reader also takes, are not.
bool IsDecimalText(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    size_t at = 0;
    const auto digits = [&] {
        const size_t from = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        return at > from;
    };
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (!digits()) return false;
    if (at < text.size() && text[at] == '.' && (++at, !digits())) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
        if (!digits()) return false;
    }
    return at == text.size();
}
}  // namespace

// Parses a JSON text that must hold exactly one value (trailing blanks allowed, trailing data not).
cJSON* ParseWholeText(std::string_view text) {
    const char* end = nullptr;
    cJSON* root = cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, false);
    if (!root) return nullptr;
    const char* stop = text.data() + text.size();
    while (end && end < stop && (IsBlank(*end) || *end == '\0')) ++end;
    if (end != stop) {
        cJSON_Delete(root);
        return nullptr;
    }
    return root;
}

namespace {
using RangeTexts = PropertyTree::RangeTexts;

// A JSON number, or a numeric text: a table's as the C reader takes it, anything else's only in
// decimal.
bool ToNumber(const cJSON* value, double& out, RangeTexts ranges) {
    if (!value) return false;
    if (cJSON_IsNumber(value)) {
        out = value->valuedouble;
        return true;
    }
    if (!cJSON_IsString(value) || !value->valuestring) return false;
    if (ranges != RangeTexts::kRandom && !IsDecimalText(value->valuestring)) return false;
    return ParseNumberText(value->valuestring, out);
}

// The one conversion of a value to a whole number, for every getter of every tree: a number or a
// numeric text, a fraction cut toward zero, and in a table a range text as a random value; nothing
// for anything else or a number outside [low, high], which is not wrapped.
std::optional<int64_t> ToInteger(const cJSON* value, int64_t low, int64_t high, RangeTexts ranges) {
    if (ranges == RangeTexts::kRandom && cJSON_IsString(value) && value->valuestring) {
        int64_t random = 0;
        if (ParseRandomRange(value->valuestring, random)) return random;
    }
    double number = 0;
    if (!ToNumber(value, number, ranges) || std::isnan(number)) return std::nullopt;
    // Cut before the bounds are asked: 999.5 ms is the 999 its place holds.
    number = std::trunc(number);
    if (number < static_cast<double>(low) || number > static_cast<double>(high)) return std::nullopt;
    return static_cast<int64_t>(number);
}
}  // namespace

PropertyTree::PropertyTree() = default;

PropertyTree::PropertyTree(cJSON* borrowed) : node_(borrowed), owned_(false) {}

PropertyTree::~PropertyTree() { Reset(); }

void PropertyTree::Reset() {
    children_.clear();
    elements_.clear();
    keyIndex_.clear();
    keysIndexed_ = false;
    if (owned_ && node_) cJSON_Delete(node_);
    node_ = nullptr;
    owned_ = false;
    ranges_ = RangeTexts::kNoNumber;
}

bool PropertyTree::Parse(std::string_view text, RangeTexts ranges) {
    Reset();
    cJSON* root = ParseWholeText(text);
    if (!root) return false;
    if (!cJSON_IsObject(root)) {
        cJSON_Delete(root);
        return false;
    }
    node_ = root;
    owned_ = true;
    ranges_ = ranges;
    return true;
}

bool PropertyTree::LoadFile(std::string_view name) {
    FileDataPtr file = LoadResourceFile(name);
    if (!file) {
        Reset();
        return false;
    }
    if (!Parse(file->view(), RangeTexts::kRandom)) {
        LogPrintf("Error : JSON file is damaged or not an object - %s\n", std::string(name).c_str());
        return false;
    }
    return true;
}

const cJSON* PropertyTree::Find(std::string_view key) const {
    if (!node_) return nullptr;
    if (!keysIndexed_) {
        int32_t walked = 0;
        const cJSON* child = nullptr;
        cJSON_ArrayForEach(child, node_) {
            if (child->string && key == child->string) return child;
            if (++walked == kWalkedKeys) break;
        }
        if (walked < kWalkedKeys) return nullptr;
        cJSON_ArrayForEach(child, node_) {
            if (child->string) keyIndex_.try_emplace(child->string, child);
        }
        keysIndexed_ = true;
    }
    const auto found = keyIndex_.find(key);
    return found == keyIndex_.end() ? nullptr : found->second;
}

const cJSON* PropertyTree::Value(std::string_view key, int index) const {
    if (!GAME_ASSERT(node_ != nullptr)) return nullptr;
    const cJSON* value = Find(key);
    if (value && cJSON_IsArray(value)) {
        const std::vector<const cJSON*>& elements = Elements(value);
        if (index < 0 || static_cast<size_t>(index) >= elements.size()) return nullptr;
        return elements[static_cast<size_t>(index)];
    }
    // A single value is the only element of its key: a loop reading rows until the first absent
    // one ends after it, where a list sent as an object would otherwise be read again forever.
    return index == 0 ? value : nullptr;
}

const std::vector<const cJSON*>& PropertyTree::Elements(const cJSON* array) const {
    auto [slot, added] = elements_.try_emplace(array);
    if (added) {
        const cJSON* element = nullptr;
        cJSON_ArrayForEach(element, array) slot->second.push_back(element);
    }
    return slot->second;
}

bool PropertyTree::HasKey(std::string_view key) const { return Find(key) != nullptr; }

int32_t PropertyTree::GetInt(std::string_view key, int index) const {
    return static_cast<int32_t>(ToInteger(Value(key, index), std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max(), ranges_)
                                    .value_or(-1));
}

int64_t PropertyTree::GetInt64(std::string_view key, int index) const {
    // 2^53 keeps the conversion exact.
    constexpr int64_t kLimit = int64_t{1} << 53;
    return ToInteger(Value(key, index), -kLimit, kLimit, ranges_).value_or(-1);
}

double PropertyTree::GetDouble(std::string_view key, int index) const {
    double number = 0;
    return ToNumber(Value(key, index), number, ranges_) ? number : -1.0;
}

std::optional<int64_t> PropertyTree::ReadInteger(std::string_view key, int64_t low, int64_t high) const {
    if (node_ == nullptr || cJSON_IsArray(Find(key))) return std::nullopt;
    return ToInteger(Value(key, 0), low, high, RangeTexts::kNoNumber);
}

std::optional<int64_t> PropertyTree::ReadElement(std::string_view key, int index, int64_t low,
                                                 int64_t high) const {
    if (node_ == nullptr || !cJSON_IsArray(Find(key))) return std::nullopt;
    return ToInteger(Value(key, index), low, high, RangeTexts::kNoNumber);
}

std::string PropertyTree::GetString(std::string_view key, int index) const {
    const cJSON* value = Value(key, index);
    return (cJSON_IsString(value) && value->valuestring) ? std::string(value->valuestring) : std::string();
}

bool PropertyTree::IsNumber(std::string_view key, int index) const {
    return node_ != nullptr && cJSON_IsNumber(Value(key, index));
}

bool PropertyTree::GetBool(std::string_view key, int index) const { return cJSON_IsTrue(Value(key, index)); }

PropertyTree* PropertyTree::GetObject(std::string_view key, int index) const {
    if (!node_) return nullptr;
    const cJSON* value = Value(key, index);
    if (!cJSON_IsObject(value)) return nullptr;
    auto& slot = children_[value];
    if (!slot) {
        slot.reset(new PropertyTree(const_cast<cJSON*>(value)));
        slot->ranges_ = ranges_;
    }
    return slot.get();
}

bool PropertyTree::IsArray(std::string_view key) const { return cJSON_IsArray(Find(key)); }

bool PropertyTree::IsListOfAtMost(std::string_view key, int32_t maxRows) const {
    const cJSON* value = Find(key);
    if (value == nullptr) return true;
    return cJSON_IsArray(value) && static_cast<int64_t>(Elements(value).size()) <= maxRows;
}

int32_t PropertyTree::GetArraySize(std::string_view key) const {
    const cJSON* child = Find(key);
    return cJSON_IsArray(child) ? static_cast<int32_t>(Elements(child).size()) : 0;
}

int32_t PropertyTree::GetKeys(std::vector<std::string>& keys) const {
    keys.clear();
    if (!node_) return 0;
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, node_) {
        if (child->string) keys.emplace_back(child->string);
    }
    std::sort(keys.begin(), keys.end());
    return static_cast<int32_t>(keys.size());
}

int32_t PropertyTree::CountKeys(std::string_view prefix) const {
    if (!node_) return 0;
    int32_t count = 0;
    const cJSON* child = nullptr;
    cJSON_ArrayForEach(child, node_) {
        if (child->string != nullptr && std::string_view(child->string).starts_with(prefix)) ++count;
    }
    return count;
}

std::string PropertyTree::ToJson() const {
    if (!node_) return "";
    char* printed = cJSON_PrintUnformatted(node_);
    if (!printed) return "";
    std::string text(printed);
    cJSON_free(printed);
    return text;
}
