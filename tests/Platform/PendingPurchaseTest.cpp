// Pending purchase records: the rescan's timing, the billing replies' statuses per handler, the
// ruby gift's recipient, and record folders holding what they should not.
#include <unistd.h>

#include <filesystem>
#include <set>

#include "App/FileUtil.h"
#include "App/TextFormat.h"
#include "Network/ProtocolId.h"
#include "PurchaseTestSupport.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"

namespace {
namespace fs = std::filesystem;
using PendingPurchaseTest = PurchaseTest;

std::string Record(const std::string& orderId, int32_t idEvent, int64_t sentAt, bool gift = false,
                   const std::string& extra = "") {
    return "{\"orderId\":\"" + orderId +
           "\",\"pid\":\"town.ruby.60\",\"tr\":\"cmVjZWlwdA==\",\"gift\":" + (gift ? "true" : "false") +
           ",\"idEvent\":" + std::to_string(idEvent) + ",\"recentSendTime\":" + std::to_string(sentAt) +
           extra + "}";
}

TEST_F(PendingPurchaseTest, ARecordIsSentAtOnceThenSilentlyAtTheFirstScanFindingIt31SecondsOld) {
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    Step();
    Step();
    ASSERT_EQ(TakeQueued().size(), 1u);
    EXPECT_EQ(Recorder().calls.back(), "open Loading");
    const int64_t boughtAt = NowSeconds();
    Recorder().calls.clear();

    // The server fails the first sends: one step per second; record each (re)send.
    Reply(ProtocolId::BillingOrder, R"({"S":-3})");
    const std::vector<int64_t> sends = SendsWhileTheServerFails(boughtAt, 150);
    // Scans at 30, 60, 90, 120, 150: the record is 30 s old at 30 (not yet), 60 s at 60 (sent,
    // re-stamped), 30 s at 90, 60 s at 120 ... about once a minute.
    EXPECT_EQ(sends, (std::vector<int64_t>{60, 120}));
    for (const std::string& call : Recorder().calls) EXPECT_NE(call, "open Loading") << "re-sends are silent";
    EXPECT_TRUE(fs::exists(RecordPath("TX1"))) << "a failed send keeps the record";
    EXPECT_NE(RecordText("TX1").find("\"recentSendTime\":" + std::to_string(boughtAt + 120)),
              std::string::npos);

    // Answered: the file is gone and nothing more is sent.
    EXPECT_EQ(Reply(ProtocolId::BillingOrder,
                    R"({"S":0,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":"TX1"}})"),
              0);
    EXPECT_FALSE(fs::exists(RecordPath("TX1")));
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, 110);
    AdvanceSeconds(120);
    Step();
    EXPECT_TRUE(TakeQueued().empty());
}

// A device clock set back an hour (or forward a day) after a failed send, as a phone's network time
// corrects it, leaves the resend's pace as it was: the record is sent again at the first scan finding
// it 31 seconds old on the steady clock, not an hour later (or at once).
TEST_F(PendingPurchaseTest, ADeviceClockStepAfterAFailedSendLeavesTheResendOnItsMinute) {
    for (const int64_t stepMs : {int64_t{-3600} * 1000, int64_t{24} * 3600 * 1000}) {
        SCOPED_TRACE(stepMs);
        const std::string order = stepMs < 0 ? "TX1" : "TX2";  // the store's transactions, in turn
        TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
        Step();
        Step();
        ASSERT_EQ(TakeQueued().size(), 1u);
        const int64_t boughtAt = NowSeconds();
        Reply(ProtocolId::BillingOrder, R"({"S":-3})");
        MoveDeviceClock(stepMs);
        const std::vector<int64_t> sends = SendsWhileTheServerFails(boughtAt, 150);
        EXPECT_EQ(sends.size(), 2u) << "about once a minute, as without the step";
        if (!sends.empty()) {
            EXPECT_GE(sends.front(), TandrelManager::kResendAgeSeconds);
            EXPECT_LE(sends.front(),
                      TandrelManager::kResendAgeSeconds + TandrelManager::kScanIntervalSeconds);
        }
        EXPECT_TRUE(fs::exists(RecordPath(order))) << "a failed send keeps the record";
        MoveDeviceClock(-stepMs);
        ASSERT_EQ(Reply(ProtocolId::BillingOrder,
                        R"({"S":0,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":")" + order + R"("}})"),
                  0);
        EXPECT_FALSE(fs::exists(RecordPath(order)));
    }
}

