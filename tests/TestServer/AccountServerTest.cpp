// The local test server's account endpoints and static files, spoken to with the client's codecs.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "support/AccountExchange.h"
#include "support/TestServer.h"

// Sends JSON account requests to a local TestServer and checks the status "s" and the content "c"
// of each reply. Every test starts its own server and asserts that it runs before the first
// request. Within a test the order of requests matters, since a login, a bind or a lookup depends
// on the members and ids that earlier requests filed. The two helpers further down reduce a create
// or a login to a member number, or -1 when there is none.
TEST(AccountServer, CreatesLogsInBindsAndResolvesPlayers) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    // Nothing is filed for device-7 yet, so the login is refused. The same body is sent again as
    // the first row of the table below and then answers 0, which pins the change on the create
    // alone.
    EXPECT_EQ(AccountStatus(
                  AccountExchange(server, "auth/login", R"({"u":"device-7","t":"r","code":"","v":"6.1"})")),
              -100);

    const std::string created =
        AccountExchange(server, "auth/create", R"({"u":"device-7","t":"r","n":"Drake"})");
    // Asserted, not just expected: the content object is dereferenced below without a null check,
    // so a refused create has to end the test here.
    ASSERT_EQ(AccountStatus(created), 0);
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(created));
    const int memberNo = tree.GetObject("c")->GetInt("oid");
    EXPECT_GT(memberNo, 0);

    // The rows run in order on one server. "Drake" is refused with -103 because device-7 already
    // has that nickname, "a b" with -101 for its form. auth/exist answers -1 for gc-1 before the
    // bind and 0 after it, so moving the bind row breaks its neighbours.
    struct Case {
        const char* endpoint;
        std::string body;
        int status;
    } cases[] = {
        {"auth/login", R"({"u":"device-7","t":"r","code":"","v":"6.1"})", 0},
        {"auth/create", R"({"u":"device-8","t":"r","n":"Drake"})", -103},
        {"auth/create", R"({"u":"device-8","t":"r","n":"a b"})", -101},
        {"auth/exist", R"({"u":"gc-1"})", -1},
        {"auth/bind", R"({"oid":")" + std::to_string(memberNo) + R"(","u":"gc-1","r":"device-7"})", 0},
        {"auth/exist", R"({"u":"gc-1"})", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountStatus(AccountExchange(server, c.endpoint, c.body)), c.status)
            << c.endpoint << c.body;

    // One bound id and one unknown id are asked for together. The unknown one gets no entry at
    // all, hence an array of one, not two.
    ASSERT_TRUE(tree.Parse(AccountExchange(server, "user/findUserByUids", R"({"uids":["gc-1","nobody"]})")));
    const PropertyTree* content = tree.GetObject("c");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->GetArraySize("uids"), 1);
    // The member was created as device-7, yet the lookup by gc-1 gives the same number: a bind
    // adds an id to the member and makes no second one.
    EXPECT_EQ(content->GetObject("uids", 0)->GetInt("MemberNo"), memberNo);
    EXPECT_EQ(content->GetObject("uids", 0)->GetString("UID"), "gc-1");
}

