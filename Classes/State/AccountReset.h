#pragma once
#include <functional>

// What must be forgotten when the account changes (logout, withdrawal, another user logging in):
// the player's part of the game state (lists, flags, quests, buffs, profiles), forced research
// durations and the login reply's server switches here; the town field's deferred events,
// start-of-field marks and dropped rewards, the screens' cached friend and gift lists and the rest
// of each feature's per-account state through the forgetters the features register.
void ForgetAccountState();
// A feature's own per-account state (registered at start-up, run by every ForgetAccountState).
void AddAccountStateForgetter(std::function<void()> forget);