TEST_F(PendingPurchaseTest, NothingIsSentBeforeALoginAndARecordInFlightIsNotQueuedTwice) {
    TempFolders::Write(RecordPath("A1"), Record("A1", -1, 0));
    ServerMessageHandler::Get().loginCompleted = false;
    AdvanceSeconds(40);
    Step();
    EXPECT_TRUE(TakeQueued().empty());
    ServerMessageHandler::Get().loginCompleted = true;
    Step();
    ASSERT_EQ(TakeQueued().size(), 1u) << "sent at the first scan after the login";
    // The request waits for its answer past the next scans: no second copy while it is in flight.
    AdvanceSeconds(31);
    Step();
    AdvanceSeconds(31);
    Step();
    EXPECT_TRUE(TakeQueued().empty());
    // A request unanswered for long (a lost connection) is no longer in flight.
    AdvanceSeconds(TandrelManager::kInFlightSeconds);
    Step();
    EXPECT_EQ(TakeQueued().size(), 1u);
}

// Three records: the own account's, another account's and one from before records named their
// buyer. Each goes out only while its buyer is logged in; a logout stops what was queued or sent.
TEST_F(PendingPurchaseTest, ARecordIsSentOnlyWhileItsBuyerIsLoggedIn) {
    constexpr int32_t kOther = 6001;
    TempFolders::Write(RecordPath("OWN"), Record("OWN", -1, 0, false, ",\"account\":5001"));
    TempFolders::Write(RecordPath("OTHER"), Record("OTHER", -1, 0, false, ",\"account\":6001"));
    TempFolders::Write(RecordPath("OLDER"), Record("OLDER", -1, 0));
    const auto sentOrders = [this](int steps) {
        std::set<std::string> orders;
        for (int i = 0; i < steps; ++i) {
            Step();
            for (const std::string& sent : TakeQueued()) {
                PropertyTree body;
                EXPECT_TRUE(body.Parse(sent.substr(sent.find(' ') + 1))) << sent;
                orders.insert(body.GetString("o"));
            }
        }
        return orders;
    };
    AdvanceSeconds(31);
    EXPECT_EQ(sentOrders(4), (std::set<std::string>{"OWN", "OLDER"}));
    EXPECT_NE(RecordText("OLDER").find("\"account\":5001"), std::string::npos)
        << "a record without a buyer becomes the first sender's";

    // Three are in flight when the account leaves, and one more waits in the queue.
    TempFolders::Write(RecordPath("QUEUED1"), Record("QUEUED1", -1, 0, false, ",\"account\":5001"));
    TempFolders::Write(RecordPath("QUEUED2"), Record("QUEUED2", -1, 0, false, ",\"account\":5001"));
    AdvanceSeconds(31);
    EXPECT_EQ(sentOrders(1).size(), 1u);
    TandrelManager::Get().OnLogout();
    EXPECT_EQ(TandrelManager::Get().QueuedPurchaseCount(), 0u);
    EXPECT_TRUE(sentOrders(3).empty()) << "nothing goes out after a logout";

    const auto logIn = [this](int32_t accountNo) {
        GameStateManager::Get().ownAccountNo = accountNo;
        AddTown(accountNo);
        ServerMessageHandler::Get().loginCompleted = true;
    };
    // The buyer is back well within the in-flight time: every one of its records goes out at the
    // next scan, none waits for an answer the logout gave up on.
    logIn(kOwnAccount);
    AdvanceSeconds(31);
    EXPECT_EQ(sentOrders(6), (std::set<std::string>{"OWN", "OLDER", "QUEUED1", "QUEUED2"}));

    // Another account logs in: only its own record goes out.
    TandrelManager::Get().OnLogout();
    logIn(kOther);
    AdvanceSeconds(31);
    EXPECT_EQ(sentOrders(6), std::set<std::string>{"OTHER"});
}

