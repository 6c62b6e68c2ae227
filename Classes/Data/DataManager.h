#pragma once
// The master-data store: reads the 47 master table files of the bundle (or their patched copies)
// into typed records and answers the rule queries that span tables. One instance lives for the
// whole run; callers read rows through the public tables (find-or-add with operator[], a plain
// find when an absent key matters) and keep no reference across a reload.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Data/AdventureMapMasterRecord.h"
#include "Data/ArbeitMasterRecord.h"
#include "Data/BillingItemMasterRecord.h"
#include "Data/CollectionItemMasterRecord.h"
#include "Data/CollectionMasterRecord.h"
#include "Data/DataManagerServices.h"
#include "Data/DataTownView.h"
#include "Data/DragonBallMasterRecord.h"
#include "Data/DragonGradeMasterRecord.h"
#include "Data/DragonLevelMasterRecord.h"
#include "Data/DragonPartsGradeMasterRecord.h"
#include "Data/EventBillingItemMasterRecord.h"
#include "Data/FObjectUpgradeMasterRecord.h"
#include "Data/FieldObjectLayerMasterRecord.h"
#include "Data/FieldObjectMasterRecord.h"
#include "Data/FriendNpcMasterRecord.h"
#include "Data/HarvestMasterRecord.h"
#include "Data/KakaoPresentMasterRecord.h"
#include "Data/LairExpandMasterRecord.h"
#include "Data/MissionBattleBreathMasterRecord.h"
#include "Data/MissionBattleEnemyMasterRecord.h"
#include "Data/MissionBattleMedalRewardMasterRecord.h"
#include "Data/MissionBattleStartItemMasterRecord.h"
#include "Data/MuseumChapterMasterRecord.h"
#include "Data/MuseumMasterRecord.h"
#include "Data/NpcConditionMasterRecord.h"
#include "Data/NpcTemplateMasterRecord.h"
#include "Data/PartsGradeMasterRecord.h"
#include "Data/PartsSpreadCostMasterRecord.h"
#include "Data/PartsSpreadGradeRateMasterRecord.h"
#include "Data/QuestMasterRecord.h"
#include "Data/QuestNpcMasterRecord.h"
#include "Data/ResearchMasterRecord.h"
#include "Data/ShopMasterRecord.h"
#include "Data/SpriteTouchAreaMasterRecord.h"
#include "Data/TileGroupFObjectMasterRecord.h"
#include "Data/TileGroupMasterRecord.h"
#include "Data/TownLevelMasterRecord.h"
#include "Data/TreasureBoxMasterRecord.h"
#include "Data/TreasureBoxRewardGroupMasterRecord.h"
#include "Data/UsableItemMasterRecord.h"

class PropertyTree;
struct FileData;

// Holding caps of a town's purse.
constexpr int32_t kMaxGold = 999999999;
constexpr int32_t kMaxCash = 99999;
constexpr int32_t kMaxHeart = 9999999;

// A range item of an index list ("a-b") longer than this is refused: it can only be damage.
constexpr int32_t kMaxIndexRange = 10000;
// The most values one index list may expand to. Real lists name a few dozen costume values; a
// field of many long ranges could otherwise expand a few kilobytes of text into millions of values.
// An item that would take the list past this is refused like an over-long range.
constexpr size_t kMaxIndexListValues = 10000;

class DataManager {
public:
    DataManager() = default;

    // --- Life cycle ---------------------------------------------------------------------------
    bool Init();
    // Reads every table in the fixed order; each table is emptied just before it is read.
    bool LoadMasterData();
    // Loads the sprite descriptions the master tables name and applies their touch rectangles.
    bool LoadSpriteDescriptions();
    // Whether a reader of the store reads the table file.
    static bool ReadsTable(std::string_view fileName);
    // Whether the bytes, read as the table file by the reader that reads it, hold what the reader
    // reads: every column it takes by name and at least the rows it needs (kMinTableRows; a patch
    // may retire rows, never empty a table the town is built from). `refusal` says what they lack.
    // True for a file no reader reads. Touches nothing of the running game.
    static bool HoldsWhatItsReaderReads(std::string_view fileName, std::unique_ptr<FileData> file,
                                        std::string& refusal);
    static constexpr int32_t kMinTableRows = 1;

    void SetServices(DataManagerServices services);
    // The own town of a store whose services name none: the player state hands in its own.
    static void SetDefaultTownSource(std::function<DataTownView*()> source);
    const DataManagerServices& Services() const { return services_; }

