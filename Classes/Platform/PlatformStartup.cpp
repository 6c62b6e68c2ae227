#include "Platform/PlatformStartup.h"

#include <thread>

#include "App/EngineHooks.h"
#include "Network/NetworkServices.h"
#include "Platform/Analytics.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Platform/SceneLoginPopup.h"
#include "Scene/GameScene/Platform/SceneSwitchUserAlert.h"
#include "UI/SceneManager.h"

void StartPlatform() {
    // The identity lives in this launch's Documents, not in the folder of an earlier launch.
    TandrelPlatformIOS::sharedInstance().UseDocumentsKeychain();
    TandrelManager::Get().Init();
    SceneManager::RegisterScene(SceneLoginPopup::kName, [] { return std::make_unique<SceneLoginPopup>(); });
    SceneManager::RegisterScene(SceneSwitchUserAlert::kName,
                                [] { return std::make_unique<SceneSwitchUserAlert>(); });
    NetworkServices& services = NetworkServices::Get();
    services.analyticsEvent = [](const std::string& name, const AnalyticsParams& params) {
        AnalyticsEvent(name, params);
    };
    services.platformLogout = [] { TandrelManager::Get().OnLogout(); };
    NotificationCenter::Default().SetMainThread(std::this_thread::get_id());
    // The pending-purchase rescan joins this step with the purchases.
    EngineHooks::Get().resendPendingPurchases = [] { NotificationCenter::Default().DeliverPending(); };
}

void FinishPlatformLaunch() {
    TandrelViewController::Create();
    TandrelManager::Get().FetchConfiguration();
}
