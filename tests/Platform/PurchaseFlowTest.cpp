// The road from a buy answer to the pending record: store answers and result codes, the failure
// popup and report, one purchase at a time, and paid transactions that no purchase waits for.
#include <filesystem>
#include <functional>

#include "App/TextFormat.h"
#include "Network/ByteCodecs.h"
#include "Platform/LinuxPaymentStore.h"
#include "Platform/PurchaseResult.h"
#include "PurchaseTestSupport.h"
#include "support/SmallDisk.h"

namespace {

// A store answer that was refused. The error code decides the outcome: the cases below expect 2 to
// end as a cancellation and 5 as a general failure. The text reaches the player only in the
// second, behind the result code.
StoreTransaction FailedTransaction(int errorCode, const std::string& text) {
    StoreTransaction transaction;
    transaction.transactionId = "TXF";
    transaction.productId = "town.ruby.60";
    transaction.state = kStoreFailed;
    transaction.errorCode = errorCode;
    transaction.errorText = text;
    return transaction;
}

// One row of the table below: `script` sets up the store double before the purchase starts, and
// `code` and `detail` are what the analytics line and the popup must then carry. An empty `detail`
// still expects a popup, only without an added reason.
struct StoreCase {
    const char* name;
    std::function<void(PaymentStoreDouble&)> script;
    bool gift;
    int64_t code;        // 0: a record is made
    std::string detail;  // the failure popup's argument
};

using PurchaseFlowTest = PurchaseTest;

// Each way a purchase can end without a record, run through the same checks: one popup, one
// failure report, no record file, no queued order and nothing left under way.
TEST_F(PurchaseFlowTest, StoreAnswersEndInTheirResultCodes) {
    const std::vector<StoreCase> cases = {
        {"cancel",
         [](PaymentStoreDouble& s) {
             // A cancellation also gets the popup, but its argument stays empty: the store's own
             // "Cancelled" is not shown.
             s.answerPayment = [](const std::string&) { return FailedTransaction(2, "Cancelled"); };
         },
         false, kPurchaseCancelled, ""},
        {"declined",
         [](PaymentStoreDouble& s) {
             // The store's code 5 is replaced by the general failure code, so the popup reads
             // (-2002) followed by the store's text.
             s.answerPayment = [](const std::string&) { return FailedTransaction(5, "Declined"); };
         },
         false, kPurchaseFailed, "\n(-2002)Declined"},
        {"empty transaction id",
         [](PaymentStoreDouble& s) {
             // A purchased state alone is not enough: with no transaction id there is nothing to
             // name a record by, so the answer counts as a failure although its text reports
             // success.
             s.answerPayment = [](const std::string& p) { return PurchasedTransaction("", p); };
         },
         false, kPurchaseFailed, "\n(-2002)购买成功"},
        {"gift", [](PaymentStoreDouble&) {}, true, kPurchaseFailed,
         "\n(-2002)purchaseByProductID: 礼物赠送， Product Id=town.ruby.60"},
        {"invalid product",
         [](PaymentStoreDouble& s) {
             // The product comes back in the response's second list, the invalid ids, and the
             // first list, the products for sale, is empty.
             s.answerProducts = [](const std::vector<std::string>& ids) {
                 return StoreProductsResponse{{}, ids};
             };
         },
         false, kPurchaseInvalidProduct, "\n(-2001)无效的产品ID"},
        {"payments off", [](PaymentStoreDouble& s) { s.canMakePayments = false; }, false, kPurchaseNotAllowed,
         "\n(-2000)您的设备不支持应用程序内购，请在“设置”中开启内购"},
        {"request failed",
         [](PaymentStoreDouble& s) {
             // A failed product request passes its own code through: 7 stays 7 in both popup and
             // report, unlike a declined payment's code.
             s.failProducts = true;
             s.failCode = 7;
             s.failText = "offline";
         },
         false, 7, "\n(7)offline"},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is already set up when the body starts, so each round tears down first and
        // then sets up again. That keeps the calls paired and gives every case its own recorder,
        // store and Documents.
        TearDown();
        SetUp();
        // This has to follow SetUp, which puts a new double behind `store`; a script applied
        // earlier would be lost.
        c.script(*store);
        TandrelManager::Get().PurchaseProduct("town.ruby.60", c.gift, -1, 0);
        Step();
        EXPECT_FALSE(TandrelPlatformIOS::sharedInstance().PurchaseUnderWay());
        ASSERT_EQ(Recorder().popups.size(), 1u);
        EXPECT_EQ(Recorder().popups[0].message, FormatText(GetText("TandrelManager.0012"), c.detail));
        EXPECT_EQ(Recorder().popups[0].buttons.at(0).text, GetText("SceneManager.0002"));
        const std::vector<std::string> failures = AnalyticsWith("购买失败");
        ASSERT_EQ(failures.size(), 1u);
        // The code is matched as a quoted string, for example "ErrorCode":"-2002", so a change to
        // a bare number fails here.
        EXPECT_NE(failures[0].find("\"ErrorCode\":\"" + std::to_string(c.code) + "\""), std::string::npos)
            << failures[0];
        EXPECT_NE(failures[0].find("\"TransactionID\":"), std::string::npos) << "present even when empty";
        // `is_empty` throws for a missing path, so the records' folder must exist by now even
        // though no purchase succeeded.
        EXPECT_TRUE(std::filesystem::is_empty(Folder()));
        EXPECT_TRUE(TakeQueued().empty());
        if (c.gift) {
            EXPECT_TRUE(store->productRequests.empty()) << "a gift never reaches the store";
        }
        EXPECT_FALSE(std::filesystem::exists(bed_->folders.Documents() + "/" +
                                             TandrelPlatformIOS::kPurchaseUnderWayFile));
    }
}

// Follows one paid purchase from the buy call to the queued order. The order of steps is the
// point: if the transaction were finished before its record was on disk, a crash in between would
// lose a purchase the player has paid for.
TEST_F(PurchaseFlowTest, APaidPurchaseIsWrittenBeforeItsTransactionIsFinishedThenSentWithLoading) {
    const std::string underWay = bed_->folders.Documents() + "/" + TandrelPlatformIOS::kPurchaseUnderWayFile;
    std::vector<std::string> steps;
    // The observer runs in the middle of the purchase code, so it can check the state between two
    // steps that is gone once Step() returns.
    SetPurchaseCheckpointObserver([&](std::string_view step) {
        steps.emplace_back(step);
        if (step == "renamed") {
            EXPECT_TRUE(store->finished.empty()) << "finished only after the record is on disk";
        }
        if (step == "finished") {
            EXPECT_TRUE(std::filesystem::exists(underWay))
                << "the saved fields outlive the unfinished transaction";
        }
    });
    // Two products are returned for a request that named one, to show that the extra one is not
    // paid for.
    store->answerProducts = [](const std::vector<std::string>&) {
        return StoreProductsResponse{{"town.ruby.60", "town.ruby.300"}, {}};
    };
    testing::internal::CaptureStdout();
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    Step();
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("completeTransaction:"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("TX1"), std::string::npos) << "transaction ids are not logged: " << logged;
    EXPECT_FALSE(std::filesystem::exists(underWay));
    EXPECT_EQ(store->payments, std::vector<std::string>{"town.ruby.60"})
        << "only the first product is bought";
    EXPECT_EQ(store->finished, std::vector<std::string>{"TX1"});
    // The expected receipt is rebuilt from the transaction and product ids, then encoded as the
    // record stores it.
    const std::string receipt = Base64Encode(LinuxPaymentStore::MakeReceipt("TX1", "town.ruby.60"));
    // The whole text is compared, so key order and number format count too. The clock has not
    // moved since SetUp, which makes the expected `recentSendTime` 1700000000.
    EXPECT_EQ(RecordText("TX1"), "{\"orderId\":\"TX1\",\"pid\":\"town.ruby.60\",\"tr\":\"" + receipt +
                                     "\",\"gift\":false,\"idEvent\":-1,\"recentSendTime\":" +
                                     std::to_string(NowSeconds()) + ",\"account\":5001}")
        << "the buyer's account is the ninth key";
    // Mode 0600: the record holds a receipt, so group and others get no access.
    EXPECT_EQ(std::filesystem::status(RecordPath("TX1")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Step();
    // The queue is read for the first time here, after two steps, so a single entry also proves
    // that the record was not sent twice.
    EXPECT_EQ(TakeQueued(),
              std::vector<std::string>{"billing/order {\"o\":\"TX1\",\"i\":\"town.ruby.60\",\"r\":\"" +
                                       receipt + "\"}"});
    // "under-way removed" comes after "finished": until then the saved fields are still needed
    // should the store report the transaction again.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"saved", "renamed", "finished", "under-way removed", "queued"}));
    EXPECT_EQ(Recorder().calls,
              (std::vector<std::string>{"close Loading", "close CustomPopup", "open Loading"}));
    // The charge: the price after the billing row's first two bytes, the row's amount; no receipt.
    const std::vector<std::string> charges = AnalyticsWith("chargeRequest");
    ASSERT_EQ(charges.size(), 1u);
    // The row's price name is "¥6"; the sign takes two bytes in UTF-8, which leaves "6", reported
    // as 6.00.
    EXPECT_NE(charges[0].find("\"currencyAmount\":\"6.00\""), std::string::npos) << charges[0];
    EXPECT_NE(charges[0].find("\"virtualCurrencyAmount\":\"60.00\""), std::string::npos) << charges[0];
    for (const std::string& line : bed_->AnalyticsLines()) EXPECT_EQ(line.find(receipt), std::string::npos);
}

// The offer's amount comes from the call's last argument, 120, since the sample offer row sets no
// currency amount.
TEST_F(PurchaseFlowTest, AnEventOfferReportsTheCashItPassedAndAMissingRowSkipsTheChargeReport) {
    TandrelManager::Get().PurchaseProduct("town.event.1", false, 7, 120);
    Step();
    ASSERT_EQ(AnalyticsWith("chargeRequest").size(), 1u);
    EXPECT_NE(AnalyticsWith("chargeRequest")[0].find("\"virtualCurrencyAmount\":\"120.00\""),
              std::string::npos);
    EXPECT_NE(RecordText("TX1").find("\"idEvent\":7"), std::string::npos);

    // A product without a billing row still becomes a record; only the report is left out.
    TandrelManager::Get().PurchaseProduct("town.unlisted", false, -1, 0);
    Step();
    EXPECT_FALSE(RecordText("TX2").empty());
    // Analytics lines pile up over the test, so a count still at 1 means the second purchase added
    // no charge report.
    EXPECT_EQ(AnalyticsWith("chargeRequest").size(), 1u);
}

// Both calls come before any step, so the second meets a purchase whose product request is still
// unanswered. It must neither reach the store nor overwrite the first one's event id and cash.
TEST_F(PurchaseFlowTest, ASecondPurchaseWhileOneIsUnderWayStartsNothing) {
    TandrelManager::Get().PurchaseProduct("town.event.1", false, 7, 120);
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    Step();
    EXPECT_EQ(store->productRequests.size(), 1u);
    EXPECT_EQ(store->payments, std::vector<std::string>{"town.event.1"});
    EXPECT_NE(RecordText("TX1").find("\"idEvent\":7"), std::string::npos) << "the first keeps its own fields";
    Step();
    const std::vector<std::string> sent = TakeQueued();
    ASSERT_EQ(sent.size(), 1u);
    // `rfind` with position 0 tests for a prefix. A record with an event id goes out as
    // billing/event_order, with the id first, while one with -1 goes to billing/order.
    EXPECT_EQ(sent[0].rfind("billing/event_order {\"e\":7,", 0), 0u) << sent[0];
    // Once it has ended, the next purchase runs.
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    Step();
    EXPECT_EQ(store->payments.size(), 2u);
}

// The saved fields belong to one product id. OLD1 matches it and gets event 7; OLD2 is for another
// product and falls back to -1, so it is not booked as an event offer.
TEST_F(PurchaseFlowTest, AnEarlierRunsTransactionBecomesARecordWithTheFieldsSavedThen) {
    // The earlier run saved its event purchase, was charged and ended before the record was written.
    TempFolders::Write(
        bed_->folders.Documents() + "/" + TandrelPlatformIOS::kPurchaseUnderWayFile,
        R"({"pid":"town.event.1","eventId":7,"cash":120,"gift":false,"recipient":-1,"message":""})");
    auto replay = std::make_unique<PaymentStoreDouble>();
    replay->Report(PurchasedTransaction("OLD1", "town.event.1"));
    replay->Report(PurchasedTransaction("OLD2", "town.ruby.60"));
    // Ownership moves to the platform on the next line, so the raw pointer is taken first. `store`
    // still refers to the double being replaced; later checks go through `replayed`.
    PaymentStoreDouble* replayed = replay.get();
    TandrelPlatformIOS::sharedInstance().SetPaymentStore(std::move(replay));
    Step();
    EXPECT_EQ(replayed->finished, (std::vector<std::string>{"OLD1", "OLD2"}));
    EXPECT_TRUE(replayed->unfinished.empty());
    EXPECT_NE(RecordText("OLD1").find("\"idEvent\":7"), std::string::npos);
    EXPECT_NE(RecordText("OLD2").find("\"idEvent\":-1"), std::string::npos)
        << "another product takes no saved fields";
    EXPECT_TRUE(Recorder().popups.empty());
    EXPECT_FALSE(
        std::filesystem::exists(bed_->folders.Documents() + "/" + TandrelPlatformIOS::kPurchaseUnderWayFile));
    // A user switch drops the waiting handler: the transaction still becomes a record.
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    // The reset falls between the payment request and its answer, so the step below delivers a
    // paid transaction with no purchase waiting for it.
    TandrelPlatformIOS::sharedInstance().resetPurchaseState();
    Step();
    EXPECT_FALSE(RecordText("TX1").empty());
}

// Without the saved fields, a record rebuilt from the transaction would carry event id -1 and turn
// the offer into an ordinary purchase. The readable record on disk therefore wins, and the
// transaction is only finished.
TEST_F(PurchaseFlowTest, AReplayedTransactionWhoseRecordReadsBackKeepsThatRecord) {
    // The earlier run wrote the event offer's record, removed nothing yet and ended before the store
    // finished the transaction; its saved fields are gone too, as after a second interruption.
    PendingPurchase record;
    record.orderId = "OLD1";
    record.pid = "town.event.1";
    record.tr = "cmVjZWlwdA==";
    record.idEvent = 7;
    // Five seconds before the test's clock, so a record written anew with the current time would
    // differ from `kept`.
    record.recentSendTime = kStartSeconds - 5;
    record.accountNo = kOwnAccount;
    const std::string kept = PendingPurchaseFolder::ToJson(record);
    TempFolders::Write(RecordPath("OLD1"), kept);
    auto replay = std::make_unique<PaymentStoreDouble>();
    replay->Report(PurchasedTransaction("OLD1", "town.event.1"));
    PaymentStoreDouble* replayed = replay.get();
    TandrelPlatformIOS::sharedInstance().SetPaymentStore(std::move(replay));
    Step();
    EXPECT_EQ(replayed->finished, std::vector<std::string>{"OLD1"});
    EXPECT_EQ(RecordText("OLD1"), kept) << "the event offer stays an event offer";
    EXPECT_TRUE(AnalyticsWith("chargeRequest").empty()) << "reported when it was recorded";
    EXPECT_TRUE(Recorder().popups.empty());
}

// The opposite of the paid path: no record, so the transaction must stay unfinished and the store
// can report it again.
TEST_F(PurchaseFlowTest, ARecordThatCannotBeWrittenLeavesTheTransactionUnfinished) {
    // The records' folder on a disk mounted read-only (which refuses root too) makes the write fail;
    // a folder at the record's name no longer does: it is set aside and the record written.
    std::filesystem::create_directories(Folder());
    // The folder is created first because the small disk is mounted over it. Where mounting is not
    // possible the test is skipped, not failed.
    const SmallDisk disk("64k", Folder());
    if (!disk.Mounted()) GTEST_SKIP() << disk.Why();
    ASSERT_TRUE(disk.MakeReadOnly());
    TandrelManager::Get().PurchaseProduct("town.ruby.60", false, -1, 0);
    Step();
    EXPECT_TRUE(store->finished.empty());
    ASSERT_EQ(store->unfinished.size(), 1u);
    EXPECT_EQ(store->unfinished[0].transactionId, "TX1");
    ASSERT_EQ(Recorder().popups.size(), 1u) << "the player, who has paid, is told";
    // A different text from the usual failure popup, 0012, because here the payment itself went
    // through.
    EXPECT_EQ(Recorder().popups[0].message, GetText("TandrelManager.0013"));
    EXPECT_TRUE(TakeQueued().empty());
    EXPECT_TRUE(
        std::filesystem::exists(bed_->folders.Documents() + "/" + TandrelPlatformIOS::kPurchaseUnderWayFile))
        << "the purchase stays saved for the store's report at the next start";
    // The file stays but the flag is cleared, so the failed write does not block further purchases
    // in this run.
    EXPECT_FALSE(TandrelPlatformIOS::sharedInstance().PurchaseUnderWay());
}

}  // namespace
