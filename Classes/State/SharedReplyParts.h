#pragma once
// Reply parts that several handlers read the same way (login, resume, quest notifications).
#include <cstdint>

class PropertyTree;
class TownObject;

// "RECEIPTABLE_MATING_DRAGONS" of the tree: receipts waiting on the own town's placed dragons.
void LoadMatingReceipts(const PropertyTree& tree, TownObject& own);
// "FORCE_RESEARCH_TIMES" of the tree into the research trail's one-shot durations.
void LoadForcedResearchTimes(const PropertyTree& tree);
// "TANDREL_INFO_LIST" of the tree into the profile table; false when the tree has no such object.
bool LoadProfileList(const PropertyTree& tree);
// "RESEARCHES" of the tree: each known dragon's research and its trail point at the building in the
// trail slot; a dragon that got a point leaves a research keeper object in its home's place.
void LoadResearches(const PropertyTree& tree, TownObject& town, int32_t trailSlot);
// "TILE_GROUP_IDS" of the tree added to the town's unlocked groups, then the locked areas' objects.
void LoadTileGroups(const PropertyTree& tree, TownObject& town);
