// The town field's dragon menu buttons (feed, master dragon, missions, research, mating request),
// the research and enemy lists, and the building menu buttons (upgrade, harvest, cash unlocks, the
// transfer lab). Resources are checked here; the server decides when the request arrives.
#include "Scene/GameScene/Field/FieldDragonButtons.h"

#include <iterator>
#include <optional>
#include <span>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldFeedButton.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/FieldWidgetNames.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldCore/PaidFinishYield.h"
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldMenuRequests.h"
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "State/DragonData.h"
#include "State/DragonGrowth.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/ResearchTrailTable.h"
#include "State/TimerFinishPrice.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIGauge.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

// A question whose first button answers the field with the command; the second only closes it.
void AskFieldByKeys(const char* messageKey, const char* confirmKey, const std::string& command) {
    SceneManager::Get().ShowBox(
        {.message = ::GetText(messageKey),
         .splitMessage = true,
         .buttons = {{.text = ::GetText(confirmKey), .target = kMainFieldSceneName, .command = command},
                     {.text = ::GetText("SceneManager.0001")}}});
}

void ShowMessageByKey(const char* key) { SceneManager::Get().ShowBox(OkNotice(::GetText(key))); }

// A short amount of one currency, with the question that leads to its shop.
struct CurrencyCheck {
    int64_t held;
    int64_t needed;
    const char* messageKey;
    const char* confirmKey;
    const char* command;
};

// Asks the question of the first currency that is short; false when one was.
bool AllCovered(std::span<const CurrencyCheck> checks) {
    for (const CurrencyCheck& check : checks) {
        if (check.held >= check.needed) continue;
        AskFieldByKeys(check.messageKey, check.confirmKey, check.command);
        return false;
    }
    return true;
}

void SetSpriteMotion(UIElement* box, const char* motion) {
    if (auto* sprite = dynamic_cast<UISpriteBox*>(box)) sprite->GetSprite().SetMotion(motion);
}

UIElement* FindBelow(const UIElement* panel, std::string_view name) {
    return panel ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

// The selected dragon of the town on show fills the player's combatant slot, which the side lists
// read, and the other side list goes; false when the town has no such dragon.
bool PutSelectedDragonInCombat(const FieldSelection& selection, FieldHud& hud, int32_t otherList) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    const DragonData* dragon = shown ? shown->GetDragonData(selection.DragonNo()) : nullptr;
    if (dragon == nullptr) return false;
    if (hud.IsSubPanelShown(otherList)) hud.ShowSubPanel(otherList, false, true);
    FeatureScreenHandoffs::Get().battle.putPlayerDragon(*dragon);
    return true;
}

}  // namespace

// One feed: hearts become XP at once on the client; the server hears of the feeds through the
// heart batch, which goes out a second after the first feed, or at once on a level-up.
void FieldDragonButtons::OnFeedClick(const std::string& /*name*/, int32_t /*number*/) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    DragonData* dragon = own ? own->GetDragonData(selection_.DragonNo()) : nullptr;
    const DataManager* store = GetDataManager();
    if (dragon == nullptr || store == nullptr) return;
    const std::optional<DragonFeed> feed = DragonFeedAt(store->dragonLevels, dragon->level);
    if (!feed || own->hearts < feed->hearts) return;
    if (!batches_.AddDragonHeart(dragon->number, feed->xp)) return;
    vesk::SoundManager::Get().PlaySound("Sound_UI_029", false);
    UIElement* feedButton = FindBelow(hud_.GetSubPanel(EUGDragonSelect), "FeedButton_MainField");
    SetSpriteMotion(FindBelow(feedButton, "button_sprite"), "mana2");

    RanchOnTileObjectInstance* sprite = objects_.GetObjectById(dragonSprites_.IdOf(dragon->number));
    own->hearts -= feed->hearts;
    dragon->xp += feed->xp;
    const int32_t before = dragon->level;
    const bool levelled = ClimbDragonLevel(store->dragonLevels, dragon->level, dragon->xp);
    // A hatchling growing up (level 2 to 3) plays the growth effect over it.
    if (before == 2 && dragon->level > 2 && !dragon->forcedHatchling && sprite != nullptr) {
        const UIPoint at = sprite->mainImage ? sprite->mainImage->GetPosition() : UIPoint{};
        scene_.AddEffectSprite("effect_general", "dragon_levelup2", at.x, at.y - 60, false, false, 1.0f);
        scene_.AddEffectSprite("effect_general", "dragon_levelup2_dummy", at.x, at.y - 60, false, false,
                               1.0f);
        effects_.StartGrowth(dragon->number);
    }
    if (levelled) {
        scene_.NpcsRemarkOnLevelUp(dragon->number);
        if (sprite != nullptr) {
            vesk::SoundManager::Get().PlaySound("Sound_UI_019", false);
            if (UIElement* balloon = sprite->GetChildElement(field_widgets::kDragonBalloonName)) {
                if (auto* levelUp = dynamic_cast<UISpriteBox*>(FindBelow(balloon, "levelup_sprite"))) {
                    levelUp->SetRender(true);
                    levelUp->GetSprite().SetLoop(false);
                    levelUp->GetSprite().SetMotion("dragonlevelup-00");
                    levelUp->GetSprite().Load();
                }
            }
        }
        batches_.FlushDragonHeartBatch();
        if (dragon->level == 3 && !dragon->forcedHatchling) balloons_.CloseDragonMenu();
    }
    RefreshFeedReadouts(*dragon, sprite, feedButton);
    scene_.RefreshResourcePanel();
}

