#pragma once
// Reply parts that several handlers read the same way (login, resume, quest notifications).
class PropertyTree;
class TownObject;

// "RECEIPTABLE_MATING_DRAGONS" of the tree: receipts waiting on the own town's placed dragons.
void LoadMatingReceipts(const PropertyTree& tree, TownObject& own);
// "FORCE_RESEARCH_TIMES" of the tree into the research trail's one-shot durations.
void LoadForcedResearchTimes(const PropertyTree& tree);
// "TANDREL_INFO_LIST" of the tree into the profile table; false when the tree has no such object.
bool LoadProfileList(const PropertyTree& tree);
