/*
 * Gives every state test the same starting point. ResetPlayerState returns the process-wide
 * singletons to a fresh state, and the fixture runs it before and after each test, with its own
 * store and a fixed clock installed in between. Tests that need real tables get them through
 * LoadSampleMasterData, which fills a store from one shared read where it can.
 */
#include "State/StateTestSupport.h"

#include "App/Clock.h"
#include "App/ResourceFolders.h"
#include "App/UserSettingsStore.h"
#include "Graphics/Camera.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/GameStateManager.h"
#include "State/LostRequestKeeper.h"
#include "State/ResearchTrailTable.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/TownObject.h"
#include "Utility/FeatureManager/FeatureManager.h"

std::unique_ptr<PropertyTree> Json(const std::string& text) {
    auto tree = std::make_unique<PropertyTree>();
    // A failed parse is recorded, but the tree is still returned, so callers can dereference the
    // result.
    EXPECT_TRUE(tree->Parse(text)) << text;
    return tree;
}

std::vector<std::string> QueuedEvents() {
    std::vector<std::string> texts;
    for (const FieldEvent& event : SceneMainField::Get().EventQueue().Events()) texts.push_back(event.Text());
    return texts;
}

void ResetPlayerState() {
    // The field's camera lives for the whole process: every test starts with it as the start-up
    // leaves it, not where an earlier test moved, zoomed and bounded it (where a menu may lie
    // depends on it).
    GetFieldCamera() = Camera();
    GameStateManager::Get().Reset();
    SceneMainField::Get().Reset();
    SceneTitle::Get().Reset();
    TandrelManager::Get().Reset();
    ResearchTrailTable::Get().Reset();
    TownRewardManager::Get().ClearRewards();
    LostRequestKeeper::Get().Forget();
    SceneCalls::Get().Reset();
    UserSettingsStore::Get().Unload();
    FeatureManager::ClearLoginFlags();
}

bool LoadSampleMasterData(DataManager& store) {
    const ResourceFolders& folders = ResourceFolders::Get();
    // The shared copy stands only for the plain sample bundle. With another bundle, or any file in
    // Caches or Documents, the tables are read afresh into this store.
    if (folders.Bundle() != SourceAssetsFolder() || !FolderIsEmpty(folders.Caches()) ||
        !FolderIsEmpty(folders.Documents()))
        return store.LoadMasterData();
    static const DataManager sample = [] {
        DataManager tables;
        tables.LoadMasterData();
        return tables;
    }();
    store = sample;
    return true;
}

void UseSampleBundleForLogin(DataManager& store) {
    ResetPlayerState();
    // The bundle must be set before the load, which compares it with the sample folder, and the
    // store must be current before the constants are read.
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ASSERT_TRUE(LoadSampleMasterData(store));
    SetDataManager(&store);
    GameStateManager::Get().LoadGameConstants();
    RegisterAuthReplyHandlers();
}

void StateTest::SetUp() {
    ResetPlayerState();
    SetDataManager(&store_);
    SetTimeSource([] { return kNowMs; });
    SetServerTimeMs(kNowMs);
}

void StateTest::TearDown() {
    ResetPlayerState();
    SetDataManager(nullptr);
    SetTimeSource({});
}

GameStateManager& StateTest::State() { return GameStateManager::Get(); }

TownObject& StateTest::AddTown(int32_t accountNo) {
    auto& slot = State().towns[accountNo];
    // Replaces any town already filed under this number, which ends references a test still holds
    // to the old one.
    slot = std::make_unique<TownObject>();
    slot->accountNo = accountNo;
    return *slot;
}

TownObject& StateTest::AddOwnTown() {
    State().ownAccountNo = 5001;
    LoadUserSettings(5001);
    return AddTown(5001);
}