void FieldDragonButtons::RefreshFeedReadouts(const DragonData& dragon, RanchOnTileObjectInstance* sprite,
                                             UIElement* feedButton) {
    const DragonLevelMasterRecord* row = FindMasterRow(&DataManager::dragonLevels, dragon.level);
    UIElement* balloon = sprite ? sprite->GetChildElement(field_widgets::kDragonBalloonName) : nullptr;
    if (balloon != nullptr && row != nullptr && row->required_xp > 0) {
        const float fill =
            static_cast<float>(dragon.xp) / static_cast<float>(row->required_xp) / 1.12f + 0.09f;
        if (auto* gauge = dynamic_cast<UIGauge*>(FindBelow(balloon, "dragonexp_gauge")))
            gauge->SetAmount(1, fill);
        if (UIElement* level = FindBelow(balloon, "dragon_level"))
            level->SetText("Lv. " + std::to_string(dragon.level));
    }
    if (GameStateManager::Get().visiting || feedButton == nullptr) return;
    ShowFeedButton(*feedButton, dragon.level, FeedMotion::KeepPlaying);
}

void FieldDragonButtons::OnSetMasterClick(const std::string& /*name*/, int32_t /*number*/) {
    AskFieldByKeys("SceneMainField.0052", "SceneMainField.0053", "SetMasterDragon");
}

// The dragon menu gives way to a side list, and the camera moves in on the dragon.
void FieldDragonButtons::FocusSelectedDragon() {
    RanchOnTileObjectInstance* selected = objects_.GetObjectById(selection_.ObjectId());
    if (selected == nullptr) return;
    // The menu goes with the next step; it is no longer drawn from this frame on, so the list
    // never opens under a menu it replaced.
    if (UIElement* menu = selected->GetChildElement(field_widgets::kDragonBalloonName)) {
        menu->SetRender(false);
        selected->RemoveChildElement(field_widgets::kDragonBalloonName);
    }
    const UIPoint at = selected->mainImage ? selected->mainImage->GetPosition() : UIPoint{};
    GetFieldCamera().Pan({static_cast<float>(at.x), static_cast<float>(at.y - 50)}, 10,
                         selection_.FocusZoom() / 1.2f);
}

void FieldDragonButtons::OnMissionPanelClick(const std::string& /*name*/, int32_t /*number*/) {
    if (selection_.DragonNo() == -1 || !PutSelectedDragonInCombat(selection_, hud_, EUGResearchList)) return;
    enemyList_.Build(selection_.DragonNo());
    hud_.ShowSubPanel(EUGEnemyList, true, true);
    hud_.ShowSubPanel(EUGDragonSelect, false, true);
    hud_.ShowSubPanel(2, false, true);
    FocusSelectedDragon();
}

void FieldDragonButtons::NoteEnemyListScroll() { enemyList_.NoteScroll(selection_.DragonNo()); }

