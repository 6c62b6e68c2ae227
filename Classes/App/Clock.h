#pragma once
// Millisecond clocks: the wall clock (the device's date, for what is meant as a calendar date), the
// steady clock that measures how long something on screen has lasted, and the game clock that
// follows the server's time. The steady and game clocks both count on the system's boot-time clock
// (Linux CLOCK_BOOTTIME), which no change of the device's date moves and which, unlike the
// monotonic clock, keeps counting while the computer sleeps: a laptop closed for an hour with the
// town open finds every timer an hour on, as the server's are.
#include <cstdint>
#include <functional>

inline constexpr int64_t kMsPerSecond = 1000;

// Wall clock in milliseconds (Unix epoch): the device's date, moved by whatever the player or the
// network sets it to. Only what means a calendar date reads it (day stamps, times written to disk,
// the random seed). Tests and the deterministic frame mode replace its source.
int64_t GetTimeMs();

// Replaces the clocks' source, a millisecond count on the Unix epoch; an empty function restores
// the system's clocks. The source stands for the monotonic clock, and for boot time and the
// device's date as long as nothing sleeps (the fixed-step mode and the tests drive every clock from
// it). The new source is a new time base: the steady clock starts again from its reading, the game
// clock keeps its lead over the source, and a step of the device's clock (MoveDeviceClock) or a
// sleep (PassSleep) ends.
void SetTimeSource(std::function<int64_t()> source);

// The device's clock is set forward (a positive step) or back by the step, as a player changing
// the device's date does: only the wall clock moves with it.
void MoveDeviceClock(int64_t stepMs);

// The computer sleeps for the span, as a suspend steps the system's clocks: the monotonic source
// stands while boot time and the device's date move on by the span.
void PassSleep(int64_t spanMs);

// A clock that only moves forward, for every duration the screen measures: the time rules of
// touches (how long a widget has been on screen, how long since a screen opened), the frame loop,
// the frames of sprites, tweens, effects, walkers and popups' openings, a purchase's resend age. It
// reads the system's boot-time clock (or the replaced source and the sleeps passed), started at the
// device's date when first read, so a step of the device's clock either way leaves every duration
// as it was, and a sleep counts as the time it took.
int64_t GetSteadyTimeMs();

// The game clock: the last usable server time plus the time counted since on the boot-time clock.
// Until the first server time it counts from the device's date at the start.
int64_t GetServerTimeMs();

// The clocks in whole seconds.
inline int64_t GetTimeSeconds() { return GetTimeMs() / kMsPerSecond; }
inline int64_t GetSteadyTimeSeconds() { return GetSteadyTimeMs() / kMsPerSecond; }
inline int64_t GetServerTimeSeconds() { return GetServerTimeMs() / kMsPerSecond; }

// Whole seconds from nowMs until endMs, as every countdown and reminder counts them: a part of a
// second left counts as none, and an end that has come (or passed) leaves 0, never less.
inline int64_t SecondsUntil(int64_t endMs, int64_t nowMs) {
    return endMs > nowMs ? (endMs - nowMs) / kMsPerSecond : 0;
}

// Whole seconds since the moment sinceMs, counted as SecondsUntil counts: a part of a second is
// none, and a moment still to come (a clock set back) gives 0, never less.
inline int64_t SecondsSince(int64_t sinceMs, int64_t nowMs) { return SecondsUntil(nowMs, sinceMs); }

// The server's time now: the game clock reads serverNowMs at this moment and counts on from it.
void SetServerTimeMs(int64_t serverNowMs);
