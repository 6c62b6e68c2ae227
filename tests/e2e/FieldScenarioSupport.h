#pragma once
// The town field as a player reaches it in the end-to-end tests: launch, the patch, the nickname
// asked of a player without an identity, the game login (the sample town), the tap on the title,
// and the field on top.
#include "support/ScenarioDriver.h"

bool ReachField(ScenarioDriver& game);

// The login's server message is shown over the field first: steps past the half second in which
// the field ignores touches, answers the message with its OK button and waits until the field is
// on top again.
bool AnswerLoginMessage(ScenarioDriver& game);
