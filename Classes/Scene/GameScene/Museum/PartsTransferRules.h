#pragma once
// What the laboratory computes on its own before a transfer: which parts may move between two dragons,
// the price band of a part, the shown success rate and the first try's costs. The server decides the
// outcome; these figures are only shown and compared with the player's stock.
#include <cstdint>
#include <string>

class DataManager;
class DragonData;
struct PartsSpreadCostMasterRecord;

class PartsTransferRules {
public:
    static constexpr int kPartCount = 9;

    struct SuccessRate {
        int32_t total = -1;   // capped at 100; -1 without a resource dragon
        int32_t base = 0;     // grade rate + level rate
        int32_t bonus = 0;    // what the buffs add
        bool buffShown = false;
        std::string text;     // "base%+bonus%" when a buff adds something, else empty
    };

    struct Costs {
        int64_t gold = 0;
        int64_t cash = 0;
        int64_t energy = 0;
        int64_t heart = 0;
    };

    // May the resource's part replace the base's: parts 3 and 5 never on hatchlings, 4 and 7 only
    // between dragons of the same race that allows them, and never a part both already share.
    static bool IsPartSelectable(const DragonData* base, const DragonData* resource, int part);
    // The first price band, in file order, that lists the value for the part; nullptr when none does.
    static const PartsSpreadCostMasterRecord* FindCostRow(const DataManager& store, int part, int32_t value);
    // The resource dragon's chance, raised by the active rate buffs.
    static SuccessRate ComputeSuccessRate(const DataManager& store, const DragonData* resource);
    // The band's price with the active gold and energy buffs; gold in 64 bits so no buff can wrap it.
    static Costs ComputeCosts(const PartsSpreadCostMasterRecord& row);

private:
    static int32_t ActiveBuff(const char* effect, bool& active);
};