// Costs are checked in the order gold, cash, energy, hearts; nothing is taken before the battle.
void FieldDragonButtons::OnEnemySlotClick(const std::string& /*name*/, int32_t position) {
    const DataManager* store = GetDataManager();
    TownObject* own = GameStateManager::Get().GetMyTown();
    FeatureScreenHandoffs::Battle& battle = FeatureScreenHandoffs::Get().battle;
    const std::optional<FeatureScreenHandoffs::Battle::Fighter> player = battle.playerFighter();
    if (store == nullptr || own == nullptr || !player || position < 0 ||
        static_cast<size_t>(position) >= store->battleEnemyIds.size())
        return;
    const int32_t enemyId = store->battleEnemyIds[static_cast<size_t>(position)];
    const MissionBattleEnemyMasterRecord* enemy = FindMasterRow(&DataManager::battleEnemies, enemyId);
    if (enemy == nullptr) return;
    if (player->level < enemy->min_level) {
        ShowMessageByKey("SceneMainField.0054");
        return;
    }
    battle.putEnemy(enemyId);
    const CurrencyCheck costs[] = {
        {own->gold, enemy->try_gold, "SceneMainField.0055", "SceneMainField.0056", "GotoGoldShop"},
        {own->cash, enemy->try_cash, "SceneMainField.0057", "SceneMainField.0058", "GotoCashShop"},
        {own->RegeneratedEnergy(), enemy->try_energy, "SceneMainField.0059", "SceneMainField.0060",
         "GotoEnergyShop"},
        {own->hearts, enemy->try_heart, "SceneMainField.0061", "SceneMainField.0062", "GotoHeartShop"},
    };
    if (!AllCovered(costs)) return;
    battle.setMission(position);
    SceneManager::Get().ReplaceScene("MissionBattle");
}

void FieldDragonButtons::OnResearchPanelClick(const std::string& /*name*/, int32_t /*number*/) {
    if (selection_.DragonNo() == -1 || scene_.IsDragonInTournament(selection_.DragonNo())) return;
    const GameStateManager& state = GameStateManager::Get();
    if (ResearchTrailTable::Get().FindBuildingWithFreePoint(state.TownSlot()) == -1) {
        AskFieldByKeys("SceneMainField.0077", "SceneMainField.0078", "GotoBuildingShop");
        return;
    }
    if (!PutSelectedDragonInCombat(selection_, hud_, EUGEnemyList)) return;
    researchList_.Build();
    hud_.ShowSubPanel(EUGResearchList, true, true);
    hud_.ShowSubPanel(EUGDragonSelect, false, true);
    hud_.ShowSubPanel(EUGMain, true, true);
    hud_.ShowSubPanel(EUGFriendBottom, true, true);
    hud_.ShowSubPanel(2, true, true);
    FocusSelectedDragon();
}

void FieldDragonButtons::OnResearchListCloseClick(const std::string& /*name*/, int32_t /*number*/) {
    balloons_.CloseDragonMenu();
}

// The popups of a research the player cannot start yet; the start itself is StartResearch.
void FieldDragonButtons::OnResearchSlotClick(const std::string& /*name*/, int32_t researchId) {
    const GameStateManager& state = GameStateManager::Get();
    const int32_t building = ResearchTrailTable::Get().FindBuildingWithFreePoint(state.TownSlot());
    if (building == -1) {
        AskFieldByKeys("SceneMainField.0026", "SceneMainField.0027", "GotoBuildingShop");
        return;
    }
    const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, researchId);
    const TownObject* own = state.GetMyTown();
    if (research == nullptr || own == nullptr) return;
    // The server takes the energy too: a start it would refuse is not sent.
    const CurrencyCheck costs[] = {
        {own->gold, research->try_gold, "SceneMainField.0024", "SceneMainField.0025", "GotoGoldShop"},
        {own->RegeneratedEnergy(), research->try_energy, "ScenePartsTransfer.0009", "SceneMainField.0025",
         "GotoEnergyShop"},
    };
    if (!AllCovered(costs)) return;
    menuRequests_.StartResearch(building, researchId);
}

void FieldDragonButtons::OnDisabledResearchClick(const std::string& /*name*/, int32_t /*number*/) {
    ShowMessageByKey("SceneMainField.0028");
}

void FieldDragonButtons::OnResearchFinishClick(const std::string& /*name*/, int32_t /*number*/) {
    const GameStateManager& state = GameStateManager::Get();
    TownObject* own = state.GetMyTown();
    DragonData* dragon = own ? own->GetDragonData(selection_.DragonNo()) : nullptr;
    int32_t building = -1;
    if (state.visiting || dragon == nullptr ||
        !ResearchTrailTable::Get().GetDragonBuilding(dragon->number, building, 0) ||
        dragon->researchEndMs > GetServerTimeMs())
        return;
    taps_.CollectResearch(*dragon);
    if (RanchOnTileObjectInstance* sprite = objects_.GetObjectById(dragonSprites_.IdOf(dragon->number)))
        sprite->RemoveChildElement(field_widgets::kDragonBalloonName);
}