struct ReplyCase {
    const char* name;
    int32_t messageId;
    std::string reply;
    bool fileKept;
    std::string popupKey;  // "" for none
    int32_t cash;          // the own town's cash afterwards (50 before)
    bool chargeReported;
};

TEST_F(PendingPurchaseTest, ReplyStatusesPerHandler) {
    const std::string status0 = R"({"S":0,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":"R1"}})";
    const std::vector<ReplyCase> cases = {
        {"order 0", ProtocolId::BillingOrder, status0, false, "ServerMessageHandlerBilling.0000", 110, true},
        {"order -404", ProtocolId::BillingOrder, R"({"S":-404,"D":{"ORDER_ID":"R1"}})", false, "", 50, false},
        {"order -12", ProtocolId::BillingOrder, R"({"S":-12,"D":{"ORDER_ID":"R1"}})", false, "", 50, false},
        // Credited before, the first reply lost: the status sent along shows that credit.
        {"order -12 with T", ProtocolId::BillingOrder,
         R"({"S":-12,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":"R1"}})", false, "", 110, false},
        {"order -404 with T", ProtocolId::BillingOrder,
         R"({"S":-404,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":"R1"}})", false, "", 50, false},
        {"order other", ProtocolId::BillingOrder, R"({"S":-3,"D":{"ORDER_ID":"R1"}})", true,
         "ServerMessageHandlerBilling.0001", 50, false},
        {"order 0 without D", ProtocolId::BillingOrder, R"({"S":0})", false,
         "ServerMessageHandlerBilling.0000", 50, true},
        {"order 0 without ORDER_ID", ProtocolId::BillingOrder,
         R"({"S":0,"D":{"T":[5,120,5000,110,20,100,-1,1,0]}})", false, "ServerMessageHandlerBilling.0000",
         110, true},
        {"present 0", ProtocolId::BillingPresent, status0, false, "ServerMessageHandlerBilling.0002", 110,
         false},
        {"present -404", ProtocolId::BillingPresent, R"({"S":-404,"D":{"ORDER_ID":"R1"}})", true,
         "ServerMessageHandlerBilling.0003", 50, false},
        {"present -12", ProtocolId::BillingPresent, R"({"S":-12,"D":{"ORDER_ID":"R1"}})", false, "", 50,
         false},
        {"event 0", ProtocolId::BillingEventOrder, status0, false, "ServerMessageHandlerBilling.0004", 110,
         true},
        {"event -12 with T", ProtocolId::BillingEventOrder,
         R"({"S":-12,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":"R1"}})", false, "", 110, false},
        {"event -404", ProtocolId::BillingEventOrder, R"({"S":-404,"D":{"ORDER_ID":"R1"}})", false, "", 50,
         false},
        {"event other", ProtocolId::BillingEventOrder, R"({"S":-7})", true,
         "ServerMessageHandlerBilling.0005", 50, false},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const bool present = c.messageId == ProtocolId::BillingPresent;
        const int32_t idEvent = c.messageId == ProtocolId::BillingEventOrder ? 1 : -1;
        AddTown(6001);
        TempFolders::Write(RecordPath("R1"), Record("R1", idEvent, 0, present,
                                                    present ? ",\"recipient\":6001,\"message\":\"hi\"" : ""));
        AdvanceSeconds(30);
        Step();
        ASSERT_EQ(TakeQueued().size(), 1u);
        EXPECT_EQ(Reply(c.messageId, c.reply), 0);
        EXPECT_EQ(fs::exists(RecordPath("R1")), c.fileKept);
        if (c.popupKey.empty()) {
            EXPECT_TRUE(Recorder().popups.empty());
        } else {
            ASSERT_EQ(Recorder().popups.size(), 1u);
            PropertyTree reply;
            ASSERT_TRUE(reply.Parse(c.reply));
            // Error texts are formats of the status; success texts stand as they are.
            const std::string expected =
                c.fileKept ? FormatText(GetText(c.popupKey), reply.GetInt("S")) : GetText(c.popupKey);
            EXPECT_EQ(Recorder().popups[0].message, expected);
            EXPECT_EQ(Recorder().popups[0].message.find('%'), std::string::npos) << "formatted";
        }
        EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, c.cash);
        EXPECT_EQ(AnalyticsWith("chargeSuccess").size(), c.chargeReported ? 1u : 0u);
        EXPECT_EQ(Recorder().calls.front(), "close Loading");
    }
}

