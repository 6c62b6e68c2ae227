#pragma once
// The reward area of a quest's template group "QuestList", shared by the town field's quest panel
// and the quest list page: the two reward slots, each holding one item box, filled with what the
// quest pays.
#include <array>
#include <cstdint>

class UIPanel;
struct QuestMasterRecord;

// The reward slots' own art, which the item boxes replace, comes out once, when the group is built.
void DropQuestRewardLeftovers(UIPanel& group);
// Fills the slots with the quest's first two rewards, each slot at its kept x (a single reward
// between the two); a slot with no reward is hidden.
void PlaceQuestRewardBoxes(UIPanel& group, const QuestMasterRecord& quest,
                           const std::array<int32_t, 2>& slotX);
