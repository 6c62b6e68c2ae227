#include "Game/GameAppDelegate.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "App/AppConfig.h"
#include "App/AppShell.h"
#include "App/Clock.h"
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
#include "Network/NetworkServices.h"
#include "Network/NetworkStartup.h"
#include "Network/HttpClient.h"
#include "Network/NetworkUnit.h"
#include "Platform/LocalNotifications.h"
#include "Platform/PlatformStartup.h"
#include "Platform/PushManager.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/FeatureAccountHooks.h"
#include "Scene/GameScene/Platform/PlatformScenes.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Field/RanchZeus.h"
#include "Scene/GameScene/Breeding/SceneMatingRequest.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerMating.h"
#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "State/ResearchTrailTable.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "Scene/GameScene/Adventure/SceneAdventureMap.h"
#include "Scene/GameScene/Adventure/SceneAdventureRetryPopup.h"
#include "Scene/GameScene/Adventure/ServerMessageHandlerAdventure.h"
#include "Scene/GameScene/Tournament/SceneTournamentList.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "Scene/GameScene/Tournament/ServerMessageHandlerTournament.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerTransfer.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Shop/RewardScenes.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMoneyTree.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMessageWall.h"
#include "Scene/GameScene/Startup/CurrentVersion.h"
#include "App/DeveloperSwitch.h"
#include "Scene/GameScene/Option/SceneOption.h"
#include "Scene/GameScene/Option/DeveloperScenes.h"
#include "Scene/GameScene/Option/ServerMessageHandlerDev.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Startup/PatchManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "Scene/GameScene/Startup/StartupScenes.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/PlayerStateStartup.h"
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
    RegisterPlatformScenes();
    LocalizedTextTable::Get().Reload();
    UITemplateStore::Get().Load();
    AnimationLibrary::Get().Load();
    RegisterFieldObjectIcons();
    PreloadStartupImages();
    // Per-user settings: until a login the title's options act on the settings of no account;
    // the login loads the user's file.
    UserSettingsStore::Get().Load(UserSettingsStore::kNoAccount);
    ResearchTrailTable::Get().Init();
    TutorialManager::Get().Load();
    PushManager::Get().Init();
    // The reminders are scheduled before the scenes pause, and cancelled on the way back.
    EngineHooks::Get().onSuspend.push_back([] { PushManager::Get().OnSuspend(); });
    EngineHooks::Get().onResume.push_back([] { PushManager::Get().OnResume(); });
    TutorialManager::Get().SetObjectArrowHider([] { SceneMainField::Get().RemoveObjectArrows(); });
    ProfileImageManager::Get().Init();
    StartNetwork();
    StartPlayerState();
    RegisterFeatureAccountHooks();
    RegisterStartupScenes();
    SceneMainField::Register();
    SceneLevelUp::Register();
    SceneQuestReward::Register();
    SceneShopCatalog::Register();
    SceneInventory::Register();
    RegisterDragonScenes();
    SceneDragonNewName::Register();
    SceneMissionBattle::Register();
    SceneMissionBattleSetItem::Register();
    SceneMissionBattleResult::Register();
    SceneQuestList::Register();
    SceneNPCTalk::Register();
    SceneMuseum::Register();
    ScenePartsTransfer::Register();
    SceneTournamentList::Register();
    SceneTournamentReward::Register();
    // The adventure's screens are registered, though nothing opens them yet.
    SceneAdventureMap::Register();
    SceneAdventureMain::Register();
    SceneAdventureRetryPopup::Register();
    SceneMatingRequest::Register();
    SceneMatingResult::Register();
    SceneGiftbox::Register();
    SceneMoneyTreeList::Register();
    RegisterRewardScenes();
    SceneOption::Register();
    RegisterDeveloperScenes();  // only with the developer switch on
    SceneMoneyTreeBoard::Register();
    SceneRubyGiftList::Register();
    SceneRubyGiftMessage::Register();
    SceneKakaoGiftPopup::Register();
    // Nothing opens the friend search screen in the game: the friend screen's search tab serves.
    SceneFriendSearch::Register();
    SceneMessageWall::Register();
    SceneKakaoFriend::Register();
    // A share's rewards drop from the middle of the screen like a reward popup's.
    TandrelManager::Get().dropFieldReward = [](int32_t kind, int32_t id, int32_t count, int32_t flag, int32_t x,
                                               int32_t y) {
        TownRewardManager::Get().QueueReward({x, y}, kind, id, count, flag);
    };
    RegisterFieldReplyHandlers();
    RegisterLairReplyHandlers();
    RegisterInventoryReplyHandlers();
    RegisterMuseumReplyHandlers();
    RegisterTransferReplyHandlers();
    RegisterShopReplyHandlers();
    RegisterDragonReplyHandlers();
    RegisterBattleReplyHandlers();
    RegisterResearchReplyHandlers();
    RegisterFriendReplyHandlers();
    TandrelViewController::SetFriendsLoadedSteps(ScreenStepsAfterFriendsLoaded());
    RegisterQuestReplyHandlers();
    RegisterTournamentReplyHandlers();
    RegisterAdventureReplyHandlers();
    RegisterMatingReplyHandlers();
    RegisterGiftboxReplyHandlers();
    RegisterMoneyTreeReplyHandlers();
    RegisterMessageWallReplyHandlers();
    RegisterDevReplyHandlers();  // only with the developer switch on
    SceneManager::Get().Init();
    // The town-reward layer is made by the town field on its first drawn frame.
    FrameLoop::Main().Start(GetTimeMs());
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
              static_cast<long long>(GetTimeMs() - loop.StartTimeMs()));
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
