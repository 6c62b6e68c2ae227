#pragma once
// The platform's local notifications as the game uses them: every reminder carries the sound
// "sound_push.caf", badge 1 and the user-info entry "idType" = "quellmoorCB"; cancelling removes
// every scheduled notification of that idType and sets the badge to 0. A platform without
// local notifications does nothing on either call.
#include <cstdint>
#include <memory>
#include <string>

struct LocalNotification {
    std::string body;
    std::string action;
    int32_t delaySeconds = 0;
    std::string sound = "sound_push.caf";
    int32_t badge = 1;
    std::string idType = "quellmoorCB";
};

class LocalNotifications {
public:
    static constexpr const char* kIdType = "quellmoorCB";
    virtual ~LocalNotifications() = default;
    virtual void Schedule(const LocalNotification& notification) = 0;
    virtual void CancelAll(const std::string& idType) = 0;
    virtual void SetBadge(int32_t badge) = 0;
};

// The delegate's two calls, over the service in use (the Linux one unless a test put another in).
void SetLocalNotifications(std::unique_ptr<LocalNotifications> service);
LocalNotifications& CurrentLocalNotifications();
// Schedules one reminder; the delay is clamped to 0 .. INT32_MAX seconds.
void SetLocalNotification(const std::string& body, const std::string& actionName, int64_t delaySeconds);
// Sets the badge to 0 and cancels every reminder of the game.
void ResetLocalNotifications();
