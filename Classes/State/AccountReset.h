#pragma once
#include <functional>

// What must be forgotten when the account changes (logout, withdrawal, another user logging in):
// the player's part of the game state (lists, flags, quests, buffs, profiles), the town field's
// deferred events and start-of-field marks, forced research durations, dropped rewards, the
// screens' cached friend and gift lists, and the login reply's server switches.
void ForgetAccountState();
// A feature's own per-account state (registered at start-up, run by every ForgetAccountState).
void AddAccountStateForgetter(std::function<void()> forget);
