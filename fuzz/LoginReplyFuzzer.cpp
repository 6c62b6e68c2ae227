// The login reply as the game server would bring it, parsed into its tree and handed to the login
// handler and the notification block the way the dispatcher does: the own town, its objects,
// dragons, quests, events, notices and flags are all rebuilt from it. Each input starts from a
// fresh player state over the sample bundle.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "FuzzSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/FeatureRegistrations.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"

namespace {
constexpr int64_t kNowMs = 1700000000000LL;

DataManager& Store() {
    static DataManager store;
    return store;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    fuzz::UseSampleBundle();
    SetTimeSource([] { return kNowMs; });
    Store().LoadMasterData();
    SetDataManager(&Store());
    GameStateManager::Get().LoadGameConstants();
    RegisterAuthReplyHandlers();
    RegisterFeatures({.screens = false});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PropertyTree reply;
    if (!reply.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) return 0;
    GameStateManager::Get().Reset();
    SceneMainField::Get().Reset();
    UserSettingsStore::Get().Unload();
    TandrelManager::Get().Reset();
    TandrelManager::Get().memberNo = 10001;
    TandrelManager::Get().nickname = "Sample";
    SetServerTimeMs(kNowMs);
    ServerMessageHandler handler;
    HandleAuthLogin(handler, reply, 0);
    HandleAuth1001(handler, reply);
    return 0;
}
