#include <gtest/gtest.h>
#include <time.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Network/HttpClient.h"
#include "Network/NetworkTestTexts.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "support/NetworkRecorder.h"
#include "support/WireEncoding.h"

namespace {
// CPU time of this thread: what the game's main thread would spend, whatever else loads the machine.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct DispatchFixture : ::testing::Test {
    std::unique_ptr<TempFolders> folders = MakeTextBundle();
    NetworkRecorder recorder;
    std::vector<std::string> trace;

    void SetUp() override {
        RegisterReplyHandler(ProtocolId::Auth1001, [this](ServerMessageHandler&, PropertyTree& tree) {
            trace.push_back(tree.HasKey("notify") ? "notify(whole)"
                            : tree.HasKey("U")    ? "notify(U)"
                                                  : "notify");
            return 0;
        });
    }

    // Requests go to a refused address (they stay pending until delivered); friend-list replies
    // are traced with their "X".
    void TraceFriendListsFromARefusedAddress() {
        NetworkUnit& unit = NetworkUnit::Get();
        unit.SetHttpAddress("http://127.0.0.1:1/");
        AesKey key{};
        ParseAesKey("0123456789abcdef", key);
        unit.SetKey(key);
        RegisterReplyHandler(ProtocolId::FriendList, [this](ServerMessageHandler&, PropertyTree& tree) {
            trace.push_back("friends " + tree.GetString("X"));
            return 0;
        });
    }
    static void store(uint64_t packetId, const std::string& body) {
        ServerMessageHandler::Get().StoreResponse(packetId, ProtocolId::FriendList,
                                                  reinterpret_cast<const uint8_t*>(body.data()), body.size());
    }

    void Dispatch(int32_t id, const std::string& json) {
        PropertyTree tree;
        ASSERT_TRUE(tree.Parse(json)) << json;
        ServerMessageHandler::Get().DispatchResponse(id, tree, json);
    }
};
}  // namespace

TEST(ReplyDispatchTable, KnowsEveryMessageIdOnce) {
    size_t count = 0;
    const ReplyTableEntry* entries = ReplyDispatchTable::Entries(count);
    EXPECT_EQ(count, 99u);
    for (size_t i = 1; i < count; ++i) EXPECT_LT(entries[i - 1].id, entries[i].id);
    EXPECT_STREQ(ReplyDispatchTable::HandlerName(ProtocolId::FieldEditBatchFlush), "HandleFieldEditBatch2");
    EXPECT_FALSE(ReplyDispatchTable::IsKnownId(1008));
    EXPECT_FALSE(RegisterReplyHandler(1008, [](ServerMessageHandler&, PropertyTree&) { return 0; }));
    EXPECT_FALSE(
        RegisterReplyHandler(ProtocolId::Batch, [](ServerMessageHandler&, PropertyTree&) { return 0; }));
}

TEST_F(DispatchFixture, HandlerThenNotificationWhateverTheStatus) {
    RegisterReplyHandler(ProtocolId::FriendList, [this](ServerMessageHandler&, PropertyTree& tree) {
        trace.push_back("friends");
        return tree.GetInt("S");
    });
    Dispatch(ProtocolId::FriendList, R"({"S":0,"U":{}})");
    EXPECT_EQ(trace, (std::vector<std::string>{"friends", "notify(U)"}));
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.calls.empty());

    trace.clear();
    Dispatch(ProtocolId::FriendList, R"({"S":-1})");
    EXPECT_EQ(trace, (std::vector<std::string>{"friends", "notify"}));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].name, "数据请求失败");
    EXPECT_EQ(recorder.events[0].params.at("ErrorNo"), "-1");
    EXPECT_EQ(recorder.events[0].params.count("Json"), 0u);  // the reply text is never reported
}

TEST_F(DispatchFixture, SpecialIdsAndUnknownIds) {
    Dispatch(ProtocolId::Auth1001, R"({"S":0})");
    EXPECT_EQ(trace.size(), 2u);  // as its own handler, then as the notification step

    trace.clear();
    Dispatch(ProtocolId::Batch, R"({"S":0,"notify":{"U":{}},"result":[]})");
    EXPECT_EQ(trace, (std::vector<std::string>{"notify(U)", "notify(whole)"}));

    trace.clear();
    Dispatch(1008, R"({"S":-1})");
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(recorder.calls.empty());
}

TEST_F(DispatchFixture, UnregisteredKnownIdReactsToTheReplyStatus) {
    Dispatch(ProtocolId::ShopSell, R"({"S":-5})");
    EXPECT_EQ(recorder.alerts, std::vector<std::string>{"error -5"});
    EXPECT_EQ(trace, std::vector<std::string>{"notify"});
}

