/*
 * Checks how a request is signed and encoded, and when the request builders queue one. The fixture
 * salts the shared NetworkUnit; a test then either passes a packet straight to BuildRequestQuery
 * or calls a builder and reads the result from the unit's queue and the scene calls from the
 * recorder. The unit and the game state are process-wide objects, so a test sets the account, town
 * and login key it depends on before it builds or sends. A builder's return value, 1 or 0, tells
 * whether a packet was queued.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "App/Clock.h"
#include "Network/ByteCodecs.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/RequestBuilders.h"
#include "Network/SocialNetworkDelegate.h"
#include "State/GameStateManager.h"
#include "State/OwnTournamentRequests.h"
#include "State/TownObject.h"
#include "support/NetworkRecorder.h"
#include "support/WireEncoding.h"

namespace {
// Several expected signatures below spell this value out, so a change here must be made there too.
constexpr const char* kSalt = "sample-salt0";

struct QueueFixture : ::testing::Test {
    NetworkRecorder recorder;
    NetworkUnit& unit = NetworkUnit::Get();

    void SetUp() override { unit.SetSalt(kSalt); }
    // A test's time source may refer to its own locals, so it must not stay installed after that
    // test.
    void TearDown() override { SetTimeSource(nullptr); }

    // Sets the account number and files a town under the same number; the query and tournament
    // tests rely on the two matching.
    void OwnTown(int32_t account) {
        GameStateManager& state = GameStateManager::Get();
        state.ownAccountNo = account;
        auto town = std::make_unique<TownObject>();
        town->accountNo = account;
        state.towns[account] = std::move(town);
    }

    // The queue must not be empty, which is why callers first assert that the builder returned 1.
    const QueuedPacket& Last() const { return unit.Queued().back(); }
};
}  // namespace

TEST_F(QueueFixture, QueryBeforeLoginIsSignedWithZeros) {
    const QueuedPacket packet{ProtocolId::FriendList, "friend", "list", "", 1};
    const std::string query = unit.BuildRequestQuery(packet, 1700000000123);
    // The signed text is account, key, category, action, body, seconds and salt joined by bars.
    // Without a login key the account and time count as 0 and the key is empty.
    const std::string signature = Md5Hex("0||friend|list||0|sample-salt0");
    EXPECT_EQ(query, std::string("m=friend&f=list&t=0&k=&e=").append(signature));
}

TEST_F(QueueFixture, QueryOfAPlayerWithTownAndBody) {
    OwnTown(1234);
    unit.SetLoginKey("Key42");
    const std::string body = R"({"m":"a&b=c +é"})";
    const QueuedPacket packet{ProtocolId::MsgWallTodayMsg, "msgwall", "today_msg", body, 1};
    const std::string query = unit.BuildRequestQuery(packet, 1700000000999);
    // The signature covers the raw body, while the query carries it percent-encoded. Milliseconds
    // are cut, not rounded: 1700000000999 gives 1700000000.
    const std::string signature = Md5Hex("1234|Key42|msgwall|today_msg|" + body + "|1700000000|" + kSalt);
    EXPECT_EQ(query, "m=msgwall&f=today_msg&t=1700000000&k=Key42&e=" + signature +
                         "&a=1234&j=%7B%22m%22%3A%22a%26b%3Dc%20%2B%C3%A9%22%7D");
}

// The signature needs only the account number and key, but the a parameter also needs a town: 77
// is signed here yet not sent. The time 5000 ms becomes t=5.
TEST_F(QueueFixture, AccountWithoutTownSignsButSendsNoA) {
    GameStateManager::Get().ownAccountNo = 77;
    unit.SetLoginKey("Key77");
    const std::string query = unit.BuildRequestQuery({ProtocolId::AuthResume, "auth", "resume", "", 1}, 5000);
    const std::string signature = Md5Hex("77|Key77|auth|resume||5|sample-salt0");
    EXPECT_EQ(query, std::string("m=auth&f=resume&t=5&k=Key77&e=").append(signature));
}

// After a logout the account is still known but its key is gone: the next login is signed as at
// the first start, which the server expects of a request without a key.
TEST_F(QueueFixture, AnAccountWithoutALoginKeySignsWithZeros) {
    OwnTown(77);
    unit.SetLoginKey("");
    const std::string query = unit.BuildRequestQuery({ProtocolId::AuthLogin, "auth", "login", "", 1}, 5000);
    const std::string signature = Md5Hex("0||auth|login||0|sample-salt0");
    // The missing key zeroes the signed account and time only; the town still exists, so a=77 is
    // sent beside a signature made with 0.
    EXPECT_EQ(query, std::string("m=auth&f=login&t=0&k=&e=").append(signature).append("&a=77"));
}

// After a logout the own account number stays, but the next login (perhaps of another account)
// has no session and is signed as the first login is.
TEST_F(QueueFixture, ALoginWithoutASessionIsSignedWithZerosWhateverAccountCameBefore) {
    GameStateManager::Get().ownAccountNo = 77;
    unit.SetLoginKey("");
    const std::string query = unit.BuildRequestQuery({ProtocolId::AuthLogin, "auth", "login", "{}", 1}, 5000);
    EXPECT_EQ(query.substr(0, query.find("&e=")), "m=auth&f=login&t=0&k=");
    EXPECT_NE(query.find("&e=" + Md5Hex("0||auth|login|{}|0|sample-salt0")), std::string::npos);
}

TEST_F(QueueFixture, EncodedQueryCarriesTheVersionKeysAndDecodesOnTheServerSide) {
    // The high 32 bits come out as pv and the low 32 as cv, here 3 and 17.
    NetworkServices::Get().currentVersions = [] { return (uint64_t{3} << 32) | 17u; };
    const std::string full = SocialNetworkDelegate::AddVersionKeys("m=friend&f=list");
    EXPECT_EQ(full.substr(0, 19), "m=friend&f=list&av=");
    EXPECT_NE(full.find("&cv=17&pv=3"), std::string::npos);
    const std::string key = "0123456789abcdef";
    AesKey aes{};
    ASSERT_TRUE(ParseAesKey(key, aes));
    const std::string encoded = SocialNetworkDelegate::EncodeQuery(full, aes);
    EXPECT_GE(encoded.size(), 44u);
    // A length divisible by four fits padded Base64, in which two 16-byte AES blocks take 44
    // characters.
    EXPECT_EQ(encoded.size() % 4, 0u);
    EXPECT_EQ(wire::DecodeRequest(encoded, key), full);
}

// A key is either 32 hex digits or exactly 16 raw characters. The refused ones are empty, 5
// characters, 32 characters ending in a non-hex g, and 17 characters.
TEST_F(QueueFixture, KeySettingAcceptsRawTextOrHex) {
    AesKey key{};
    EXPECT_TRUE(ParseAesKey("009e604a6e419cd6a010ed980eea3d8a", key));
    EXPECT_EQ(key[15], 0x0f);
    EXPECT_TRUE(ParseAesKey("dragontown-key16", key));
    EXPECT_EQ(key[0], 'd');
    for (const char* bad : {"", "short", "000102030405060708090a0b0c0d0e0g", "dragontown-key16x"})
        EXPECT_FALSE(ParseAesKey(bad, key)) << bad;
}

TEST_F(QueueFixture, BuildersThatSendNothing) {
    EXPECT_EQ(RequestFieldEditBatch("", ""), 0);
    EXPECT_EQ(RequestFieldEditBatchFlush("", ""), 0);
    EXPECT_EQ(RequestTournamentStart(5), 0);  // no own town, so no tournament record
    EXPECT_EQ(RequestTournamentFinish(), 0);
    // The gift box features are off before a login reply switched them on.
    EXPECT_EQ(RequestInvenPresentList(0), 0);
    EXPECT_EQ(RequestInvenKakaoAccept(3), 0);
    EXPECT_EQ(RequestFriendKakaoPresent(3), 0);
    // A refusal must leave no trace: neither a packet nor a scene call such as an opened loading
    // screen.
    EXPECT_TRUE(unit.Queued().empty());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(QueueFixture, TournamentStartRecordsTheEnteredDragon) {
    OwnTown(9);
    TownObject* town = GameStateManager::Get().GetMyTown();
    // The start request writes the dragon into this record, and both requests take fn from its
    // building number, 31.
    town->tournament = std::make_unique<TournamentRecord>();
    town->tournament->buildingNo = 31;
    ASSERT_EQ(RequestTournamentStart(12), 1);
    EXPECT_EQ(town->tournament->enteredDragonNo, 12);
    EXPECT_EQ(Last().body, R"({"fn":31,"dn":12})");
    ASSERT_EQ(RequestTournamentFinish(), 1);
    EXPECT_EQ(Last().body, R"({"fn":31})");
}

TEST_F(QueueFixture, MissionFinishOpensLoadingAndSortsTheHits) {
    // Sorting keeps duplicates: 4,0,2,0 becomes 0,0,2,4 and, with one added to each, is sent as
    // 1,1,3,5.
    ASSERT_EQ(RequestMissionFinish(1, 2, 3, true, {4, 0, 2, 0}), 1);
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"open Loading"});
    EXPECT_EQ(Last().body, R"({"n":1,"m":2,"e":3,"s":1,"h":"1,1,3,5"})");
}

TEST_F(QueueFixture, MissionFinishSendsTheCollectedTurnsEachPlusOne) {
    // The battle screen keeps 0-based turn indexes; the server counts turns from 1.
    ASSERT_EQ(RequestMissionFinish(7, 0, 6001, false, {7, 2, 4}), 1);
    EXPECT_EQ(Last().body, R"({"n":7,"m":0,"e":6001,"s":0,"h":"3,5,8"})");
}

namespace {
// As cJSON's allocator this makes every allocation fail, so the request body cannot be built.
void* RefuseAllocation(size_t) { return nullptr; }
}  // namespace

TEST_F(QueueFixture, AMissionFinishThatCannotBeQueuedOpensNoLoadingAndLeavesForTheField) {
    cJSON_Hooks refusing{RefuseAllocation, free};
    cJSON_InitHooks(&refusing);
    const int queued = RequestMissionFinish(1, 2, 3, false, {1});
    // Null brings back cJSON's default allocator. The hooks apply to the whole process, so JSON
    // built by later tests would fail if they stayed.
    cJSON_InitHooks(nullptr);
    EXPECT_EQ(queued, 0);
    EXPECT_TRUE(unit.Queued().empty());
    EXPECT_EQ(recorder.calls, std::vector<std::string>{"replace MainField"})
        << "no screen waits on a reply never asked for";
}

TEST_F(QueueFixture, QueuedRequestsKeepTheirOrderAndFlags) {
    RequestFriendList(1);
    RequestAuthResume();
    RequestEventShareToWeixin(0);
    ASSERT_EQ(unit.Queued().size(), 3u);
    EXPECT_EQ(unit.Queued()[0].messageId, ProtocolId::FriendList);
    // A request without fields may have an empty body or an empty JSON object; the two are signed
    // differently, so the builders' choice matters.
    EXPECT_EQ(unit.Queued()[1].body, "");
    EXPECT_EQ(unit.Queued()[2].body, "{}");
    for (const QueuedPacket& packet : unit.Queued()) EXPECT_EQ(packet.flags, 1);
}

// A request that pays, uses, claims or posts is queued once per target while unanswered: the
// second tap of a double tap, a repeated answer or a stale screen sends nothing; another target
// still goes; the account's requests dropped end the guard.
TEST_F(QueueFixture, ARequestThatPaysOrClaimsGoesOncePerTargetUntilItEnds) {
    // One guarded request: send is called twice for the same target, and other, null where the
    // request has no target to vary, once for a different one.
    struct Case {
        const char* name;
        std::function<int()> send;
        std::function<int()> other;  // the same request for another target
    };
    const Case cases[] = {
        {"shop/buynuse", [] { return RequestShopBuyNUse(2011, "", ""); },
         [] { return RequestShopBuyNUse(2006, "", ""); }},
        {"shop/buynplace", [] { return RequestShopBuyNPlace(2004, 3, 4, 0); },
         [] { return RequestShopBuyNPlace(2004, 5, 4, 0); }},
        {"msgwall/send_msg", [] { return RequestMsgWallSendMsg(7, "hello", 0); },
         [] { return RequestMsgWallSendMsg(7, "hello again", 0); }},
        {"lair/drop", [] { return RequestLairDrop(3); }, [] { return RequestLairDrop(4); }},
        {"lair/place", [] { return RequestLairPlace(3, "Ava3", 5, 6, 0); },
         [] { return RequestLairPlace(4, "Ava3", 5, 6, 0); }},
        {"spread/retry", [] { return RequestSpreadRetry(9, 1, "1,2", 2, 5); },
         [] { return RequestSpreadRetry(10, 1, "1,2", 2, 5); }},
        {"mating/request", [] { return RequestMatingRequest(1, 7, 2, "", false); },
         [] { return RequestMatingRequest(5, 7, 2, "", false); }},
        {"billing/order", [] { return RequestBillingOrder("t", "ruby", "A1"); },
         [] { return RequestBillingOrder("t", "ruby", "A2"); }},
        {"dragon/add_dragoninven", [] { return RequestDragonAddDragonInven(); }, nullptr},
        // A share's reward is one per completed share, whichever share completed.
        {"event/share_to_weixin", [] { return RequestEventShareToWeixin(0); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Packets left by the previous case would upset the queue size checked below.
        unit.Clear();
        EXPECT_EQ(c.send(), 1);
        EXPECT_EQ(c.send(), 0) << "the same target while the first is unanswered";
        if (c.other) {
            EXPECT_EQ(c.other(), 1) << "another target";
        }
        // The refused repeat adds nothing, so the queue holds the first request plus, where there
        // is one, the request for the other target.
        EXPECT_EQ(unit.Queued().size(), c.other ? 2u : 1u);
        // This must end the guard as well as drop the packets, or the same target could not be
        // sent to again.
        unit.DropAccountRequests();
        EXPECT_EQ(c.send(), 1) << "the account's requests dropped, the guard ends";
    }
    unit.Clear();
}

// Each queued packet's log line carries the time it was queued, so that a log tells them apart.
TEST_F(QueueFixture, EachQueuedPacketIsLoggedWithTheTimeItWasQueued) {
    struct Case {
        int64_t nowMs;
        const char* shown;
    };
    // The times are UTC. The second case lies 3661 whole seconds after the first, so hour, minute
    // and second each move by one, and its 7 ms shows the padding to 007.
    const Case cases[] = {{1700000000123, "22:13:20.123"}, {1700003661007, "23:14:21.007"}};
    for (const Case& c : cases) {
        // Must be installed before the packet is queued, since the log line is written during that
        // call.
        SetTimeSource([&] { return c.nowMs; });
        ::testing::internal::CaptureStdout();
        unit.QueuePacket(ProtocolId::FriendList, "friend", "list", "", 1);
        const std::string log = ::testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(std::string("packet queued = 6000 : ") + c.shown), std::string::npos) << log;
    }
    // The unit outlives the test, so the packets queued here are removed.
    unit.Clear();
}
