#pragma once
// What the gift box forgets with the account: its cached present and friend-gift lists.
void RegisterGiftsAccountHooks();