// A fault planned for one account endpoint waits for a request to it: a request to any other
// endpoint first is answered as usual and leaves the fault planned. One planned for no endpoint
// answers the first request, whichever. Each is used once.
TEST(AccountServer, AFaultPlannedForOneEndpointWaitsForIt) {
    constexpr int kFaulted = -7;  // a status no endpoint answers by itself
    const std::string login = R"({"u":"device-31","t":"r","code":"","v":"6.1"})";
    // The answers without any fault. The exist comes before the create and so finds nothing, and
    // the bind names a previous id that no step creates. The login is sent twice so that a fault
    // used once shows as -7 followed by 0.
    const struct Step {
        const char* endpoint;
        std::string body;
        int status;
    } toLogin[] = {
        {"auth/exist", R"({"u":"device-31"})", -1},
        {"auth/create", R"({"u":"device-31","t":"r","n":"Wren"})", 0},
        {"auth/bind", R"({"oid":"1","u":"gc-31","r":"device-404"})", -1},
        {"auth/login", login, kFaulted},
        {"auth/login", login, 0},
    };
    // An empty list stands for toLogin's own statuses; any other list needs one entry per step, as
    // it is read by step index. With no endpoint named, the exist takes the fault because it is
    // sent first. In the create row the logins still answer 0, so the member is filed although the
    // reply carried the fault.
    const struct Case {
        const char* plannedFor;
        std::vector<int> statuses;  // the steps' statuses, where they differ from toLogin's
    } cases[] = {
        {"/auth/login", {}},
        {"", {kFaulted, 0, -1, 0, 0}},
        {"/auth/exist", {kFaulted, 0, -1, 0, 0}},
        {"/auth/create", {-1, kFaulted, -1, 0, 0}},
        {"/auth/bind", {-1, 0, kFaulted, 0, 0}},
        {"auth/login", {-1, 0, -1, 0, 0}},  // no endpoint's path: never met
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("planned for \"") + c.plannedFor + "\"");
        // A new server for each case: device-31 must be unknown at the first step, and a fault
        // that was never met must not reach the next case.
        TestServer server;
        ASSERT_TRUE(server.Running());
        // The path is matched with its leading slash although the requests name their endpoints
        // without one, which is why the last case meets nothing.
        server.SetAccountFault("mode=status&status=" + std::to_string(kFaulted) + "&path=" + c.plannedFor);
        for (size_t i = 0; i < std::size(toLogin); ++i) {
            const Step& step = toLogin[i];
            // For "/auth/bind", step 2 expects -7 from the case's list in place of toLogin's -1,
            // and the other steps keep their usual answers.
            const int expected = c.statuses.empty() ? step.status : c.statuses[i];
            EXPECT_EQ(AccountStatus(AccountExchange(server, step.endpoint, step.body)), expected)
                << "step " << i << ": " << step.endpoint;
        }
    }
}

// A create for a login id that already plays a member answers that member, number and nickname,
// whatever nickname it brings: a retry after a lost reply is not refused for the player's own
// nickname, and a second nickname never moves the id to a new member (an empty town).
TEST(AccountServer, ACreateForAKnownLoginIdAnswersItsMemberAndNeverMovesIt) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    PropertyTree first;
    ASSERT_TRUE(
        first.Parse(AccountExchange(server, "auth/create", R"({"u":"device-11","t":"r","n":"Finch"})")));
    ASSERT_EQ(first.GetInt("s"), 0);
    const int memberNo = first.GetObject("c")->GetInt("oid");
    // The same nickname, another nickname, and a login's body with no nickname. Each goes to both
    // endpoints, so six requests must all give the first member's number and "Finch".
    for (const char* body :
         {R"({"u":"device-11","t":"r","n":"Finch"})", R"({"u":"device-11","t":"r","n":"Robin"})",
          R"({"u":"device-11","t":"r","code":"","v":"6.1"})"}) {
        for (const char* endpoint : {"auth/create", "auth/login"}) {
            PropertyTree reply;
            ASSERT_TRUE(reply.Parse(AccountExchange(server, endpoint, body))) << endpoint << body;
            EXPECT_EQ(reply.GetInt("s"), 0) << endpoint << body;
            ASSERT_NE(reply.GetObject("c"), nullptr) << endpoint << body;
            EXPECT_EQ(reply.GetObject("c")->GetInt("oid"), memberNo) << endpoint << body;
            EXPECT_EQ(reply.GetObject("c")->GetString("n"), "Finch") << endpoint << body;
        }
    }
    // "Robin" was offered above for device-11. Had that filed the nickname, this create would be
    // refused as taken; had it made a member, the number here would be further on than memberNo +
    // 1.
    PropertyTree other;
    ASSERT_TRUE(
        other.Parse(AccountExchange(server, "auth/create", R"({"u":"device-12","t":"r","n":"Robin"})")));
    EXPECT_EQ(other.GetInt("s"), 0) << "no member was made for the second nickname";
    EXPECT_EQ(other.GetObject("c")->GetInt("oid"), memberNo + 1) << "nor a number used up";
}