TEST_F(PendingPurchaseTest, StatusZeroBeforeALoginAppliesNoStatusArray) {
    TempFolders::Write(RecordPath("R1"), Record("R1", -1, 0));
    GameStateManager::Get().towns.clear();
    EXPECT_EQ(Reply(ProtocolId::BillingOrder,
                    R"({"S":0,"D":{"T":[5,120,5000,110,20,100,-1,1,0],"ORDER_ID":"R1"}})"),
              0);
    EXPECT_FALSE(fs::exists(RecordPath("R1")));
}

TEST_F(PendingPurchaseTest, AGiftRecordCarriesItsRecordedRecipientWhateverTownIsShown) {
    AddTown(6001);
    AddTown(7001);
    TempFolders::Write(RecordPath("G1"),
                       Record("G1", -1, 0, true, ",\"recipient\":6001,\"message\":\"生日快乐\""));
    TempFolders::Write(RecordPath("G2"), Record("G2", -1, 0, true));  // no recipient
    TempFolders::Write(RecordPath("G3"), Record("G3", -1, 0, true, ",\"recipient\":5001,\"message\":\"x\""));
    SceneRubyGiftMessage::Get().messageText = "another message";
    GameStateManager& state = GameStateManager::Get();
    for (const int32_t shown : {kOwnAccount, 7001}) {
        SCOPED_TRACE(shown);
        state.visiting = shown != kOwnAccount;
        state.visitedAccountNo = shown;
        AdvanceSeconds(31);
        for (int i = 0; i < 4; ++i) Step();
        const std::vector<std::string> sent = TakeQueued();
        ASSERT_EQ(sent.size(), 1u) << "the gifts without a recipient or to the buyer are kept, never sent";
        EXPECT_EQ(
            sent[0],
            "billing/present {\"a\":6001,\"m\":\"生日快乐\",\"i\":\"town.ruby.60\",\"o\":\"cmVjZWlwdA==\"}");
        TandrelManager::Get().TakeAnsweredOrder(ProtocolId::BillingPresent, "G1");
        AdvanceSeconds(TandrelManager::kInFlightSeconds);
    }
    EXPECT_TRUE(fs::exists(RecordPath("G2")));
    EXPECT_TRUE(fs::exists(RecordPath("G3")));
}

