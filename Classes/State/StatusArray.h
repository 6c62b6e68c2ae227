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

    // Reads "T" of the tree: elements convert as the tree's integer reader does (numeric text
    // reads as its number), and a missing element or one that is no 32-bit number reads -1.
    // False, with out untouched, when the key is missing or its value is not an array.
    static bool Read(const PropertyTree& tree, StatusArray& out);

    // A level a town can have: from 1 to the last row of the level table (any from 1 without a
    // table). The status array and the level notification hold a level to it alike.
    static bool IsTownLevel(int32_t level);
};
