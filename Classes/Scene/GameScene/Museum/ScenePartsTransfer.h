#pragma once
// The parts-transfer lab ("PartsTransfer"): moves a part from one of the player's dragons to
// another. Here only the list of the own town's dragons it picks from, which replies that take a
// dragon out of the town keep current.
#include <cstdint>
#include <vector>

class ScenePartsTransfer {
public:
    static ScenePartsTransfer& Get();

    // The own town's dragon numbers, highest first; records missing from the table are skipped.
    void RebuildDragonList();
    // A reply removed a dragon from the own town: only once the lab has been opened, the list is
    // rebuilt and the base-dragon cursor steps back by one (below 1 it wraps to the last index).
    void OnTownDragonRemoved();
    // A reply added a dragon to the own town: only once the lab has been opened, the list is
    // rebuilt and the base-dragon cursor steps on by one, wrapping to the first.
    void OnTownDragonAdded();

    bool openedBefore = false;
    // Set: the lab starts from a fresh choice when it opens; cleared, it keeps the dragons and
    // part chosen before (a retry after buying rubies).
    bool freshOpen = true;
    std::vector<int32_t> dragonNos;
    int32_t baseCursor = 0;
    // The field-object number of the lab the screen was opened from; -1 before any opening.
    int32_t labObjectNo = -1;
};
