// The platform login against the local account server: configuration, keychain identity, the
// result codes and what the account view controller makes of them, the account server's faults,
// the game-service bind, switch and friends, and the hand-over to the game login.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Platform/AccountServerConnection.h"
#include "Platform/LoginResultCode.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PlatformWire.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/GameStateManager.h"
#include "support/PlatformTestBed.h"
#include "support/TestServer.h"

namespace {

struct PlatformLoginE2E : ::testing::Test {
    TestServer server;
    std::unique_ptr<PlatformTestBed> bed;
    DataManager store;
    std::vector<int64_t> codes;

    void SetUp() override {
        ASSERT_TRUE(server.Running());
        bed = std::make_unique<PlatformTestBed>(&server);
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ASSERT_TRUE(store.LoadMasterData());
        SetDataManager(&store);
        NotificationCenter::Default().AddObserver(
            kNotifyPlatformLogin,
            [this](const PlatformNotification& n) { codes.push_back(n.userInfo.at("Error")); });
        TandrelManager::Get().FetchConfiguration();
    }

    void TearDown() override {
        bed.reset();
        SetDataManager(nullptr);
    }

    TandrelPlatformIOS& Platform() { return TandrelPlatformIOS::sharedInstance(); }

    // The account requests the server decoded, as "path body".
    std::vector<ServerLogEntry> AccountRequests() const {
        std::vector<ServerLogEntry> out;
        for (const ServerLogEntry& entry : server.Log())
            if (entry.channel == "account") out.push_back(entry);
        return out;
    }

    int64_t Login() {
        codes.clear();
        TandrelManager::Get().ProcessLogin();
        return codes.empty() ? 1 : codes.back();
    }

    // Creates the account of a first start with the nickname; the keychain then holds it.
    void CreateAccount(const std::string& nickname) {
        ASSERT_EQ(Login(), kLoginNicknameNeeded);
        Platform().setNickName(nickname);
        ASSERT_EQ(Login(), kLoginOk);
    }

