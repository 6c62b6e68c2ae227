#pragma once
// The breeding screens' share of an account: the hatchery's pages are forgotten with it.
void RegisterBreedingAccountHooks();
