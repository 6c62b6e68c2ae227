// The test server's rules for what a request may ask, spoken to as the client speaks: a dragon name
// beyond the naming field's bounds is refused and never stored; a bought dragon past the town's
// slots is refused with the slots' status; what a login announced to one session (a forced
// research time) stays that session's when the account logs in again elsewhere; the welcome gift
// waits in the gift box the login announces and is paid once, when taken there; a share pays what its reply
// floats, once a day; the helps and matings of the day are whole again on the next server day; the sample
// town's timers run on the game's scale.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "ActionScope.h"
#include "App/PropertyTree.h"
#include "support/RestartableStore.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"

namespace {
constexpr int kEmber = 11;
constexpr int kGold = 2, kCash = 3;

std::string Rename(int dragonNo, const std::string& name) {
    return R"({"n":)" + std::to_string(dragonNo) + R"(,"m":")" + name + R"("})";
}

TEST(ServerRules, ADragonNameIsHeldToTheNamingFieldsBounds) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const struct {
        std::string name;
        int status;
    } cases[] = {
        {std::string(18, 'a'), 0},        // eighteen letters
        {"九个汉字的名字好长", 0},        // nine CJK characters, width 18
        {std::string(19, 'b'), -9},       // one letter too many
        {"十个汉字的名字实在太长", -9},   // width 20
        {"a", -9},                        // under 2 bytes
        {std::string(1 << 20, 'c'), -9},  // a megabyte
        {"ab\\u0001", -9},                // a control character
        {"ab\\ud800", -9},                // a lone surrogate: not UTF-8
    };
    std::string kept = "赤焰";
    for (const auto& c : cases) {
        const std::unique_ptr<PropertyTree> reply =
            session.Send("dragon", "editname", Rename(kEmber, c.name));
        EXPECT_EQ(reply->GetInt("S"), c.status) << c.name.substr(0, 40);
        if (c.status == 0) kept = c.name;
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        ASSERT_NE(Dragon(*login, kEmber), nullptr);
        EXPECT_EQ(Dragon(*login, kEmber)->GetString("NAME"), kept) << c.name.substr(0, 40);
    }
    // A bought dragon with such a name is refused, and nothing is charged.
    const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
    const std::unique_ptr<PropertyTree> bought =
        session.Send("shop", "buynplace_dragon",
                     R"({"s":2022,"x":0,"y":0,"d":0,"n":")" + std::string(4096, 'x') + R"("})");
    EXPECT_NE(bought->GetInt("S"), 0);
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*before));
    EXPECT_EQ(after->GetArraySize("DRAGON"), before->GetArraySize("DRAGON"));
}

// Every number the server reads from a request is written whole, in digits alone: the rename
// card's dragon "13abc" renames no dragon 13 and charges nothing, a messenger friend list's member
// "220abc" names nobody, a harvest's "+4" harvests nothing.
TEST(ServerRules, ANumberARequestCarriesIsReadWholeOrNotAtAll) {
    constexpr int kRenamed = 13;
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    ASSERT_NE(LogIn(session, kSampleMember), nullptr);
    const struct {
        const char* dragon;
        int status;
    } cards[] = {{"13abc", -1}, {" 13", -1}, {"+13", -1}, {"13 ", -1}, {"", -1}, {"13", 0}};
    for (const auto& card : cards) {
        const std::unique_ptr<PropertyTree> before = LogIn(session, kSampleMember);
        ASSERT_NE(before, nullptr);
        const std::string name = "Zed" + std::to_string(card.status == 0);
        const std::unique_ptr<PropertyTree> used =
            session.Send("shop", "buynuse",
                         R"({"s":2017,"a1":")" + std::string(card.dragon) + R"(","a2":")" + name + R"("})");
        EXPECT_EQ(used->GetInt("S"), card.status) << "\"" << card.dragon << "\"";
        const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(Dragon(*after, kRenamed)->GetString("NAME") == name, card.status == 0) << card.dragon;
        EXPECT_EQ(after->GetInt("T", kCash) < before->GetInt("T", kCash), card.status == 0) << card.dragon;
    }
    const struct {
        const char* members;
        int listed;
    } lists[] = {{"220abc", 0}, {" 220", 0}, {"+220", 0}, {"220", 1}};
    for (const auto& list : lists) {
        const std::unique_ptr<PropertyTree> reply =
            session.Send("friend", "kakao_friend_list", R"({"m":")" + std::string(list.members) + R"("})");
        ASSERT_EQ(reply->GetInt("S"), 0) << list.members;
        EXPECT_EQ(reply->GetObject("D")->GetArraySize("LIST"), list.listed) << list.members;
    }
    for (const char* harvest : {"+4,0", "4,0abc", "4, 0"}) {
        const std::unique_ptr<PropertyTree> reply =
            session.Send("field", "harvest_batch", R"({"f":")" + std::string(harvest) + R"("})");
        EXPECT_NE(reply->GetInt("S"), 0) << harvest;
    }
}

