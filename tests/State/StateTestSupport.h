#pragma once
// Helpers for the player-state tests: a fresh game state, scenes and settings per test, a
// master-data store whose tables a test fills, a fixed clock, and JSON rows.
#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Platform/TandrelManager.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/ServerMessageHandlerAuth.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/ResearchTrailTable.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "support/TempFolders.h"
#include "Utility/FeatureManager/FeatureManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Parses a JSON object text; the test fails when it is not one.
inline std::unique_ptr<PropertyTree> Json(const std::string& text) {
    auto tree = std::make_unique<PropertyTree>();
    EXPECT_TRUE(tree->Parse(text)) << text;
    return tree;
}

// The queued field events in their written form.
inline std::vector<std::string> QueuedEvents() {
    std::vector<std::string> texts;
    for (const FieldEvent& event : SceneMainField::Get().fieldEvents) texts.push_back(event.Text());
    return texts;
}

inline void ResetPlayerState() {
    GameStateManager::Get().Reset();
    SceneMainField::Get().Reset();
    SceneTitle::Get().Reset();
    TandrelManager::Get().Reset();
    ResearchTrailTable::Get().Reset();
    TownRewardManager::Get().ClearRewards();
    SceneCalls::Get().Reset();
    UserSettingsStore::Get().Unload();
    FeatureManager::ClearLoginFlags();
}

// The sample bundle's master tables into the store. Read once per test program and copied into each
// test's own store, which the test may change: with nothing in Caches or Documents (a patched table
// there would be read before the bundle's) they read the same for every test.
inline bool LoadSampleMasterData(DataManager& store) {
    const ResourceFolders& folders = ResourceFolders::Get();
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

// A fresh player state over the repository's sample bundle, ready for a login reply: its master
// data in the store, the game constants read, the login replies' handlers registered.
inline void UseSampleBundleForLogin(DataManager& store) {
    ResetPlayerState();
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    ASSERT_TRUE(LoadSampleMasterData(store));
    SetDataManager(&store);
    GameStateManager::Get().LoadGameConstants();
    RegisterAuthReplyHandlers();
}

class StateTest : public ::testing::Test {
protected:
    static constexpr int64_t kNowMs = 1700000000000LL;

    void SetUp() override {
        ResetPlayerState();
        SetDataManager(&store_);
        SetTimeSource([] { return kNowMs; });
        SetServerTimeMs(kNowMs);
    }

    void TearDown() override {
        ResetPlayerState();
        SetDataManager(nullptr);
        SetTimeSource({});
    }

    GameStateManager& State() { return GameStateManager::Get(); }
    DataManager& Store() { return store_; }

    // Files a new empty town under the account number and returns it.
    TownObject& AddTown(int32_t accountNo) {
        auto& slot = State().towns[accountNo];
        slot = std::make_unique<TownObject>();
        slot->accountNo = accountNo;
        return *slot;
    }

    // The own town of account 5001, with its player's settings current.
    TownObject& AddOwnTown() {
        State().ownAccountNo = 5001;
        LoadUserSettings(5001);
        return AddTown(5001);
    }

    TempFolders folders_;
    DataManager store_;
};
