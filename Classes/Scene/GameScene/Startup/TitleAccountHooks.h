#pragma once
#include "Scene/GameScene/Field/FieldViews.h"
// The title's share of the login reply: the notice list (the field's notice popup then waits for
// it), the own town's nickname when the platform gave none, and the wait for the player's tap; after
// a withdrawal or a logout the title logs in by itself. The hooks last the whole run and look the
// field up on each call.

// The views of the field the title's account hooks use.
using TitleHookViews = FieldViews<FieldLink::StartFlags>;

void RegisterTitleAccountHooks(const TitleHookViews& field);
