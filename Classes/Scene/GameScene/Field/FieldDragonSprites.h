#pragma once
// Which object of the field stands for which dragon of the town on show: bound as the sprites are
// placed, forgotten as a dragon leaves the field. The scene owns it; the parts that place or mark
// dragons are handed it.
#include <cstddef>
#include <cstdint>
#include <map>

class FieldDragonSprites {
public:
    // The dragon's object id; kNoObjectId when no object stands for it.
    uint32_t IdOf(int32_t dragonNo) const;
    bool Has(int32_t dragonNo) const { return ids_.contains(dragonNo); }
    void Bind(int32_t dragonNo, uint32_t objectId) { ids_[dragonNo] = objectId; }
    void Forget(int32_t dragonNo) { ids_.erase(dragonNo); }
    void Clear() { ids_.clear(); }
    // Dragon number → object id, by dragon number.
    const std::map<int32_t, uint32_t>& All() const { return ids_; }

private:
    std::map<int32_t, uint32_t> ids_;
};
