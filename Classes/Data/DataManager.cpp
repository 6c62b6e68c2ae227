/*
 * Fills the master-data store by running its table readers in a fixed order, and judges bytes
 * offered as a table by running the same reader on them. For the judging, kTableReaders links the
 * file name to its reader, an audit is opened over the bytes, the reader fills a throwaway store,
 * and the audit is then asked what it noted. The rest gives the store its services, with fallbacks
 * for the town and the texts, and looks up constants.
 */
#include "Data/DataManager.h"

#include <cstdio>

#include "App/FileUtil.h"
#include "App/LocalizedTextTable.h"
#include "Data/CsvTableAudit.h"

namespace {

// Not owned: SetDataManager only replaces the pointer and deletes nothing, so the store must stay
// alive as long as GetDataManager may hand it out.
DataManager* g_dataManager = nullptr;

// Each table file with the reader that reads it. LoadMasterData reads them all (the chapter
// rewards through the chapters' reader); MasterTableFiles.EveryBundleTableHasItsReader holds the
// list to the bundle's tables.
struct TableReader {
    const char* fileName;
    bool (DataManager::*load)();
    // A table the reader reads by (the medal rewards come in one block per enemy of the enemy table).
    bool (DataManager::*loadFirst)() = nullptr;
    // A level table: its rows are the levels from 1 on, without a gap (a town's level past its last
    // row has no figures to show).
    bool levels = false;
};
// Rows are filled by position, so a level table has to write out the nullptr for loadFirst to
// reach levels.
constexpr TableReader kTableReaders[] = {
    {"master_town_level.csv", &DataManager::LoadTownLevel, nullptr, true},
    {"master_dragon_level_client.csv", &DataManager::LoadDragonLevel, nullptr, true},
    {"master_field_object.csv", &DataManager::LoadFieldObject},
    {"master_fobject_upgrade.csv", &DataManager::LoadFObjectUpgrade},
    {"master_field_object_layer.csv", &DataManager::LoadFieldObjectLayer},
    {"master_shop.csv", &DataManager::LoadShop},
    {"master_shop_required_costume.csv", &DataManager::LoadShopRequiredCostume},
    {"master_harvest.csv", &DataManager::LoadHarvest},
    {"master_quest.csv", &DataManager::LoadQuest},
    {"master_quest_client.csv", &DataManager::LoadQuestClient},
    {"master_quest_npc_client.csv", &DataManager::LoadQuestNpc},
    {"master_arbeit.csv", &DataManager::LoadArbeit},
    {"master_tile_group.csv", &DataManager::LoadTileGroup},
    {"master_tile_unlock_text.csv", &DataManager::LoadTileUnlockText},
    {"master_tile_group_fobject.csv", &DataManager::LoadTileGroupFObject},
    {"master_research.csv", &DataManager::LoadResearch},
    {"master_npc_template.csv", &DataManager::LoadNpcTemplate},
    {"master_npc_condition.csv", &DataManager::LoadNpcCondition},
    {"master_friend_npc_client.csv", &DataManager::LoadFriendNpc},
    {"master_sprite_touch_area.csv", &DataManager::LoadSpriteTouchArea},
    {"master_collection.csv", &DataManager::LoadCollection},
    {"master_collection_item.csv", &DataManager::LoadCollectionItem},
    {"master_usable_item.csv", &DataManager::LoadUsableItem},
    {"mission_battle_enemy_client.csv", &DataManager::LoadMissionBattleEnemy},
    {"mission_battle_medal_reward.csv", &DataManager::LoadMissionBattleEnemyMedal,
     &DataManager::LoadMissionBattleEnemy},
    {"mission_battle_start_item.csv", &DataManager::LoadMissionBattleStartItem},
    {"mission_battle_breath.csv", &DataManager::LoadMissionBattleBreath},
    {"master_dragon_ball.csv", &DataManager::LoadDragonBall},
    {"master_dragon_grade.csv", &DataManager::LoadDragonGrade},
    {"master_partsgrade_client.csv", &DataManager::LoadPartsGrade},
    {"master_dragon_parts_grade.csv", &DataManager::LoadDragonPartsGrade},
    {"master_billing_item.csv", &DataManager::LoadBillingItem},
    {"master_event_billing_item.csv", &DataManager::LoadEventBillingItem},
    {"master_constants_client.csv", &DataManager::LoadConstants},
    {"invite_messages.csv", &DataManager::LoadInviteMessages},
    {"present_messages.csv", &DataManager::LoadPresentMessages},
    {"master_kakao_present.csv", &DataManager::LoadKakaoPresent},
    {"master_dragon_slot.csv", &DataManager::LoadDragonSlot},
    {"museum_chapter_info.csv", &DataManager::LoadMuseumChapterInfo},
    {"museum_chapter_reward.csv", &DataManager::LoadMuseumChapterReward},
    {"museum.csv", &DataManager::LoadMuseum},
    {"master_dragon_gold_slot_price.csv", &DataManager::LoadDragonGoldSlotPrice},
    {"master_dragon_parts_spread_cost.csv", &DataManager::LoadDragonPartsSpreadCost},
    {"master_dragon_parts_spread_grade_rate.csv", &DataManager::LoadDragonPartsSpreadGradeRate},
    {"master_treasure_box.csv", &DataManager::LoadTreasureBox},
    {"master_treasure_box_reward_group_client.csv", &DataManager::LoadTreasureBoxRewardGroup},
    {"master_lair_expand.csv", &DataManager::LoadLairExpand},
};

const TableReader* FindTableReader(std::string_view fileName) {
    // Names must match in full; one with a folder in front finds nothing. The returned pointer
    // stays valid for the whole run, as the table is static.
    for (const TableReader& reader : kTableReaders) {
        if (fileName == reader.fileName) return &reader;
    }
    return nullptr;
}

}  // namespace

