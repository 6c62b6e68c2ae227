#pragma once
// One town the client knows: the own town, a visited friend's town, the NPC town, or a town of the
// social lists. Holds the header, status values and every record of the town, and owns them.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Data/TownFieldSize.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/InventoryItem.h"
#include "State/ItemCount.h"
#include "State/LairData.h"
#include "State/MatingData.h"
#include "State/TournamentRecord.h"

class PropertyTree;
struct StatusArray;

class TownObject {
public:
    static constexpr int64_t kEnergyPeriodMs = 180000;
    static constexpr int32_t kFieldCells = kTownFieldCells;

    TownObject();

    // Header and status.
    int32_t accountNo = 0;
    bool isFriend = false;
    int32_t townNo = 0;
    std::string nickname;
    int32_t memberNo = 0;
    std::string profileImageKey;
    int32_t level = 0;
    int32_t townXp = 0;
    int32_t cash = 0;
    int32_t hearts = 0;
    int32_t partsGrade = 0;
    bool partsGradeComplete = false;
    int32_t gold = 0;
    int32_t energy = 0;
    int64_t nextEnergyTimeMs = -1;
    int32_t arbeitPoints = 0;
    int32_t arbeitRemainCount = 0;
    int32_t arbeitRemainObjects = 0;
    int32_t fieldWidth = 0;
    int32_t fieldHeight = 0;
    int32_t maxDragon = 0;
    int32_t dragonInventoryCount = 0;
    int32_t goldDragonSlotCount = 0;
    int32_t remainMatingCount = 0;
    int32_t lairExpandStep = 0;

    // Records.
    std::map<int32_t, LairData> lairs;
    std::vector<int32_t> lairNoList;
    std::map<int32_t, MatingData> matings;
    int32_t lairCount = 0;
    std::map<int32_t, std::unique_ptr<DragonData>> dragons;
    std::map<int32_t, std::unique_ptr<DragonData>> inventoryDragons;
    std::map<int32_t, std::unique_ptr<FieldObjectData>> fieldObjects;
    std::map<int32_t, std::unique_ptr<InventoryItem>> items;
    std::vector<int32_t> itemIdList;
    std::map<int32_t, std::unique_ptr<ItemCount>> dragonBalls;
    std::vector<int32_t> dragonBallIdList;
    std::map<int32_t, std::unique_ptr<ItemCount>> collectionItems;
    std::vector<int32_t> collectionIdList;
    int32_t messageWallLastNo = -1;
    int32_t npcTownHelpFlag = 1;
    std::unique_ptr<TournamentRecord> tournament;
    std::set<int32_t> unlockedTileGroups;

    // Reads a town header row; friendFlag marks the towns of the own, friend and NPC lists.
    void LoadTownInfo(const PropertyTree& row, bool friendFlag);
    // Applies "T" of the tree; a tree without a whole status array changes nothing.
    void ApplyStatusArray(const PropertyTree& tree);
    void ApplyStatusArray(const StatusArray& status);
    // Prepares the parts-grade popup and queues "parts_grade_up" when the grade rose to 2 or more
    // or became complete at the highest grade since the player's settings last saw it; then
    // stores the grade seen in the settings.
    void CheckPartsGradeChange();

    void Clear();
    // List readers: each takes the reply object that holds its list key.
    // More lairs or items than any town holds, or a list that is no array, is a damaged list:
    // nothing of it is read (false).
    static constexpr int32_t kMaxLairRows = 1000;
    static constexpr int32_t kMaxInventoryRows = 1000;
    static constexpr int32_t kMaxCollectionItemRows = 1000;
    bool LoadLairList(const PropertyTree& tree, bool clear);
    void LoadMatingList(const PropertyTree& tree, bool clear);
    bool LoadInventory(const PropertyTree& tree, bool clear);
    void LoadDragonBalls(const PropertyTree& tree, bool clear);
    bool LoadCollectionItems(const PropertyTree& tree);
    void LoadTournament(const PropertyTree& tree);

