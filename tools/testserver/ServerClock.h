#pragma once
// The server's clock: the system's, moved ahead by an offset a test sets (at the start with
// --clock-offset, later through /_control/clock), so a test lets server time pass without
// waiting for it. Every time the server judges or stamps reads this clock, seconds and milliseconds
// alike, so a reply's stamp and what the server judges by agree to the millisecond.
#include <cstdint>

namespace server {

int64_t NowSeconds();
int64_t NowMilliseconds();
// The whole seconds of a reading in milliseconds, rounded down (before the epoch too).
int64_t WholeSeconds(int64_t milliseconds);
// Moves the clock ahead by the seconds (a negative value moves it back); returns the new now.
int64_t AdvanceClock(int64_t seconds);
// From now on the clock reads the system's whole second with these milliseconds after it (0 to 999),
// so a test's pictures of a countdown do not depend on where in its second the login came; -1 lets
// the milliseconds run again.
void HoldMilliseconds(int32_t millisecond);

}  // namespace server
