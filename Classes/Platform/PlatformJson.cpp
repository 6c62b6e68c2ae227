/*
 * Builds small JSON objects with cJSON and prints them compactly; both builders give up their tree
 * to PrintJsonAndFree.
 */
#include "Platform/PlatformJson.h"

#include <cjson/cJSON.h>

std::string PrintJsonAndFree(cJSON* root) {
    char* printed = root ? cJSON_PrintUnformatted(root) : nullptr;
    // The text is copied before the buffer is freed. A null tree or a failed print gives "", which
    // callers can test as failure.
    std::string text = printed ? printed : "";
    cJSON_free(printed);
    cJSON_Delete(root);
    return text;
}

std::string PrintJsonTexts(std::initializer_list<std::pair<const char*, std::string>> members) {
    cJSON* root = cJSON_CreateObject();
    for (const auto& [key, value] : members) cJSON_AddStringToObject(root, key, value.c_str());
    return PrintJsonAndFree(root);
}

std::string PrintJsonTextArray(const char* key, const std::vector<std::string>& texts) {
    cJSON* root = cJSON_CreateObject();
    cJSON* array = cJSON_AddArrayToObject(root, key);
    for (const std::string& text : texts) cJSON_AddItemToArray(array, cJSON_CreateString(text.c_str()));
    return PrintJsonAndFree(root);
}