TEST_F(PendingPurchaseTest, HostileFolderContentsAreReadOnlyAsTheirOwnRecordsAndNeverDeletedByAReply) {
    fs::create_directories(Folder() + "/sub.dat");
    TempFolders::Write(Folder() + "/sub.dat/inner.dat", Record("inner", -1, 0));
    TempFolders::Write(bed_->folders.Documents() + "/x.dat", Record("x", -1, 0));
    TempFolders::Write(RecordPath("damaged"), "{not json");
    TempFolders::Write(RecordPath("empty"), "");
    TempFolders::Write(RecordPath("other"), Record("someone", -1, 0));
    TempFolders::Write(Folder() + "/notes.txt", Record("notes", -1, 0));
    TempFolders::Write(Folder() + "/.dat", Record("", -1, 0));
    TempFolders::Write(RecordPath("good"), Record("good", -1, 0));
    AdvanceSeconds(31);
    for (int i = 0; i < 10; ++i) Step();
    const std::vector<std::string> sent = TakeQueued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"o\":\"good\""), std::string::npos);
    // Unreadable records are never rewritten: each is kept aside whole, once, so the next scans
    // list it no more.
    EXPECT_EQ(ReadWholeFile(RecordPath("damaged") + kAsideSuffix), "{not json");
    EXPECT_EQ(ReadWholeFile(RecordPath("other") + kAsideSuffix), Record("someone", -1, 0));
    EXPECT_FALSE(fs::exists(RecordPath("damaged")));
    EXPECT_FALSE(fs::exists(RecordPath("other")));
    EXPECT_FALSE(fs::exists(RecordPath("someone")));
    EXPECT_EQ(ReadWholeFile(Folder() + "/.dat"), Record("", -1, 0));

    // Replies naming paths outside the folder, a folder or nothing delete nothing.
    for (const char* orderId : {"../x", "sub", "/etc/passwd", "", "..", "sub/inner"}) {
        SCOPED_TRACE(orderId);
        Reply(ProtocolId::BillingOrder, std::string(R"({"S":-12,"D":{"ORDER_ID":")") + orderId + "\"}}");
    }
    EXPECT_TRUE(fs::exists(bed_->folders.Documents() + "/x.dat"));
    EXPECT_TRUE(fs::is_directory(Folder() + "/sub.dat"));
    EXPECT_TRUE(fs::exists(Folder() + "/sub.dat/inner.dat"));
    PendingPurchase escaping;
    escaping.orderId = "../escape";
    EXPECT_FALSE(TandrelManager::Get().WritePendingPurchase(escaping));
    EXPECT_FALSE(fs::exists(bed_->folders.Documents() + "/escape.dat"));
}

