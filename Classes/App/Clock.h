#pragma once
// Millisecond clocks: the wall clock (the device's date), the steady clock that measures how long
// something on screen has lasted, and the game clock that follows the server's time once the login
// reply has set it.
#include <cstdint>
#include <functional>

inline constexpr int64_t kMsPerSecond = 1000;

// Wall clock in milliseconds (Unix epoch). Tests and the deterministic frame mode replace its source.
int64_t GetTimeMs();

// Replaces the wall-clock source; an empty function restores the system clock. The new source is
// a new time base: the steady clock starts again from its reading, and a step of the device's
// clock (MoveDeviceClock) ends.
void SetTimeSource(std::function<int64_t()> source);

// The device's clock is set forward (a positive step) or back by the step, as a player changing
// the device's date does: the wall clock and the game clock move with it, the steady clock takes
// out a step back.
void MoveDeviceClock(int64_t stepMs);

// A clock that only moves forward, for every duration the screen measures: the time rules of
// touches (how long a widget has been on screen, how long since a screen opened), the frames of
// sprites, tweens, effects, walkers and popups' openings. It follows the wall clock (or its
// replaced source) and takes out every step back, so a device clock set back leaves no stretch of
// dead buttons and no town that stops drawing until the clock passes its old reading.
int64_t GetSteadyTimeMs();

// The game clock: the wall clock minus an offset, which is 0 until the login reply sets it.
int64_t GetServerTimeMs();

// The two clocks in whole seconds.
inline int64_t GetTimeSeconds() { return GetTimeMs() / kMsPerSecond; }
inline int64_t GetServerTimeSeconds() { return GetServerTimeMs() / kMsPerSecond; }

// Sets the offset so that GetServerTimeMs() reads serverNowMs at this moment.
void SetServerTimeMs(int64_t serverNowMs);
