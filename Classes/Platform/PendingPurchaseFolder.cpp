/*
 * Keeps each unconfirmed purchase as a JSON file named after its order and reads it back with
 * checks. Every path comes from PathOf, which yields an empty one for an unusable id. Read
 * compares the file's current stamp with the one stored in read_ and calls Parse only when they
 * differ; Write and Delete drop the stored entry before touching the file. Parse moves a record it
 * cannot accept out of the way, and ListOrderIds also clears leftover temporaries.
 */
#include "Platform/PendingPurchaseFolder.h"

#include <cjson/cJSON.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "App/Clock.h"
#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/PlatformJson.h"
#include "State/ReplyReading.h"

namespace fs = std::filesystem;

namespace {
constexpr int kPrivateFolderMode = 0700;

// The tail must be shorter than the text, so a file named just ".dat" does not match and cannot
// give an empty id.
bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The link itself is examined, not its target, so a symbolic link does not count; a failed look
// also gives false.
bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

// When the record was last queued, on the steady clock in seconds: a whole number from 0 to the
// steady clock now. The steady clock starts each run at the device's date, so a time past it was
// written before the date was set back and the game started again; it and anything else (a text,
// a fraction, 2^53, 1e300) reads as never sent, so the order goes out at the next scan instead of
// waiting for the steady clock to catch up.
int64_t ReadSendTime(const PropertyTree& tree) {
    return ReadWholeNumber(tree, "recentSendTime", 0, GetSteadyTimeSeconds())
        .value_or(PendingPurchaseFolder::kNeverSent);
}

}  // namespace

PendingPurchaseFolder::PendingPurchaseFolder(std::string folder) : folder_(std::move(folder)) {
    // A failure is only logged, and the object is constructed either way.
    if (!folder_.empty() && !MakeKeptFolder(folder_, kPrivateFolderMode))
        LogPrintf("billOrder: cannot create the folder\n");
}

bool PendingPurchaseFolder::IsValidOrderId(const std::string& orderId) {
    // A backslash is refused on top of the flat-name check.
    return IsFlatResourceName(orderId) && orderId.find('\\') == std::string::npos;
}

std::string PendingPurchaseFolder::PathOf(const std::string& orderId) const {
    return IsValidOrderId(orderId) ? JoinInFolder(folder_, orderId + kExtension) : std::string();
}

std::string PendingPurchaseFolder::ToJson(const PendingPurchase& record) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "orderId", record.orderId.c_str());
    cJSON_AddStringToObject(root, "pid", record.pid.c_str());
    cJSON_AddStringToObject(root, "tr", record.tr.c_str());
    cJSON_AddBoolToObject(root, "gift", record.gift);
    cJSON_AddNumberToObject(root, "idEvent", record.idEvent);
    cJSON_AddNumberToObject(root, "recentSendTime", static_cast<double>(record.recentSendTime));
    if (record.gift) {
        cJSON_AddNumberToObject(root, "recipient", record.recipientNo);
        cJSON_AddStringToObject(root, "message", record.giftMessage.c_str());
    }
    // An account number of 0 or below leaves the key out, and Parse then reads the missing key
    // back as -1.
    if (record.accountNo > 0) cJSON_AddNumberToObject(root, "account", record.accountNo);
    return PrintJsonAndFree(root);
}

bool PendingPurchaseFolder::Write(const PendingPurchase& record) const {
    const std::string path = PathOf(record.orderId);
    if (path.empty()) {
        LogPrintf("billOrder: refused to write a record under an unusable order id\n");
        return false;
    }
    const std::string json = ToJson(record);
    // Forgotten before the write, so the next Read parses the file whether or not the write
    // succeeds.
    read_.erase(record.orderId);
    // An empty text means that printing failed; nothing is written then, and an earlier record
    // file stays as it was.
    return !json.empty() && WriteFileAtomically(path, json, kPrivateFileMode);
}

bool PendingPurchaseFolder::Holds(const std::string& orderId) const {
    const std::string path = PathOf(orderId);
    return !path.empty() && IsRegularFile(path);
}

void PendingPurchaseFolder::SetAside(const std::string& orderId, const char* fault) const {
    const bool moved = SetFileAside(PathOf(orderId));
    LogPrintf("billOrder: %s%s %s; %s\n", AnalyticsLog::LoggedOrderId(orderId).c_str(), kExtension, fault,
              moved ? "it is kept aside and not read again" : "it could not be kept aside");
}

namespace {
// The identity, size and modification time of a regular file (a link is none); false for anything
// else, or when it cannot be looked at.
bool LookAt(const std::string& path, std::uintmax_t& size, int64_t& modifiedNs, uint64_t& fileId) {
    // lstat does not follow a link, so a link fails the regular-file test below.
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    constexpr int64_t kNsPerSecond = 1000000000;
    size = static_cast<std::uintmax_t>(info.st_size);
    // Seconds and nanoseconds become one number: 12 s and 5 ns give 12000000005.
    modifiedNs = static_cast<int64_t>(info.st_mtim.tv_sec) * kNsPerSecond + info.st_mtim.tv_nsec;
    fileId = static_cast<uint64_t>(info.st_ino);
    return true;
}
}  // namespace