// The sample town keeps 4 dragons on the field and has 10 slots: the seventh bought dragon is
// refused with the status the client words as "slots full", and charges nothing.
TEST(ServerRules, ABoughtDragonPastTheTownsSlotsIsRefusedAsSlotsFull) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(login->GetInt("MAX_DRAGON"), 10);
    ASSERT_EQ(login->GetArraySize("DRAGON"), 4);
    // A bag of gold (10 rubies) pays for the six dragons of 1,500 gold.
    ASSERT_EQ(session.Send("shop", "buynuse", R"({"s":2009,"a1":"","a2":""})")->GetInt("S"), 0);
    for (int x = 0; x < 6; ++x) {
        const std::string body = R"({"s":2022,"x":)" + std::to_string(x) + R"(,"y":0,"d":0,"n":"Fern"})";
        ASSERT_EQ(session.Send("shop", "buynplace_dragon", body)->GetInt("S"), 0) << body;
    }
    const std::unique_ptr<PropertyTree> full = LogIn(session, kSampleMember);
    EXPECT_EQ(
        session.Send("shop", "buynplace_dragon", R"({"s":2022,"x":10,"y":5,"d":0,"n":"Fern"})")->GetInt("S"),
        -9);
    const std::unique_ptr<PropertyTree> after = LogIn(session, kSampleMember);
    EXPECT_EQ(after->GetArraySize("DRAGON"), 10);
    EXPECT_EQ(StatusSlots(*after), StatusSlots(*full));
}

// Two sessions of one account: the second login announces another forced time for research 1; the
// first session's start still takes the 60 seconds its own login announced.
TEST(ServerRules, AForcedResearchTimeStaysWithTheSessionItsLoginAnnouncedItTo) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession first{server};
    ASSERT_NE(LogIn(first, kSampleMember), nullptr);
    std::string other = ReadWholeFile(SourcePath("tools/testserver/data/replies/auth_login.json"));
    const std::string forced = R"("RESEARCH_TIME": 60)";
    const size_t at = other.find(forced);
    ASSERT_NE(at, std::string::npos) << "the sample login forces research 1 to 60 seconds";
    other.replace(at, forced.size(), R"("RESEARCH_TIME": 5000)");
    server.QueueReply("auth", "login", other);
    StoreSession second{server};
    ASSERT_NE(LogIn(second, kSampleMember), nullptr);
    ASSERT_EQ(second.account, first.account) << "one account, two sessions";
    const int64_t startedAt = ServerClockSeconds();
    const std::unique_ptr<PropertyTree> started =
        first.Send("research", "start", R"({"dn":15,"fn":6,"ri":1})");
    ASSERT_EQ(started->GetInt("S"), 0) << started->ToJson();
    const std::unique_ptr<PropertyTree> login = LogIn(first, kSampleMember);
    ASSERT_NE(login, nullptr);
    int64_t end = 0;
    for (int i = 0, size = login->GetArraySize("RESEARCHES"); i < size; ++i) {
        const PropertyTree* research = login->GetObject("RESEARCHES", i);
        if (research->GetInt("DRAGON_NO") == kJade) end = research->GetInt64("END_DATE");
    }
    EXPECT_GE(end, startedAt + 60);
    EXPECT_LE(end, startedAt + 60 + 30) << "the first session's own forced time, not the second's 5000 s";
}

