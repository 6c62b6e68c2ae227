#pragma once
// The server's clock: the system's, moved ahead by an offset a test sets (at the start with
// --clock-offset, later through /_control/clock), so a test lets server time pass without
// waiting for it. Every time the server judges or stamps reads this clock.
#include <cstdint>

namespace server {

int64_t NowSeconds();
int64_t NowMilliseconds();
// Moves the clock ahead by the seconds (a negative value moves it back); returns the new now.
int64_t AdvanceClock(int64_t seconds);

}  // namespace server
