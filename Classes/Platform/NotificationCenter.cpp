/*
 * Routes named notifications to their observers on one chosen thread, either directly from Post or
 * through the pending_ queue that DeliverPending empties. One mutex guards the thread id, the
 * observers and the queue.
 */
#include "Platform/NotificationCenter.h"

NotificationCenter& NotificationCenter::Default() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::SetMainThread(std::thread::id id) {
    std::lock_guard lock(mutex_);
    mainThread_ = id;
}

void NotificationCenter::AddObserver(const std::string& name, Observer observer) {
    std::lock_guard lock(mutex_);
    observers_.emplace(name, std::move(observer));
}

void NotificationCenter::RemoveAllObservers() {
    std::lock_guard lock(mutex_);
    observers_.clear();
    // Waiting notifications go too, so observers added later do not receive them.
    pending_.clear();
}

void NotificationCenter::Post(PlatformNotification notification) {
    {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != mainThread_) {
            pending_.push_back(std::move(notification));
            return;
        }
    }
    // The lock's scope has ended because Deliver takes the same non-recursive mutex.
    Deliver(notification);
}

int NotificationCenter::DeliverPending() {
    std::vector<PlatformNotification> ready;
    {
        std::lock_guard lock(mutex_);
        if (std::this_thread::get_id() != mainThread_) return 0;
        // The swap empties the queue in one step; what another thread posts while these run waits
        // for the next call.
        ready.swap(pending_);
    }
    for (const PlatformNotification& notification : ready) Deliver(notification);
    return static_cast<int>(ready.size());
}

size_t NotificationCenter::PendingCount() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
}

void NotificationCenter::Deliver(const PlatformNotification& notification) {
    // Copies keep the loop valid when an observer adds or removes observers.
    std::vector<Observer> targets;
    {
        std::lock_guard lock(mutex_);
        auto [first, last] = observers_.equal_range(notification.name);
        for (auto it = first; it != last; ++it) targets.push_back(it->second);
    }
    // Observers run without the lock, so they may post again.
    for (const Observer& observer : targets) observer(notification);
}
