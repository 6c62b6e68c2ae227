// The test server's mission desk, spoken to as the client speaks: the script mission/start sends
// (padded turn keys, drops, the outcome the request asks for) and the finish it accepts only for
// turns of that script that dropped something, once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkUnit.h"
#include "Network/ServerMessageHandler.h"
#include "Network/SocialNetworkDelegate.h"
#include "support/TestServer.h"

namespace {
const std::string kMissionServerKey = "dragontown-key16";
const std::string kMissionSalt = "sample-salt0";
// The login body in Login spells this number out as "m":10001, so a change here has to be made
// there too.
constexpr int32_t kMissionAccount = 10001;

// Holds a reference to the test's server, so a session must not outlive it. An empty loginKey
// means not logged in, and Send builds its request differently in that state.
struct MissionSession {
    const TestServer& server;
    std::string loginKey;

    // One signed request with a JSON body, as the client sends it; the reply's tree.
    std::unique_ptr<PropertyTree> Send(const std::string& category, const std::string& action, const std::string& body) const {
        // Without a login key the request is signed as account 0 and carries no "a" field. Both
        // follow from the same test on loginKey, so the account signed for and the account named
        // always agree.
        const int32_t signer = loginKey.empty() ? 0 : kMissionAccount;
        std::string text = "m=" + category + "&f=" + action + "&t=0&k=" + loginKey +
                           "&e=" + NetworkUnit::Sign(signer, loginKey, category, action, body, 0, kMissionSalt);
        if (!loginKey.empty()) text += "&a=" + std::to_string(kMissionAccount);
        // The signature above covers the raw body; only the copy placed in the text is escaped, so
        // that an & or = inside the JSON cannot be read as a field separator.
        if (!body.empty()) text += "&j=" + UrlEscape(body);
        AesKey key{};
        ParseAesKey(kMissionServerKey, key);
        const std::string reply = HttpGetText(server.HttpBase() + "?" + SocialNetworkDelegate::EncodeQuery(text, key));
        auto tree = std::make_unique<PropertyTree>();
        // A reply that does not parse is recorded as a failure, but the tree is still returned, so
        // callers never get a null pointer.
        EXPECT_TRUE(tree->Parse(ToText(DecodeResponse(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), key))));
        return tree;
    }

    // The first Send goes out with an empty key; the key from its reply is then stored, and each
    // later Send signs with it. A failed login is recorded here but still returns a session, whose
    // key is empty.
    static MissionSession Login(const TestServer& server) {
        MissionSession session{server, ""};
        const auto login = session.Send("auth", "login", R"({"u":"","p":"","m":10001})");
        const PropertyTree* data = login->GetObject("D");
        session.loginKey = data ? data->GetString("LOGIN_KEY") : "";
        EXPECT_FALSE(session.loginKey.empty());
        return session;
    }
};

// The items become one quoted, comma-separated string: "1003" with enemy 6003 gives
// {"n":1,"m":0,"e":6003,"p":"1003"}. They are inserted unescaped, so they must not contain quotes.
std::string DeskStartBody(const char* items, int32_t enemy = 6001) {
    return R"({"n":1,"m":0,"e":)" + std::to_string(enemy) + R"(,"p":")" + items + "\"}";
}

// The enemy is fixed at 6001, the default of DeskStartBody, so a finish names the same fight as a
// default start. Hits travel as a quoted string, which keeps "3,x" valid JSON and leaves its
// refusal to the desk.
std::string DeskFinishBody(const char* hits) { return std::string(R"({"n":1,"m":0,"e":6001,"s":0,"h":")") + hits + "\"}"; }

// A null tree gives an empty list, so a missing object shows up as a failed comparison of keys
// instead of a crash.
std::vector<std::string> DeskKeys(const PropertyTree* tree) {
    std::vector<std::string> keys;
    if (tree) tree->GetKeys(keys);
    return keys;
}
}  // namespace

TEST(MissionDesk, TheStartScriptHasPaddedTurnsAndTheOutcomeTheRequestAsksFor) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const MissionSession session = MissionSession::Login(server);
    struct Case {
        const char* name;
        std::string body;
        const char* win;
        int32_t turns;
        int32_t cashCostWin;  // -1: absent
    };
    const Case cases[] = {{"a plain fight", DeskStartBody(""), "DRAGON", 10, -1},
                          {"the sure-win item among others", DeskStartBody("1001,1002"), "DRAGON", 1, 5},
                          {"the strongest enemy", DeskStartBody("1003", 6003), "ENEMY", 4, -1}};
    // The cases share one session and none is finished, so each start after the first must be
    // accepted while an earlier script is still open.
    for (const Case& c : cases) {
        const auto reply = session.Send("mission", "start", c.body);
        EXPECT_EQ(reply->GetInt("S"), 0) << c.name;
        const PropertyTree* data = reply->GetObject("D");
        const PropertyTree* result = data ? data->GetObject("RESULT") : nullptr;
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->GetString("WIN"), c.win) << c.name;
        EXPECT_EQ(result->GetInt("CASH_COST_WIN"), c.cashCostWin) << c.name;
        std::vector<std::string> turns;
        // RESULT holds plain values such as WIN beside its turns, so only keys that begin with
        // TURN_ are collected.
        for (const std::string& key : DeskKeys(result))
            if (key.rfind("TURN_", 0) == 0) turns.push_back(key);
        // Every case expects at least one turn, so stopping here on a mismatch also protects
        // turns.back() below from an empty list.
        ASSERT_EQ(static_cast<int32_t>(turns.size()), c.turns) << c.name;
        // In byte order the keys must still be in play order: padded to two digits.
        for (size_t i = 0; i < turns.size(); ++i) {
            char expected[32];
            // Turns count from 1 while the index counts from 0. Unpadded, TURN_10 would sort
            // before TURN_2.
            std::snprintf(expected, sizeof expected, "TURN_%02zu", i + 1);
            EXPECT_EQ(turns[i], expected) << c.name;
        }
        // The last turn leaves the loser at 0.
        const PropertyTree* last = result->GetObject(turns.back());
        ASSERT_NE(last, nullptr);
        // WIN names the winner, so the other side's HP is read. The std::string makes the
        // comparison one of text, not of pointers.
        EXPECT_EQ(std::string(c.win) == "DRAGON" ? last->GetInt("ENEMY_HP") : last->GetInt("DRAGON_HP"), 0) << c.name;
    }
}

