#pragma once
// Local reminders while the game is in the background: research ends, eggs ready, energy full and
// the running tournament's end, computed from the own town when the game is suspended. Start-up
// and every resume cancel them. The per-user option "PushPanel_Option" ("n") switches them off.
// Keeps no state between calls.
#include <cstdint>
#include <set>

class TownObject;

class PushManager {
public:
    static PushManager& Get();

    void Init();
    void OnSuspend();
    void OnResume();

    void ScheduleResearchReminders(const TownObject& town);
    void ScheduleHatchReminders(const TownObject& town);
    void ScheduleEnergyReminder(TownObject& town);
    void ScheduleTournamentReminder(const TownObject& town);

    // Seconds between two kept reminders of one kind.
    // The per-user setting that switches the reminders off ("n"). The key is older than this class:
    // the option screen's panel of the same name writes it, and stored settings keep it.
    static constexpr const char* kPushOptionSetting = "PushPanel_Option";
    static constexpr int64_t kThinningSeconds = 60;
    // One energy point's regeneration time.
    static constexpr int64_t kEnergyPointSeconds = 180;
    // The moments kept after thinning: ascending, each at least kThinningSeconds after the last kept.
    static std::set<int64_t> ThinMoments(const std::set<int64_t>& moments);

private:
    void ScheduleMoments(const std::set<int64_t>& moments, int actionIndex, int bodyIndex);
};
