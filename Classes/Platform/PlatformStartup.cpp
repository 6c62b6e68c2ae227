#include "Platform/PlatformStartup.h"

#include <set>
#include <string>
#include <thread>

#include "App/EngineHooks.h"
#include "App/FileUtil.h"
#include "Data/DataManager.h"
#include "Network/NetworkServices.h"
#include "Platform/Analytics.h"
#include "Platform/LinuxPaymentStore.h"
#include "Platform/LinuxSocialShare.h"
#include "Platform/NotificationCenter.h"
#include "Platform/ServerMessageHandlerBilling.h"
#include "Platform/ServerMessageHandlerShare.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"

namespace {
constexpr const char* kStoreTransactionsFile = "store_transactions.json";

// The store of this system sells what the billing tables offer.
std::set<std::string> BillingProducts() {
    std::set<std::string> products;
    const DataManager* data = GetDataManager();
    if (!data) return products;
    for (const auto& [id, row] : data->billingItems) {
        if (!row.ios_item_id.empty()) products.insert(row.ios_item_id);
        if (!row.gift_item_id.empty()) products.insert(row.gift_item_id);
    }
    for (const auto& [id, row] : data->eventBillingItems)
        if (!row.ios_item_id.empty()) products.insert(row.ios_item_id);
    return products;
}

void StepPlatform() {
    NotificationCenter::Default().DeliverPending();
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    platform.DeliverStoreEvents();
    platform.DeliverShareEvents();
    TandrelManager::Get().ResendPendingPurchases();
}
}  // namespace

void StartPlatform() {
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    // The identity, the store's transactions and the purchase records live in this launch's
    // Documents, not in the folder of an earlier launch.
    platform.UseDocumentsKeychain();
    platform.SetPaymentStore(
        std::make_unique<LinuxPaymentStore>(GetDocumentsPath(kStoreTransactionsFile), BillingProducts()));
    platform.SetSocialShare(std::make_unique<LinuxSocialShare>());
    EngineHooks::Get().onResume.push_back([] { TandrelPlatformIOS::sharedInstance().ShareReturned(); });
    TandrelManager::Get().Init();
    RegisterBillingReplyHandlers();
    RegisterShareReplyHandler();
    NetworkServices& services = NetworkServices::Get();
    services.analyticsEvent = [](const std::string& name, const AnalyticsParams& params) {
        AnalyticsEvent(name, params);
    };
    services.platformLogout = [] { TandrelManager::Get().OnLogout(); };
    NotificationCenter::Default().SetMainThread(std::this_thread::get_id());
    EngineHooks::Get().resendPendingPurchases = StepPlatform;
}

void FinishPlatformLaunch() {
    TandrelViewController::Create();
    TandrelManager::Get().FetchConfiguration();
}

void StopPlatform() {
    NotificationCenter::Default().RemoveAllObservers();
    // The identity, the configuration and the purchase bookkeeping belong to this launch: a later
    // launch in the process starts as a fresh program would, not logged in as this one's player.
    TandrelPlatformIOS::sharedInstance().Reset();
    TandrelManager::Get().Reset();
}
