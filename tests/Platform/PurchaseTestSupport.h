#pragma once
// A logged-in player of account 5001 with the platform layer of one test: its own Documents
// (billOrder), the scripted store, the billing reply handlers, texts from the sample bundle, the
// sample billing rows and a wall clock the test moves by hand. Scene calls, popups and analytics
// are recorded.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/PendingPurchaseFolder.h"
#include "Platform/PurchaseCheckpoint.h"
#include "Platform/ServerMessageHandlerBilling.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "support/PaymentStoreDouble.h"
#include "support/PlatformTestBed.h"
#include "support/TempFolders.h"

class PurchaseTest : public ::testing::Test {
protected:
    static constexpr int32_t kOwnAccount = 5001;
    static constexpr int64_t kStartSeconds = 1700000000;

    void SetUp() override {
        bed_ = std::make_unique<PlatformTestBed>();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        ReloadTexts();
        nowMs_ = kStartSeconds * 1000;
        SetTimeSource([this] { return nowMs_; });
        auto storeDouble = std::make_unique<PaymentStoreDouble>();
        store = storeDouble.get();
        TandrelPlatformIOS::sharedInstance().SetPaymentStore(std::move(storeDouble));
        TandrelManager::Get().Init();
        RegisterBillingReplyHandlers();
        FillBillingRows();
        SetDataManager(&data_);
        LogIn();
    }

    void TearDown() override {
        TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
        platform.SetPaymentStore(nullptr);
        platform.SetUnclaimedTransactionHandler(nullptr);
        platform.resetPurchaseState();
        SetPurchaseCheckpointObserver({});
        SetDataManager(nullptr);
        SetTimeSource({});
        ServerMessageHandler::Get().loginCompleted = false;
        bed_.reset();
    }

    void FillBillingRows() {
        BillingItemMasterRecord ruby;
        ruby.shop_id = 2012;
        ruby.ios_item_id = "town.ruby.60";
        ruby.gift_item_id = "town.gift.60";
        ruby.ios_price_name = "¥6";
        ruby.currency_amount = 60;
        data_.billingItems[ruby.shop_id] = ruby;
        EventBillingItemMasterRecord offer;
        offer.event_billing_item_id = 1;
        offer.ios_item_id = "town.event.1";
        offer.ios_price_name = "¥12";
        data_.eventBillingItems[1] = offer;
    }

    void LogIn() {
        GameStateManager& state = GameStateManager::Get();
        state.ownAccountNo = kOwnAccount;
        AddTown(kOwnAccount).cash = 50;
        ServerMessageHandler::Get().loginCompleted = true;
    }

    TownObject& AddTown(int32_t accountNo) {
        auto& slot = GameStateManager::Get().towns[accountNo];
        slot = std::make_unique<TownObject>();
        slot->accountNo = accountNo;
        return *slot;
    }

    // One frame step of the platform: the store's answers, then the records.
    void Step() {
        TandrelPlatformIOS::sharedInstance().DeliverStoreEvents();
        TandrelManager::Get().ResendPendingPurchases();
    }
    void AdvanceSeconds(int64_t seconds) { nowMs_ += seconds * 1000; }
    int64_t NowSeconds() const { return nowMs_ / 1000; }
    // Steps a second at a time for the seconds given, the server failing every billing order sent
    // (status -3); the seconds after `since` at which one was sent.
    std::vector<int64_t> SendsWhileTheServerFails(int64_t since, int seconds) {
        std::vector<int64_t> sends;
        for (int second = 1; second <= seconds; ++second) {
            AdvanceSeconds(1);
            Step();
            if (TakeQueued().empty()) continue;
            sends.push_back(NowSeconds() - since);
            Reply(ProtocolId::BillingOrder, R"({"S":-3})");
        }
        return sends;
    }

    std::string Folder() const {
        return bed_->folders.Documents() + "/" + PendingPurchaseFolder::kFolderName;
    }
    std::string RecordPath(const std::string& orderId) const { return Folder() + "/" + orderId + ".dat"; }
    std::string RecordText(const std::string& orderId) const { return ReadWholeFile(RecordPath(orderId)); }

    // The queued requests as "category/action body", oldest first; the queue is emptied.
    std::vector<std::string> TakeQueued() {
        std::vector<std::string> out;
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            out.push_back(packet.category + "/" + packet.action + " " + packet.body);
        NetworkUnit::Get().Clear();
        return out;
    }

    // Hands the reply to the handler registered for the id, as the dispatcher does.
    int Reply(int32_t messageId, const std::string& json) {
        PropertyTree tree;
        EXPECT_TRUE(tree.Parse(json)) << json;
        const ReplyHandler* handler = ReplyDispatchTable::Get().Find(messageId);
        EXPECT_NE(handler, nullptr);
        return handler ? (*handler)(ServerMessageHandler::Get(), tree) : -1;
    }

    std::vector<std::string> AnalyticsWith(const std::string& text) const {
        std::vector<std::string> lines;
        for (const std::string& line : bed_->AnalyticsLines())
            if (line.find(text) != std::string::npos) lines.push_back(line);
        return lines;
    }

    NetworkRecorder& Recorder() { return bed_->recorder; }

    PaymentStoreDouble* store = nullptr;
    std::unique_ptr<PlatformTestBed> bed_;
    int64_t nowMs_ = 0;
    DataManager data_;
};
