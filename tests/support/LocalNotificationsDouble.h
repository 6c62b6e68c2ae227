#pragma once
// Local notifications kept in memory: what is scheduled now, how often everything was cancelled,
// and the badge.
#include <string>
#include <vector>

#include "Platform/LocalNotifications.h"

class LocalNotificationsDouble : public LocalNotifications {
public:
    std::vector<LocalNotification> scheduled;
    int cancels = 0;
    std::string cancelledIdType;
    int badge = -1;

    void Schedule(const LocalNotification& notification) override { scheduled.push_back(notification); }
    void CancelAll(const std::string& idType) override {
        ++cancels;
        cancelledIdType = idType;
        std::erase_if(scheduled, [&](const LocalNotification& n) { return n.idType == idType; });
    }
    void SetBadge(int32_t value) override { badge = value; }

    std::vector<int32_t> Delays() const {
        std::vector<int32_t> delays;
        for (const LocalNotification& n : scheduled) delays.push_back(n.delaySeconds);
        return delays;
    }
};
