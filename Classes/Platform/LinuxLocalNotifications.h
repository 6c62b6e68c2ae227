#pragma once
// Local notifications on this system: nothing is shown; every schedule and cancel is recorded as
// one JSON line in a file ("notifications.jsonl" in Caches), so a player or a test can see what a
// phone would have shown. In "not supported" mode nothing is recorded at all.
#include <cstdint>
#include <string>

#include "Platform/LocalNotifications.h"

class LinuxLocalNotifications : public LocalNotifications {
public:
    static constexpr const char* kFileName = "notifications.jsonl";
    static constexpr uintmax_t kMaxBytes = 256 * 1024;
    // An empty path records into Caches/notifications.jsonl, looked up at each write.
    explicit LinuxLocalNotifications(std::string path = {}, bool supported = true);

    void Schedule(const LocalNotification& notification) override;
    void CancelAll(const std::string& idType) override;
    void SetBadge(int32_t badge) override;

private:
    void Append(const std::string& line) const;

    std::string path_;
    bool supported_;
};
