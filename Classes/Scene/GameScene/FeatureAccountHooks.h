#pragma once
// The screens' share of forgetting an account, registered once at start-up: each feature folder
// adds what it keeps per account, in the order listed here.
void RegisterFeatureAccountHooks();
