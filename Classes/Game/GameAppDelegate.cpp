#include "Game/GameAppDelegate.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "App/AppConfig.h"
#include "App/AppShell.h"
#include "App/BuildDate.h"
#include "App/Clock.h"
#include "App/DeveloperSwitch.h"
#include "App/EngineHooks.h"
#include "App/FileUtil.h"
#include "App/FrameLoop.h"
#include "App/GameRandom.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/ResourceFolders.h"
#include "App/Sound/SoundManager.h"
#include "App/TextInputBridge.h"
#include "App/TouchInput.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Game/DataManagerServicesWiring.h"
#include "Graphics/GraphicsPreload.h"
#include "Network/HttpClient.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkStartup.h"
#include "Network/NetworkUnit.h"
#include "Platform/LocalNotifications.h"
#include "Platform/PlatformStartup.h"
#include "Platform/PushManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/FeatureRegistrations.h"
#include "Scene/GameScene/Field/RanchZeus.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyParts.h"
#include "State/PlayerStateStartup.h"
#include "State/ResearchTrailTable.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UITemplateStore.h"

namespace {
// A headless run plays its sound into OpenAL's null output: the sound code runs as usual, nothing
// probes for hardware (whose absence the sound libraries report at length) and nothing is heard.
// A driver list the user set wins.
void UseNullSoundOutput() { setenv("ALSOFT_DRIVERS", "null", 0); }

// Engine singletons created by the start-up live until the process ends.
std::unique_ptr<DataManager> g_ownedDataManager;

void CreateDataManager() {
    g_ownedDataManager = std::make_unique<DataManager>();
    WireDataManagerServices(*g_ownedDataManager);
    SetDataManager(g_ownedDataManager.get());
    // A table that fails to load leaves its records empty; the title screen still comes up.
    g_ownedDataManager->Init();
}
}  // namespace

void StartEngine(unsigned int randomSeed) {
    SeedGameRandom(randomSeed);
    RewardItemList::Create();  // before every other singleton
    InitCurrentVersion();
    NetworkServices::Get().currentVersions = GetCurrentVersions;
    PatchManager::Create();   // the addresses and versions are read when the title starts the check
    NoticeManager::Create();  // loads notices.dat, then fetches the missing images
    CreateDataManager();
    StartPlatform();
    LocalizedTextTable::Get().Reload();
    UITemplateStore::Get().Load();
    AnimationLibrary::Get().Load();
    PreloadFirstScreenImages();
    EngineHooks::Get().afterFirstFrame = [] { PreloadLaterStartupImages(); };
    // Per-user settings: until a login the title's options act on the settings of no account;
    // the login loads the user's file.
    UserSettingsStore::Get().Load(UserSettingsStore::kNoAccount);
    ResearchTrailTable::Get().Init();
    TutorialManager::Get().Load();
    PushManager::Get().Init();
    // The reminders are scheduled before the scenes pause, and cancelled on the way back.
    EngineHooks::Get().onSuspend.push_back([] { PushManager::Get().OnSuspend(); });
    EngineHooks::Get().onResume.push_back([] { PushManager::Get().OnResume(); });
    StartNetwork();
    StartPlayerState();
    SetServerTimeFloorMs(BuildDateMs());
    RegisterFeatures();
    SceneManager::Get().Init();
    // The town-reward layer is made by the town field on its first drawn frame.
    FrameLoop::Main().Start(GetSteadyTimeMs());
    vesk::SoundManager::CreateGlobal();
    vesk::SoundManager::Get().SetVibrateEnabledHook(IsVibrateEnabled);
    SceneManager::Get().ReplaceScene("Title");
}

int GameAppDelegate::Run(const LaunchOptions& options, const std::string& executablePath) {
    AppShell shell;
    if (!Launch(options, executablePath, shell)) return 1;
    const int status = shell.Run();
    Shutdown();
    const FrameLoop& loop = FrameLoop::Main();
    LogPrintf("dragontown stopped after %lld frames in %lld ms\n", static_cast<long long>(loop.FramesDrawn()),
              static_cast<long long>(GetSteadyTimeMs() - loop.StartTimeMs()));
    return status;
}

