#pragma once
// What a use reply carries, read alike for an item used from the bag (inven/use) and for one bought
// and used at once in the shop (shop/buynuse): whether it is whole, its effect's data, and the
// package or gift objects it adds to the own town.
#include <cstdint>
#include <string>
#include <string_view>

class PropertyTree;

// Whether "D" of a use reply (inven/use, shop/buynuse) is whole: its "USE_EFFECT" carries what its
// kind reads, within bounds, or without an effect its "GIFT_OBJECT" list is whole. A reply that is
// not is refused before anything of it (money, limits, items) is applied. energyAmountShown: the
// caller names the energy pack's "UP_CNT" in its message, so the pack must carry it.
bool IsWholeUseReply(const PropertyTree& data, bool energyAmountShown);
// The name a package or gift list gives an object of the kind.
std::string PackageEntryName(int32_t kind, int32_t id);
// Adds the objects of a package ("package": the tree's array "DATA") or a purchase's gifts
// ("gift_object": "GIFT_OBJECT") to the own town, each {"OBJECT_KIND", "OBJECT_ID", "CNT"} CNT times,
// and returns them as "name(count)" joined by ", ". A list past its bounds, or with an element that is
// not whole, adds nothing and gives an empty text.
std::string ProcessUseItemPackageStyle(const PropertyTree& tree, std::string_view kindWord);

namespace use_reply {
// What the effect's kind reads from its "DATA": the one object, or the first element of a list.
const PropertyTree* EffectData(const PropertyTree& effect);
// The treasure box effects: a box opened alone, by its key or by its box.
bool IsBoxKind(const std::string& kind);
}  // namespace use_reply
