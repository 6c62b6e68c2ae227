#pragma once
// The gift screens' share of an account: the gift box's present and friend-gift lists start afresh
// with each login and are forgotten with the account, as are the message wall's entries and the
// money tree's rows; a new present is noted.
void RegisterGiftsAccountHooks();
