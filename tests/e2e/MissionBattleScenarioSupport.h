#pragma once
// The way into a mission battle in the end-to-end tests: a dragon's menu on the town field, its
// mission button, the first enemy, and the start-item popup settled and taking clicks.
#include <cstdint>
#include <string>

#include "support/ScenarioDriver.h"

// Opens the menu of a dragon of the own town at home with a tap on it; of that dragon alone when
// `only` names one.
bool OpenADragonMenu(ScenarioDriver& game, int32_t only = -1);
// From the field to the enemy strip of a tapped dragon ("MissionPanel_MainField").
bool OpenEnemyList(ScenarioDriver& game);
// From the enemy strip to the start-item popup of the enemy of that unit, settled and taking clicks.
bool ChooseEnemy(ScenarioDriver& game, int unit);
// ChooseEnemy of the strip's first unit.
bool ChooseFirstEnemy(ScenarioDriver& game);
// OpenEnemyList, then ChooseFirstEnemy.
bool OpenStartItems(ScenarioDriver& game);
// A start reply of one turn in which the dragon's hit ends the enemy, with both full hit points.
std::string OneTurnStart(int dragonFull, int enemyFull);
// Plays on until the town field is back with the battle gone, taking the result screen's way out
// when it comes (a touch to open the boxes, then OK). The fight is waited for as every wait is, with
// the replies in flight answered before the next frame, so how many frames it takes does not depend
// on how busy the machine is.
bool BackOnTheField(ScenarioDriver& game);
