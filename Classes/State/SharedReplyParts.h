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
// The one reader of a town counter a reply carries (the login's, a resume's, a notification's):
// "LAIR_COUNT", "MAX_DRAGON", "REMAIN_MATING_CNT" or "DRAGON_INVENTORY_COUNT", read as every reply
// number is (a number or a text of one, a fraction cut, never a range "a~b") and held to 0..100,000,
// more than any town reaches: the counters drive one-step updates (a bought slot, a stored dragon,
// an egg) that a count near the 32-bit end would overflow. -1, as for any integer a reply leaves
// out or holds no number in, when the key is absent or its value is outside (logged).
int32_t ReadTownCounter(const PropertyTree& tree, const char* key);
