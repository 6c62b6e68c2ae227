#include "Platform/FileKeychain.h"

#include <cjson/cJSON.h>

#include <filesystem>
#include <memory>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"

namespace {
struct JsonFree {
    void operator()(cJSON* node) const { cJSON_Delete(node); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonFree>;

// The whole file as a JSON object; a new empty object when it is missing or damaged.
JsonPtr LoadItems(const std::string& path) {
    FileDataPtr file = LoadFileAtPath(path, FileKeychain::kMaxFileBytes);
    JsonPtr root(file ? ParseWholeText(file->view()) : nullptr);
    if (!cJSON_IsObject(root.get())) {
        if (file) LogPrintf("keychain: the stored items are damaged and read as empty\n");
        root.reset(cJSON_CreateObject());
    }
    return root;
}
}  // namespace

FileKeychain::FileKeychain(std::string path, std::string service)
    : path_(std::move(path)), service_(std::move(service)) {}

bool FileKeychain::IsDamaged() const {
    if (path_.empty() || (!IsReadableFile(path_) && !IsDirectory(path_))) return false;
    FileDataPtr file = LoadFileAtPath(path_, kMaxFileBytes);
    JsonPtr root(file ? ParseWholeText(file->view()) : nullptr);
    return !cJSON_IsObject(cJSON_GetObjectItemCaseSensitive(root.get(), service_.c_str()));
}

std::optional<std::string> FileKeychain::Read(const std::string& item) const {
    JsonPtr root = LoadItems(path_);
    const cJSON* items = cJSON_GetObjectItemCaseSensitive(root.get(), service_.c_str());
    const cJSON* value = cJSON_GetObjectItemCaseSensitive(items, item.c_str());
    if (!cJSON_IsString(value) || !value->valuestring) return std::nullopt;
    return std::string(value->valuestring);
}

bool FileKeychain::Store(const std::string& item, const std::string& value) {
    if (path_.empty()) return false;
    // What a damaged file still holds may be salvaged by hand: it is not written over.
    if (IsDamaged() && IsReadableFile(path_)) {
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".damaged", ec);
        if (ec) LogPrintf("keychain: the damaged file could not be kept aside\n");
    }
    JsonPtr root = LoadItems(path_);
    cJSON* items = cJSON_GetObjectItemCaseSensitive(root.get(), service_.c_str());
    if (!cJSON_IsObject(items)) {
        cJSON_DeleteItemFromObjectCaseSensitive(root.get(), service_.c_str());
        items = cJSON_AddObjectToObject(root.get(), service_.c_str());
    }
    cJSON_DeleteItemFromObjectCaseSensitive(items, item.c_str());
    if (!cJSON_AddStringToObject(items, item.c_str(), value.c_str())) return false;
    char* printed = cJSON_PrintUnformatted(root.get());
    if (!printed) return false;
    const bool written = WriteFileAtomically(path_, printed, kFileMode);
    cJSON_free(printed);
    if (!written) LogPrintf("keychain: the item %s could not be stored\n", item.c_str());
    return written;
}
