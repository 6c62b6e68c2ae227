#pragma once
// One object placed on a town's field (building, decoration, lair, money tree, laboratory, or a
// client-made object), filled from one server row.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

class PropertyTree;

class FieldObjectData {
public:
    // The master object id of a dragon's own record on the field.
    static constexpr int32_t kDragonMasterObjectId = 100;
    // Client-made records that keep the spot of a dragon away at research or at a tournament.
    static constexpr int32_t kResearchKeeperObjectId = 205;
    static constexpr int32_t kTournamentKeeperObjectId = 209;

    int32_t number = 0;
    int32_t masterObjectId = 0;
    bool fromServerRow = false;
    int32_t dragonNo = 0;
    int32_t placeholderObjectNo = -1;
    int32_t posX = 0;
    int32_t posY = 0;
    int32_t direction = 0;
    bool isTileGroupObject = false;
    bool insideUnlockedArea = true;
    // How an object produces: its harvest master row's cool-down decides.
    enum HarvestState : int32_t { kHarvestNone = -1, kHarvestContinuous = 1, kHarvestOnCooldown = 2 };
    int32_t harvestState = kHarvestNone;
    std::map<int32_t, int32_t> harvestCaps;  // CURRENCY_TYPE 0 gold … HARVEST_TOWN_XP → cap
    int32_t hourlyProduction = 0;
    int32_t harvestCooldownSec = 0;
    int32_t harvestEnergyCost = 0;
    int64_t lastHarvestMs = 0;
    int32_t arbeitAccount = -1;
    int64_t arbeitTimeMs = -1;
    int64_t arbeitHarvestTimeMs = -1;
    int32_t moneyTreeAccount = -1;
    int64_t moneyTreeTimeMs = -1;
    int32_t moneyTreeCurrencyType = 0;
    int32_t moneyTreeAmount = 0;
    int32_t moneyTreeCount = 0;
    int32_t moneyTreeFee = 0;
    int64_t labCooldownEndSec = -1;
    std::string workerPicture;
    bool workerPictureChanged = false;
    int32_t eventId = -1;
    int64_t eventEndSec = -1;
    int32_t eventRewardKind = -1;
    int32_t eventRewardId = -1;
    int32_t eventRewardCount = -1;

    // Overwrites the fields the row and the class's master rows give. False, and nothing changed,
    // when the row's position lies off the town's grid: the record is damaged.
    bool Load(const PropertyTree& row);
    // Whether the row's POS_X and POS_Y, where given, name a cell of the town's grid.
    static bool HasPositionOnField(const PropertyTree& row);
    void SetEventReward(int32_t id, int64_t endSec, int32_t kind, int32_t rewardId, int32_t count);
    // Drops and applies a pending event reward that is still valid, then forgets it.
    void ClaimEventReward();

    std::string GetMasterName() const;
    bool HasMasterTag(std::string_view tag) const;
    bool IsHarvestReady() const;
    // Help (arbeit) in a visited friend's town.
    bool CanArbeit() const;
    bool StartArbeit();
    bool HasArbeitWorker() const;
    bool IsSpreadLab() const;
    bool IsSpreadLabReady() const;
    // A cool-down end in server seconds as a reply sends it, truncated toward zero; a value that
    // is not finite or does not fit 64 bits counts as no cool-down (-1).
    static int64_t LabCooldownFrom(double seconds);

private:
    void LoadHarvest(const PropertyTree& row);
    void LoadArbeit(const PropertyTree& row);
    void LoadMoneyTree(const PropertyTree& row);
};
