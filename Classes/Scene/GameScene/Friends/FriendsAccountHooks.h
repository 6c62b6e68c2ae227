#pragma once
// What the friend screens forget with the account: the platform friends shown and the search.
void RegisterFriendsAccountHooks();
