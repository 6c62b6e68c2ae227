#pragma once
// The field's objects by the number of their town record, gathered in one pass over the objects:
// for callers that look up every record of a town in one frame (the edit grids), where a search of
// all objects per record would cost records x objects. Each number maps to the object
// RanchOnTileObjectManager::FindObjectByRecordNo finds for it (the lowest id where numbers repeat).
#include <cstdint>
#include <unordered_map>

class RanchOnTileObjectInstance;
class RanchOnTileObjectManager;

class ObjectsByRecordNo {
public:
    explicit ObjectsByRecordNo(const RanchOnTileObjectManager& objects);

    // The object standing for the record, or null.
    RanchOnTileObjectInstance* Find(int32_t recordNo) const;

private:
    std::unordered_map<int32_t, RanchOnTileObjectInstance*> byNumber_;
};
