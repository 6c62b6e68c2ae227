#pragma once
// The town field's share of an account: the parts of the login reply it reads (its resource
// panel, the intro and the first quest, the event presents), the account notices it shows (level
// up, new present, popup message, a resumed town, credited cash), and what it forgets with the account (its
// queued events and start-of-field marks, the friend lists it shows, the rewards lying on it).
void RegisterFieldAccountHooks();
