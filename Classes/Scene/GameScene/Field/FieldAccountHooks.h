#pragma once
// What the town field forgets with the account: its queued events and start-of-field marks, the
// friend lists it shows, and the rewards lying on the field.
void RegisterFieldAccountHooks();