// The box's presents of the welcome event (the sample login's event present), read from every page.
std::vector<std::unique_ptr<PropertyTree>> WelcomePresents(const StoreSession& session) {
    std::vector<std::unique_ptr<PropertyTree>> found;
    int cursor = 0;
    for (int guard = 0; guard < 20; ++guard) {
        const std::unique_ptr<PropertyTree> page =
            session.Send("inven", "present_list", R"({"n":)" + std::to_string(cursor) + "}");
        const PropertyTree* data = page->GetObject("D");
        const int rows = data != nullptr ? data->GetArraySize("PRESENTS") : 0;
        if (rows == 0) break;
        for (int i = 0; i < rows; ++i) {
            const PropertyTree* row = data->GetObject("PRESENTS", i);
            cursor = row->GetInt("NO");
            if (row->GetString("MESSAGE") != "欢迎礼") continue;
            auto kept = std::make_unique<PropertyTree>();
            if (kept->Parse(row->ToJson())) found.push_back(std::move(kept));
        }
    }
    return found;
}

// The welcome gift of the sample's login waits in the gift box: the first login says the box is
// there and has a new present, and puts the gift in it; taking it pays it once, and no later login
// gives it again, across a restart too; a share pays the gold and rubies its reply floats, once a
// server day.
TEST(ServerRules, TheWelcomeGiftAndAShareArePaidAsShownAndOnce) {
    RestartableStore store;
    int goldAfterGift = 0;
    int welcomeNo = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> first = LogIn(session, 42001);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetInt("INCLUDE_PRESENT_INVENTORY"), 1) << "the gift box is there";
        EXPECT_EQ(first->GetString("IS_NEW_PRESENT"), "Y");
        EXPECT_EQ(first->GetArraySize("EVENT_PRESENTS"), 0) << "given through the box, not the login";
        // A new town holds the sample's 5000 gold; the gift is paid on top only when taken.
        EXPECT_EQ(first->GetInt("T", kGold), 5000);
        std::vector<std::unique_ptr<PropertyTree>> welcome = WelcomePresents(session);
        ASSERT_EQ(welcome.size(), 1u);
        const PropertyTree* reward = welcome[0]->GetObject("REWARD_DATA");
        ASSERT_NE(reward, nullptr);
        EXPECT_EQ(reward->GetInt("OBJECT_KIND"), 5);
        EXPECT_EQ(reward->GetInt("REF_ID"), 0);
        EXPECT_EQ(reward->GetInt("CNT"), 1000);
        EXPECT_EQ(welcome[0]->GetString("IS_ACCEPT"), "N");
        welcomeNo = welcome[0]->GetInt("NO");
        // The box reads newest first: the gift just given heads its first page, above the older ones.
        const std::unique_ptr<PropertyTree> firstPage = session.Send("inven", "present_list", R"({"n":0})");
        const PropertyTree* listed = firstPage->GetObject("D");
        ASSERT_TRUE(listed != nullptr && listed->GetArraySize("PRESENTS") > 1) << firstPage->ToJson();
        EXPECT_EQ(listed->GetObject("PRESENTS", 0)->GetInt("NO"), welcomeNo);

        const std::unique_ptr<PropertyTree> second = LogIn(session, 42001);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(WelcomePresents(session).size(), 1u) << "given once";
        EXPECT_EQ(second->GetInt("T", kGold), 5000) << "nothing paid before it is taken";

        const std::string body = R"({"n":)" + std::to_string(welcomeNo) + "}";
        const std::unique_ptr<PropertyTree> taken = session.Send("inven", "present_accept", body);
        ASSERT_EQ(taken->GetInt("S"), 0) << taken->ToJson();
        EXPECT_EQ(taken->GetObject("D")->GetInt("T", kGold), 6000);
        EXPECT_EQ(session.Send("inven", "present_accept", body)->GetInt("S"), -2) << "taken once";
        const std::unique_ptr<PropertyTree> afterTaking = LogIn(session, 42001);
        EXPECT_EQ(afterTaking->GetInt("T", kGold), 6000);
        goldAfterGift = afterTaking->GetInt("T", kGold);

        const std::unique_ptr<PropertyTree> share = session.Send("event", "share_to_weixin", "{}");
        ASSERT_EQ(share->GetInt("S"), 0) << share->ToJson();
        int floatedGold = 0, floatedCash = 0;
        const PropertyTree* shown = share->GetObject("E");
        ASSERT_NE(shown, nullptr);
        for (int i = 0, size = shown->GetArraySize("WEIXIN"); i < size; ++i) {
            const PropertyTree* shareReward = shown->GetObject("WEIXIN", i)->GetObject("REWARD");
            if (shareReward->GetInt("OBJECT_KIND") != 5) continue;
            (shareReward->GetInt("REF_ID") == 0 ? floatedGold : floatedCash) += shareReward->GetInt("CNT");
        }
        EXPECT_EQ(floatedGold, 200);
        EXPECT_EQ(floatedCash, 5);
        const std::unique_ptr<PropertyTree> again = session.Send("event", "share_to_weixin", "{}");
        ASSERT_EQ(again->GetInt("S"), 0);
        ASSERT_NE(again->GetObject("E"), nullptr);
        EXPECT_EQ(again->GetObject("E")->GetArraySize("WEIXIN"), 0) << "nothing floats that is not paid";
        const std::unique_ptr<PropertyTree> paid = LogIn(session, 42001);
        EXPECT_EQ(paid->GetInt("T", kGold), goldAfterGift + 200);
        EXPECT_EQ(paid->GetInt("T", kCash), afterTaking->GetInt("T", kCash) + 5);
        goldAfterGift += 200;
    }
    TestServer& restarted = store.Start();
    ASSERT_TRUE(restarted.Running());
    StoreSession session{restarted};
    const std::unique_ptr<PropertyTree> login = LogIn(session, 42001);
    ASSERT_NE(login, nullptr);
    const std::vector<std::unique_ptr<PropertyTree>> welcome = WelcomePresents(session);
    ASSERT_EQ(welcome.size(), 1u) << "not given again after a restart";
    EXPECT_EQ(welcome[0]->GetInt("NO"), welcomeNo);
    EXPECT_EQ(welcome[0]->GetString("IS_ACCEPT"), "Y");
    EXPECT_EQ(
        session.Send("inven", "present_accept", R"({"n":)" + std::to_string(welcomeNo) + "}")->GetInt("S"),
        -2);
    EXPECT_EQ(login->GetInt("T", kGold), goldAfterGift);
}