    // Item counts and rewards (kind codes: OBJECT_KIND).
    bool AddInventoryItemData(int32_t itemId, int32_t kind, int32_t newMark);
    bool UseInventoryItemData(int32_t itemId);
    bool AddDragonBallData(int32_t ballId);
    bool UseDragonBallData(int32_t ballId);
    bool AddCollectionData(int32_t itemId);
    bool UseCollectionData(int32_t itemId);
    // Applies a reward given by kind and returns the count the town took: 0 when it took nothing
    // (refused, a count of 0, or a bag already at its cap); fewer than asked when the bag's cap
    // stopped it.
    int32_t ApplyRewardByKind(int32_t kind, int32_t rewardId, int32_t count, int32_t extra);
    // The count ApplyRewardByKind would take now, without taking it (an offer's count).
    int32_t RewardCountToTake(int32_t kind, int32_t rewardId, int32_t count) const;
    // How much of a currency count a purse holding `held` takes under its cap, as the server books
    // it: up to the room beside what the purse holds, none at the cap (a purse holding less than
    // nothing has the whole cap for room). A count below 1 takes nothing.
    static int32_t CountWithinCap(int64_t count, int64_t held, int64_t cap);
    // Every reward a reply, a calendar, a package, a collection or a field object announces comes
    // through here: it is applied to the town first, and `show` (a popup's list, a float on the
    // field, an analytics report) runs only when the town took some of it, with the count it took.
    // A reward the town refuses (a negative count, a kind or item no table names, more than a purse
    // or the tables allow) is neither kept nor shown. Returns whether it was taken.
    template <typename Show>
    bool TakeReward(int32_t kind, int32_t rewardId, int32_t count, int32_t extra, Show&& show) {
        const int32_t taken = ApplyRewardByKind(kind, rewardId, count, extra);
        if (taken < 1) return false;
        show(taken);
        return true;
    }
    bool ApplyCurrencyReward(int32_t currency, int32_t amount, int32_t extra);
    // Gold the field's taps collected before the reply in hand, which reaches the purse only with
    // that reply's status array (a tap changes no gold): counted as taken by the reply, so that what
    // the reply pays after it (a level's bonus) is judged as the server books it, after the taps'.
    void CountGoldCollectedBeforeReply(int64_t collected);
    // The town level before the reply in hand changed it; outside a reply, the level it holds.
    int32_t LevelBeforeReply() const;
    // A new town of the own account, made by a login, starts from the purse the old one held, so that
    // the login's rewards are judged against the purse before the login as every other reply's are.
    void StartFromPurseOf(const TownObject& before);
    // The cash and gold bonus of each level this run saw the town reach, as the town took them with the
    // reply that raised it (the part its purses had room for).
    struct LevelBonus {
        int32_t cash = 0;
        int32_t gold = 0;
    };
    std::map<int32_t, LevelBonus> levelBonusTaken;
    // The spending display of an amount a reply says was spent (minus the amount). A negative
    // amount, which no purchase spends, queues nothing: negating INT32_MIN would overflow.
    bool ApplyCurrencySpent(int32_t currency, int32_t spent, int32_t extra);

    // Energy regeneration: adds the points already due, one per 180,000 ms, up to the maximum, and
    // stores them (the status reader and the screens that show energy run it).
    int32_t GetCurrentEnergy();
    // The same energy, counted without storing it: for a check that only compares it.
    int32_t RegeneratedEnergy() const;
    // What the town holds of a currency (CURRENCY_TYPE; energy after regeneration); -1 for a code
    // that names no currency.
    int64_t HeldCurrency(int32_t currency) const;
    int32_t GetSecondsToNextEnergy();
    void SetEnergy(int32_t value, bool allowOverMax);
    int32_t GetMaxEnergy() const;

    // -1 no such group, 0 unlocked, 1 may be unlocked, 2 town level too low, 3 the preceding
    // group (out) must be unlocked first, 4 the own town's level is below the group's far level.
    int32_t CheckTileGroupUnlock(int32_t groupId, int32_t& precedingGroup, int32_t flags) const;
    void PlaceLockedAreaObjects();
    int32_t CountFieldObjectsOfClass(int32_t masterObjectId) const;
    int32_t ListFieldObjectsOfClass(int32_t masterObjectId, std::vector<int32_t>& out) const;
    int32_t ListFieldObjectsByTag(const std::string& tag, std::vector<int32_t>& out) const;
    int32_t CountShopBuildings() const;

