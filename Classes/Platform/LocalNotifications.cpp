/*
 * Forwards the game's reminder calls to one replaceable service object, kept in a function-local
 * static that the setter and the accessor share. Scheduling fills a record and hands it over;
 * resetting clears the badge and then cancels by idType.
 */
#include "Platform/LocalNotifications.h"

#include <algorithm>
#include <limits>

#include "Platform/LinuxLocalNotifications.h"

namespace {
std::unique_ptr<LocalNotifications>& Service() {
    static std::unique_ptr<LocalNotifications> service = std::make_unique<LinuxLocalNotifications>();
    return service;
}
}  // namespace

void SetLocalNotifications(std::unique_ptr<LocalNotifications> service) {
    // A null argument installs a fresh Linux service, so CurrentLocalNotifications can dereference
    // without a check.
    Service() = service ? std::move(service) : std::make_unique<LinuxLocalNotifications>();
}

LocalNotifications& CurrentLocalNotifications() { return *Service(); }

void SetLocalNotification(const std::string& body, const std::string& actionName, int64_t delaySeconds) {
    LocalNotification notification;
    notification.body = body;
    notification.action = actionName;
    // For example, -5 becomes 0 and 3000000000 becomes 2147483647.
    notification.delaySeconds =
        static_cast<int32_t>(std::clamp<int64_t>(delaySeconds, 0, std::numeric_limits<int32_t>::max()));
    CurrentLocalNotifications().Schedule(notification);
}

void ResetLocalNotifications() {
    CurrentLocalNotifications().SetBadge(0);
    CurrentLocalNotifications().CancelAll(LocalNotifications::kIdType);
}
