#pragma once
// The town field as a player reaches it in the end-to-end tests: launch, the patch, the nickname
// asked of a player without an identity, the game login (the sample town), the tap on the title,
// and the field on top.
#include <string_view>

#include "UI/UIGeometry.h"
#include "support/ScenarioDriver.h"

class RanchOnTileObjectInstance;

// ReachField answers the parts-grade popup the sample town's grade brings to a first login.
bool ReachField(ScenarioDriver& game);
// Taps OK on the parts-grade popup when it is on top; true when it was not there.
bool AnswerPartsGradePopupIfShown(ScenarioDriver& game);
// ReachField, then past the half second in which the field ignores touches, with the login's
// server message answered.
bool ReachFieldReadyForTouches(ScenarioDriver& game);
// ReachFieldReadyForTouches, then the HUD's edit button ("EditPanel_MainField"): with storage on
// the inventory is fetched first and its reply switches the field into town edit.
bool ReachTownEdit(ScenarioDriver& game);
// A screen point on the object, below the top of its picture and clear of the balloon above it;
// false when the field would pick another object there.
bool TapPointOn(const RanchOnTileObjectInstance& object, UIPoint& at);
// Taps the named widget twice at the same point, as an impatient player does: the second tap lands
// on whatever is there by then.
bool TapTwice(ScenarioDriver& game, std::string_view name);
// Taps the confirm button of the object being placed twice, where the field draws it: the second
// tap comes while the first one's request is out.
bool TapPlacementConfirmTwice(ScenarioDriver& game);