// The sample account stands for a player welcomed long ago: its box gets no welcome gift.
TEST(ServerRules, TheSampleAccountIsGivenNoWelcomeGift) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    EXPECT_EQ(login->GetInt("INCLUDE_PRESENT_INVENTORY"), 1);
    EXPECT_EQ(login->GetArraySize("EVENT_PRESENTS"), 0);
    EXPECT_TRUE(WelcomePresents(session).empty());
}

// Sets the sample account's counts of the day in a stopped server's store, and the day they count.
void SetDailyCounts(const std::string& folder, int helps, int matings, int64_t day) {
    sqlite3* store = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/town.sqlite").c_str(), &store), SQLITE_OK);
    const std::string sql =
        "INSERT INTO account_value (account_no, name, value) VALUES (10001, 'ARBEIT_POINT', " +
        std::to_string(helps) + "), (10001, 'REMAIN_MATING_CNT', " + std::to_string(matings) +
        "), (10001, 'DAY_OF_DAILY_COUNTS', " + std::to_string(day) +
        ") ON CONFLICT (account_no, name) DO UPDATE SET value = excluded.value";
    EXPECT_EQ(sqlite3_exec(store, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(store);
    sqlite3_close(store);
}

// The helps a player may still give and the matings its town may still receive are the day's: used
// up today they stay used; from the server's next midnight on they are the town's full allowance.
TEST(ServerRules, TheDaysHelpsAndMatingsAreWholeAgainOnTheNextServerDay) {
    RestartableStore store;
    int helps = 0, matings = 0;
    {
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        helps = login->GetInt("ARBEIT_POINT");
        matings = login->GetInt("REMAIN_MATING_CNT");
        ASSERT_GT(helps, 0);
        ASSERT_GT(matings, 0);
    }
    const int64_t today = ServerClockSeconds() / 86400;
    for (const int64_t day : {today, today - 1}) {
        store.Stop();
        SetDailyCounts(store.Folder(), 0, 0, day);
        TestServer& server = store.Start();
        ASSERT_TRUE(server.Running());
        StoreSession session{server};
        const std::unique_ptr<PropertyTree> login = LogIn(session, kSampleMember);
        ASSERT_NE(login, nullptr);
        EXPECT_EQ(login->GetInt("ARBEIT_POINT"), day == today ? 0 : helps) << "counted on day " << day;
        EXPECT_EQ(login->GetInt("REMAIN_MATING_CNT"), day == today ? 0 : matings) << "counted on day " << day;
    }
}
// A new player's sample town runs on the game's scale: its busy gold mine is ready within its ten
// minutes and the tournament its best dragon entered ends within the hour, each kept as first
// served (a later login shows the same ends).
TEST(ServerRules, TheSampleTownsTimersRunOnTheGamesScale) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const int64_t before = ServerClockSeconds();
    const std::unique_ptr<PropertyTree> first = LogIn(session, 42002);
    const int64_t after = ServerClockSeconds();
    ASSERT_NE(first, nullptr);
    const PropertyTree* mine = FieldObject(*first, 5);
    ASSERT_NE(mine, nullptr);
    EXPECT_GE(mine->GetInt64("LAST_HARVEST"), before);
    EXPECT_LE(mine->GetInt64("LAST_HARVEST"), after + 1)
        << "its 600-second production started as the town was made";
    const PropertyTree* tournament = first->GetObject("TOURNAMENT");
    ASSERT_NE(tournament, nullptr);
    const int64_t end = tournament->GetInt64("END_DATE");
    EXPECT_GE(end, before + 3600);
    EXPECT_LE(end, after + 3600);
    const std::unique_ptr<PropertyTree> again = LogIn(session, 42002);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetObject("TOURNAMENT")->GetInt64("END_DATE"), end);
    EXPECT_EQ(FieldObject(*again, 5)->GetInt64("LAST_HARVEST"), mine->GetInt64("LAST_HARVEST"));
}
// What a desk changes in memory during an action (a forced research time used up) happens only
// when the action is kept: a refused or rolled-back action changes nothing there either.
TEST(ServerRules, AChangeOfMemoryRunsOnlyWhenItsActionIsKept) {
    int runs = 0;
    {
        server::ActionScope rolledBack("session-a");
        server::ActionScope::OnKept([&runs] { ++runs; });
        EXPECT_EQ(server::ActionScope::Session(), "session-a");
    }
    EXPECT_EQ(runs, 0) << "an action that was not kept";
    {
        server::ActionScope kept("session-b");
        server::ActionScope::OnKept([&runs] { ++runs; });
        EXPECT_EQ(runs, 0) << "not before the commit";
        kept.Keep();
        EXPECT_EQ(runs, 1);
    }
    EXPECT_EQ(server::ActionScope::Session(), "") << "outside an action";
}
}  // namespace

