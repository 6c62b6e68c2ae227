#pragma once
// The way into a mission battle in the end-to-end tests: a dragon's menu on the town field, its
// mission button, the first enemy, and the start-item popup settled and taking clicks.
#include "support/ScenarioDriver.h"

// Opens the menu of a dragon of the own town at home, as a tap on it does.
bool OpenADragonMenu(ScenarioDriver& game);
// From the field to the start-item popup, settled and taking clicks.
bool OpenStartItems(ScenarioDriver& game);
