/*
 * Edits and reads the test server's store file directly, so that a test can start from a town it
 * could not reach by playing. Each function opens its own store on the folder and gives up if that
 * fails. The writers make their changes inside one transaction and commit last, so a failed
 * assertion on the way returns before the commit. Such an assertion ends only the helper, so a
 * test that must not go on checks HasFatalFailure after the call.
 */
#include "e2e/StoredTownSupport.h"

#include <gtest/gtest.h>

#include "FieldOccupancy.h"
#include "FieldWorkStore.h"
#include "GameStore.h"
#include "ServerJson.h"
#include "StoreTransaction.h"
#include "TownStore.h"
#include "support/TempFolders.h"

namespace {
// Opens the store of the folder as the server opens it; empty when it cannot (the test has failed).
bool OpenFolderStore(const std::string& folder, server::GameStore& store) {
    // Open answers with a text that describes the problem, empty on success.
    const std::string problem =
        store.Open(folder + "/" + server::GameStore::kFileName,
                   server::ReadFile(SourcePath("tools/testserver/data/store_schema.sql")));
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_EQ(problem, "");
    return problem.empty();
}
}  // namespace

void SetStatusSlots(const std::string& folder, int64_t account,
                    const std::vector<std::pair<size_t, int64_t>>& slots) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return;
    server::TownStore town{store};
    // Declared after the store, so it is destroyed before the store it works on.
    server::StoreTransaction transaction(store);
    for (const auto& [slot, value] : slots) town.SetStatusSlot(account, slot, value);
    ASSERT_TRUE(transaction.Commit());
}

void SetStoredFigure(const std::string& folder, int64_t account, size_t slot, int64_t value) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return;
    server::StoreTransaction transaction(store);
    // Plain SQL instead of SetStatusSlot, so the value goes in as given. An UPDATE adds no row, so
    // the account must already have this slot.
    ASSERT_TRUE(store.Query("UPDATE status_slot SET value = ?3 WHERE account_no = ?1 AND slot = ?2")
                    .Bind(1, account)
                    .Bind(2, static_cast<int64_t>(slot))
                    .Bind(3, value)
                    .Run());
    ASSERT_TRUE(transaction.Commit());
}

int64_t StoredFigure(const std::string& folder, int64_t account, size_t slot) {
    server::GameStore store;
    // The 0 is only a filler; the test has already failed by then.
    if (!OpenFolderStore(folder, store)) return 0;
    server::StoreStatement read =
        store.Query("SELECT value FROM status_slot WHERE account_no = ?1 AND slot = ?2");
    read.Bind(1, account).Bind(2, static_cast<int64_t>(slot));
    EXPECT_TRUE(read.Step());
    return read.Int(0);
}

void SetAccountValue(const std::string& folder, int64_t account, const std::string& name, int64_t value) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return;
    server::TownStore town{store};
    server::StoreTransaction transaction(store);
    town.SetValue(account, name, value);
    ASSERT_TRUE(transaction.Commit());
}

void SetBagCount(const std::string& folder, int64_t account, int kind, int id, int64_t count) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return;
    server::TownStore town{store};
    server::StoreTransaction transaction(store);
    constexpr int kDragonBallKind = 3;
    if (kind == kDragonBallKind) {
        // The store adds rather than sets, so the difference is passed: for a count of 5 with 8
        // held, 5 - 8 adds -3.
        ASSERT_TRUE(town.AddBalls(account, id, count - town.BallCount(account, id))) << id;
    } else {
        ASSERT_TRUE(town.AddInventory(account, kind, id, count - town.InventoryCount(account, kind, id)))
            << id;
    }
    ASSERT_TRUE(transaction.Commit());
}

void SetDragonGrowth(const std::string& folder, int64_t account, int64_t dragonNo, int level, int64_t xp) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return;
    server::TownStore town{store};
    server::StoreTransaction transaction(store);
    ASSERT_TRUE(town.SetDragonGrowth(account, dragonNo, level, xp)) << dragonNo;
    ASSERT_TRUE(transaction.Commit());
}

void UnlockTileGroups(const std::string& folder, int64_t account, const std::vector<int>& groups) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return;
    server::FieldWorkStore work{store};
    server::StoreTransaction transaction(store);
    for (const int group : groups) {
        // Passes over a group the account already has, so the list may name unlocked groups or
        // repeat one: with {101, 101} the second finds the first's entry.
        if (work.HasTileGroup(account, group)) continue;
        ASSERT_TRUE(work.AddTileGroup(account, group)) << group;
    }
    ASSERT_TRUE(transaction.Commit());
}

std::string ServerPlaceableCells(const std::string& folder, int64_t account, int masterId, int dir) {
    server::GameStore store;
    if (!OpenFolderStore(folder, store)) return "";
    const server::FieldOccupancy occupancy(SourcePath("tools/testserver/data"));
    std::string cells;
    for (int y = 0; y < server::FieldOccupancy::kGridCells; ++y) {
        // Rows are the outer loop, and each ends in a line break, so cell (x, y) is at index y *
        // (kGridCells + 1) + x of the text; cell (3, 2) is at 2 * (kGridCells + 1) + 3.
        for (int x = 0; x < server::FieldOccupancy::kGridCells; ++x)
            cells += occupancy.Fits(store, account, masterId, x, y, dir) ? 'o' : '.';
        cells += '\n';
    }
    return cells;
}