TEST_F(DispatchFixture, EveryStatusReaction) {
    struct Case {
        int status;
        std::string reply;
        std::vector<std::string> calls;
        PopupRequest popup;
        std::string alert;
    } cases[] = {
        {-8889,
         "",
         {"close Loading", "replace Title", "popup"},
         {.message = "update", .buttons = {{.text = "go", .target = "Title", .command = "GotoUpdate"}}},
         ""},
        {-8888,
         "",
         {"close Loading", "popup"},
         {.message = "patch",
          .buttons = {{.text = "relog", .target = "Title", .command = "ReloginForPatch"}}},
         ""},
        {-8887,
         "",
         {"close Loading", "popup"},
         {.message = "patch",
          .buttons = {{.text = "relog", .target = "Title", .command = "ReloginForPatch"}}},
         ""},
        {-9993,
         "",
         {"close Loading", "popup"},
         {.message = "expired",
          .buttons = {{.text = "again", .target = "Title", .command = "SessionExpireRelogin"}}},
         ""},
        {-8000,
         "",
         {"close Loading", "popup"},
         {.message = "maint", .buttons = {{.text = "quit", .target = "Title", .command = "QuitApplication"}}},
         ""},
        {-6,
         "",
         {"close Loading", "popup"},
         {.message = "closed", .buttons = {{.text = "bye", .target = "Title", .command = "QuitApplication"}}},
         ""},
        {-9992,
         "",
         {"close Loading", "logout", "popup"},
         {.message = "out -9992", .buttons = {{.text = "OK"}}},
         ""},
        {-9991,
         "",
         {"close Loading", "logout", "popup"},
         {.message = "out -9991", .buttons = {{.text = "OK"}}},
         ""},
        {-7500, R"(,"D":{"MSG":"Full"})", {"close Loading", "alert"}, {}, "msg Full (-7500)"},
        {-7000, R"(,"D":{})", {"close Loading", "alert"}, {}, "msg  (-7000)"},
        {-7999, "", {"close Loading", "alert"}, {}, "msg server says (-7999)"},
        {-1, "", {"close Loading", "alert"}, {}, "error -1"},
        {-6999, "", {"close Loading", "alert"}, {}, "error -6999"},
    };
    for (const Case& c : cases) {
        NetworkRecorder caseRecorder;
        Dispatch(ProtocolId::FriendList, "{\"S\":" + std::to_string(c.status) + c.reply + "}");
        EXPECT_EQ(caseRecorder.calls, c.calls) << c.status;
        if (!c.popup.message.empty()) {
            ASSERT_EQ(caseRecorder.popups.size(), 1u) << c.status;
            EXPECT_EQ(caseRecorder.popups[0], c.popup) << c.status;
        }
        if (!c.alert.empty()) {
            EXPECT_EQ(caseRecorder.alerts, std::vector<std::string>{c.alert}) << c.status;
        }
        ASSERT_EQ(caseRecorder.events.size(), 1u) << c.status;
        EXPECT_EQ(caseRecorder.events[0].params.at("ErrorNo"), std::to_string(c.status));
    }
}

TEST_F(DispatchFixture, AlertTextIsCutOnACharacterBoundary) {
    std::string message;
    for (int i = 0; i < 400; ++i) message += "龙";  // 1,200 bytes of three-byte characters
    Dispatch(ProtocolId::FriendList, R"({"S":-7001,"D":{"MSG":")" + message + "\"}}");
    ASSERT_EQ(recorder.alerts.size(), 1u);
    const std::string& alert = recorder.alerts[0];
    EXPECT_LE(alert.size(), 1023u);
    EXPECT_EQ((alert.size() - 4) % 3, 0u);  // "msg " then whole characters only
    EXPECT_EQ(alert.substr(0, 4), "msg ");
}

TEST_F(DispatchFixture, TransportFailureOffersTheRetry) {
    ServerMessageHandler::Get().HandleRequestFailure(7, 0, ProtocolId::FriendList);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"close Loading", "popup"}));
    EXPECT_EQ(
        recorder.popups[0],
        (PopupRequest{.message = "net 7",
                      .buttons = {{.text = "retry", .target = "Title", .command = "NetworkRetry;6000"}}}));
}