    // --- Readers, in read order ---------------------------------------------------------------
    bool LoadTownLevel();
    bool LoadDragonLevel();
    bool LoadFieldObject();
    bool LoadFObjectUpgrade();
    bool LoadFieldObjectLayer();
    bool LoadShop();
    bool LoadShopRequiredCostume();
    bool LoadHarvest();
    bool LoadQuest();
    bool LoadQuestClient();
    bool LoadQuestNpc();
    bool LoadArbeit();
    bool LoadTileGroup();
    bool LoadTileUnlockText();
    bool LoadTileGroupFObject();
    bool LoadResearch();
    bool LoadNpcTemplate();
    bool LoadNpcCondition();
    bool LoadFriendNpc();
    bool LoadSpriteTouchArea();
    bool LoadCollection();
    bool LoadCollectionItem();
    bool LoadUsableItem();
    bool LoadMissionBattleEnemy();
    bool LoadMissionBattleEnemyMedal();
    bool LoadMissionBattleStartItem();
    bool LoadMissionBattleBreath();
    bool LoadDragonBall();
    bool LoadDragonGrade();
    bool LoadPartsGrade();
    bool LoadDragonPartsGrade();
    bool LoadBillingItem();
    bool LoadEventBillingItem();
    bool LoadConstants();
    bool LoadInviteMessages();
    bool LoadPresentMessages();
    bool LoadKakaoPresent();
    bool LoadDragonSlot();
    bool LoadMuseumChapterInfo();
    bool LoadMuseumChapterReward();
    bool LoadMuseum();
    bool LoadDragonGoldSlotPrice();
    bool LoadDragonPartsSpreadCost();
    bool LoadDragonPartsSpreadGradeRate();
    bool LoadTreasureBox();
    bool LoadTreasureBoxRewardGroup();
    bool LoadLairExpand();

    void ClearMuseumChapters();
    void ClearMuseums();

    // --- Shop (master_shop.csv) ----------------------------------------------------------------
    int32_t FindShopIdByTag(std::string_view tag) const;
    int32_t FindShopIdByObjectId(int32_t objectId) const;
    bool IsShopItemUnlocked(int32_t shopId);
    bool CheckShopItemCurrencyType(int32_t currencyCode, int32_t amount);
    // False, with the names of what would pass its cap, when using the usable item would carry a bag
    // entry or a purse (its currency yield) past its cap.
    bool CheckShopItemRewardOverflow(int32_t usableItemId, std::string& names);
    // What using the usable item pays into the purses (CURRENCY_TYPE code -> amount), as the server
    // judges a paid purchase of it: a gold pack's gold, a package's currencies and, for a box it opens
    // by itself, the most any of the box's rows pays. An energy pack's energy is no part of it (it is
    // sold past the cap).
    std::map<int32_t, int64_t> UsableItemCurrencyYield(int32_t usableItemId) const;
    // Whether every currency of a yield fits its purse's cap beside what the own town holds once
    // `price` of `priceCurrency` is paid: a paid action whose yield would pass a cap is refused
    // before anything is charged.
    bool CurrencyYieldFits(const std::map<int32_t, int64_t>& yield, int32_t priceCurrency = -1,
                           int64_t price = 0);
    // The most of a currency (a CURRENCY_TYPE code) a purse holds, energy's the maximum of the town
    // level given (a level the table lacks holds none): a purchase, a package or a reward that would
    // carry the purse past it is refused or not taken, as the server books it; only an energy pack
    // carries energy past it. Nothing for a code that names no currency.
    std::optional<int64_t> CurrencyCap(int32_t currencyCode, int32_t townLevel) const;
    // The town level reached from `level` with `townXp` XP over the given level table: each level
    // whose required XP the XP covers is passed. The level of the last row of the table is the
    // highest reached, so a town at the top (or an XP the table cannot hold) stops there.
    static int32_t TownLevelReached(const std::map<int32_t, TownLevelMasterRecord>& levels, int32_t level,
                                    int64_t townXp);

    // --- Store products ------------------------------------------------------------------------
    BillingItemMasterRecord FindBillingItemByProductId(std::string_view productId) const;
    EventBillingItemMasterRecord FindEventBillingItemByProductId(std::string_view productId) const;
    // The price shown for a product read as a number: the text after its two-byte currency sign.
    static double ReadPriceNumber(std::string_view priceName);

