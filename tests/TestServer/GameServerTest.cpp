// The local test server's game side, spoken to as the client speaks: who may sign a request, login
// keys under concurrent logins, the request log's shape, and request URLs as long as the client's.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "App/PropertyTree.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Network/SocialNetworkDelegate.h"
#include "support/NetworkRecorder.h"
#include "support/TestServer.h"

namespace {
// The sample configuration's key and salt, and the account of its login reply.
const std::string kServerKey = "dragontown-key16";
const std::string kSalt = "sample-salt0";
constexpr int32_t kAccount = 10001;

AesKey Key() {
    AesKey key{};
    ParseAesKey(kServerKey, key);
    return key;
}

struct Reply {
    int status = 999;
    std::string loginKey;
    std::string json;
};

// One game-server request built as the client builds it, signed by `signer`; `extra` is appended
// to the signed text.
Reply Send(const TestServer& server, const std::string& category, const std::string& action,
           const std::string& loginKey, int32_t signer, const std::string& extra = "") {
    // A request of a session carries the time it is sent (the server refuses one far from its
    // clock), each a second apart so no two are one request sent twice; a login's is 0.
    static std::atomic<int64_t> sent{0};
    const int64_t t = loginKey.empty() ? 0 : ServerClockSeconds() + sent++;
    const std::string text = "m=" + category + "&f=" + action + "&t=" + std::to_string(t) + "&k=" + loginKey +
                             "&e=" + NetworkUnit::Sign(signer, loginKey, category, action, "", t, kSalt) +
                             extra;
    const std::string body =
        HttpGetText(server.HttpBase() + "?" + SocialNetworkDelegate::EncodeQuery(text, Key()));
    const AesKey key = Key();
    PropertyTree tree;
    Reply reply;
    if (!tree.Parse(
            ToText(DecodeResponse(reinterpret_cast<const uint8_t*>(body.data()), body.size(), key)))) {
        return reply;
    }
    reply.json = tree.ToJson();
    reply.status = tree.GetInt("S");
    if (const PropertyTree* data = tree.GetObject("D")) reply.loginKey = data->GetString("LOGIN_KEY");
    return reply;
}

// The first line of the server's answer to one request written to its socket in a single call.
std::string RawStatusLine(const TestServer& server, const std::string& request) {
    const int port = std::atoi(server.HttpBase().substr(server.HttpBase().rfind(':') + 1).c_str());
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    if (socket >= 0 && connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char chunk[4096];
        for (ssize_t got;
             answer.find("\r\n") == std::string::npos && (got = recv(socket, chunk, sizeof chunk, 0)) > 0;)
            answer.append(chunk, static_cast<size_t>(got));
    }
    if (socket >= 0) close(socket);
    return answer.substr(0, answer.find("\r\n"));
}
}  // namespace

// A request head past the limits is refused also when it arrives whole: the last read that
// completes it is checked like every read before.
TEST(GameServer, HeadLimitsHoldWhenTheHeadArrivesInOnePiece) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    // The server takes request lines of up to 1 MiB + 32 bytes and up to 64 KiB after the line. One
    // byte past each: the whole head is read before the limit is seen, as when it arrives at once.
    constexpr size_t kLineLimit = 1024 * 1024 + 32, kHeadersLimit = 64 * 1024;
    const std::string longTarget = "/" + std::string(kLineLimit + 1 - std::strlen("GET / HTTP/1.1"), 'a');
    // "\r\n", the header's line, and the closing "\r\n\r\n" less the header's own "\r\n".
    const std::string manyHeaders =
        "X-Filler: " + std::string(kHeadersLimit + 1 - 2 - std::strlen("X-Filler: \r\n") - 2, 'b') + "\r\n";
    const struct Case {
        const char* what;
        std::string request;
        std::string statusLine;
    } cases[] = {
        {"a short head", "GET /_control/billing HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 200 OK"},
        {"a request line past its limit", "GET " + longTarget + " HTTP/1.1\r\nHost: x\r\n\r\n",
         "HTTP/1.1 414 URI Too Long"},
        {"headers past their limit", "GET /_control/billing HTTP/1.1\r\n" + manyHeaders + "\r\n",
         "HTTP/1.1 431 Request Header Fields Too Large"},
    };
    for (const Case& c : cases) EXPECT_EQ(RawStatusLine(server, c.request), c.statusLine) << c.what;
}

// A category or action is a name in the server's reply folder, never a path out of it.
TEST(GameServer, CategoryAndActionMustBeFlatNames) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const Reply login = Send(server, "auth", "login", "", 0);
    ASSERT_FALSE(login.loginKey.empty());
    const struct Case {
        std::string category, action;
        int status;
    } cases[] = {
        {"../server", "config", -1}, {"..", "x", -1},  {"friend", "../list", -1},
        {"friend", "..\\list", -1},  {"", "list", -1}, {"friend", "list", 0},
    };
    for (const Case& c : cases) {
        const Reply reply = Send(server, c.category, c.action, login.loginKey, kAccount, "&a=10001");
        EXPECT_EQ(reply.status, c.status) << c.category << "/" << c.action << " " << reply.json;
        EXPECT_EQ(reply.json.find(kServerKey), std::string::npos) << "the server's key file stays its own";
    }
}

