#pragma once

#include <cstdint>

class UIPanel;
struct QuestMasterRecord;

// The picture on a quest condition's card: the counted object's icon for the object kinds, else the
// picture file the quest names. The field's quest panel and the quest list show the same one.
void PutQuestConditionPicture(UIPanel& panel, int32_t index, const QuestMasterRecord& quest);
