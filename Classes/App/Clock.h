#pragma once
// Millisecond clocks: the wall clock (the device's date, for what is meant as a calendar date), the
// steady clock that measures how long something on screen has lasted, and the game clock that
// follows the server's time. The steady and game clocks both count on the system's monotonic
// clock, which no change of the device's date moves.
#include <cstdint>
#include <functional>

inline constexpr int64_t kMsPerSecond = 1000;

// Wall clock in milliseconds (Unix epoch): the device's date, moved by whatever the player or the
// network sets it to. Only what means a calendar date reads it (day stamps, times written to disk,
// the random seed). Tests and the deterministic frame mode replace its source.
int64_t GetTimeMs();

// Replaces the clocks' source, a millisecond count on the Unix epoch; an empty function restores
// the system's clocks. The source stands for the monotonic clock as well as for the device's date
// (the fixed-step mode and the tests drive every clock from it). The new source is a new time base:
// the steady clock starts again from its reading, the game clock keeps its lead over the source,
// and a step of the device's clock (MoveDeviceClock) ends.
void SetTimeSource(std::function<int64_t()> source);

// The device's clock is set forward (a positive step) or back by the step, as a player changing
// the device's date does: only the wall clock moves with it.
void MoveDeviceClock(int64_t stepMs);

// A clock that only moves forward, for every duration the screen measures: the time rules of
// touches (how long a widget has been on screen, how long since a screen opened), the frame loop,
// the frames of sprites, tweens, effects, walkers and popups' openings. It reads the system's
// monotonic clock (or the replaced source), started at the device's date when first read, so a
// step of the device's clock either way leaves every duration as it was.
int64_t GetSteadyTimeMs();

// The game clock: the last usable server time plus the time counted since on the monotonic clock.
// Until the first server time it counts from the device's date at the start.
int64_t GetServerTimeMs();

// The two clocks in whole seconds.
inline int64_t GetTimeSeconds() { return GetTimeMs() / kMsPerSecond; }
inline int64_t GetServerTimeSeconds() { return GetServerTimeMs() / kMsPerSecond; }

// The server's time now: the game clock reads serverNowMs at this moment and counts on from it.
void SetServerTimeMs(int64_t serverNowMs);
