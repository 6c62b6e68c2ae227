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

    // Reads "T" of the tree, each element as every reply number is read (a number or a text of one,
    // a fraction cut toward zero, never a range "a~b") and within what its place can hold: a number
    // past its place's cap (the level table's last level; gold, rubies and hearts their purse's cap)
    // is held to the cap, logged once. False, with out untouched, when the key is missing, its value
    // is not an array of at least kCount elements, or any element is no number, below its place's
    // floor or without end: the array is refused whole.
    static bool Read(const PropertyTree& tree, StatusArray& out);

    // A level a town can have: from 1 to the last row of the level table (any from 1 without a
    // table). A level notification names one of them or is ignored; a status array holds a level
    // past the table's last row to that row.
    static bool IsTownLevel(int32_t level);
};
