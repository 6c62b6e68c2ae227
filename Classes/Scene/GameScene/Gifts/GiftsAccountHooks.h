#pragma once
// The gift box's share of an account: its present and friend-gift lists start afresh with each
// login and are forgotten with the account; a new present is noted.
void RegisterGiftsAccountHooks();
