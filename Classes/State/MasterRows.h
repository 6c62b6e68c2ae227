#pragma once
// Plain look-ups in the master-data store for the player state: a missing store or row gives
// null, and nothing is ever added to a table by asking.
#include "Data/DataManager.h"

template <typename Map, typename Key>
const typename Map::mapped_type* FindMasterRow(Map DataManager::*table, const Key& key) {
    const DataManager* store = GetDataManager();
    if (!store) return nullptr;
    const Map& rows = store->*table;
    const auto found = rows.find(key);
    return found == rows.end() ? nullptr : &found->second;
}
