#pragma once
// The mail balloon hung on the mailbox: a friend's town always carries the plain one; the own town
// carries the new-message balloon while a message is unread, except while objects are being moved.
#include <cstdint>

class RanchOnTileObjectInstance;

// Adds or takes away the balloon as the town on show and the field's mode (a FieldMode) ask.
void RefreshMailBalloon(RanchOnTileObjectInstance& mailbox, bool friendTown, int32_t fieldMode);