TEST_F(DispatchFixture, StoredRepliesAreMatchedWithThePendingRequest) {
    NetworkUnit& unit = NetworkUnit::Get();
    ServerMessageHandler& handler = ServerMessageHandler::Get();
    TraceFriendListsFromARefusedAddress();

    store(0, R"({"S":0,"X":"early"})");  // nothing pending yet: dropped unprocessed
    EXPECT_EQ(handler.ProcessResponses(), 0);
    EXPECT_EQ(handler.StoredCount(), 0u);

    QueuePacket(ProtocolId::FriendList, "friend", "list", R"({"p":1})", 1);
    ProcessPacketQueue();
    ASSERT_TRUE(unit.HasPending());
    store(5, R"({"S":0,"X":"later"})");  // beyond the highest pending id: dropped
    EXPECT_EQ(handler.ProcessResponses(), 0);
    EXPECT_EQ(handler.StoredCount(), 0u);

    // A plain JSON body is taken as it stands; the text ends at its first zero byte.
    store(0, std::string(R"({"S":0,"X":"plain"})") + '\0' + "tail");
    EXPECT_EQ(handler.ProcessResponses(), 1);
    EXPECT_FALSE(unit.HasPending());
    EXPECT_EQ(trace, (std::vector<std::string>{"friends plain", "notify"}));

    HttpClient::Get().WaitForResults(5000);
    HttpClient::Get().DeliverResults();  // the refused connection ends an entry that is gone already
}

// A paid finish waiting behind a slow request leaves priced as its timer then stands: lower when time
// ran on, never above what the player confirmed (a timer started again, or over, leaves the confirmed
// price for the server to refuse with its reason). Every paid finish's builder takes the price so.
TEST_F(DispatchFixture, APaidFinishLeavesPricedAsItStandsNeverAboveWhatWasConfirmed) {
    NetworkUnit& unit = NetworkUnit::Get();
    TraceFriendListsFromARefusedAddress();
    struct Builder {
        const char* name;
        std::function<int(int32_t confirmed, RequestBody::PriceNow)> send;
    };
    const Builder builders[] = {
        {"field/harvest_unlock",
         [](int32_t c, RequestBody::PriceNow now) { return RequestFieldHarvestUnlock(4, c, now); }},
        {"research/unlock",
         [](int32_t c, RequestBody::PriceNow now) { return RequestResearchUnlock(33, c, now); }},
        {"mating/unlock",
         [](int32_t c, RequestBody::PriceNow now) { return RequestMatingUnlock(1, 500, 7, c, now); }},
        {"lair/unlock", [](int32_t c, RequestBody::PriceNow now) { return RequestLairUnlock(2, c, now); }},
        {"spread/unlock",
         [](int32_t c, RequestBody::PriceNow now) { return RequestSpreadUnlock(60, c, now); }},
    };
    struct Case {
        std::optional<int32_t> priceAtLeave;
        int32_t sent;
    };
    const Case cases[] = {{8, 8}, {9, 9}, {10, 9}, {std::nullopt, 9}, {0, 9}};
    int sent = 0;
    for (const Builder& builder : builders) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(builder.name) + " " + std::to_string(c.priceAtLeave.value_or(-1)));
            QueuePacket(ProtocolId::FriendList, "friend", "list", R"({"p":1})", 1);
            ProcessPacketQueue();  // the slow request ahead
            std::optional<int32_t> price = 9;
            ASSERT_EQ(builder.send(9, [&price] { return price; }), 1);
            price = c.priceAtLeave;  // the time it waited
            ASSERT_TRUE(unit.RemovePending(unit.LowestPendingId()));
            ProcessPacketQueue();
            ASSERT_TRUE(unit.HasPending());
            const QueuedPacket* finish = unit.FindPending(unit.LowestPendingId());
            ASSERT_NE(finish, nullptr);
            PropertyTree body;
            ASSERT_TRUE(body.Parse(finish->body));
            EXPECT_EQ(body.GetInt("c"), c.sent);
            // Given up, so the refused connections' failures reach nobody.
            unit.DropAccountRequests();
            sent += 2;
        }
    }
    for (int delivered = 0; delivered < sent && HttpClient::Get().WaitForResults(5000);)
        delivered += HttpClient::Get().DeliverResults();
    EXPECT_TRUE(recorder.popups.empty());
}

