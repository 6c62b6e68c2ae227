#pragma once
// The town field as a player reaches it in the end-to-end tests: launch, the patch, the nickname
// asked of a player without an identity, the game login (the sample town), the tap on the title,
// and the field on top.
#include "UI/UIGeometry.h"
#include "support/ScenarioDriver.h"

class RanchOnTileObjectInstance;

bool ReachField(ScenarioDriver& game);
// Waits for the level-up popup that the sample login opens on arrival and closes it with its OK.
bool CloseArrivalLevelUp(ScenarioDriver& game);
// ReachField, then past the half second in which the field ignores touches, with the login's
// server message answered.
bool ReachFieldReadyForTouches(ScenarioDriver& game);
// ReachFieldReadyForTouches, then the HUD's edit button ("EditPanel_MainField"): with storage on
// the inventory is fetched first and its reply switches the field into town edit.
bool ReachTownEdit(ScenarioDriver& game);
// A screen point on the object, below the top of its picture and clear of the balloon above it;
// false when the field would pick another object there.
bool TapPointOn(const RanchOnTileObjectInstance& object, UIPoint& at);