DataManager* GetDataManager() { return g_dataManager; }
void SetDataManager(DataManager* store) { g_dataManager = store; }

bool DataManager::Init() { return LoadMasterData(); }

// The readers' results are dropped: a table that fails to load does not stop the ones after it,
// and the answer is true in either case. A reader added here also needs a row in kTableReaders,
// because HoldsWhatItsReaderReads accepts a file it cannot find there without reading it.
bool DataManager::LoadMasterData() {
    LoadTownLevel();
    LoadDragonLevel();
    LoadFieldObject();
    LoadFObjectUpgrade();
    LoadFieldObjectLayer();
    LoadShop();
    LoadShopRequiredCostume();
    LoadHarvest();
    LoadQuest();
    LoadQuestClient();
    LoadQuestNpc();
    LoadArbeit();
    LoadTileGroup();
    LoadTileUnlockText();
    LoadTileGroupFObject();
    LoadResearch();
    LoadNpcTemplate();
    LoadNpcCondition();
    LoadFriendNpc();
    LoadSpriteTouchArea();
    LoadCollection();
    LoadCollectionItem();
    LoadUsableItem();
    LoadMissionBattleEnemy();
    // Stays after LoadMissionBattleEnemy, whose table it reads by; kTableReaders states the same
    // dependency as loadFirst.
    LoadMissionBattleEnemyMedal();
    LoadMissionBattleStartItem();
    LoadMissionBattleBreath();
    LoadDragonBall();
    LoadDragonGrade();
    LoadPartsGrade();
    LoadDragonPartsGrade();
    LoadBillingItem();
    LoadEventBillingItem();
    LoadConstants();
    LoadInviteMessages();
    LoadPresentMessages();
    LoadKakaoPresent();
    LoadDragonSlot();
    LoadMuseumChapterInfo();
    LoadMuseum();
    LoadDragonGoldSlotPrice();
    LoadDragonPartsSpreadCost();
    LoadDragonPartsSpreadGradeRate();
    LoadTreasureBox();
    LoadTreasureBoxRewardGroup();
    LoadLairExpand();
    return true;
}