TEST(GameServer, OnlyTheLoginKeysAccountSignsItsRequests) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const Reply login = Send(server, "auth", "login", "", 0);
    ASSERT_EQ(login.status, 0);
    ASSERT_FALSE(login.loginKey.empty());
    server.Clear();

    const struct Case {
        const char* name;
        std::string loginKey;
        int32_t signer;
        std::string extra;
        bool signatureOk;
        int status;
    } cases[] = {
        {"the key's account", login.loginKey, kAccount, "&a=10001", true, 0},
        {"account 0 with a key", login.loginKey, 0, "", false, -1},
        {"an account named in the request", login.loginKey, 4242, "&a=4242", false, -1},
        {"account 0 without a key, which is no login", "", 0, "", true, -1},
        {"an account without a key", "", kAccount, "&a=10001", false, -1},
        {"a key the server never issued", "NoSuchKey", 0, "", false, -9993},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Send(server, "friend", "list", c.loginKey, c.signer, c.extra).status, c.status) << c.name;
    }
    const std::vector<ServerLogEntry> log = server.Log();
    ASSERT_EQ(log.size(), std::size(cases));
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(log[i].signatureOk, cases[i].signatureOk) << cases[i].name;
}

TEST(GameServer, ConcurrentLoginsGetDistinctWorkingKeys) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    constexpr int kThreads = 8, kLoginsEach = 25;
    std::vector<std::vector<std::string>> keys(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&server, &keys, t] {
            for (int i = 0; i < kLoginsEach; ++i)
                keys[t].push_back(Send(server, "auth", "login", "", 0).loginKey);
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> distinct;
    for (const auto& list : keys) distinct.insert(list.begin(), list.end());
    distinct.erase("");
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kLoginsEach));
    for (const std::string& key : distinct)
        EXPECT_EQ(Send(server, "friend", "list", key, kAccount).status, 0);
}

TEST(GameServer, LogKeepsTheRequestsMembersApartFromItsOwn) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    // A request that names members after the log's own keys, with a signature that fails.
    Send(server, "friend", "list", "", 4242, "&signature_ok=1&channel=forged&path=/x&decoded=1&fields=1");
    const std::vector<ServerLogEntry> log = server.Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_FALSE(log[0].signatureOk);
    EXPECT_TRUE(log[0].decoded);
    EXPECT_EQ(log[0].channel, "http");
    EXPECT_EQ(log[0].path, "/");
    EXPECT_EQ(log[0].Field("signature_ok"), "1");
    EXPECT_EQ(log[0].Field("channel"), "forged");
    EXPECT_EQ(log[0].Field("fields"), "1");
    EXPECT_EQ(log[0].Action(), "friend/list");
}

// The log keeps a request that decoded and named an action the server answers (from its store or a
// reply file of its own), signed or not; nothing else.
TEST(GameServer, LogKeepsOnlyDecodedRequestsOfKnownActions) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const struct Case {
        std::string category, action;
        int32_t signer;
        bool kept;
    } cases[] = {
        {"friend", "list", 0, true},    {"dragon", "editname", 0, true}, {"friend", "list", 4242, true},
        {"no_such", "thing", 0, false}, {"friend", "no_such", 0, false}, {"..", "list", 0, false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Send(server, c.category, c.action, "", c.signer);
        if (c.kept) expected.push_back(c.category + "/" + c.action);
    }
    EXPECT_EQ(HttpGetText(server.HttpBase() + "?bm90IGEgcmVxdWVzdA=="), "");  // "not a request"
    EXPECT_EQ(Actions(server.Log()), expected);
}

TEST(GameServer, ServesRequestURLsAsLongAsTheClientSends) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    NetworkRecorder recorder;
    server.ConfigureClient();
    int handled = 0;
    RegisterReplyHandler(ProtocolId::FieldMoveBatch, [&handled](ServerMessageHandler&, PropertyTree& tree) {
        ++handled;
        return tree.GetInt("S");
    });
    // Random letters and digits barely compress, so the encoded URL grows with the text. libcurl,
    // the client's transport, sends no request whose head passes 1 MiB: the longer text comes close.
    std::mt19937 random(7);
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (size_t length : {size_t{12000}, size_t{1040000}}) {
        std::string list(length, ' ');
        for (char& c : list) c = alphabet[random() % alphabet.size()];
        const size_t encoded = SocialNetworkDelegate::EncodeQuery("j=" + list, Key()).size();
        EXPECT_GT(encoded, length < 100000 ? 8192u : 1000000u) << length;
        EXPECT_LT(encoded, 1048000u) << length;
        server.Clear();
        handled = 0;
        ASSERT_EQ(RequestFieldMoveBatch(list), 1);
        ASSERT_TRUE(PumpNetworkIdle(60000)) << length;
        EXPECT_EQ(handled, 1) << length;
        EXPECT_TRUE(recorder.popups.empty()) << length;
        const std::vector<ServerLogEntry> log = server.Log();
        ASSERT_EQ(log.size(), 1u) << length;
        EXPECT_TRUE(log[0].Field("j") == R"({"l":")" + list + "\"}") << length;
    }
}

