#pragma once
// Each folder's share of an account, registered once at start-up: the parts of the login reply it
// reads (in their places of the login reply table) and what it forgets with the account (in the
// order listed here).
void RegisterFeatureAccountHooks();