bool DataManager::ReadsTable(std::string_view fileName) { return FindTableReader(fileName) != nullptr; }

namespace {
// Reads the table with its reader into a store of its own, linked to nothing: the read reaches no
// text, sprite or town of the game. An audit open for the table hands the reader its bytes; the
// table the reader reads by is the one in force.
void ReadIntoProbe(const TableReader& reader) {
    DataManager probe;
    // getText and myTown must be set even though they yield nothing: when they are empty, Text
    // falls back to GetText and MyTown to the default town source, which lead back to the running
    // game.
    probe.SetServices(
        {.getText = [](std::string_view) { return std::string(); },
         .loadSpriteXml = [](const std::string&, const std::string&) {},
         .setTouchArea = [](const std::string&, int32_t, int32_t, int32_t, int32_t) { return false; },
         .myTown = []() -> DataTownView* { return nullptr; }});
    // Runs on the same probe, so the main reader finds these rows already in place.
    if (reader.loadFirst != nullptr) (probe.*reader.loadFirst)();
    (probe.*reader.load)();
}
}  // namespace

// The checks go from columns to row count to bounds to the bundle's copy and stop at the first
// that fails; of several absent columns, refusal names the first.
bool DataManager::HoldsWhatItsReaderReads(std::string_view fileName, FileDataPtr file, std::string& refusal) {
    const TableReader* reader = FindTableReader(fileName);
    if (reader == nullptr) return true;
    // Opened before the read, since a CsvTableReader looks for its audit while it is constructed.
    const CsvTableAudit audit(std::string(fileName), std::move(file));
    ReadIntoProbe(*reader);
    if (!audit.AbsentColumns().empty()) {
        refusal = "it has no column " + audit.AbsentColumns().front();
        return false;
    }
    // A header followed by lines of only ';' has 0 rows, as NextLine does not note them; 0 is
    // below kMinTableRows, so the file is refused.
    if (audit.Rows() < kMinTableRows) {
        refusal = "it holds " + std::to_string(audit.Rows()) + " rows, fewer than the " +
                  std::to_string(kMinTableRows) + " its reader needs";
        return false;
    }
    if (!audit.HoldsItsBounds(refusal)) return false;
    // Held to the bundle's own copy, read by the same reader.
    FileDataPtr bundleFile = LoadFileFromBundle(fileName);
    // Without a bundle copy there is nothing to compare with, and the checks passed so far decide.
    if (!bundleFile) return true;
    const CsvTableAudit bundle(std::string(fileName), std::move(bundleFile));
    ReadIntoProbe(*reader);
    return audit.HoldsWhatTheBundlesHas(bundle, reader->levels, refusal);
}

namespace {
// A static inside the function is built on first use, so SetDefaultTownSource also works when
// called while other static objects are being constructed.
std::function<DataTownView*()>& DefaultTownSource() {
    static std::function<DataTownView*()> source;
    return source;
}
}  // namespace

void DataManager::SetServices(DataManagerServices services) { services_ = std::move(services); }

void DataManager::SetDefaultTownSource(std::function<DataTownView*()> source) {
    DefaultTownSource() = std::move(source);
}

DataTownView* DataManager::MyTown() const {
    // A myTown that is set decides alone: when it returns null, the default source is not asked.
    if (services_.myTown) return services_.myTown();
    return DefaultTownSource() ? DefaultTownSource()() : nullptr;
}

std::string DataManager::Text(int32_t index) const {
    const std::string key = TextKey("DataManager", index);
    return services_.getText ? services_.getText(key) : GetText(key);
}

std::optional<int32_t> DataManager::FindConstant(std::string_view key) const {
    // The map compares with std::less<>, so the view is searched without building a string.
    const auto found = constants.find(key);
    if (found == constants.end()) return std::nullopt;
    return found->second;
}

int32_t DataManager::GetConstantOr(std::string_view key, int32_t fallback) const {
    const auto found = constants.find(key);
    // A stored 0 comes back as 0; the fallback serves only an absent key.
    return found == constants.end() ? fallback : found->second;
}
