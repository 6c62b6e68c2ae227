#pragma once
// Millisecond clocks: the wall clock used for timers and animations, and the game clock that
// follows the server's time once the login reply has set it.
#include <cstdint>
#include <functional>

inline constexpr int64_t kMsPerSecond = 1000;

// Wall clock in milliseconds (Unix epoch). Tests and the deterministic frame mode replace its source.
int64_t GetTimeMs();

// Replaces the wall-clock source; an empty function restores the system clock.
void SetTimeSource(std::function<int64_t()> source);

// A clock that only moves forward, for the time rules of touches (how long a widget has been on
// screen, how long since a screen opened): it follows the wall clock (or its replaced source), and
// takes out every step back, so a device clock set back leaves no stretch of dead buttons.
int64_t GetSteadyTimeMs();

// The game clock: the wall clock minus an offset, which is 0 until the login reply sets it.
int64_t GetServerTimeMs();

// The two clocks in whole seconds.
inline int64_t GetTimeSeconds() { return GetTimeMs() / kMsPerSecond; }
inline int64_t GetServerTimeSeconds() { return GetServerTimeMs() / kMsPerSecond; }

// Sets the offset so that GetServerTimeMs() reads serverNowMs at this moment.
void SetServerTimeMs(int64_t serverNowMs);