// A login's stamp is the server's clock to the millisecond, one reading of it, whatever the reply it
// serves says: the store's login, a queued one saying its own "UT" or none, and a resume, each with
// the clock held at either end of its second.
TEST(GameServer, EveryLoginKindIsStampedWithTheServersClockToTheMillisecond) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const Reply first = Send(server, "auth", "login", "", 0);
    ASSERT_EQ(first.status, 0);
    const struct {
        const char* what;
        const char* action;
        const char* queued;  // the login reply a test queued, or null
    } kinds[] = {
        {"the store's login", "login", nullptr},
        {"a queued login saying 999", "login", R"({"S":0,"T":1000,"UT":999,"D":{"NO":10001}})"},
        {"a queued login saying 0", "login", R"({"S":0,"T":1000,"UT":0,"D":{"NO":10001}})"},
        {"a queued login saying none", "login", R"({"S":0,"T":1000,"D":{"NO":10001}})"},
        {"a resume", "resume", nullptr},
    };
    for (const int32_t held : {0, 999}) {
        ASSERT_TRUE(server.HoldClockMillisecond(held));
        for (const auto& kind : kinds) {
            SCOPED_TRACE(std::string(kind.what) + ", the clock at ." + std::to_string(held));
            if (kind.queued != nullptr) server.QueueReply("auth", "login", kind.queued);
            const bool resume = std::string(kind.action) == "resume";
            const int64_t before = server.AdvanceClock(0);
            const Reply reply =
                Send(server, "auth", kind.action, resume ? first.loginKey : "", resume ? kAccount : 0);
            const int64_t after = server.AdvanceClock(0);
            ASSERT_EQ(reply.status, 0);
            PropertyTree tree;
            ASSERT_TRUE(tree.Parse(reply.json));
            ASSERT_TRUE(tree.HasKey("UT"));
            EXPECT_EQ(tree.GetInt("UT"), held);
            const auto stamped = static_cast<int64_t>(tree.GetDouble("T"));
            EXPECT_GE(stamped, before);
            EXPECT_LE(stamped, after);
        }
    }
}

// A login's laboratory cool-down is written against the login's own time; the reply is stamped
// with the time now, and the cool-down left stays as long as the fixture wrote it. Ready ends stay.
TEST(GameServer, ALoginsLaboratoryAndDragonCoolDownsMoveWithItsTimeStamp) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    server.QueueReply("auth", "login", R"({"S":0,"T":1000,"D":{"NO":10001,"FOBJECT":[
        {"NO":1,"MASTER_FOBJECT_ID":1008,"SPREAD_LAB_COOLTIME":4600},
        {"NO":2,"MASTER_FOBJECT_ID":1008,"SPREAD_LAB_COOLTIME":-1},
        {"NO":3,"MASTER_FOBJECT_ID":1008,"SPREAD_LAB_COOLTIME":900},
        {"NO":4,"MASTER_FOBJECT_ID":1001}],
        "DRAGON":[{"NO":11,"COOLTIME_MATING":8200},{"NO":12,"COOLTIME_MATING":0}]}})");
    const Reply login = Send(server, "auth", "login", "", 0);
    ASSERT_EQ(login.status, 0);
    PropertyTree tree;
    ASSERT_TRUE(tree.Parse(login.json));
    const int64_t stamped = static_cast<int64_t>(tree.GetDouble("T"));
    EXPECT_GT(stamped, 1700000000);
    const PropertyTree* data = tree.GetObject("D");
    ASSERT_NE(data, nullptr);
    const struct {
        int index;
        double end;
    } cases[] = {{0, static_cast<double>(stamped + 3600)}, {1, -1.0}, {2, 900.0}};
    for (const auto& c : cases) {
        const PropertyTree* object = data->GetObject("FOBJECT", c.index);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetDouble("SPREAD_LAB_COOLTIME"), c.end) << c.index;
    }
    EXPECT_FALSE(data->GetObject("FOBJECT", 3)->HasKey("SPREAD_LAB_COOLTIME"));
    // An own dragon cooling down after a mating keeps its 7,200 s; a ready one stays ready.
    const std::pair<int, double> dragons[] = {{0, static_cast<double>(stamped + 7200)}, {1, 0.0}};
    for (const auto& dragon : dragons) {
        const PropertyTree* row = data->GetObject("DRAGON", dragon.first);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->GetDouble("COOLTIME_MATING"), dragon.second) << dragon.first;
    }
}
