#pragma once
#include <string>

// Breath sounds of a breath costume value ("mission_battle_breath.csv").
struct MissionBattleBreathMasterRecord {
    std::string sndDragon;
    std::string sndMonster;
};