// Accounts made or bound through the account server are kept in the store of the data folder: a
// server started later on it logs them in, and a member number is never given twice.
TEST(AccountServer, MadeAndBoundAccountsOutliveARestart) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dt-accounts-XXXXXX").string();
    // mkdtemp writes the folder's final name over the X's, so it needs the string's own writable
    // buffer. A fresh folder starts the test with no accounts from an earlier run.
    const std::string folder = mkdtemp(pattern.data());
    int memberNo = 0;
    {
        // The block's end destroys this server before the second one opens the same folder;
        // memberNo is declared outside so that it can be compared afterwards.
        TestServer server(false, folder);
        ASSERT_TRUE(server.Running());
        PropertyTree created;
        ASSERT_TRUE(
            created.Parse(AccountExchange(server, "auth/create", R"({"u":"device-9","t":"r","n":"Wren"})")));
        ASSERT_EQ(created.GetInt("s"), 0);
        memberNo = created.GetObject("c")->GetInt("oid");
        ASSERT_EQ(AccountStatus(AccountExchange(
                      server, "auth/bind",
                      R"({"oid":")" + std::to_string(memberNo) + R"(","u":"gc-9","r":"device-9"})")),
                  0);
    }
    // This server has received no create or bind itself, so whatever it knows of device-9 and gc-9
    // must come from the folder.
    TestServer server(false, folder);
    ASSERT_TRUE(server.Running());
    PropertyTree login;
    ASSERT_TRUE(login.Parse(
        AccountExchange(server, "auth/login", R"({"u":"device-9","t":"r","code":"","v":"6.1"})")));
    EXPECT_EQ(login.GetInt("s"), 0);
    EXPECT_EQ(login.GetObject("c")->GetInt("oid"), memberNo);
    EXPECT_EQ(login.GetObject("c")->GetString("n"), "Wren");
    EXPECT_EQ(AccountStatus(AccountExchange(server, "auth/exist", R"({"u":"gc-9"})")), 0)
        << "the binding is kept too";
    // A number counter that began again at the restart would hand out memberNo a second time. Only
    // a greater number is asked for, not the very next one.
    PropertyTree next;
    ASSERT_TRUE(
        next.Parse(AccountExchange(server, "auth/create", R"({"u":"device-10","t":"r","n":"Lark"})")));
    EXPECT_GT(next.GetObject("c")->GetInt("oid"), memberNo) << "a new member number";
    // The error_code overload keeps a failed clean-up from throwing out of the test.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

TEST(AccountServer, ServesStaticFilesWithItsOwnAddresses) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    PropertyTree config;
    ASSERT_TRUE(config.Parse(
        HttpGetText(server.HttpBase() + "sdk_config-ios/org.dragontown.client/1.1.2/sdkconfig.json")));
    const PropertyTree* info = config.GetObject("CONFIG_INFO");
    ASSERT_NE(info, nullptr);
    // Both fields must hold the address this server instance listens on, so a client that reads
    // the config comes back to it; the HTTPS field holds the same base as the HTTP one.
    EXPECT_EQ(info->GetString("SERVER_IP_HTTP"), server.HttpBase());
    EXPECT_EQ(info->GetString("PLATFORM_SERVER_IP_HTTPS"), server.HttpBase());
    // A path that steps up out of the served root reads as empty text, just as a missing file
    // does.
    EXPECT_EQ(HttpGetText(server.HttpBase() + "../server_config.json"), "");
    EXPECT_EQ(HttpGetText(server.HttpBase() + "missing.json"), "");
}

namespace {
// Creates a member and returns its number, or -1 if the reply is unreadable, refused or without
// content. The checks run in that order, so the last line never dereferences null. Both arguments
// are pasted into the JSON unescaped, so quotes or backslashes in them would change the body.
int CreatedMember(const TestServer& server, const std::string& id, const std::string& nickname) {
    PropertyTree reply;
    if (!reply.Parse(AccountExchange(server, "auth/create",
                                     R"({"u":")" + id + R"(","t":"r","n":")" + nickname + "\"}")) ||
        reply.GetInt("s") != 0 || reply.GetObject("c") == nullptr)
        return -1;
    return reply.GetObject("c")->GetInt("oid");
}

// The member the login id plays, -1 for none.
int MemberOf(const TestServer& server, const std::string& id) {
    PropertyTree reply;
    // A login is used because its reply carries the member number; an unreadable reply counts as
    // no member too.
    if (!reply.Parse(
            AccountExchange(server, "auth/login", R"({"u":")" + id + R"(","t":"r","code":"","v":"6.1"})")) ||
        reply.GetInt("s") != 0 || reply.GetObject("c") == nullptr)
        return -1;
    return reply.GetObject("c")->GetInt("oid");
}
}  // namespace

