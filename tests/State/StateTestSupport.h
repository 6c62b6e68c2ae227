#pragma once
// Helpers for the player-state tests: a fresh game state, scenes and settings per test, a
// master-data store whose tables a test fills, a fixed clock, and JSON rows.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "support/TempFolders.h"

class GameStateManager;
class TownObject;

// Parses a JSON object text; the test fails when it is not one.
std::unique_ptr<PropertyTree> Json(const std::string& text);

// The queued field events in their written form.
std::vector<std::string> QueuedEvents();

void ResetPlayerState();

// The sample bundle's master tables into the store. Read once per test program and copied into each
// test's own store, which the test may change: with nothing in Caches or Documents (a patched table
// there would be read before the bundle's) they read the same for every test.
bool LoadSampleMasterData(DataManager& store);

// A fresh player state over the repository's sample bundle, ready for a login reply: its master
// data in the store, the game constants read, the login replies' handlers registered.
void UseSampleBundleForLogin(DataManager& store);

class StateTest : public ::testing::Test {
protected:
    static constexpr int64_t kNowMs = 1700000000000LL;

    void SetUp() override;
    void TearDown() override;

    GameStateManager& State();
    DataManager& Store() { return store_; }

    // Files a new empty town under the account number and returns it.
    TownObject& AddTown(int32_t accountNo);

    // The own town of account 5001, with its player's settings current.
    TownObject& AddOwnTown();

    TempFolders folders_;
    DataManager store_;
};
