#include "ServerJson.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace server {
Json ParseJson(const std::string& text) { return Json(cJSON_ParseWithLength(text.data(), text.size())); }

std::string ReadFile(const std::string& path) {
    // Not blocking, so a FIFO at the name cannot hold the server (at start, or a static file's
    // request) waiting for a writer; and only a plain file is read, within a bound, so a link to a
    // device (/dev/zero) is not read forever.
    const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (file < 0) return {};
    struct stat info {};
    std::string text;
    if (fstat(file, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMostFileBytes) {
        text.resize(static_cast<size_t>(info.st_size));
        size_t got = 0;
        while (got < text.size()) {
            const ssize_t read = ::read(file, text.data() + got, text.size() - got);
            if (read <= 0) break;
            got += static_cast<size_t>(read);
        }
        text.resize(got);
    }
    close(file);
    return text;
}

namespace {
void AppendString(std::string& out, const char* text) {
    out += '"';
    for (const char* at = text ? text : ""; *at != '\0'; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                    out += escaped;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

void AppendNumber(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // Whole numbers (counts, record numbers, times) are written as integers, without the round
    // trip through "%g" and back that a general number takes.
    constexpr double kExactWhole = 9007199254740992.0;  // 2^53
    char digits[32];
    if (value == std::trunc(value) && std::fabs(value) < kExactWhole) {
        const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<int64_t>(value)).ptr;
        out.append(digits, static_cast<size_t>(end - digits));
        return;
    }
    // Fifteen digits when they give the number back, else seventeen.
    int length = std::snprintf(digits, sizeof digits, "%1.15g", value);
    if (std::strtod(digits, nullptr) != value) length = std::snprintf(digits, sizeof digits, "%1.17g", value);
    out.append(digits, static_cast<size_t>(length));
}

// The node as compact JSON text after `out`; false for a node that has no text (an invalid one).
bool AppendJson(std::string& out, const cJSON* node) {
    switch (node->type & 0xFF) {
        case cJSON_False:
            out += "false";
            return true;
        case cJSON_True:
            out += "true";
            return true;
        case cJSON_NULL:
            out += "null";
            return true;
        case cJSON_Number:
            AppendNumber(out, node->valuedouble);
            return true;
        case cJSON_String:
            AppendString(out, node->valuestring);
            return true;
        case cJSON_Raw:
            if (node->valuestring == nullptr) return false;
            out += node->valuestring;
            return true;
        case cJSON_Array:
        case cJSON_Object: {
            const bool object = (node->type & 0xFF) == cJSON_Object;
            out += object ? '{' : '[';
            for (const cJSON* child = node->child; child != nullptr; child = child->next) {
                if (child != node->child) out += ',';
                if (object) {
                    if (child->string == nullptr) return false;
                    AppendString(out, child->string);
                    out += ':';
                }
                if (!AppendJson(out, child)) return false;
            }
            out += object ? '}' : ']';
            return true;
        }
        default:
            return false;
    }
}
}  // namespace

// The server writes its replies itself: cJSON's printer formats every number through "%g" and
// reads it back, which was most of what a large town's login reply cost.
std::string PrintJson(const cJSON* node) {
    std::string text;
    if (node == nullptr || !AppendJson(text, node)) return "";
    return text;
}

std::string JsonText(const cJSON* object, const char* key, const std::string& fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : fallback;
}

int JsonInt(const cJSON* object, const char* key, int fallback) {
    const int64_t value = JsonInt64(object, key, INT64_MIN);
    if (value == INT64_MIN || value < INT_MIN || value > INT_MAX) return fallback;
    return static_cast<int>(value);
}

std::optional<int> StoredInt(const cJSON* object, const char* key, int absent) {
    if (!cJSON_HasObjectItem(object, key)) return absent;
    const int64_t value = JsonInt64(object, key, INT64_MIN);
    if (value < INT_MIN || value > INT_MAX) return std::nullopt;
    return static_cast<int>(value);
}

int64_t JsonInt64(const cJSON* object, const char* key, int64_t fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    constexpr double kLimit = 9.0e18;  // within int64_t's range, whatever the rounding
    if (!cJSON_IsNumber(item) || !(item->valuedouble > -kLimit && item->valuedouble < kLimit))
        return fallback;
    // A fraction is no count, cell or number of the game's: refused like a number out of range,
    // never cut to the integer below.
    if (std::trunc(item->valuedouble) != item->valuedouble) return fallback;
    return static_cast<int64_t>(item->valuedouble);
}

void PutNumber(cJSON* object, const char* key, double value) {
    if (object == nullptr) return;
    cJSON_DeleteItemFromObjectCaseSensitive(object, key);
    cJSON_AddNumberToObject(object, key, value);
}

Json ReadLoginFixture(const std::string& root) {
    return ParseJson(ReadFile(root + "/replies/auth_login.json"));
}

std::optional<int64_t> WholeNumber(const std::string& text) {
    constexpr size_t kMostDigits = 18;  // every such number fits a 64-bit integer
    if (text.empty() || text.size() > kMostDigits) return std::nullopt;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::vector<int>> WholeNumberList(const std::string& text, char separator) {
    std::vector<int> numbers;
    if (text.empty()) return numbers;
    size_t start = 0;
    while (true) {
        const size_t end = std::min(text.find(separator, start), text.size());
        const std::optional<int64_t> number = WholeNumber(text.substr(start, end - start));
        if (!number || *number > INT_MAX) return std::nullopt;
        numbers.push_back(static_cast<int>(*number));
        if (end == text.size()) return numbers;
        start = end + 1;
    }
}

std::string PercentDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}
Json SuccessReply(cJSON*& data) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", 0);
    data = cJSON_AddObjectToObject(reply.get(), "D");
    return reply;
}

std::string StatusOnlyReply(int status) { return "{\"S\":" + std::to_string(status) + "}"; }

std::string ServerMessageReply(int status, const char* message) {
    Json reply(cJSON_CreateObject());
    cJSON_AddNumberToObject(reply.get(), "S", status);
    cJSON_AddStringToObject(cJSON_AddObjectToObject(reply.get(), "D"), "MSG", message);
    return PrintJson(reply.get());
}

std::string CostumeKey(int number) {
    char key[24];
    std::snprintf(key, sizeof key, "COSTUME%02d", number);
    return key;
}
}  // namespace server
