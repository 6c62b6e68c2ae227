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

bool WriteItems(const std::string& path, const cJSON& root) {
    char* printed = cJSON_PrintUnformatted(&root);
    if (!printed) return false;
    const bool written = WriteFileAtomically(path, printed, FileKeychain::kFileMode);
    cJSON_free(printed);
    return written;
}

// The stored object, read from the file's first kMaxFileBytes only; null when they hold none. A
// longer file whose first bytes are the whole object (the rest blanks or NULs, as a damaged disk
// leaves a file) still holds the player's identity: it is rewritten with the object alone.
JsonPtr ReadItems(const std::string& path) {
    bool longer = false;
    FileDataPtr file = LoadFileHeadAtPath(path, FileKeychain::kMaxFileBytes, longer);
    JsonPtr root(file ? ParseWholeText(file->view()) : nullptr);
    if (!cJSON_IsObject(root.get())) return nullptr;
    if (longer) {
        const bool rewritten = WriteItems(path, *root);
        LogPrintf(
            "Error : keychain: the file runs past %ju bytes after its items; %s\n",
            FileKeychain::kMaxFileBytes,
            rewritten ? "the items are kept and the file rewritten" : "the file could not be rewritten");
    }
    return root;
}

// The stored object; a new empty object when the file is missing or damaged.
JsonPtr LoadItems(const std::string& path) {
    JsonPtr root = ReadItems(path);
    if (!root) {
        if (IsReadableFile(path)) LogPrintf("keychain: the stored items are damaged and read as empty\n");
        root.reset(cJSON_CreateObject());
    }
    return root;
}
}  // namespace

FileKeychain::FileKeychain(std::string path, std::string service)
    : path_(std::move(path)), service_(std::move(service)) {}

bool FileKeychain::IsDamaged() const {
    if (path_.empty() || (!IsReadableFile(path_) && !IsDirectory(path_))) return false;
    const JsonPtr root = ReadItems(path_);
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
    const bool written = WriteItems(path_, *root);
    if (!written) LogPrintf("keychain: the item %s could not be stored\n", item.c_str());
    return written;
}
