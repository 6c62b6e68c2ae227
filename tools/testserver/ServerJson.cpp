#include "ServerJson.h"

#include <fstream>
#include <sstream>

namespace server {
Json ParseJson(const std::string& text) { return Json(cJSON_ParseWithLength(text.data(), text.size())); }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string PrintJson(const cJSON* node) {
    char* printed = node ? cJSON_PrintUnformatted(node) : nullptr;
    std::string text = printed ? printed : "";
    cJSON_free(printed);
    return text;
}

std::string JsonText(const cJSON* object, const char* key, const std::string& fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsString(item) && item->valuestring ? item->valuestring : fallback;
}

int JsonInt(const cJSON* object, const char* key, int fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    return cJSON_IsNumber(item) ? item->valueint : fallback;
}

int64_t JsonInt64(const cJSON* object, const char* key, int64_t fallback) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    constexpr double kLimit = 9.0e18;  // within int64_t's range, whatever the rounding
    if (!cJSON_IsNumber(item) || !(item->valuedouble > -kLimit && item->valuedouble < kLimit)) return fallback;
    return static_cast<int64_t>(item->valuedouble);
}

void PutNumber(cJSON* object, const char* key, double value) {
    if (object == nullptr) return;
    cJSON_DeleteItemFromObjectCaseSensitive(object, key);
    cJSON_AddNumberToObject(object, key, value);
}

Json ReadLoginFixture(const std::string& root) { return ParseJson(ReadFile(root + "/replies/auth_login.json")); }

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
}  // namespace server
