#include "Platform/LinuxLocalNotifications.h"

#include <cjson/cJSON.h>

#include <cstdio>
#include <filesystem>

#include "App/FileUtil.h"
#include "Platform/PlatformJson.h"

LinuxLocalNotifications::LinuxLocalNotifications(std::string path, bool supported)
    : path_(std::move(path)), supported_(supported) {}

void LinuxLocalNotifications::Append(const std::string& line) const {
    if (!supported_ || line.empty()) return;
    const std::string path = path_.empty() ? GetCachesPath(kFileName) : path_;
    if (path.empty()) return;
    // The record is for a look at what a phone would show, not a history: past its size cap it starts anew.
    std::error_code ec;
    const bool full = std::filesystem::file_size(path, ec) > kMaxBytes && !ec;
    // Written at every start and suspend: a FIFO or a link in the record's place is left alone
    // rather than waited on or written through.
    WritableFile out = OpenFileForWriting(path, !full);
    if (out) std::fprintf(out.get(), "%s\n", line.c_str());
}

void LinuxLocalNotifications::Schedule(const LocalNotification& n) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "op", "schedule");
    cJSON_AddStringToObject(root, "body", n.body.c_str());
    cJSON_AddStringToObject(root, "action", n.action.c_str());
    cJSON_AddNumberToObject(root, "delay", n.delaySeconds);
    cJSON_AddStringToObject(root, "sound", n.sound.c_str());
    cJSON_AddNumberToObject(root, "badge", n.badge);
    cJSON_AddStringToObject(root, "idType", n.idType.c_str());
    Append(PrintJsonAndFree(root));
}

void LinuxLocalNotifications::CancelAll(const std::string& idType) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "op", "cancel");
    cJSON_AddStringToObject(root, "idType", idType.c_str());
    Append(PrintJsonAndFree(root));
}

void LinuxLocalNotifications::SetBadge(int32_t badge) {
    cJSON* root = cJSON_CreateObject();
    cJSON_AddStringToObject(root, "op", "badge");
    cJSON_AddNumberToObject(root, "badge", badge);
    Append(PrintJsonAndFree(root));
}
