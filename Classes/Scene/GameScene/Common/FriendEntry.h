#pragma once
// One listed player of the friend lists: read from one "LIST" element of a friend reply and kept by
// value in the lists' caches.
#include <cstdint>
#include <string>
#include <vector>

#include "State/DragonData.h"

class PropertyTree;

struct FriendEntry {
    int32_t accountNo = -1;
    int32_t townLevel = -1;
    std::string nickname;
    // The master dragon's look: race (0 western, 1 eastern, other values draw nothing), stage, costume.
    int32_t dragonRace = 0;
    bool dragonIsHatchling = false;
    CostumeParts dragonCostume{};
    // Only the friend screen fills these three.
    bool isFriend = false;
    int64_t presentCooldownEnd = 0;
    bool isPlatformFriend = false;

    static void Append(std::vector<FriendEntry>& entries, const FriendEntry& entry) {
        entries.push_back(entry);
    }

    // A fresh entry from one LIST element: nothing of an earlier row (its dragon above all) carries over.
    static FriendEntry Read(const PropertyTree& element);
    // The friend screen's marks: already a friend, the present cool-down, and whether the player is
    // one of the given platform friends' member numbers.
    void ReadFriendMarks(const PropertyTree& element, const std::vector<int32_t>& platformMemberNos);
};

// The search screen's registration of a freshly received element: its platform profile replaces
// the cached one and its portrait is asked for. Nothing happens without a picture address.
void RegisterFriendEntryProfile(const PropertyTree& element, int32_t accountNo);
