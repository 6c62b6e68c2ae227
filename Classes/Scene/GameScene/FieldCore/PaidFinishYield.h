#pragma once
// What a wait finished for cash pays into the purses (CURRENCY_TYPE code -> amount; HARVEST_TOWN_XP
// for town XP), as the server pays it: a production's own amounts (no buff), a research's rewards
// raised by the research buffs. A finish whose yield a purse could not take is refused before it is
// asked for or sent, with the shop's words for a purchase past a cap, and the server refuses it with
// nothing taken.
#include <cstdint>
#include <map>

class DragonData;
class FieldObjectData;

class PaidFinishYield {
public:
    using Yield = std::map<int32_t, int64_t>;

    static Yield Harvest(const FieldObjectData& record);
    // The research the dragon is on; nothing for a dragon at no known research.
    static Yield Research(const DragonData& dragon);
    // True, with the refusal shown, when a purse could not take the yield beside what the own town
    // holds once the cash price is paid.
    static bool RefusedAtCap(const Yield& yield, int64_t cashPrice);
};