    // --- Quests --------------------------------------------------------------------------------
    bool CheckQuestRewardOverflow(int32_t questId, std::string& names);

    // --- Battles -------------------------------------------------------------------------------
    // Copies of the record at a position of the id list; nothing outside the list.
    std::optional<MissionBattleEnemyMasterRecord> GetBattleEnemyByIndex(int32_t position);
    int32_t GetEnemyMedalCount(int32_t dragonNumber, int32_t enemyId);
    std::optional<AdventureMapMasterRecord> GetAdventureMapByIndex(int32_t position) const;

    // --- Dragon balls and grades ---------------------------------------------------------------
    int32_t GetDragonBallBreathIndex(int32_t position);
    int32_t GetMaxPartsGrade(const CostumeSlots& values) const;
    int32_t GetPartsGrade(int32_t slot, int32_t value) const;
    int32_t CountPartsAtTopGrade(const CostumeSlots& values) const;
    int32_t CountTopGradeDragons(int32_t partsGrade);
    int32_t GetTopGradePriceFloor(int32_t partsGrade) const;
    // A dragon's rank within its parts grade: 1 + the grade rows whose max_price is below the price,
    // 0 when every row is below it; none when the table has no row of that parts grade.
    std::optional<int32_t> GetDragonGradeRank(int32_t partsGrade, int32_t price) const;
    int32_t GetMaxGradeDragonCount(int32_t partsGrade) const;
    // The last parts grade of master_dragon_grade; -1 when the table is empty.
    int32_t HighestPartsGrade() const;
    int32_t GetPartsGradeSupportCash(int32_t partsGrade) const;

    // --- Collections and usable items ----------------------------------------------------------
    std::optional<CollectionMasterRecord> GetCollectionByIndex(int32_t position);
    bool CanCompleteCollection(int32_t collectionId);
    int32_t CountCollectionCompletions(int32_t collectionId);
    int32_t CountCompletableCollections();
    int32_t FindUsableItemIdByEffect(std::string_view effectType, std::string_view stats) const;
    // The other half of a keyed treasure box: the key of a box, the box of a key (the item of the
    // other kind with the same stats); -1 for any other item or when the pair is incomplete.
    int32_t FindTreasurePartner(int32_t itemId) const;

    // --- Museum --------------------------------------------------------------------------------
    void LoadMuseumProgress(const PropertyTree& reply);
    // The event chapters of a login reply's data ("EVENT_MUSEUM_CHAPTERS"), then its progress.
    void LoadEventMuseumChapters(const PropertyTree& data, const PropertyTree& reply);
    int32_t GetMuseumMatchRate(const DataDragon& dragon, int32_t museumId) const;
    int32_t CountMuseumMatchingParts(const DataDragon& dragon, int32_t museumId) const;
    bool HasDragonForMuseum(int32_t museumId);
    std::optional<DataDragon> FindDragonForMuseum(int32_t museumId);
    int32_t GetFirstUnclaimedChapterClearCount(int32_t chapterId) const;
    int32_t CountRewardedMuseums(int32_t chapterId) const;
    int32_t CountMuseumsInChapter(int32_t chapterId) const;
    const MuseumRewardSlot* GetMuseumChapterReward(int32_t chapterId, int32_t clearCount, int32_t slot) const;
    int32_t CountRewardableMuseums();
    int32_t CountRewardableMuseumsInChapter(int32_t chapterId);

    // --- Parts transfer, constants -------------------------------------------------------------
    static std::vector<int32_t> ParseIndexList(std::string_view text);
    // The constant's value when the table holds the key (a plain find): the game state's lookup.
    std::optional<int32_t> FindConstant(std::string_view key) const;
    // The constant's value, or the fallback when the table lacks the key (a plain find).
    int32_t GetConstantOr(std::string_view key, int32_t fallback) const;

    // --- Names ---------------------------------------------------------------------------------
    std::string GetCurrencyName(int32_t currencyType) const;
    std::string GetObjectName(int32_t objectKind, int32_t id) const;

