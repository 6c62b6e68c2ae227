#pragma once
#include <functional>

// What must be forgotten when the account changes (logout, withdrawal, another user logging in):
// the player's part of the game state (lists, flags, quests, buffs, profiles), the town field's
// deferred events and start-of-field marks, forced research durations, dropped rewards, the
// screens' cached friend and gift lists, and the login reply's server switches.
void ForgetAccountState();

// Screens that keep per-account state for the run register how to forget it; ForgetAccountState
// runs every hook (the state layer cannot name the screens).
void AddAccountForgetHook(std::function<void()> hook);
