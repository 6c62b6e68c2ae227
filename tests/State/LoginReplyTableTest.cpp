// The login reply's table of parts: the state's own places take no folder's reader.
#include "App/Clock.h"
#include "Network/ServerMessageHandler.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"
#include "State/ServerMessageHandlerAuth.h"
#include "StateTestSupport.h"

namespace {

using LoginReplyTableTest = StateTest;

TEST_F(LoginReplyTableTest, TheStatesOwnPlacesTakeNoOtherReader) {
    bool ran = false;
    for (const LoginReplyPart part :
         {LoginReplyPart::ServerClock, LoginReplyPart::OwnAccount, LoginReplyPart::AccountState,
          LoginReplyPart::TownState, LoginReplyPart::FeatureFlags, LoginReplyPart::Prologue,
          LoginReplyPart::LoginCompleted, LoginReplyPart::EnterGame, LoginReplyPart::LostRequest,
          LoginReplyPart::Count}) {
        EXPECT_FALSE(RegisterLoginReplyPart(part, [&ran](const LoginReply&) { ran = true; }))
            << static_cast<int32_t>(part);
    }
    // The state still reads its parts, and none of the refused readers runs.
    ServerMessageHandler handler;
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(R"({"S":0,"T":1700000005,"D":{"NO":777,"T":[1,0,0,0,0,0,0,0,0]}})"));
    ASSERT_EQ(HandleAuthLogin(handler, reply, 0), 0);
    EXPECT_EQ(State().ownAccountNo, 777);
    EXPECT_TRUE(handler.loginCompleted);
    EXPECT_EQ(GetServerTimeMs(), 1700000005000LL);
    EXPECT_FALSE(ran);
}

}  // namespace
