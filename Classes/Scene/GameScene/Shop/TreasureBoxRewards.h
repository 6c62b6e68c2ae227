#pragma once
// The rewards of an opened treasure box, for the shop's buy-and-use reply and the inventory's use
// reply alike: each element of the effect's "DATA" holds a "REWARD" {"OBJECT_KIND", "REF_ID", "CNT"};
// an element that brings a lair carries its own "DATA" with a "LAIR_LIST", which is filed with the
// town's lairs once and gives that element alone the look of the lair's dragon.
#include <cstdint>

#include "Scene/GameScene/Field/FieldViews.h"

class PropertyTree;
class TownObject;

// The views of the field a box's rewards use.
using TreasureBoxViews = FieldViews<FieldLink::Balloons>;

namespace treasure_box {
// The most rewards one box may hold; a longer list is a damaged reply.
inline constexpr int32_t kMaxRewards = 256;

// True when every element holds a whole reward within the bounds, so that applying the list cannot
// stop half-way.
bool IsWholeRewardList(const PropertyTree& effect);

// Empties the reward list, then appends and applies every reward in reply order. With a reason,
// a reward of id 1 and a count of 1 or more is also reported to analytics under it.
void ApplyRewards(const TreasureBoxViews& field, TownObject& own, const PropertyTree& effect,
                  const char* reportReason);
}  // namespace treasure_box
