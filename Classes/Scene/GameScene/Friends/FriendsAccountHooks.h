#pragma once
// The friend screens' share of an account: the platform friends shown start afresh with each login;
// they and the friend search are forgotten with the account.
void RegisterFriendsAccountHooks();
