#pragma once
// The reward area of a quest's template group "QuestList", shared by the town field's quest panel
// and the quest list page: one slot per reward the quest pays, each holding one item box, filled
// with what the quest pays.
#include <cstdint>

class UIPanel;
struct QuestMasterRecord;

// Where the template puts its four slots: two rows of two.
inline constexpr int32_t kQuestRewardTemplateSlots = 4;
// Past four rewards, the slots take the compact box, three to a row, so that every reward fits
// the reward area.
inline constexpr int32_t kQuestRewardCompactColumns = 3;
inline constexpr int32_t kQuestRewardCompactPitch = 84;

// The reward slots' own art, which the item boxes replace, comes out once, when the group is built.
void DropQuestRewardLeftovers(UIPanel& group);
// Fills a slot with each of the quest's rewards; up to four stand where the template puts them (a
// row's single reward between its two places), more stand in compact rows of three in the reward
// area. Slots with no reward are hidden.
void PlaceQuestRewardBoxes(UIPanel& group, const QuestMasterRecord& quest);
