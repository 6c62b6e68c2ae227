#pragma once
// The in-process notification centre through which the platform layer reports to the account view
// controller. Observers always run on the main thread: a notification posted there is delivered at
// once; one posted from another thread (a game-service completion) waits until the main thread's
// frame step calls DeliverPending.
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The notifications of the platform layer.
inline constexpr const char* kNotifyPlatformLogin = "onVensaPlatformLogin";
inline constexpr const char* kNotifySwitchUserAlert = "onSwitchUserAlert";
inline constexpr const char* kNotifyFriendsDataLoaded = "onFriendsDataLoaded";
// The player renamed the account on the platform's own account screen (object: the new nickname).
inline constexpr const char* kNotifyNicknameChanged = "onNicknameChanged";

struct PlatformNotification {
    std::string name;
    std::any object;                          // a UserInfoModel or a text, by notification
    std::map<std::string, int64_t> userInfo;  // "Error" of the login result
};

class NotificationCenter {
public:
    using Observer = std::function<void(const PlatformNotification&)>;

    static NotificationCenter& Default();

    // The thread whose posts are delivered at once; the constructing thread until set.
    void SetMainThread(std::thread::id id);
    void AddObserver(const std::string& name, Observer observer);
    void RemoveAllObservers();

    void Post(PlatformNotification notification);
    // Runs the observers of notifications posted from other threads, oldest first. Main thread.
    int DeliverPending();
    size_t PendingCount() const;

private:
    void Deliver(const PlatformNotification& notification);

    mutable std::mutex mutex_;
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::multimap<std::string, Observer> observers_;
    std::vector<PlatformNotification> pending_;
};
