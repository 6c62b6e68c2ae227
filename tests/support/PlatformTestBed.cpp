#include "support/PlatformTestBed.h"

#include "App/AppConfig.h"
#include "App/ResourceFolders.h"
#include "Platform/AnalyticsLog.h"
#include "Platform/FileKeychain.h"
#include "Platform/LocalGameService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PlatformStartup.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/ServerMessageHandlerAuth.h"
#include "support/TestServer.h"

namespace {
void ResetPlatform() {
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    platform.SetGameService(std::make_shared<LocalGameService>());
    StopPlatform();
    platform.Connection().SetTimeoutMs(AccountServerConnection::kTimeoutMs);
    SceneTitle::Get().Reset();
}
}  // namespace

PlatformTestBed::PlatformTestBed(const TestServer* server) {
    ResetPlatform();
    ResourceFolders::Get().SetDocuments(folders.Documents());
    ResourceFolders::Get().SetCaches(folders.Caches());
    AppConfig& config = AppConfig::Get();
    if (server) server->ConfigureClient();
    config.Set("bundle_id", kBundleId);
    config.Set("app_version", "1.1.2");
    config.Set("platform_config_host", server ? server->HttpBase() : "http://127.0.0.1:9/");
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    platform.SetKeychain(std::make_unique<FileKeychain>(KeychainPath(), kBundleId));
    AnalyticsLog::Get().SetPath(folders.Caches() + "/analytics.jsonl");
    NotificationCenter::Default().SetMainThread(std::this_thread::get_id());
    TandrelViewController::Create();
    RegisterAuthReplyHandlers();
}

PlatformTestBed::~PlatformTestBed() {
    if (gameService) gameService->Join();
    ResetPlatform();
    AnalyticsLog::Get().SetPath("");
}

std::optional<std::string> PlatformTestBed::KeychainItem(const std::string& item) const {
    return FileKeychain(KeychainPath(), kBundleId).Read(item);
}

void PlatformTestBed::UseGameServiceDouble() {
    gameService = std::make_shared<GameServiceDouble>();
    TandrelPlatformIOS::sharedInstance().SetGameService(gameService);
}

std::vector<std::string> PlatformTestBed::AnalyticsLines() const { return AnalyticsLog::Get().Lines(); }