// A record's send time is read only as what the game writes: whole seconds on the steady clock, no
// later than its now. 2^53 made a paid order wait for good; a fraction or a far date read as another
// time. The steady clock starts a run at the device's date, so a time ahead of it was written before
// the date was set back and the game started again (each case is a new run): it waited for hours.
// Whatever is unusable reads as never sent: the next scan sends it. The device's date moved either
// way after the record was written changes nothing: the steady clock bounds it, not the date.
TEST_F(PendingPurchaseTest, ASendTimeTheGameCouldNotHaveWrittenReadsAsNeverSent) {
    const std::string now = std::to_string(NowSeconds());
    constexpr int64_t kTwoDays = 2 * 86400;
    // The record is read when the scan finds it.
    const int64_t scanAt = NowSeconds() + TandrelManager::kScanIntervalSeconds;
    const struct Case {
        const char* label;
        std::string value;
        bool sentAtTheFirstScan;
        int64_t deviceStepSeconds = 0;
    } cases[] = {
        {"long ago", "1", true},
        {"never", "0", true},
        {"just now", now, false},
        {"at the scan", std::to_string(scanAt), false},
        {"a second past the scan", std::to_string(scanAt + 1), true},
        {"an hour ahead", std::to_string(NowSeconds() + 3600), true},
        {"an hour ahead, the device's date two days on", std::to_string(NowSeconds() + 3600), true, kTwoDays},
        {"just now, the device's date two days back", now, false, -kTwoDays},
        {"a minute ago, the device's date two days back", std::to_string(NowSeconds() - 60), true, -kTwoDays},
        {"2^53 + 1", "9007199254740993", true},
        {"past a day ahead", std::to_string(NowSeconds() + 2 * 86400), true},
        {"a fraction", now + ".5", true},
        {"1e300", "1e300", true},
        {"negative", "-5", true},
        {"a text", "\"" + now + "\"", true},
        {"null", "null", true},
        {"a list", "[" + now + "]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TearDown();
        SetUp();
        std::string record = Record("T", -1, 0);
        record.replace(record.find("\"recentSendTime\":0"), 18, "\"recentSendTime\":" + c.value);
        TempFolders::Write(RecordPath("T"), record);
        MoveDeviceClock(c.deviceStepSeconds * kMsPerSecond);
        AdvanceSeconds(TandrelManager::kScanIntervalSeconds);
        Step();
        EXPECT_EQ(TakeQueued().size(), c.sentAtTheFirstScan ? 1u : 0u);
    }
}

// A damaged record whose aside name a folder held was never set aside, so every scan read it again.
// It goes to the next free aside name, and the earlier aside copy stays as it was.
TEST_F(PendingPurchaseTest, ADamagedRecordGoesAsideUnderTheNextFreeNameAndIsReadOnce) {
    fs::create_directories(RecordPath("bad1") + kAsideSuffix);
    TempFolders::Write(RecordPath("bad2") + kAsideSuffix, "an earlier copy");
    TempFolders::Write(RecordPath("bad1"), "{not json");
    TempFolders::Write(RecordPath("bad2"), "{also not json");
    AdvanceSeconds(31);
    Step();
    EXPECT_EQ(ReadWholeFile(RecordPath("bad1") + kAsideSuffix + ".2"), "{not json");
    EXPECT_EQ(ReadWholeFile(RecordPath("bad2") + kAsideSuffix + ".2"), "{also not json");
    EXPECT_EQ(ReadWholeFile(RecordPath("bad2") + kAsideSuffix), "an earlier copy");
    EXPECT_TRUE(PendingPurchaseFolder(Folder()).ListOrderIds().empty()) << "no scan reads them again";
}

// Records are read again only when their file changed: the scan looks at every record every 30 s.
TEST_F(PendingPurchaseTest, ARecordChangedOnDiskIsReadAgain) {
    const PendingPurchaseFolder records(Folder());
    TempFolders::Write(RecordPath("R"), Record("R", -1, 100));
    ASSERT_TRUE(records.Read("R"));
    EXPECT_EQ(records.Read("R")->recentSendTime, 100);
    TempFolders::Write(RecordPath("R"), Record("R", -1, 200));
    ASSERT_TRUE(records.Read("R"));
    EXPECT_EQ(records.Read("R")->recentSendTime, 200) << "a file of the same size, written again";
    PendingPurchase written = *records.Read("R");
    written.recentSendTime = 300;
    ASSERT_TRUE(records.Write(written));
    EXPECT_EQ(records.Read("R")->recentSendTime, 300);
    ASSERT_TRUE(records.Delete("R"));
    EXPECT_FALSE(records.Read("R"));
}

// With the record folder unusable, a paid purchase was kept unfinished by the store and never
// reached the server, and the player was told nothing. The player is told; the next start moves
// what stands at the folder's name aside, records the transaction the store reports again, and
// sends it.
TEST_F(PendingPurchaseTest, APurchaseWhoseRecordCannotBeWrittenIsToldAndRecordedAtTheNextStart) {
    fs::remove_all(Folder());
    TempFolders::Write(Folder(), "a file where the folder belongs");
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    Step();
    Step();
    ASSERT_EQ(Recorder().popups.size(), 1u);
    EXPECT_EQ(Recorder().popups[0].message, GetText("TandrelManager.0013"));
    EXPECT_TRUE(store->finished.empty()) << "the store keeps the paid transaction";
    ASSERT_EQ(store->unfinished.size(), 1u);
    EXPECT_TRUE(TakeQueued().empty());

    // The next start: the store reports its unfinished transaction again.
    TandrelManager::Get().Init();
    EXPECT_TRUE(fs::is_directory(Folder()));
    EXPECT_EQ(ReadWholeFile(Folder() + kAsideSuffix), "a file where the folder belongs");
    const StoreTransaction unfinished = store->unfinished[0];
    store->Report(unfinished);
    Step();
    Step();
    EXPECT_EQ(store->finished, std::vector<std::string>{"TX1"});
    const std::vector<std::string> sent = TakeQueued();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find("\"o\":\"TX1\""), std::string::npos) << sent[0];
}

TEST_F(PendingPurchaseTest, ATemporaryFileOfADeadWriterIsRemovedAndOneOfALiveWriterKept) {
    TempFolders::Write(RecordPath("T1") + ".tmp999999", "{");
    TempFolders::Write(RecordPath("T2") + ".tmp" + std::to_string(getpid()), "{");
    AdvanceSeconds(31);
    Step();
    EXPECT_FALSE(fs::exists(RecordPath("T1") + ".tmp999999"));
    EXPECT_TRUE(fs::exists(RecordPath("T2") + ".tmp" + std::to_string(getpid())));
}

}  // namespace
