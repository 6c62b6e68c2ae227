#pragma once
// The sample town's login as an account the events have reached: the daily calendar on its second
// day, the discount offer, a parts grade 2 to announce, the market event's presents beside the
// welcome gift, a level-up to 5 with the level-5 reward and the beginner pack, and the server's
// message. A new account's own login (the test server's stock) carries only the calendar's first
// day and the welcome gift; a test that meets the other events queues this reply before the login.
// Through the test server the status array is the account's own (grade 1), so the grade is
// announced only where a test hands this reply to the handler itself.
#include <string>

#include "support/TempFolders.h"

inline std::string LoginWithEventsReply() {
    return ReadWholeFile(FixturePath("startup/login_with_events.json"));
}
