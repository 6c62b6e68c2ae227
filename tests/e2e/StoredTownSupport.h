#pragma once
// A stored town set up the way no request can (a town at a lower level), written through the test
// server's own store classes into the store of a data folder no server runs on: the next server
// started on the folder serves it. Written into the store of a running server, as an operator edits
// a live store, it is what that server's next action reads.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Writes the status array values (slot, value) of the account; a failure fails the test.
void SetStatusSlots(const std::string& folder, int64_t account,
                    const std::vector<std::pair<size_t, int64_t>>& slots);
// Writes a status array value as an older server stored it (past what its place carries, which the
// server's own writing never keeps), and reads one as the store holds it; a failure fails the test.
void SetStoredFigure(const std::string& folder, int64_t account, size_t slot, int64_t value);
int64_t StoredFigure(const std::string& folder, int64_t account, size_t slot);
// Sets one of the account's stored counters (a number the store keeps by name); a failure fails the
// test.
void SetAccountValue(const std::string& folder, int64_t account, const std::string& name, int64_t value);
// Sets how many of a bag entry the account holds: an inventory item (kind 1 or 6) or a dragon ball
// (kind 3); a failure fails the test.
void SetBagCount(const std::string& folder, int64_t account, int kind, int id, int64_t count);
// Sets the level and XP of one of the account's dragons; a failure fails the test.
void SetDragonGrowth(const std::string& folder, int64_t account, int64_t dragonNo, int level, int64_t xp);
// Unlocks the tile groups (x / 9 + (y / 9) * 100) of the account; a failure fails the test.
void UnlockTileGroups(const std::string& folder, int64_t account, const std::vector<int>& groups);
// The server's placement rule (FieldOccupancy) over the account's stored town: for an object of the
// class facing `dir` with its corner on each cell, 'o' where the server takes it and '.' where it
// refuses; one line of the grid's cells per row, top row first. Empty when the store cannot be read.
std::string ServerPlaceableCells(const std::string& folder, int64_t account, int masterId, int dir);
