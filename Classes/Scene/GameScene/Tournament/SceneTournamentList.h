#pragma once
// The tournament list ("Tournament"): the town's one tournament with its conditions and fee, then
// one unit per dragon of the town with its enter button. Entering sends tournament/start; the
// server places the dragon and charges the fee. Rebuilt at every opening.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class UIScrollablePanel;

class SceneTournamentList : public Scene {
public:
    static constexpr const char* kName = "Tournament";
    static constexpr const char* kEnterPrefix = "btn_enter_tournament_";
    static constexpr const char* kDisabledPrefix = "btn_disable_tournament_";
    // The units stand in one row: the first at (4, 3), each next one 2 pixels after the last.
    static constexpr int32_t kFirstUnitX = 4;
    static constexpr int32_t kUnitY = 3;
    static constexpr int32_t kUnitGap = 2;

    static SceneTournamentList& Get();
    static void Register();

    SceneTournamentList();
    ~SceneTournamentList() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;

    // The list made at the last build (null before the first one).
    UIScrollablePanel* dragonList = nullptr;

    // The race picture of the tournament's favoured race (0 western, any other value eastern).
    static const char* RaceImage(int32_t race);

private:
    void BuildUI();
    void BuildDragonList();
    void AddConditionUnit(int32_t& x);
    void AddDragonUnits(int32_t& x);
    // Sends the entry for a dragon of the own town when the gold reaches the fee; otherwise offers
    // the gold shop. A number that is no dragon of the own town sends nothing.
    void Enter(int32_t dragonNo);
};
