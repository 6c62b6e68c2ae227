#pragma once
// The status array "T" of a town row or of a reply's "D": level, town XP, gold, cash, energy,
// hearts, next-energy time (server seconds), parts grade and the all-parts-complete flag.
#include <array>
#include <cstdint>

class PropertyTree;

struct StatusArray {
    enum Index {
        kLevel = 0,
        kTownXp,
        kGold,
        kCash,
        kEnergy,
        kHearts,
        kNextEnergyTime,
        kPartsGrade,
        kPartsGradeComplete,
        kCount
    };

    std::array<int32_t, kCount> values{};

    int32_t operator[](Index index) const { return values[index]; }

    // Reads "T" of the tree. False when the key is missing or the array is not a whole status
    // array (too short, or an element that is not a 32-bit number); out is then left untouched.
    static bool Read(const PropertyTree& tree, StatusArray& out);
};
