#include "Data/DataManager.h"

#include <cstdio>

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

DataTownView* DataManager::MyTown() const { return services_.myTown ? services_.myTown() : nullptr; }

std::string DataManager::Text(int32_t index) const {
    if (!services_.getText) return {};
    char key[32];
    std::snprintf(key, sizeof key, "DataManager.%04d", static_cast<int>(index));
    return services_.getText(key);
}

int32_t DataManager::GetConstantOr(std::string_view key, int32_t fallback) const {
    const auto found = constants.find(key);
    return found == constants.end() ? fallback : found->second;
}