bool GameAppDelegate::Launch(const LaunchOptions& options, const std::string& executablePath,
                             AppShell& shell) {
    if (!PrepareFolders(options, executablePath) || !LoadConfiguration(options)) return false;
    AppShell::Settings view;
    view.headless = options.headless;
    view.fixedStep = options.fixedStep;
    view.frameLimit = options.frameLimit;
    view.screenshotPath = options.screenshotPath;
    if (!shell.Open(view)) return false;
    if (shell.IsHeadless()) UseNullSoundOutput();
    DidFinishLaunching(options);
    // Nobody hears a headless run: its sound engine notes what played, for whoever checks the run.
    if (shell.IsHeadless()) vesk::SoundManager::Get().KeepPlayRecord(true);
    return true;
}

void GameAppDelegate::Shutdown() {
    // The patch worker reports through the analytics log and the settings; it must end before
    // they do (quitting while a patch installs).
    PatchManager::Get().StopWorker();
    StopPlatform();
    SceneManager::Get().Shutdown();  // scenes hold widgets that point at textures
    vesk::SoundManager::DestroyGlobal();
    ReleaseAllGraphics();  // while the GL context still exists
    EngineHooks::Get().Reset();
    TouchInput::Main().Clear();
    // The title's progress, the player's state and the map's tile size belong to this launch: a
    // later launch in the process starts at the title as a fresh program would. The player's share
    // outside the game state (queued field events, friend and gift lists, dropped rewards, the
    // login's switches) goes too: the next launch may log in another account, and a login that
    // finds no account before it forgets nothing itself.
    ForgetAccountState();
    // Nothing of this launch's settings stays loaded for the next launch in the process.
    UserSettingsStore::Get().Unload();
    // The next launch in the process reads its own command line.
    DeveloperSwitch::SetLaunchOption(false);
    SceneTitle::Get().Reset();
    GameStateManager::Get().Reset();
    // The server time's floor and any reply held against the latest time go with the state; the
    // next launch sets the floor again.
    SetServerTimeFloorMs(0);
    // The shop keeps its tab, waits and limit table for the run; the next launch asks again.
    SceneShopCatalog::Get().Reset();
    // Requests of this launch still queued or unanswered are not the next launch's: their replies
    // would reach screens of another session.
    NetworkUnit::Get().Clear();
    // Nor are their transfers: a reply or failure still on its way would meet the next launch's
    // packets, which start again from the same numbers.
    HttpClient::Get().ForgetTransfers();
    RanchZeus::ResetTileSize();
}

bool GameAppDelegate::PrepareFolders(const LaunchOptions& options, const std::string& executablePath) {
    ResourceFolders& folders = ResourceFolders::Get();
    folders.UseDefaults(executablePath);
    if (!options.assetsFolder.empty()) folders.SetBundle(options.assetsFolder);
    if (!options.cachesFolder.empty()) folders.SetCaches(options.cachesFolder);
    if (!options.documentsFolder.empty()) folders.SetDocuments(options.documentsFolder);
    if (!IsDirectory(folders.Bundle())) {
        LogPrintf("No application bundle at %s\n", folders.Bundle().c_str());
        return false;
    }
    // Documents holds the player's identity and receipts: only the player may look inside.
    constexpr int kCachesMode = 0755, kDocumentsMode = 0700;
    for (const auto& [folder, mode] :
         {std::pair{folders.Caches(), kCachesMode}, std::pair{folders.Documents(), kDocumentsMode}}) {
        if (!MakeDirectory(folder, mode)) {
            LogPrintf("Cannot create the folder %s\n", folder.c_str());
            return false;
        }
        RemoveDeadAtomicTemporaries(folder);
    }
    return true;
}

bool GameAppDelegate::LoadConfiguration(const LaunchOptions& options) {
    AppConfig& config = AppConfig::Get();
    if (!config.LoadFromBundle()) {
        LogPrintf("Cannot read %s from the bundle\n", AppConfig::kFileName);
        return false;
    }
    if (!options.serverUrl.empty()) {
        config.Set("server_http", options.serverUrl);
        config.Set("server_https", options.serverUrl);
        config.Set("platform_config_host", options.serverUrl);
    }
    LogPrintf("dragontown %s\n", config.GetString("app_version", "0.0.0").c_str());
    return true;
}

void GameAppDelegate::DidFinishLaunching(const LaunchOptions& options) {
    DeveloperSwitch::SetLaunchOption(options.devTools);
    const unsigned int seed = options.randomSeed.value_or(static_cast<unsigned int>(GetTimeMs()));
    StartEngine(seed);
    // reachability changes: registered here once the network layer exists
    ResetLocalNotifications();
    // orientation changes: the desktop window stays landscape, so nothing to register
    FinishPlatformLaunch();
    TextInputBridge::Get().InitTextFields();
}
