/*
 * Turns the town's running timers into local notifications when the game goes to the background.
 * OnSuspend runs one scheduler per kind of reminder, and each works out its delays in seconds from
 * the current time. Research and hatch delays are collected in a set and thinned, while energy and
 * the tournament give at most one reminder each.
 */
#include "Platform/PushManager.h"

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Platform/LocalNotifications.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
constexpr const char* kSource = "PushManager";

// A reminder's body is shown as the text stands: it carries no placeholder.
void Schedule(int actionIndex, int bodyIndex, int64_t delaySeconds) {
    SetLocalNotification(GetText(kSource, bodyIndex), GetText(kSource, actionIndex), delaySeconds);
}
}  // namespace

PushManager& PushManager::Get() {
    static PushManager instance;
    return instance;
}

void PushManager::Init() { ResetLocalNotifications(); }

void PushManager::OnResume() { ResetLocalNotifications(); }

void PushManager::OnSuspend() {
    // Cancelling comes before the early returns, so a player with no town or with reminders
    // switched off keeps none from an earlier suspend.
    ResetLocalNotifications();
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (!town) return;
    const std::string option = GetUserSetting(kPushOptionSetting);
    if (!option.empty() && option != "y") return;
    ScheduleResearchReminders(*town);
    ScheduleHatchReminders(*town);
    ScheduleEnergyReminder(*town);
    ScheduleTournamentReminder(*town);
}

std::set<int64_t> PushManager::ThinMoments(const std::set<int64_t>& moments) {
    std::set<int64_t> kept;
    for (const int64_t moment : moments) {
        // The gap is measured from the last kept moment, not the last one seen: 10, 50, 70, 125
        // keeps 10 and 70, since 125 is below 130.
        if (kept.empty() || moment >= *kept.rbegin() + kThinningSeconds) kept.insert(moment);
    }
    return kept;
}

void PushManager::ScheduleMoments(const std::set<int64_t>& moments, int actionIndex, int bodyIndex) {
    for (const int64_t seconds : ThinMoments(moments)) Schedule(actionIndex, bodyIndex, seconds);
}

void PushManager::ScheduleResearchReminders(const TownObject& town) {
    const int64_t now = GetServerTimeMs();
    std::set<int64_t> moments;
    for (const auto& [no, dragon] : town.dragons) {
        if (dragon && dragon->researchId != -1 && dragon->researchEndMs > now)
            moments.insert(SecondsUntil(dragon->researchEndMs, now));
    }
    ScheduleMoments(moments, 0, 1);
}

void PushManager::ScheduleHatchReminders(const TownObject& town) {
    const int64_t now = GetServerTimeMs();
    std::set<int64_t> moments;
    for (const auto& [no, lair] : town.lairs) {
        if (lair.completeTimeMs > now) moments.insert(SecondsUntil(lair.completeTimeMs, now));
    }
    ScheduleMoments(moments, 3, 4);
}

void PushManager::ScheduleEnergyReminder(TownObject& town) {
    const int64_t toNext = town.GetSecondsToNextEnergy();
    if (toNext < 0) return;
    const int64_t missing = static_cast<int64_t>(town.GetMaxEnergy()) - town.GetCurrentEnergy();
    // toNext already covers the first missing point, so only the others add 180 s each: 3 missing
    // with 100 s to go gives 100 + 2 * 180 = 460.
    const int64_t extra = missing >= 1 ? (missing - 1) * kEnergyPointSeconds : 0;
    Schedule(6, 7, toNext + extra);
}

void PushManager::ScheduleTournamentReminder(const TownObject& town) {
    if (!town.tournament || town.GetTournamentState() != TownObject::kTournamentRunning) return;
    const int64_t delay = town.tournament->endDate - GetServerTimeSeconds();
    // endDate is in seconds, unlike the millisecond ends above; an end already passed gives 0
    // rather than a negative delay.
    Schedule(9, 10, delay > 0 ? delay : 0);
}
