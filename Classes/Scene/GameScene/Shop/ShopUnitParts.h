#pragma once
// Parts of a unit that the shop catalog and the preview of a box's contents lay out alike: the row
// of a dragon's marked mating parts with its captions, and the harvest period text.
#include <cstdint>
#include <set>
#include <string>

class UIPanel;

namespace shop_units {

// Shows one "Buff<n>Unit_ShopCatalog" slot per marked position (the first four), slid so that the
// row stays centred, each with the position's icon at 47 x 47, and places the captions; a ruby
// price makes room for the harvest caption. Missing widgets are skipped.
void FillDragonBuffRow(UIPanel& unit, const std::set<int32_t>& positions, bool ruby);

// The harvest period as "每" + n + unit word, whole hours, minutes or seconds.
std::string HarvestTimeText(int32_t seconds);
// Whether a building of a harvest row with this period yields anything the town collects: one that
// fills all the time (period 0) is collected by nothing (a harvest waits for its period's end), so
// a card shows it no yield.
bool HarvestIsCollected(int32_t seconds);

}  // namespace shop_units
