#pragma once
// Cash prices of ending a field wait now, one cash per started weight left: what the menu buttons
// ask, the balloons show and the unlock requests carry. None once the wait is over, so nothing is
// asked or sent for a wait that has already ended.
#include <cstdint>
#include <optional>

class DragonData;
class FieldObjectData;

class CashUnlockPrices {
public:
    static std::optional<int32_t> Research(const DragonData& dragon);
    static std::optional<int32_t> Harvest(const FieldObjectData& record);
    static std::optional<int32_t> Transfer(const FieldObjectData& record);
};
