// The store's probe of moves: a move off the grid is refused, as a purchase there is.
#include <gtest/gtest.h>

#include "App/PropertyTree.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

TEST(StoreProbe, AMoveOffTheGridIsRefused) {
    TestServer server;
    StoreSession s{server};
    ASSERT_NE(LogIn(s, kSampleMember), nullptr);
    EXPECT_NE(s.Send("field", "move_batch", R"({"l":"3,-50,9999,7"})")->GetInt("S"), 0);
}
