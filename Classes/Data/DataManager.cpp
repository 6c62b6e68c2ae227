#include "Data/DataManager.h"

#include <cstdio>

#include "App/LocalizedTextTable.h"

namespace {

DataManager* g_dataManager = nullptr;

}  // namespace

DataManager* GetDataManager() { return g_dataManager; }
void SetDataManager(DataManager* store) { g_dataManager = store; }

bool DataManager::Init() { return LoadMasterData(); }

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

namespace {
std::function<DataTownView*()>& DefaultTownSource() {
    static std::function<DataTownView*()> source;
    return source;
}
}  // namespace

void DataManager::SetDefaultTownSource(std::function<DataTownView*()> source) {
    DefaultTownSource() = std::move(source);
}

DataTownView* DataManager::MyTown() const {
    if (services_.myTown) return services_.myTown();
    return DefaultTownSource() ? DefaultTownSource()() : nullptr;
}

std::string DataManager::Text(int32_t index) const {
    const std::string key = TextKey("DataManager", index);
    return services_.getText ? services_.getText(key) : GetText(key);
}

std::optional<int32_t> DataManager::FindConstant(std::string_view key) const {
    const auto found = constants.find(key);
    if (found == constants.end()) return std::nullopt;
    return found->second;
}

int32_t DataManager::GetConstantOr(std::string_view key, int32_t fallback) const {
    const auto found = constants.find(key);
    return found == constants.end() ? fallback : found->second;
}
