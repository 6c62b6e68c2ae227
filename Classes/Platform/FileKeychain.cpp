#include "Platform/FileKeychain.h"

#include <cjson/cJSON.h>

#include <filesystem>
#include <memory>
#include <string_view>
#include <unordered_set>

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

// The object a file's bytes begin with, as the JSON reader finds it, whatever follows it; null
// when they begin with none.
JsonPtr ParseLeadingObject(std::string_view text) {
    JsonPtr root(cJSON_ParseWithLengthOpts(text.data(), text.size(), nullptr, false));
    return cJSON_IsObject(root.get()) ? std::move(root) : nullptr;
}

// Writes the items over a damaged file, which is kept aside as it was for whatever it holds beyond
// them (an earlier aside copy is never written over): it gets its aside name as a second name
// first, then the items are written beside it and renamed over it, so that at no moment is there no
// keychain at its name. When they cannot be written (a full disk), the aside name goes again and
// the damaged file stays where it is, still read as it was; when it cannot be kept aside, it is
// left as it is.
bool RewriteOverDamaged(const std::string& path, const cJSON& root) {
    const std::string aside = LinkFileAside(path);
    if (aside.empty()) {
        LogPrintf("keychain: the damaged file could not be kept aside\n");
        return false;
    }
    if (WriteItems(path, root)) return true;
    RemoveFile(aside);
    return false;
}

// Removes, at every depth, each item whose name an earlier item of the same object holds: the JSON
// reader reads the first, so a store that replaced the first would leave the second to be read
// back. True when one was removed.
bool DropRepeatedNames(cJSON* object) {
    bool dropped = false;
    std::unordered_set<std::string_view> names;
    for (cJSON* item = object->child; item != nullptr;) {
        cJSON* next = item->next;
        if (item->string && !names.insert(item->string).second) {
            cJSON_Delete(cJSON_DetachItemViaPointer(object, item));
            dropped = true;
        } else if (cJSON_IsObject(item) && DropRepeatedNames(item)) {
            dropped = true;
        }
        item = next;
    }
    return dropped;
}

// What makes a readable file more than its items, for the log.
const char* ExcessOf(bool followed, bool repeated) {
    if (followed) return "other bytes follow them";
    return repeated ? "an item's name repeats" : "it runs past its bound";
}

// The stored object, read from the file's first kMaxFileBytes only; null when they hold none. A
// file whose first bytes hold the whole object still holds the player's identity, whatever follows
// it: blanks or NULs (a longer file, as a damaged disk leaves one) or other bytes (a write cut into
// an older, longer file); so does one that names an item twice, read as the JSON reader reads it
// (the first). The file is rewritten with the object alone; one with other bytes after it or a
// repeated name is first kept aside, and left as it is when it cannot be.
JsonPtr ReadItems(const std::string& path) {
    bool longer = false;
    FileDataPtr file = LoadFileHeadAtPath(path, FileKeychain::kMaxFileBytes, longer);
    if (!file) return nullptr;
    JsonPtr root(ParseWholeText(file->view()));
    const bool followed = !cJSON_IsObject(root.get());
    if (followed) root = ParseLeadingObject(file->view());
    if (!cJSON_IsObject(root.get())) return nullptr;
    const bool repeated = DropRepeatedNames(root.get());
    if (!longer && !followed && !repeated) return root;
    const bool rewritten = followed || repeated ? RewriteOverDamaged(path, *root) : WriteItems(path, *root);
    LogPrintf("Error : keychain: the file holds more than its items (%s); %s\n", ExcessOf(followed, repeated),
              rewritten ? "the items are kept and the file rewritten" : "the file could not be rewritten");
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
    std::error_code ec;
    if (path_.empty() || !std::filesystem::exists(std::filesystem::symlink_status(path_, ec))) return false;
    // Something at the name that is no readable file (a FIFO, a folder, a device) is no keychain.
    if (!IsReadableFile(path_)) return true;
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
    // What a damaged file still holds may be salvaged by hand: it is kept aside as it is written over.
    const bool overDamaged = IsDamaged() && IsReadableFile(path_);
    JsonPtr root = LoadItems(path_);
    cJSON* items = cJSON_GetObjectItemCaseSensitive(root.get(), service_.c_str());
    if (!cJSON_IsObject(items)) {
        cJSON_DeleteItemFromObjectCaseSensitive(root.get(), service_.c_str());
        items = cJSON_AddObjectToObject(root.get(), service_.c_str());
    }
    cJSON_DeleteItemFromObjectCaseSensitive(items, item.c_str());
    if (!cJSON_AddStringToObject(items, item.c_str(), value.c_str())) return false;
    const bool written = overDamaged ? RewriteOverDamaged(path_, *root) : WriteItems(path_, *root);
    if (!written) LogPrintf("keychain: the item %s could not be stored\n", item.c_str());
    return written;
}
