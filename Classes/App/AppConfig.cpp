/*
 * Keeps the configuration as a map from text to text and converts only at the edges.
 * LoadFromBundle hands the file's text to LoadFromText, which merges each usable member into the
 * map, so keys from earlier loads or Set remain unless the new text names them again. GetInt turns
 * the stored text back into a number at each lookup.
 */
#include "App/AppConfig.h"

#include <cjson/cJSON.h>

#include <cstdlib>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"

AppConfig& AppConfig::Get() {
    static AppConfig config;
    return config;
}

bool AppConfig::LoadFromBundle() {
    FileDataPtr file = LoadFileFromBundle(kFileName);
    if (!file) {
        LogPrintf("Error : configuration file missing - %s\n", kFileName);
        return false;
    }
    return LoadFromText(file->view());
}

bool AppConfig::LoadFromText(std::string_view json) {
    cJSON* root = ParseWholeText(json);
    // A failed parse leaves root null, which this test also rejects; cJSON_Delete accepts null.
    if (!cJSON_IsObject(root)) {
        LogPrintf("Error : configuration is damaged - %s\n", kFileName);
        cJSON_Delete(root);
        return false;
    }
    const cJSON* item = nullptr;
    cJSON_ArrayForEach(item, root) {
        // Nulls, arrays and nested objects match no branch below and are skipped without failing
        // the load.
        if (!item->string) continue;
        if (cJSON_IsString(item) && item->valuestring) {
            values_[item->string] = item->valuestring;
        } else if (cJSON_IsNumber(item)) {
            char* printed = cJSON_PrintUnformatted(item);
            if (printed) values_[item->string] = printed;
            // The printed text is cJSON's own allocation, so it goes back through cJSON_free once
            // copied.
            cJSON_free(printed);
        } else if (cJSON_IsBool(item)) {
            values_[item->string] = cJSON_IsTrue(item) ? "true" : "false";
        }
    }
    cJSON_Delete(root);
    return true;
}

std::string AppConfig::GetString(std::string_view key, std::string_view fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string(fallback) : it->second;
}

int AppConfig::GetInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    int32_t value = 0;
    return ParseDecimal(it->second, value) ? value : fallback;
}

void AppConfig::Set(std::string_view key, std::string_view value) {
    values_[std::string(key)] = std::string(value);
}
