#pragma once
// One dragon of a town (on the field, in the dragon inventory, or shown with a mating request),
// filled from one server row.
#include <array>
#include <cstdint>
#include <map>
#include <string>

class PropertyTree;

constexpr int kCostumePartCount = 12;
using CostumeParts = std::array<int32_t, kCostumePartCount>;

// Reads "COSTUME01" … "COSTUME12" of a row; a missing key gives 0.
CostumeParts ReadCostumeParts(const PropertyTree& row);

// Reads "PRICE_PARTS" of a row; a row without one has no parts price, 0. (Read as -1 it would take
// a gold off a mating's charge, which the server counts from 0.)
int32_t ReadPartsPrice(const PropertyTree& row);

// The icon of a mating buff on a costume slot (slots 1, 4, 6, 7 and 8 have one); "" for any other.
const char* MatingBuffIcon(int32_t costumeSlot);

// The sprite-set name for a race (0 western, 1 eastern) and stage; empty for any other race.
std::string GetDragonSpriteSet(int32_t race, bool hatchling);

class DragonData {
public:
    int32_t number = 0;
    std::string name;
    int32_t race = 0;
    int32_t ballId = 0;
    bool isMaster = false;
    int32_t level = 0;
    int32_t xp = 0;
    CostumeParts costume{};
    int32_t partsPrice = 0;
    int32_t matingPartnerAccount = -1;
    int32_t partsGrade = 1;
    bool hatchlingByLevel = false;
    bool forcedHatchling = false;
    bool noMatingReceipt = false;
    int64_t birthdayMs = 0;
    int64_t matingCooldownEndMs = 0;
    int32_t receiptCount = 0;
    int32_t receiptHearts = 0;
    int32_t receiptGold = 0;
    bool npcRequest = false;
    int64_t visitedMatingCooldownEndMs = -1;
    std::map<int32_t, int32_t> missionWins;
    int32_t researchId = -1;
    int64_t researchEndMs = 0;
    std::map<int32_t, int32_t> matingBuffs;

    // Overwrites every field the row carries and leaves the others.
    void Load(const PropertyTree& row);

    bool IsHatchling() const { return hatchlingByLevel || forcedHatchling; }
    // The grow balloon is switched off for every dragon.
    bool IsReadyToGrow() const { return false; }
    std::string GetSpriteSet() const { return GetDragonSpriteSet(race, IsHatchling()); }
    // Sets the ball and copies its breath costume into costume part 10 (0 for an unknown ball).
    void SetBallId(int32_t id);

private:
    void LoadMissionInfo(const PropertyTree& row);
    void LoadMatingBuffs(const PropertyTree& row);
};