// The client takes every "E" as its whole buff list: a reply whose "E" left the buffs out would end
// the ones the server still charges and grants by. A share's "E" (its rewards, or none on a second
// share that day) and a won or lost battle's (its treasure) say the buffs the login announced.
TEST(ServerRules, EveryReplyWithEventsSaysTheBuffsTheLoginAnnounced) {
    TestServer server;
    ASSERT_TRUE(server.Running());
    StoreSession session{server};
    const std::unique_ptr<PropertyTree> login = LogInReply(session, kSampleMember);
    ASSERT_NE(login, nullptr);
    const std::vector<std::string> announced = BuffNames(login->GetObject("E"));
    ASSERT_FALSE(announced.empty()) << "the sample login announces buffs";
    const struct {
        const char* name;
        const char* startBody;  // a mission/start first; null for none
        const char* category;
        const char* action;
        const char* body;
        const char* ownEvents;  // what the reply's "E" holds besides
    } cases[] = {
        {"the day's first share", nullptr, "event", "share_to_weixin", "{}", "WEIXIN"},
        {"a second share", nullptr, "event", "share_to_weixin", "{}", "WEIXIN"},
        {"a won fight", R"({"n":13,"m":0,"e":6001,"p":""})", "mission", "finish",
         R"({"n":13,"m":0,"e":6001,"s":0,"h":"3,5,8"})", "TREASURE"},
        {"a lost fight", R"({"n":15,"m":0,"e":6003,"p":""})", "mission", "finish",
         R"({"n":15,"m":0,"e":6003,"s":0,"h":""})", "TREASURE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.startBody != nullptr) {
            ASSERT_EQ(session.Send("mission", "start", c.startBody)->GetInt("S"), 0);
        }
        const std::unique_ptr<PropertyTree> reply = session.Send(c.category, c.action, c.body);
        ASSERT_EQ(reply->GetInt("S"), 0) << reply->ToJson();
        ASSERT_NE(reply->GetObject("E"), nullptr);
        EXPECT_EQ(BuffNames(reply->GetObject("E")), announced);
        EXPECT_TRUE(reply->GetObject("E")->HasKey(c.ownEvents));
    }
}
