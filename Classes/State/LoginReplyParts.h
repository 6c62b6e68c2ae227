#pragma once
// The player state's own parts of the login reply (the order they run in is the login reply
// table's): the clock, the account, the own town, the feature flags, the prologue, the entry.
#include <cstdint>

class PropertyTree;
struct LoginReply;

// The game clock from "T" seconds and "UT" milliseconds, combined in 64 bits, for every reply that
// carries them; a time the server cannot be at (missing, not a whole number, "UT" outside 0..999,
// before the floor or more than ten years past it, or more than an hour behind the latest server time
// unless the reply before it agreed) leaves it, logged.
void SetClockFromReply(const PropertyTree& reply);

// The earliest time the server's clock can be at as the game knows it apart from the replies: the
// build's date, never earlier than the installed data's earliest date (2019-01-01, which 0 gives).
// The start sets it and the shutdown sets it back; either forgets a reply held against the latest.
void SetServerTimeFloorMs(int64_t floorMs);

// The clock; the player is at home again.
void ReadLoginServerClock(const LoginReply& login);
// "NO" becomes the own account; another player's login first forgets the last one's state.
void ReadLoginOwnAccount(const LoginReply& login);
// The event museum chapters, the session key, and the own town rebuilt from "D".
void ReadLoginAccountState(const LoginReply& login);
// Everything else of the own town and around it, then the parts-grade check.
void ReadLoginTownState(const LoginReply& login);
// The list flags, server switches and the lair expansion step; the title's tutorial.
void ReadLoginFeatureFlags(const LoginReply& login);
// Whether the prologue comes first: a new account, or a first quest not yet done.
void ReadLoginPrologue(const LoginReply& login);
void ReadLoginCompleted(const LoginReply& login);
// A relogin, or a town without a name yet, goes on to the prologue or the field.
void ReadLoginEnterGame(const LoginReply& login);
// After the rest: a relogin shows what the store gave for a request whose reply was lost (read last,
// once the field it goes back to is queued and the town is whole).
void ReadLoginLostRequest(const LoginReply& login);
