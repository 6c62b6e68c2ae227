#pragma once
// What must be forgotten when the account changes (logout, withdrawal, another user logging in):
// the town field's deferred events, dropped rewards, and the screens' cached friend and gift lists.
void ForgetAccountState();