    void ClearItems();
    void ClearDragonBalls();
    void ClearCollectionItems();

    // A town's gold changes only through the status array.
    void SetGold(int32_t) {}

    // Look-ups.
    DragonData* GetDragonData(int32_t dragonNo) const;
    DragonData* GetInventoryDragonData(int32_t dragonNo) const;
    FieldObjectData* GetFieldObjectData(int32_t objectNo) const;
    FieldObjectData* GetFieldObjectOfDragon(int32_t dragonNo) const;
    int32_t GetDragonCount() const;
    int32_t GetMasterDragonNo() const;
    // The town's dragon of that number takes the master's title and every other dragon loses it;
    // false, and nothing changes, when the town holds no dragon of that number.
    bool SetMasterDragon(int32_t dragonNo);
    // Every dragon of the town loses the master's title.
    void ClearMasterDragon();
    bool IsInUnlockedTileGroup(int32_t x, int32_t y) const;
    enum TournamentState : int32_t {
        kTournamentNone = 0,        // no entry
        kTournamentNotEntered = 1,  // no dragon entered
        kTournamentRunning = 2,
        kTournamentEnded = 3,
    };
    int32_t GetTournamentState() const;
    // Whether the dragon is the one entered in the town's tournament (away from home until its
    // result is collected).
    bool IsDragonInTournament(int32_t dragonNo) const;

    // The number (under "NO") of a record a reply files anew in this town: 1 and above and not held
    // yet, on a row whose position lies on the grid, else -1, a damaged reply. Filing over a held number
    // would free the record that a standing building still points to.
    int32_t ReadNewFieldObjectNumber(const PropertyTree& row) const;
    // As ReadNewFieldObjectNumber for a dragon the reply adds, held neither in the town nor stored.
    int32_t ReadNewDragonNumber(const PropertyTree& row) const;

    // Files a client-made object under the next free negative number (-2, -3, …) and returns it.
    int32_t AddClientFieldObject(std::unique_ptr<FieldObjectData> object);
    // A client-made object of the class that keeps the spot of a dragon away from its home record:
    // filed like AddClientFieldObject at the home's place and facing; the two point at each other.
    FieldObjectData* AddPlaceholderObject(FieldObjectData& home, int32_t classId);
    LairData& GetOrAddLair(int32_t lairNo);
    MatingData& GetOrAddMating(int32_t lairNo);
    // Takes the lair out of the lair map, its first entry out of the lair-number list and its mating
    // record out of the mating map; true when the lair map held it. The occupied count is the caller's.
    bool RemoveLair(int32_t lairNo);

private:
    // The purse a reply found, before its first status array or reward: a currency reward the reply
    // announces is judged against it plus what the reply's earlier rewards took, because the reply's
    // status array already counts every one of them.
    struct PurseBeforeReply {
        uint64_t reply = 0;    // ServerMessageHandler::ReplyInHand, or the replies dispatched before it
        bool outside = false;  // kept by a status array applied outside the dispatcher
        int32_t level = 0;
        std::array<int64_t, 4> held{};
        std::array<int64_t, 4> taken{};
    };
    void KeepPurseBeforeReply();
    bool PurseBeforeReplyIsKept() const;
    void CountCurrencyTaken(int32_t currency, int32_t taken);
    // What the purse held before the reply in hand changed it, plus what its earlier rewards took;
    // outside a reply, what it holds.
    int64_t PurseForReward(int32_t currency) const;
    // How many of `count` the bag keeps of an item reward.
    int64_t ItemRewardRoom(int32_t kind, int32_t rewardId, int32_t count) const;

    PurseBeforeReply purseBeforeReply_;
    void ApplyPartsGrade(const StatusArray& status);
    void RebuildItemIdList();
    void RebuildDragonBallIdList();
};

// The tile group of a field cell: x / 9 + (y / 9) × 100, truncating toward zero.
int32_t GetTileGroupKey(int32_t x, int32_t y);