std::optional<PendingPurchase> PendingPurchaseFolder::Read(const std::string& orderId) const {
    ReadRecord seen;
    const std::string path = PathOf(orderId);
    // The stamp is taken before the contents are read. If the file is replaced in between, the
    // newer contents are stored under the older stamp, and the next Read sees the difference and
    // parses again.
    if (path.empty() || !LookAt(path, seen.size, seen.modifiedNs, seen.fileId)) {
        LogPrintf("billOrder: %s%s cannot be read\n", AnalyticsLog::LoggedOrderId(orderId).c_str(),
                  kExtension);
        read_.erase(orderId);
        return std::nullopt;
    }
    const auto known = read_.find(orderId);
    // All three values must match; a rewrite that keeps the size is still noticed by its time or
    // file id.
    if (known != read_.end() && known->second.size == seen.size &&
        known->second.modifiedNs == seen.modifiedNs && known->second.fileId == seen.fileId)
        return known->second.record;
    std::optional<PendingPurchase> record = Parse(orderId);
    // Only an accepted record is remembered; after a failed parse the entry goes, so no older
    // contents are returned later.
    if (record) {
        seen.record = *record;
        read_[orderId] = seen;
    } else {
        read_.erase(orderId);
    }
    return record;
}

std::optional<PendingPurchase> PendingPurchaseFolder::Parse(const std::string& orderId) const {
    FileDataPtr data = LoadFileAtPath(PathOf(orderId), kMaxRecordBytes);
    PropertyTree tree;
    // A missing, oversized, empty or unparsable file takes the same way out: it is set aside and
    // yields no record.
    if (!data || data->size <= 0 || !tree.Parse(data->view())) {
        SetAside(orderId, "is damaged");
        return std::nullopt;
    }
    PendingPurchase record;
    record.orderId = tree.GetString("orderId");
    // The name inside must equal the file's name, so a record copied to another order's file name
    // is not sent as that order.
    if (record.orderId != orderId) {
        SetAside(orderId, "names another order");
        return std::nullopt;
    }
    record.pid = tree.GetString("pid");
    record.tr = tree.GetString("tr");
    record.gift = tree.GetBool("gift");
    // A missing key gives -1, the struct's own default; recipient and account below follow the
    // same rule.
    record.idEvent = tree.HasKey("idEvent") ? tree.GetInt("idEvent") : -1;
    record.recentSendTime = ReadSendTime(tree);
    record.recipientNo = tree.HasKey("recipient") ? tree.GetInt("recipient") : -1;
    record.giftMessage = tree.GetString("message");
    record.accountNo = tree.HasKey("account") ? tree.GetInt("account") : -1;
    record.loaded = true;
    return record;
}

bool PendingPurchaseFolder::Delete(const std::string& orderId) const {
    // Holds refuses an unusable id, a missing file, a link and a folder, so the removal below has
    // a checked path.
    if (!Holds(orderId)) {
        LogPrintf("billOrder: no record file for the order named; nothing deleted\n");
        return false;
    }
    read_.erase(orderId);
    return RemoveFile(PathOf(orderId));
}

void PendingPurchaseFolder::RemoveDeadTemporary(const std::string& name) const {
    // Only the temporaries of the folder's own records.
    if (name.rfind(std::string(kExtension) + kAtomicTempInfix) == std::string::npos) return;
    // A temporary not judged dead stays, as its writer may still need it for the rename.
    if (!IsDeadAtomicTemporary(name)) return;
    RemoveFile((fs::path(folder_) / name).string());
}

std::vector<std::string> PendingPurchaseFolder::ListOrderIds() const {
    std::vector<std::string> ids;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec);
    // A folder that cannot be opened gives the same empty list as one without records.
    if (ec) return ids;
    for (const fs::directory_entry& entry : it) {
        // The entry's type as the folder listing gives it: no look at each file.
        if (entry.is_symlink(ec) || !entry.is_regular_file(ec)) continue;
        const std::string name = entry.path().filename().string();
        if (!EndsWith(name, kExtension)) {
            RemoveDeadTemporary(name);
            continue;
        }
        // "1000.dat" has 8 characters; dropping the 4 of the extension leaves "1000".
        const std::string id = name.substr(0, name.size() - std::string(kExtension).size());
        // Ids that PathOf would refuse are left out, so a listed id can be passed to Read or
        // Delete.
        if (IsValidOrderId(id)) ids.push_back(id);
    }
    return ids;
}