TEST(MissionDesk, AFinishIsAcceptedOnlyForDroppedTurnsOfTheScriptItSent) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const MissionSession session = MissionSession::Login(server);
    // This has to run before any start in this test, while the account has no script.
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody(""))->GetInt("S"), -1) << "no script was sent";

    struct Case {
        const char* name;
        const char* hits;
        int32_t status;
    };
    // The plain script drops at turns 3, 5 and 8.
    const Case cases[] = {{"a turn without a drop", "3,4", -1}, {"a turn past the script", "11", -1},
                          {"a turn named twice", "3,3", -1},    {"not a number", "3,x", -1},
                          {"the three drops", "3,5,8", 0}};
    for (const Case& c : cases) {
        // A fresh start for each case means a refusal comes from that case's hits, not from what
        // the previous finish left behind.
        ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
        const auto reply = session.Send("mission", "finish", DeskFinishBody(c.hits));
        EXPECT_EQ(reply->GetInt("S"), c.status) << c.name;
        if (c.status != 0) continue;
        const PropertyTree* data = reply->GetObject("D");
        ASSERT_NE(data, nullptr);
        // HITDROP is keyed by the bare turn number, "3", unlike the padded TURN_03 of the script.
        EXPECT_EQ(DeskKeys(data->GetObject("HITDROP")), (std::vector<std::string>{"3", "5", "8"}));
        EXPECT_EQ(data->GetArraySize("T"), 9) << "the account's status array";
        EXPECT_EQ(data->GetObject("DRAGON_INFO")->GetInt("IS_LEVEL_UP"), 1);
        std::vector<int32_t> kinds;
        for (const std::string& key : DeskKeys(data->GetObject("REWARD")))
            kinds.push_back(data->GetObject("REWARD")->GetObject(key)->GetInt("OBJECT_KIND"));
        // The comparison is ordered, so it pins the sequence in which REWARD's keys are listed as
        // well as the kinds.
        EXPECT_EQ(kinds, (std::vector<int32_t>{1, 3, 4, 5, 6, 11, 99}));
        EXPECT_EQ(reply->GetObject("E")->GetArraySize("TREASURE"), 2);
    }
    // Turn 3 does drop in the plain script, so the refusal comes from the script having been used
    // up by the accepted finish.
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("3"))->GetInt("S"), -1) << "a finish counts once";

    // Collecting only some drops reports only those.
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
    const auto some = session.Send("mission", "finish", DeskFinishBody("8"));
    ASSERT_EQ(some->GetInt("S"), 0);
    EXPECT_EQ(DeskKeys(some->GetObject("D")->GetObject("HITDROP")), std::vector<std::string>{"8"});
}

TEST(MissionDesk, AQueuedStartReplyIsTheScriptTheFinishIsCheckedAgainst) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    const MissionSession session = MissionSession::Login(server);
    // The queued script has a single turn, with its drop on turn 1, so it differs from the desk's
    // own script exactly where the next finish looks.
    server.QueueReply("mission", "start",
                      R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":10,"ENEMY_FULL_HP":10,"WIN":"DRAGON",)"
                      R"("TURN_01":{"ACTION":"DRAGON_NORMAL","DRAGON_ATTACK":10,"DRAGON_HP":10,"ENEMY_ATTACK":0,)"
                      R"("ENEMY_HP":0,"HIT_DROP":{"OBJECT_KIND":5,"REF_ID":0,"CNT":3}}}}})");
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);
    // Turn 3 would be accepted against the desk's own script; the refusal shows that the queued
    // one is used.
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody("3"))->GetInt("S"), -1);
    ASSERT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), 0);  // the desk's own script again
    // The start just above was not finished, so this refusal arrives while a script is open.
    server.QueueReply("mission", "start", R"({"S":-1})");
    EXPECT_EQ(session.Send("mission", "start", DeskStartBody(""))->GetInt("S"), -1);
    EXPECT_EQ(session.Send("mission", "finish", DeskFinishBody(""))->GetInt("S"), -1) << "a refused start opens no script";
}