    // --- Tables --------------------------------------------------------------------------------
    std::map<int32_t, TownLevelMasterRecord> townLevels;
    // Highest level read since start-up; never lowered by a reload.
    int32_t maxTownLevel = -1;
    std::map<int32_t, DragonLevelMasterRecord> dragonLevels;
    int32_t maxDragonLevel = -1;
    std::map<int32_t, FieldObjectMasterRecord> fieldObjects;
    std::map<int32_t, FObjectUpgradeMasterRecord> fobjectUpgrades;
    std::map<int32_t, FieldObjectLayerMasterRecord> fieldObjectLayers;
    std::map<int32_t, HarvestMasterRecord> harvests;
    std::map<int32_t, ShopMasterRecord> shopItems;
    std::map<int32_t, QuestMasterRecord> quests;
    std::map<int32_t, QuestNpcMasterRecord> questNpcs;
    std::map<int32_t, ArbeitMasterRecord> arbeits;
    std::map<int32_t, TileGroupMasterRecord> tileGroups;
    std::multimap<int32_t, TileGroupFObjectMasterRecord> tileGroupFObjects;
    std::map<int32_t, ResearchMasterRecord> researches;
    std::map<int32_t, NpcTemplateMasterRecord> npcTemplates;
    std::map<int32_t, NpcConditionMasterRecord> npcConditions;
    std::map<std::string, FriendNpcMasterRecord, std::less<>> friendNpcs;
    std::map<std::string, SpriteTouchAreaMasterRecord, std::less<>> spriteTouchAreas;
    std::map<int32_t, CollectionMasterRecord> collections;
    std::vector<int32_t> collectionIds;
    std::map<int32_t, CollectionItemMasterRecord> collectionItems;
    std::map<int32_t, UsableItemMasterRecord> usableItems;
    std::map<int32_t, MissionBattleEnemyMasterRecord> battleEnemies;
    std::vector<int32_t> battleEnemyIds;
    std::map<int32_t, AdventureMapMasterRecord> adventureMaps;
    std::vector<int32_t> adventureMapIds;
    std::map<int32_t, DragonBallMasterRecord> dragonBalls;
    std::map<int32_t, MissionBattleStartItemMasterRecord> battleStartItems;
    std::map<int32_t, MissionBattleBreathMasterRecord> battleBreaths;
    std::map<int32_t, MissionBattleMedalRewardMasterRecord> battleMedalRewards;
    std::multimap<int32_t, DragonGradeMasterRecord> dragonGrades;
    std::multimap<int32_t, PartsGradeMasterRecord> partsGrades;
    std::map<int32_t, DragonPartsGradeMasterRecord> dragonPartsGrades;
    std::map<int32_t, BillingItemMasterRecord> billingItems;
    std::map<int32_t, EventBillingItemMasterRecord> eventBillingItems;
    std::map<std::string, int32_t, std::less<>> constants;
    std::vector<KakaoPresentMasterRecord> kakaoReceiverPresents;
    std::vector<KakaoPresentMasterRecord> kakaoSenderPresents;
    // Dragon slot count -> matings allowed per day.
    std::map<int32_t, int32_t> dragonSlots;
    std::vector<PartsSpreadCostMasterRecord> partsSpreadCosts;
    // Gold dragon slot number -> price.
    std::map<int32_t, int32_t> dragonGoldSlotPrices;
    std::multimap<int32_t, PartsSpreadGradeRateMasterRecord> partsSpreadGradeRates;
    std::map<int32_t, TreasureBoxMasterRecord> treasureBoxes;
    std::map<int32_t, std::vector<TreasureBoxRewardGroupMasterRecord>> treasureBoxRewardGroups;
    std::map<int32_t, LairExpandMasterRecord> lairExpands;
    std::vector<std::string> inviteMessages;
    std::vector<std::string> presentMessages;
    std::map<int32_t, MuseumMasterRecord> museums;
    // The costume columns of "museum.csv", by costume slot.
    std::vector<std::string> museumCostumeColumns;
    std::map<int32_t, MuseumChapterMasterRecord> museumChapters;

private:
    DataTownView* MyTown() const;
    std::string Text(int32_t index) const;
    bool LoadMessageList(std::string_view fileName, std::vector<std::string>& list);
    bool DragonMatchesMuseum(const DataDragon& dragon, int32_t museumId) const;
    bool IsMuseumRewardable(int32_t museumId, const MuseumMasterRecord& entry, DataTownView& town) const;
    void ApplyTouchArea(const std::string& sprite) const;
    void LoadSprite(const std::string& sprite) const;

    DataManagerServices services_;
};

// The one store of the run, created by the engine start-up; null before.
DataManager* GetDataManager();
void SetDataManager(DataManager* store);