// A bind files a new login id for the member its previous id ("r") plays, and only an id a real
// one reads like; an id that plays a member stays with it. A refused bind or create files nothing.
TEST(AccountServer, ABindNeverTakesALoginIdFromItsMemberAndARefusedOneFilesNothing) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const int ada = CreatedMember(server, "device-21", "Ada");
    const int bea = CreatedMember(server, "3F2A8C1E-6B4D-4E7A-9C21-5D8E0B7F4A64", "Bea");
    ASSERT_GT(ada, 0);
    ASSERT_GT(bea, 0);
    const std::string beaId = "3F2A8C1E-6B4D-4E7A-9C21-5D8E0B7F4A64";
    const auto bind = [&](const std::string& oid, const std::string& u, const std::string& r) {
        return R"({"oid":")" + oid + R"(","u":")" + u + R"(","r":")" + r + "\"}";
    };
    const std::string b = std::to_string(bea);
    // Each refused bind before the accepted one differs from it in one part only, so the refusal
    // has a single cause. They come first because gc-21 must still be free; the last row needs it
    // bound to Bea. Repeating a bind that already holds answers 0.
    struct Case {
        const char* name;
        const char* endpoint;
        std::string body;
        int status;
    } cases[] = {
        {"an id that plays another member", "auth/bind", bind(b, "device-21", beaId), -1},
        {"the sample's id", "auth/bind", bind(b, "sample-device", beaId), -1},
        {"no id", "auth/bind", R"({"oid":")" + b + R"(","r":")" + beaId + "\"}", -1},
        {"an empty id", "auth/bind", bind(b, "", beaId), -1},
        {"a previous id that plays no member", "auth/bind", bind(b, "gc-21", "nobody"), -1},
        {"a previous id of another member", "auth/bind", bind(b, "gc-21", "device-21"), -1},
        {"no previous id", "auth/bind", R"({"oid":")" + b + R"(","u":"gc-21"})", -1},
        {"a member number after a blank", "auth/bind", bind(" " + b, "gc-21", beaId), -1},
        {"a member number with a sign", "auth/bind", bind("+" + b, "gc-21", beaId), -1},
        {"a member number with more after it", "auth/bind", bind(b + "abc", "gc-21", beaId), -1},
        {"an id longer than a real one", "auth/bind", bind(b, std::string(65, 'g'), beaId), -1},
        {"an id with a blank", "auth/bind", bind(b, "gc 21", beaId), -1},
        {"an id with a control character", "auth/bind", bind(b, "gc\\u000121", beaId), -1},
        {"a create with an id longer than a real one", "auth/create",
         R"({"u":")" + std::string(200, 'd') + R"(","t":"r","n":"Cleo"})", -1},
        {"a create with a control character", "auth/create", R"({"u":"dev\u0001ice","t":"r","n":"Cleo"})",
         -1},
        {"the bind as the client sends it", "auth/bind", bind(b, "gc-21", beaId), 0},
        {"the same bind again", "auth/bind", bind(b, "gc-21", beaId), 0},
        {"the bound id taken to another member", "auth/bind", bind(std::to_string(ada), "gc-21", "device-21"),
         -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AccountStatus(AccountExchange(server, c.endpoint, c.body)), c.status) << c.name;
    // The ids named in refused binds still play the members they had, and gc-21 went to Bea alone.
    EXPECT_EQ(MemberOf(server, "device-21"), ada);
    EXPECT_EQ(MemberOf(server, beaId), bea);
    EXPECT_EQ(MemberOf(server, "gc-21"), bea);
    EXPECT_EQ(MemberOf(server, "sample-device"), 10001);
    // The same overlong ids as in the rows, and the empty one, must not log in. The length is
    // printed in place of the id, which would be empty or very long.
    for (const std::string& unfiled : {std::string(), std::string(65, 'g'), std::string(200, 'd')})
        EXPECT_EQ(MemberOf(server, unfiled), -1) << unfiled.size();
}
