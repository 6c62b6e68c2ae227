#pragma once
// Helpers for the player-state tests: a fresh game state per test and JSON rows.
#include "App/PropertyTree.h"
#include "State/GameStateManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Parses a JSON object text; the test fails when it is not one.
inline std::unique_ptr<PropertyTree> Json(const std::string& text) {
    auto tree = std::make_unique<PropertyTree>();
    EXPECT_TRUE(tree->Parse(text)) << text;
    return tree;
}

class StateTest : public ::testing::Test {
protected:
    void SetUp() override { GameStateManager::Get().Reset(); }
    void TearDown() override { GameStateManager::Get().Reset(); }

    GameStateManager& State() { return GameStateManager::Get(); }

    // Files a new empty town under the account number and returns it.
    TownObject& AddTown(int32_t accountNo) {
        auto& slot = State().towns[accountNo];
        slot = std::make_unique<TownObject>();
        slot->accountNo = accountNo;
        return *slot;
    }
};