// The account left (logout, withdrawal): its queued requests never go out, and the answer or the
// transport failure of the one in flight reaches nobody, nor holds back the next account's replies.
TEST_F(DispatchFixture, TheRequestsOfAnAccountLeftNeverGoOutAndTheirLateAnswersAreIgnored) {
    NetworkUnit& unit = NetworkUnit::Get();
    ServerMessageHandler& handler = ServerMessageHandler::Get();
    TraceFriendListsFromARefusedAddress();
    QueuePacket(ProtocolId::FriendList, "friend", "list", R"({"p":1})", 1);
    ProcessPacketQueue();
    ASSERT_TRUE(unit.HasPending());
    QueuePacket(ProtocolId::BillingOrder, "billing", "order", R"({"o":"A1","i":"ruby","r":"x"})", 1);

    unit.DropAccountRequests();
    EXPECT_TRUE(unit.Queued().empty()) << "the billing order waiting behind never goes out";
    EXPECT_FALSE(unit.HasPending());
    EXPECT_TRUE(unit.WasDropped(0));
    HttpClient::Get().WaitForResults(5000);
    HttpClient::Get().DeliverResults();  // the refused connection of the dropped request
    EXPECT_TRUE(recorder.popups.empty()) << "its failure offers no retry over the title";

    // The next account's request goes out; the old one's answer coming late is dropped unread.
    QueuePacket(ProtocolId::FriendList, "friend", "list", R"({"p":2})", 1);
    ProcessPacketQueue();
    ASSERT_TRUE(unit.HasPending());
    EXPECT_FALSE(unit.WasDropped(unit.LowestPendingId()));
    store(0, R"({"S":0,"X":"old"})");
    store(unit.LowestPendingId(), R"({"S":0,"X":"new"})");
    EXPECT_EQ(handler.ProcessResponses(), 0);
    EXPECT_EQ(handler.ProcessResponses(), 1);
    EXPECT_EQ(trace, (std::vector<std::string>{"friends new", "notify"}));
    HttpClient::Get().WaitForResults(5000);
    HttpClient::Get().DeliverResults();
}

// A reply past the size bound is refused as damaged, with the retry popup, before it is inflated past
// the bound or parsed: the whole path from the transport's body to the popup stays short however
// large a reply the server sent. One at the bound is still read.
TEST_F(DispatchFixture, AReplyPastTheSizeBoundIsRefusedAsDamagedWithoutBeingParsed) {
    NetworkUnit& unit = NetworkUnit::Get();
    ServerMessageHandler& handler = ServerMessageHandler::Get();
    TraceFriendListsFromARefusedAddress();
    const std::string key = "0123456789abcdef";
    // A battle reply of a million turns: about 16 MB of text.
    std::string turns = R"({"S":0,"X":"turns","D":{"DRAGON_HP":10)";
    for (int i = 0; i < 1000000; ++i) turns += ",\"TURN_" + std::to_string(i) + "\":{}";
    turns += "}}";
    ASSERT_GT(turns.size(), 16'000'000u);
    // A reply of exactly the given size.
    auto sized = [](const char* mark, size_t size) {
        std::string json = std::string(R"({"S":0,"X":")") + mark + R"(","P":")";
        json += std::string(size - json.size() - 2, 'p') + "\"}";
        return json;
    };
    auto encoded = [&key](const std::string& text) {
        const wire::Bytes body = wire::EncodeReply(text, key);
        return std::string(body.begin(), body.end());
    };
    struct Case {
        const char* name;
        std::string body;
        const char* traced;  // null: refused
    };
    const Case cases[] = {
        {"a million turns", encoded(turns), nullptr},
        {"one byte past the bound, sent plain", sized("plain", kMaxReplyBytes + 1), nullptr},
        {"one byte past the bound", encoded(sized("past", kMaxReplyBytes + 1)), nullptr},
        {"at the bound", encoded(sized("bound", kMaxReplyBytes)), "friends bound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trace.clear();
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.events.clear();
        QueuePacket(ProtocolId::FriendList, "friend", "list", R"({"p":1})", 1);
        ProcessPacketQueue();
        ASSERT_TRUE(unit.HasPending());
        const double start = ThreadCpuMs();
        store(unit.LowestPendingId(), c.body);
        const int dispatched = handler.ProcessResponses();
        const double spentMs = ThreadCpuMs() - start;
        EXPECT_FALSE(unit.HasPending());
        if (c.traced != nullptr) {
            EXPECT_EQ(dispatched, 1);
            EXPECT_EQ(trace, (std::vector<std::string>{c.traced, "notify"}));
        } else {
            EXPECT_EQ(dispatched, 0);
            EXPECT_TRUE(trace.empty()) << "no handler runs";
            ASSERT_EQ(recorder.popups.size(), 1u);
            EXPECT_EQ(recorder.popups[0].buttons.at(0).command, "NetworkRetry;6000");
            ASSERT_EQ(recorder.events.size(), 1u);
            EXPECT_EQ(recorder.events[0].name, "访问服务端失败");
            EXPECT_EQ(recorder.events[0].params.at("ErrorInfo"),
                      "reply past " + std::to_string(kMaxReplyBytes) + " bytes");
            // Parsing the million turns took 1.7 s; refusing them by their size takes milliseconds.
            EXPECT_LT(spentMs, 250.0);
        }
        HttpClient::Get().WaitForResults(5000);
        HttpClient::Get().DeliverResults();  // the refused connection ends an entry that is gone already
    }
}