    std::string LastEventLine() const {
        const std::vector<std::string> lines = bed->AnalyticsLines();
        return lines.empty() ? "" : lines.back();
    }
};

TEST_F(PlatformLoginE2E, FirstStartAsksForANicknameCreatesTheAccountAndLogsIntoTheGame) {
    EXPECT_EQ(TandrelManager::Get().GetConfigInfo("SERVER_IP_HTTP"), server.HttpBase());
    EXPECT_EQ(TandrelManager::Get().GetConfigInfo("PATCH_VERSION"), "2");
    EXPECT_EQ(TandrelManager::Get().GetConfigInfo("NO_SUCH_KEY"), "");

    EXPECT_EQ(Login(), kLoginNicknameNeeded);
    EXPECT_EQ(bed->recorder.calls, (std::vector<std::string>{"open LoginPopup"}));
    EXPECT_EQ(bed->KeychainItem("LoginId"), std::nullopt);  // nothing kept before the server confirmed

    Platform().setNickName("Ava");
    EXPECT_EQ(Login(), kLoginOk);
    const std::vector<ServerLogEntry> requests = AccountRequests();
    ASSERT_EQ(requests.size(), 3u);
    PropertyTree first, create;
    ASSERT_TRUE(first.Parse(requests[0].Field("body")));
    ASSERT_TRUE(create.Parse(requests[2].Field("body")));
    const std::string uuid = first.GetString("u");
    EXPECT_EQ(uuid.size(), 36u);
    EXPECT_EQ(first.GetString("t"), "r");
    EXPECT_EQ(first.GetString("code"), "");
    EXPECT_EQ(requests[2].path, "/auth/create");
    EXPECT_EQ(create.GetString("u"), uuid);  // the same identity for the login and the creation
    EXPECT_EQ(create.GetString("n"), "Ava");
    EXPECT_EQ(bed->KeychainItem("LoginId"), uuid);
    EXPECT_EQ(bed->KeychainItem("LoginIdType"), "RAND");
    struct stat info {};
    ASSERT_EQ(stat(bed->KeychainPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // The view controller handed the platform member to the game login (1002).
    const int32_t member = static_cast<int32_t>(Platform().MemberNo());
    EXPECT_GT(member, 0);
    EXPECT_EQ(TandrelManager::Get().memberNo, member);
    EXPECT_EQ(TandrelManager::Get().nickname, "Ava");
    EXPECT_EQ(TandrelManager::Get().loginType, 1);
    EXPECT_EQ(GameStateManager::Get().platformUserId, uuid);
    server.Clear();
    ASSERT_TRUE(PumpNetworkIdle());
    const std::vector<ServerLogEntry> game = server.Log();
    ASSERT_FALSE(game.empty());
    EXPECT_EQ(game[0].Action(), "auth/login");
    PropertyTree body;
    ASSERT_TRUE(body.Parse(game[0].Field("j")));
    EXPECT_EQ(body.GetInt("m"), member);
    EXPECT_EQ(body.GetString("n"), "Ava");

    // A later process reads the stored identity and logs in without a nickname.
    Platform().Reset();
    TandrelManager::Get().FetchConfiguration();
    EXPECT_EQ(Login(), kLoginOk);
    EXPECT_EQ(Platform().LoginId(), uuid);
    EXPECT_EQ(Platform().MemberNo(), member);
}

// A keychain damaged between two starts loses the identity: the player is asked for a nickname as
// a new player, and the platform says why in a notice over that screen; the damaged file is kept
// aside once the new identity is stored, and the next start is quiet again.
TEST_F(PlatformLoginE2E, ADamagedKeychainIsNamedBeforeTheNicknameIsAsked) {
    CreateAccount("Ava");
    TempFolders::Write(bed->KeychainPath(), "{\"org.dragontown");
    Platform().Reset();
    TandrelManager::Get().FetchConfiguration();
    bed->recorder.popups.clear();
    EXPECT_EQ(Login(), kLoginNicknameNeeded);
    ASSERT_EQ(bed->recorder.popups.size(), 1u);
    EXPECT_EQ(bed->recorder.popups[0].message, TandrelViewController::kIdentityLostText);
    Platform().setNickName("Bea");
    EXPECT_EQ(Login(), kLoginOk);
    EXPECT_EQ(ReadWholeFile(bed->KeychainPath() + ".damaged"), "{\"org.dragontown");
    Platform().Reset();
    TandrelManager::Get().FetchConfiguration();
    bed->recorder.popups.clear();
    EXPECT_EQ(Login(), kLoginOk);
    EXPECT_TRUE(bed->recorder.popups.empty());
}

TEST_F(PlatformLoginE2E, ResultCodesBecomePopupsAndReports) {
    struct Case {
        const char* what;
        std::function<void(PlatformLoginE2E&)> arrange;
        int64_t code;
        const char* message;  // "" when no popup
        const char* command;
    } cases[] = {
        {"nickname with illegal characters", [](PlatformLoginE2E& t) { t.Platform().setNickName("a b"); },
         kLoginIllegalNickname, "创建昵称失败，昵称包含非法字符。", "ReEnterNickName"},
        {"nickname with a control character (-102)",
         [](PlatformLoginE2E& t) { t.Platform().setNickName("a\tb"); }, kLoginIllegalNickname,
         "创建昵称失败，昵称包含非法字符。", "ReEnterNickName"},
        {"nickname taken (-103)", [](PlatformLoginE2E& t) { t.Platform().setNickName("晓风"); },
         kLoginCreateFailed, "创建昵称失败，昵称已存在。", "ReEnterNickName"},
        {"login answered -5", [](PlatformLoginE2E& t) { t.server.SetAccountFault("mode=status&status=-5"); },
         kLoginRefused, "登录错误", "QuitApplication"},
        {"no account-server address",
         [](PlatformLoginE2E& t) {
             t.Platform().Reset();
             TandrelManager::Get().configInfo.clear();
         },
         kLoginNoServer, "服务器配置错误", "QuitApplication"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Platform().Reset();
        TandrelManager::Get().FetchConfiguration();
        c.arrange(*this);
        bed->recorder.calls.clear();
        bed->recorder.popups.clear();
        const int64_t code = Login();
        EXPECT_EQ(code, c.code);
        ASSERT_EQ(bed->recorder.popups.size(), 1u);
        EXPECT_EQ(bed->recorder.popups[0].message, c.message);
        EXPECT_EQ(bed->recorder.popups[0].buttons.at(0).target, "Title");
        EXPECT_EQ(bed->recorder.popups[0].buttons.at(0).command, c.command);
        EXPECT_NE(LastEventLine().find("\"ErrorNo\":\"" + std::to_string(c.code) + "\""), std::string::npos)
            << LastEventLine();
        EXPECT_EQ(bed->KeychainItem("LoginId"), std::nullopt);
        server.Clear();
    }
}

// Replies no account could give: a member number the game cannot tell from "nobody" or from
// another member, and a nickname too long or not UTF-8 for the login address and the screens.
TEST_F(PlatformLoginE2E, AccountRepliesOutsideTheLimitsAreRefused) {
    const std::string longest(TandrelPlatformIOS::kMaxNicknameBytes, 'n');
    const struct Case {
        const char* what;
        std::string oid;
        std::string name;
        int64_t code;
    } cases[] = {
        {"the largest member number", "2147483647", "Ivy", kLoginOk},
        {"past 31 bits", "4294967295", "Ivy", kLoginRefused},
        {"past 32 bits", "4294967297", "Ivy", kLoginRefused},
        {"zero", "0", "Ivy", kLoginRefused},
        {"negative", "-5", "Ivy", kLoginRefused},
        {"a nickname of the longest length", "20001", longest, kLoginOk},
        {"a nickname one byte longer", "20001", longest + "n", kLoginRefused},
        {"a nickname of 200 KB", "20001", std::string(200 * 1024, 'n'), kLoginRefused},
        {"a cut character", "20001", "Ivy\xE9\xBE", kLoginRefused},
        {"an overlong slash", "20001", "Ivy\xC0\xAF", kLoginRefused},
        {"a surrogate half", "20001", "Ivy\xED\xA0\x80", kLoginRefused},
        {"Chinese text", "20001", "小龙", kLoginOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TandrelManager::Get().Reset();
        Platform().Reset();
        TandrelManager::Get().FetchConfiguration();
        server.SetAccountFault("mode=reply&msg=" + EscapeAddress(R"({"s":0,"c":{"oid":)" + c.oid +
                                                                 R"(,"n":")" + c.name + R"("}})"));
        EXPECT_EQ(Login(), c.code);
        if (c.code == kLoginOk) {
            EXPECT_EQ(std::to_string(Platform().MemberNo()), c.oid);
            EXPECT_EQ(Platform().NickName(), c.name);
        } else {
            EXPECT_EQ(Platform().MemberNo(), -1);
            EXPECT_EQ(TandrelManager::Get().memberNo, -1) << "no game login";
        }
    }
    // The switch offer names no account whose name is refused.
    std::vector<std::string> offered;
    NotificationCenter::Default().AddObserver(kNotifySwitchUserAlert,
                                              [&offered](const PlatformNotification& n) {
                                                  offered.push_back(std::any_cast<std::string>(n.object));
                                              });
    server.SetAccountFault("mode=reply&msg=" + EscapeAddress(R"({"s":0,"c":{"n":")" + longest + R"(n"}})"));
    Platform().onLoginGameCenterComplete({"sample-device", "Alias"});
    NotificationCenter::Default().DeliverPending();
    EXPECT_EQ(offered, std::vector<std::string>{""});
    // A friend whose member number names nobody is no player of the game.
    server.SetAccountFault("mode=reply&msg=" + EscapeAddress(R"({"s":0,"c":{"uids":[)"
                                                             R"({"MemberNo":4294967295,"UID":"g-far"},)"
                                                             R"({"MemberNo":220,"UID":"g-mira"}]}})"));
    Platform().ResolveFriends("sample-device", {"g-far", "g-mira"}, {"g-far", "g-mira"});
    const std::vector<TandrelPlayer> friends = Platform().friendsData();
    ASSERT_EQ(friends.size(), 1u);
    EXPECT_EQ(friends[0].playerId, "g-mira");
    EXPECT_EQ(friends[0].memberNO, 220);
    EXPECT_EQ(Platform().friendsNotInGame(), std::vector<std::string>{"g-far"});
}

// The player's exchanges give up after five seconds.
TEST(AccountServerTimeout, IsFiveSeconds) { EXPECT_EQ(AccountServerConnection().TimeoutMs(), 5000); }

// A reply later than the time-out is no reply. The test shortens the time-out so as not to wait out
// the player's five seconds; the wait follows whatever time-out is set. Whole seconds, as the
// transfer's own limit is counted in: the abandoned transfer then ends as the wait does.
TEST_F(PlatformLoginE2E, AReplyAfterTheTimeoutIsNoReply) {
    constexpr int kTimeoutMs = 1000;
    // Far enough past the timeout that a loaded machine cannot take the wait for the reply.
    constexpr int kReplyAfterMs = kTimeoutMs + 1500;
    CreateAccount("Cid");
    TandrelManager::Get().Reset();
    Platform().Reset();
    TandrelManager::Get().FetchConfiguration();
    Platform().Connection().SetTimeoutMs(kTimeoutMs);
    server.SetAccountFault("mode=delay&delay_ms=" + std::to_string(kReplyAfterMs));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Login(), kLoginNoReply);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), kTimeoutMs * 9 / 10);
    EXPECT_LT(waited.count(), kReplyAfterMs - 100);
    ASSERT_EQ(bed->recorder.popups.size(), 1u);
    EXPECT_EQ(bed->recorder.popups[0].message, "登录错误");
    EXPECT_EQ(bed->recorder.popups[0].buttons.at(0).command, "QuitApplication");
    EXPECT_EQ(TandrelManager::Get().memberNo, -1);
    // The late reply changes nothing; the next attempt gets its own answer.
    EXPECT_EQ(Login(), kLoginOk);
}

TEST_F(PlatformLoginE2E, DamagedRepliesAreNoReplyAndKeepTheIdentity) {
    CreateAccount("Dee");
    const std::optional<std::string> identity = bed->KeychainItem("LoginId");
    for (const char* fault : {"mode=close", "mode=padpast", "mode=truncated"}) {
        SCOPED_TRACE(fault);
        Platform().Reset();
        TandrelManager::Get().FetchConfiguration();
        server.SetAccountFault(fault);
        EXPECT_EQ(Login(), kLoginNoReply);
        EXPECT_EQ(bed->KeychainItem("LoginId"), identity);
    }
    // A creation whose reply is lost keeps nothing: the next start asks again for the same account.
    std::filesystem::remove(bed->KeychainPath());
    Platform().Reset();
    TandrelManager::Get().FetchConfiguration();
    ASSERT_EQ(Login(), kLoginNicknameNeeded);
    Platform().setNickName("Eve");
    server.SetAccountFault("mode=close");
    EXPECT_EQ(Platform().generatePlatformUser(), nullptr);
    EXPECT_EQ(bed->KeychainItem("LoginId"), std::nullopt);
    // The creation sent again is answered with the account the lost reply made, under the player's
    // own nickname, not refused as taken.
    const std::unique_ptr<PropertyTree> again = Platform().generatePlatformUser();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->GetInt("s"), 0) << "not refused as a nickname taken";
    EXPECT_EQ(again->GetObject("c")->GetString("n"), "Eve");
    const int64_t made = again->GetObject("c")->GetInt64("oid");
    // The next login finds that account.
    EXPECT_EQ(Login(), kLoginOk);
    EXPECT_EQ(bed->KeychainItem("LoginId"), Platform().LoginId());
    EXPECT_EQ(Platform().MemberNo(), made);
}

TEST_F(PlatformLoginE2E, AGameServicePlayerWithoutAccountIsBoundToTheRandomIdentity) {
    bed->UseGameServiceDouble();
    bed->gameService->player = {"gc-new", "Newbie"};
    CreateAccount("Fay");  // success starts the game-service sign-in on the double's thread
    bed->gameService->Join();
    EXPECT_EQ(bed->KeychainItem("LoginIdType"), "GC");
    EXPECT_EQ(bed->KeychainItem("LoginId"), "gc-new");
    EXPECT_EQ(Platform().LoginId(), "gc-new");
    std::vector<ServerLogEntry> requests = AccountRequests();
    ASSERT_GE(requests.size(), 5u);
    EXPECT_EQ(requests[3].path, "/auth/exist");
    EXPECT_EQ(requests[4].path, "/auth/bind");
    PropertyTree bind;
    ASSERT_TRUE(bind.Parse(requests[4].Field("body")));
    EXPECT_EQ(bind.GetString("oid"), std::to_string(Platform().MemberNo()));
    EXPECT_EQ(bind.GetString("u"), "gc-new");
    EXPECT_EQ(bind.GetString("r").size(), 36u);
    // Signed in already: a second call does nothing.
    Platform().loginGameCenter();
    EXPECT_EQ(bed->gameService->authenticateCalls, 1);
}

TEST_F(PlatformLoginE2E, AGameServicePlayerWithAnAccountIsOfferedAsASwitch) {
    bed->UseGameServiceDouble();
    bed->gameService->player = {"sample-device", "Alias"};  // bound to the sample account "晓风"
    CreateAccount("Gus");
    bed->gameService->Join();
    const std::optional<std::string> own = bed->KeychainItem("LoginId");
    EXPECT_EQ(bed->KeychainItem("LoginIdType"), "RAND");
    // Posted from the service's thread: it waits for the main thread's step.
    EXPECT_EQ(NotificationCenter::Default().PendingCount(), 1u);
    bed->recorder.calls.clear();
    EXPECT_EQ(NotificationCenter::Default().DeliverPending(), 1);
    EXPECT_EQ(bed->recorder.calls, (std::vector<std::string>{"open SwitchUserAlert"}));
    EXPECT_EQ(TandrelViewController::SwitchQuestion("晓风"), "是否切换到晓风的家园?");

    // "Yes": the player becomes the identity and the title logs in again with it.
    SceneTitle::Get().SwitchUser();
    EXPECT_EQ(bed->KeychainItem("LoginId"), "sample-device");
    EXPECT_EQ(bed->KeychainItem("LoginIdType"), "GC");
    EXPECT_EQ(TandrelManager::Get().memberNo, -1);
    EXPECT_TRUE(SceneTitle::Get().autoLogin);
    TandrelManager::Get().configInfo = Platform().AllConfigValues();
    EXPECT_EQ(Login(), kLoginOk);
    EXPECT_EQ(Platform().MemberNo(), 10001);
    EXPECT_NE(bed->KeychainItem("LoginId"), own);
}

TEST_F(PlatformLoginE2E, NoAnswerAboutTheGameServicePlayerChangesNothing) {
    CreateAccount("Hal");
    const std::optional<std::string> own = bed->KeychainItem("LoginId");
    // The sign-in completes while the existence check gets no answer.
    server.SetAccountFault("mode=close");
    Platform().onLoginGameCenterComplete({"sample-device", "Alias"});
    EXPECT_EQ(bed->KeychainItem("LoginId"), own);
    EXPECT_EQ(bed->KeychainItem("LoginIdType"), "RAND");
    EXPECT_EQ(NotificationCenter::Default().PendingCount(), 0u);
    bed->recorder.calls.clear();
    NotificationCenter::Default().DeliverPending();
    EXPECT_TRUE(bed->recorder.calls.empty());
    // A switch without a signed-in candidate keeps the identity too.
    Platform().Reset();
    Platform().switchToAnotherGameCenterUser();
    EXPECT_EQ(bed->KeychainItem("LoginId"), own);
}

TEST_F(PlatformLoginE2E, FriendsAreResolvedAndAnnouncedOncePerChangeOnTheMainThread) {
    bed->UseGameServiceDouble();
    GameServiceDouble& service = *bed->gameService;
    service.player = {"gc-me", "Me"};
    service.friendIds = {"sample-device", "gc-stranger"};
    service.recordIds = {"sample-device", "gc-stranger"};
    int announced = 0;
    std::vector<std::thread::id> threads;
    NotificationCenter::Default().AddObserver(kNotifyFriendsDataLoaded, [&](const PlatformNotification&) {
        ++announced;
        threads.push_back(std::this_thread::get_id());
    });
    CreateAccount("Ida");  // binds gc-me, then loads the friends
    service.Join();
    EXPECT_EQ(announced, 0);
    NotificationCenter::Default().DeliverPending();
    EXPECT_EQ(announced, 1);
    EXPECT_EQ(Platform().friendsData(), (std::vector<TandrelPlayer>{{"sample-device", 10001}}));
    EXPECT_EQ(Platform().friendsNotInGame(), (std::vector<std::string>{"gc-stranger"}));
    EXPECT_EQ(TandrelManager::Get().friendPlayerIds, (std::vector<std::string>{"sample-device"}));
    EXPECT_EQ(TandrelManager::Get().friendMemberNos, (std::vector<int32_t>{10001}));
    EXPECT_EQ(GameStateManager::Get().platformUserId, "gc-me");

    // The same list again is not announced.
    Platform().loadFriendsData();
    service.Join();
    NotificationCenter::Default().DeliverPending();
    EXPECT_EQ(announced, 1);
    for (const std::thread::id id : threads) EXPECT_EQ(id, std::this_thread::get_id());

    // Invitations: at most three recipients, with the fixed text.
    Platform().inviteFriendJoinGameCenter({"a", "b", "c"});
    Platform().inviteFriendJoinGameCenter({"a", "b", "c", "d"});
    ASSERT_EQ(service.requests.size(), 2u);
    EXPECT_EQ(service.requests[0], (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(service.requests[1].size(), 3u);
    EXPECT_NE(service.requestMessage.find("Zorblin"), std::string::npos);
}

TEST_F(PlatformLoginE2E, ASecondPlatformLoginSendsNoSecondGameLogin) {
    CreateAccount("Jo");
    ASSERT_TRUE(PumpNetworkIdle());
    server.Clear();
    EXPECT_EQ(Login(), kLoginOk);
    ASSERT_TRUE(PumpNetworkIdle());
    for (const ServerLogEntry& entry : server.Log()) EXPECT_EQ(entry.channel, "account");
}

}  // namespace
