#include "Platform/PendingPurchaseFolder.h"

#include <cjson/cJSON.h>

#include <cstdlib>
#include <filesystem>

#include "App/FileUtil.h"
#include "App/Log.h"
#include "App/PropertyTree.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/PlatformJson.h"

namespace fs = std::filesystem;

namespace {
constexpr int kPrivateFolderMode = 0700;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::symlink_status(path, ec));
}

}  // namespace

PendingPurchaseFolder::PendingPurchaseFolder(std::string folder) : folder_(std::move(folder)) {
    if (!folder_.empty() && !MakeDirectory(folder_, kPrivateFolderMode))
        LogPrintf("billOrder: cannot create the folder\n");
}

bool PendingPurchaseFolder::IsValidOrderId(const std::string& orderId) {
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

std::optional<PendingPurchase> PendingPurchaseFolder::Read(const std::string& orderId) const {
    if (!Holds(orderId)) {
        LogPrintf("billOrder: %s%s cannot be read\n", AnalyticsLog::LoggedOrderId(orderId).c_str(),
                  kExtension);
        return std::nullopt;
    }
    FileDataPtr data = LoadFileAtPath(PathOf(orderId), kMaxRecordBytes);
    PropertyTree tree;
    if (!data || data->size <= 0 || !tree.Parse(data->view())) {
        SetAside(orderId, "is damaged");
        return std::nullopt;
    }
    PendingPurchase record;
    record.orderId = tree.GetString("orderId");
    if (record.orderId != orderId) {
        SetAside(orderId, "names another order");
        return std::nullopt;
    }
    record.pid = tree.GetString("pid");
    record.tr = tree.GetString("tr");
    record.gift = tree.GetBool("gift");
    record.idEvent = tree.HasKey("idEvent") ? tree.GetInt("idEvent") : -1;
    record.recentSendTime = tree.HasKey("recentSendTime") ? tree.GetInt64("recentSendTime") : 0;
    record.recipientNo = tree.HasKey("recipient") ? tree.GetInt("recipient") : -1;
    record.giftMessage = tree.GetString("message");
    record.accountNo = tree.HasKey("account") ? tree.GetInt("account") : -1;
    record.loaded = true;
    return record;
}

bool PendingPurchaseFolder::Delete(const std::string& orderId) const {
    if (!Holds(orderId)) {
        LogPrintf("billOrder: no record file for the order named; nothing deleted\n");
        return false;
    }
    std::error_code ec;
    return fs::remove(PathOf(orderId), ec) && !ec;
}

void PendingPurchaseFolder::RemoveDeadTemporary(const std::string& name) const {
    // Only the temporaries of the folder's own records.
    if (name.rfind(std::string(kExtension) + kAtomicTempInfix) == std::string::npos) return;
    if (!IsDeadAtomicTemporary(name)) return;
    std::error_code ec;
    fs::remove(fs::path(folder_) / name, ec);
}

std::vector<std::string> PendingPurchaseFolder::ListOrderIds() const {
    std::vector<std::string> ids;
    std::error_code ec;
    fs::directory_iterator it(folder_, ec);
    if (ec) return ids;
    for (const fs::directory_entry& entry : it) {
        if (!IsRegularFile(entry.path())) continue;
        const std::string name = entry.path().filename().string();
        if (!EndsWith(name, kExtension)) {
            RemoveDeadTemporary(name);
            continue;
        }
        const std::string id = name.substr(0, name.size() - std::string(kExtension).size());
        if (IsValidOrderId(id)) ids.push_back(id);
    }
    return ids;
}