// The question is offered even for a research that has just ended; the answer checks again.
void FieldDragonButtons::OnResearchUnlockClick(const std::string& /*name*/, int32_t /*number*/) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DragonData* dragon = own ? own->GetDragonData(selection_.DragonNo()) : nullptr;
    int32_t building = -1;
    if (dragon == nullptr || !ResearchTrailTable::Get().GetDragonBuilding(dragon->number, building, 0))
        return;
    const std::optional<int32_t> price = CashUnlockPrices::Research(*dragon);
    if (price && PaidFinishYield::RefusedAtCap(PaidFinishYield::Research(*dragon), *price)) return;
    AskForCashUnlock(price, {"SceneMainField.0079", "SceneMainField.0080"},
                     {"SceneMainField.0081", "SceneMainField.0082"}, "UnlockResearch");
}

// An ended wait has no price: no question is asked, so no request can follow.
void FieldDragonButtons::AskForCashUnlock(std::optional<int32_t> price, CashUnlockKeys shortKeys,
                                          CashUnlockKeys confirmKeys, const std::string& command) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || !price) return;
    if (own->cash < *price) {
        AskFieldByKeys(shortKeys.message, shortKeys.confirm, "GotoCashShop");
    } else {
        AskFieldByKeys(confirmKeys.message, confirmKeys.confirm, command);
    }
}

void FieldDragonButtons::OnMateRequestClick(const std::string& /*name*/, int32_t /*number*/) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (shown == nullptr || shown->remainMatingCount <= 0) {
        ShowMessageByKey("SceneMainField.0091");
    } else if (const DragonData* dragon = shown->GetDragonData(selection_.DragonNo())) {
        if (dragon->noMatingReceipt) {
            ShowMessageByKey("SceneMainField.0092");
        } else {
            FeatureScreenHandoffs::Get().breeding.setMatingTarget(dragon->number);
            SceneManager::Get().OpenScene("MatingRequest");
        }
    }
    balloons_.CloseDragonMenu();
}

void FieldDragonButtons::OnUpgradeClick(const std::string& /*name*/, int32_t /*number*/) {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    const UIElement* menu = object != nullptr ? object->GetChildElement("ObjectBalloon") : nullptr;
    // A menu that found no place clear of its building (the building fills the screen) may lie where
    // a second tap on the building lands: its upgrade then asks first, as the paid finishes do.
    if (menu != nullptr && object->record != nullptr && !object->MenuClearOfPicture(*menu)) {
        AskFieldByKeys("SceneMainField.0415", "SceneMainField.0416",
                       "UpgradeObject;" + std::to_string(object->record->number));
        return;
    }
    menuRequests_.RequestUpgradeOfSelected();
}

void FieldDragonButtons::OnObjectHarvestClick(const std::string& /*name*/, int32_t /*number*/) {
    const uint32_t selected = selection_.ObjectId();
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(selected);
    if (object == nullptr || object->record == nullptr) return;
    const int32_t objectNo = object->record->number;
    townEdit_.RefreshObjectBalloons();
    scene_.SelectObject(selected);
    taps_.OnBuildingTapped(objectNo);
}

void FieldDragonButtons::OnHarvestUnlockClick(const std::string& /*name*/, int32_t /*number*/) {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    const FieldObjectData* record = object ? object->record : nullptr;
    if (record == nullptr || record->HasMasterTag("/harvest_unlock_disable/")) return;
    const std::optional<int32_t> price = CashUnlockPrices::Harvest(*record);
    if (price && PaidFinishYield::RefusedAtCap(PaidFinishYield::Harvest(*record), *price)) return;
    AskForCashUnlock(price, {"SceneMainField.0083", "SceneMainField.0084"},
                     {"SceneMainField.0085", "SceneMainField.0086"},
                     "UnlockHarvest;" + std::to_string(record->number));
}

void FieldDragonButtons::OnTransferUnlockClick(const std::string& /*name*/, int32_t /*number*/) {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    const FieldObjectData* record = object ? object->record : nullptr;
    if (record == nullptr) return;
    AskForCashUnlock(CashUnlockPrices::Transfer(*record), {"SceneMainField.0087", "SceneMainField.0088"},
                     {"SceneMainField.0089", "SceneMainField.0090"},
                     "UnlockTransfer;" + std::to_string(record->number));
}

void FieldDragonButtons::OnOpenTransferClick(const std::string& /*name*/, int32_t /*number*/) {
    const RanchOnTileObjectInstance* object = objects_.GetObjectById(selection_.ObjectId());
    if (FeatureManager::IsEnable(FeatureManager::kPartsTransferLab) && object != nullptr &&
        object->record != nullptr) {
        FeatureScreenHandoffs::Get().museum.setTransferLab(object->record->number);
        SceneManager::Get().OpenScene("PartsTransfer");
    }
    townEdit_.RefreshObjectBalloons();
}
