// Taps on the own town's objects and dragons: the screens a building opens, collecting a harvest, a
// visitor's help, a mating receipt or a finished research, and the balloons of the other objects.
// A collection changes the town at once and waits as a record in the harvest batch.
#include <algorithm>
#include <limits>
#include <string>

#include "App/Clock.h"
#include "App/IntegerClamp.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBuffs.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/ResearchTrailTable.h"
#include "Scene/GameScene/Shop/RewardItemList.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/OwnTournamentRequests.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {



}  // namespace

// Credits one currency to the town held in memory and files the same payment with
// TownRewardManager under the object that earned it. The harvest, help, research and mating
// collections below all pay through here, so a payment made by hand elsewhere would lack its
// reward entry.
void SceneMainField::PayCurrency(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount) {
    // The amount is narrowed before the switch so that the town sum and the reward entry work from
    // the same figure. Each sum is then built in 64 bits, because two large 32-bit values would
    // overflow before the outer clamp could act.
    const int32_t value = ClampToInt32(amount);
    switch (currency) {
        case kGold:
            own.SetGold(ClampToInt32(int64_t{own.gold} + value));
            break;
        case kCash:
            own.cash = ClampToInt32(int64_t{own.cash} + value);
            break;
        case kEnergy:
            // Energy starts from GetCurrentEnergy() and goes back through SetEnergy, while cash
            // and hearts are plain fields added to directly.
            own.SetEnergy(ClampToInt32(int64_t{own.GetCurrentEnergy()} + value), false);
            break;
        case kHeart:
            own.hearts = ClampToInt32(int64_t{own.hearts} + value);
            break;
        default:
            own.townXp = ClampToInt32(int64_t{own.townXp} + value);
            break;
    }
    const bool xp = currency == kTownXp;
    // Town experience has a reward kind of its own and passes -1 where the other payments pass
    // their currency.
    TownRewardManager::Get().AddRewardForObject(objectNo, xp ? RewardItemList::kTownXp : RewardItemList::kCurrency,
                                                xp ? -1 : currency, value, 1);
}

namespace {

void OpenScene(const char* name) { SceneManager::Get().OpenScene(name); }

}  // namespace

// Works in two stages. The tag chain picks at most one special building by its first matching tag;
// the harvest checks after it choose between collecting and a balloon. Only a lair with an entry
// to show and an unripe money tree end the tap inside the chain; the other branches run on into
// the second stage.
void SceneMainField::OnBuildingTapped(int32_t objectNo) {
    const GameStateManager& state = GameStateManager::Get();
    TownObject* shown = state.GetCurrentTown();
    FieldObjectData* record = shown ? shown->GetFieldObjectData(objectNo) : nullptr;
    // TapObject has already selected the object, so refusing the tap has to drop that selection
    // again.
    if (record == nullptr || !record->insideUnlockedArea) {
        SelectObject(kNoObjectId);
        return;
    }
    TownObject* own = state.GetMyTown();
    if (record->HasMasterTag("/lair/")) {
        // A lair building with a lairCount of 0 skips this block and is then treated like an
        // ordinary building by the harvest checks.
        if (own != nullptr && own->lairCount >= 1) {
            SelectObject(kNoObjectId);
            // The hatchery waits for the list only when it was really asked for.
            SceneMatingResult& hatchery = SceneMatingResult::Get();
            // The hatchery scene is a shared instance, so both fields are written on each visit;
            // otherwise it would open with what the previous visit left in them.
            hatchery.reloadFlag = false;
            hatchery.listAsked = RequestLairList(1, "all") == 1;
            OpenScene(SceneMatingResult::kSceneName);
            RemoveUserSetting("lair");
            // The balloon is reached through lairBuildingId because the selection was cleared
            // above.
            if (RanchOnTileObjectInstance* lair = objects.GetObjectById(lairBuildingId)) {
                if (lair->HasChildElement("LairBalloon")) lair->RemoveChildElement("LairBalloon");
            }
            return;
        }
    } else if (record->HasMasterTag("/collection/")) {
        SelectObject(kNoObjectId);
        OpenScene("Collection");
        RemoveUserSetting("collection");
        if (RanchOnTileObjectInstance* book = objects.GetObjectById(collectionBuildingId)) {
            if (book->HasChildElement("CollectionBalloon")) book->RemoveChildElement("CollectionBalloon");
        }
    } else if (record->HasMasterTag("/tournament/")) {
        SelectObject(kNoObjectId);
        // A missing town counts as state 0, which matches none of the three tests. The state is
        // read once, so a single tap acts on one state even if a request changes it meanwhile.
        const int32_t tournament = own ? own->GetTournamentState() : 0;
        if (tournament == 1) OpenScene("Tournament");
        if (tournament == 2) ShowTournamentProgressBalloon();
        // "Loading" waits for the finish's reply, so it opens only when the finish went out.
        if (tournament == 3 && RequestTournamentFinish() == 1) OpenScene("Loading");
    } else if (record->HasMasterTag("/mailbox/")) {
        OpenScene("MessageWall");
        CloseObjectMenu();
        RefreshResourcePanel();
    } else if (record->HasMasterTag("/moneytree/") && !record->IsHarvestReady()) {
        // The own tree tells who hung money on it; a ripe harvest is still collected first.
        SelectObject(kNoObjectId);
        OpenScene(SceneMoneyTreeBoard::kName);
        CloseObjectMenu();
        // Without this return an unripe tree would go on to the harvest checks and ask for an
        // object balloon on top of the board.
        return;
    } else if (record->HasMasterTag("/spread_lab/") && FeatureManager::IsEnable(FeatureManager::kPartsTransferLab)) {
        OnLaboratoryTapped(*record, own);
    }
    // A harvestState of -1 marks a building that yields no harvest. A waiting helper is looked for
    // only on such buildings.
    if (record->harvestState == -1) {
        if (record->HasArbeitWorker()) {
            CollectHelp(*record);
            return;
        }
        // OnLaboratoryTapped has already answered this tap with a balloon, a popup or a screen, so
        // no simple balloon may follow. With the feature switched off the laboratory gets the
        // ordinary one.
        if (record->IsSpreadLab() && FeatureManager::IsEnable(FeatureManager::kPartsTransferLab)) return;
        LogPrintf(">>>This building is not harvestable.\n");
        OpenObjectBalloon(*record, false);
        return;
    }
    if (record->IsHarvestReady()) {
        CollectHarvest(*record);
        return;
    }
    // What remains is a harvest that is still growing, so the balloon is the harvest variant.
    OpenObjectBalloon(*record, true);
}

// A laboratory still cooling down offers its paid unlock in a balloon; a ready one opens the transfer
// screen, which needs two dragons to pair.
void SceneMainField::OnLaboratoryTapped(const FieldObjectData& record, const TownObject* own) {
    // The unlock balloon hangs on the selected object, which is why the caller leaves the
    // laboratory selected, unlike the branches that open a screen.
    if (!record.IsSpreadLabReady()) {
        RanchOnTileObjectInstance* selected = objects.GetObjectById(selectedObjectId);
        // A repeated tap while the unlock balloon is open leaves it as it is instead of adding a
        // second one.
        if (selected == nullptr || selected->HasChildElement("TransferUnlockBalloon")) return;
        UIElement* balloon = Balloons().AddObjectMenu(*selected, "TransferUnlockBalloon");
        if (balloon == nullptr) return;
        if (UIElement* title = SceneManager::FindChildByName(balloon, "name", true))
            title->SetText(record.GetMasterName());
        OnUpdate();
        return;
    }
    // Only dragons out in the town count, since storing one moves it to inventoryDragons. With one
    // dragon out and five stored, the popup still appears.
    if (own == nullptr || own->dragons.size() < 2) {
        SceneManager::Get().ShowOkPopup(::GetText("SceneMainField", 113), ::GetText("SceneManager", 2), "", "");
    } else {
        // The transfer screen is a shared instance, so it must be told which laboratory was tapped
        // before it opens.
        ScenePartsTransfer::Get().labObjectNo = record.number;
        OpenScene("PartsTransfer");
    }
    CloseObjectMenu();
}

// Pays the full amounts in harvestCaps without testing whether they are ripe; the caller must have
// checked IsHarvestReady first. The town changes at once, and the batch entry carries only the
// object's number.
void SceneMainField::CollectHarvest(FieldObjectData& record) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    for (const auto& [currency, amount] : record.harvestCaps) {
        // Empty entries are skipped so that they neither touch the town nor leave a reward entry
        // of zero.
        if (amount <= 0) continue;
        int64_t paid = amount;
        int64_t percent = 0;
        // Only gold has a buff in an object harvest, and it gives one more than the other buffs.
        if (currency == kGold && FindBuffPercent("harvest_acquire_gold_rate_up", percent)) {
            // The division drops the fraction before the extra one is added: 1000 gold at 15
            // percent pays 1000 + 150 + 1 = 1151, and 99 gold pays 99 + 14 + 1 = 114.
            paid += paid * percent / 100 + 1;
        }
        PayCurrency(*own, record.number, currency, paid);
    }
    // Stamped with server time rather than the GetTimeMs() clock the touch code uses, so that it
    // can be compared with times the server deals in.
    record.lastHarvestMs = GetServerTimeMs();
    RefreshResourcePanel();
    AddHarvest(&HarvestBatch::fieldHarvests, record.number);
    record.ClaimEventReward();
    vesk::SoundManager::Get().PlaySound("Sound_UI_022", false);
    // The effect takes selectedObjectId, so it has to run before the selection is cleared on the
    // next line.
    Effects().ShowHarvestEffect(selectedObjectId, record.number, false, false);
    SelectObject(kNoObjectId);
}

// The reward comes from the arbeits row that shares the object's masterObjectId. Without a row
// nothing is paid or queued and the helper stays on the object.
void SceneMainField::CollectHelp(FieldObjectData& record) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    const ArbeitMasterRecord* row = FindMasterRow(&DataManager::arbeits, record.masterObjectId);
    if (own == nullptr || row == nullptr) return;
    // One row per currency the help can pay. A null buff name means the amount is paid as it
    // stands, which is the case for cash.
    const struct {
        int32_t currency;
        int32_t amount;
        const char* buff;
    } rewards[] = {
        {kGold, row->reward_to_gold, "harvest_arbeit_acquire_gold_rate_up"},
        {kCash, row->reward_to_cash, nullptr},
        {kEnergy, row->reward_to_energy, "harvest_arbeit_acquire_energy_rate_up"},
        {kHeart, row->reward_to_heart, "harvest_arbeit_acquire_heart_rate_up"},
        {kTownXp, row->reward_to_town_xp, "harvest_arbeit_acquire_town_xp_rate_up"},
    };
    for (const auto& reward : rewards) {
        if (reward.amount <= 0) continue;
        PayCurrency(*own, record.number, reward.currency,
                    reward.buff ? Buffed(reward.amount, reward.buff) : int64_t{reward.amount});
    }
    // Both helper fields are reset before ProcessFieldEvents runs, so that it finds the help
    // already taken.
    record.arbeitAccount = -1;
    record.arbeitTimeMs = -1;
    RefreshResourcePanel();
    ProcessFieldEvents();
    AddHarvest(&HarvestBatch::helpResults, record.number);
    record.ClaimEventReward();
    Effects().ShowHarvestEffect(selectedObjectId, record.number, false, false);
    SelectObject(kNoObjectId);
}

// The balloon is hung on the selected object, while the record supplies the title and the upgrade
// tag. The caller must therefore have the record's own object selected; with nothing selected the
// call does nothing.
void SceneMainField::OpenObjectBalloon(const FieldObjectData& record, bool harvestRow) {
    RanchOnTileObjectInstance* selected = objects.GetObjectById(selectedObjectId);
    if (selected == nullptr) return;
    const char* name = harvestRow ? "ObjectBalloon" : "SimpleObjectBalloon";
    if (selected->HasChildElement(name)) return;
    // Objects of these three placement types get no simple balloon. A growing harvest still shows
    // its balloon whatever the placement type.
    if (!harvestRow &&
        (selected->IsPlacementType1() || selected->IsPlacementType2() || selected->IsPlacementType3())) {
        return;
    }
    // The upgrade variant needs all three: a harvest balloon, the game constant switched on and
    // the upgrade tag on the object.
    const bool upgradable =
        harvestRow && GameStateManager::Get().constants.fieldObjectUpgradeEnabled && record.HasMasterTag("/upgrade/");
    UIElement* added = upgradable ? Balloons().AddUpgradeBalloon(*selected, record) : Balloons().AddObjectMenu(*selected, name);
    if (added == nullptr) return;
    if (UIElement* title = SceneManager::FindChildByName(added, "name", true))
        title->SetText(record.GetMasterName());
    if (harvestRow) OnUpdate();
}

void SceneMainField::ShowTournamentProgressBalloon() {
    RanchOnTileObjectInstance* building = objects.GetObjectById(tournamentBuildingId);
    if (GameStateManager::Get().visiting || building == nullptr) return;
    // Remembered before the children are removed, since afterwards the building could no longer
    // tell whether the balloon had been showing. If it was, the method ends with it closed.
    const bool open = building->HasChildElement("TournamentProgress");
    for (const auto& [name, child] : building->Children()) building->RemoveChildElement(name);
    if (open) return;
    std::unique_ptr<UIElement> balloon =
        SceneManager::Get().CreateUIElement("UtilityUI2", "TournamentBalloon_Progress");
    if (!balloon) return;
    balloon->SetName("TournamentProgress");
    building->QueueChildElement(std::move(balloon));
    // The camera is given a point 250 above the building's picture: a picture at (600, 900) gives
    // (600, 650). A building without a main image is taken to be at the origin.
    const UIPoint at = building->mainImage ? building->mainImage->GetPosition() : UIPoint{};
    GetFieldCamera().Pan({static_cast<float>(at.x), static_cast<float>(at.y - 250)}, 10, focusZoom);
}

void SceneMainField::OnOwnDragonTapped(int32_t dragonNo) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    DragonData* dragon = shown ? shown->GetDragonData(dragonNo) : nullptr;
    if (dragon == nullptr) return;
    // These lists give way to the tapped dragon before it is decided whether the tap collects
    // something or opens the menu.
    if (IsSubPanelShown(EUGResearchList)) {
        ShowSubPanel(EUGResearchList, false, true);
    } else if (IsSubPanelShown(EUGEnemyList)) {
        ShowSubPanel(EUGEnemyList, false, true);
    }
    const int64_t now = GetServerTimeMs();
    // The menu appears only when there is nothing to collect. Research ending at 5000 is
    // unfinished at 4999 and collectable at exactly 5000. A mating receipt goes first, so a dragon
    // that also has ended research needs a second tap for it.
    if (dragon->receiptCount < 1 && (dragon->researchId == -1 || now < dragon->researchEndMs)) {
        DragonMenu().Show(dragonNo);
        return;
    }
    // The effect names its panel by the selected object, as the menu's other effects do.
    const bool mating = dragon->receiptCount >= 1;
    // The flag was read before collecting because CollectMatingReceipt sets receiptCount to 0, and
    // the effect below still needs to know which kind it was.
    if (mating) {
        CollectMatingReceipt(*dragon);
    } else {
        CollectResearch(*dragon);
    }
    Effects().ShowHarvestEffect(selectedObjectId, dragonNo, true, mating);
    CloseDragonMenu();
}

void SceneMainField::CollectResearch(DragonData& dragon) {
    // A dragon taken off its trail (a tournament, a move) still brings its ended research home:
    // the record and the rewards do not depend on where it stands.
    AddHarvest(&HarvestBatch::researchResults, dragon.number);
    // The building supplies the object number for the payments. If the dragon has none, the
    // rewards are left out, but the batch entry is still queued and the dragon still returns.
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* building = own ? own->GetFieldObjectOfDragon(dragon.number) : nullptr;
    // The row must be looked up before researchId is reset at the end of the method.
    const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, dragon.researchId);
    if (own != nullptr && building != nullptr) {
        building->ClaimEventReward();
        if (research != nullptr) {
            if (research->reward_gold > 0)
                PayCurrency(*own, building->number, kGold,
                            Buffed(research->reward_gold, "research_acquire_gold_rate_up"));
            if (research->reward_heart > 0)
                PayCurrency(*own, building->number, kHeart,
                            Buffed(research->reward_heart, "research_acquire_heart_rate_up"));
            if (research->reward_town_xp > 0)
                PayCurrency(*own, building->number, kTownXp,
                            Buffed(research->reward_town_xp, "research_acquire_town_xp_rate_up"));
        }
    }
    // Off the trail or not, the keeper of its home spot goes and the dragon stands there again.
    ResearchTrailTable::Get().ReleaseDragon(dragon.number, 0);
    ReturnDragonToSpot(dragon.number);
    // Cleared last, after the row lookup that needed it. From here on OnOwnDragonTapped sees no
    // research and shows the menu instead of paying again.
    dragon.researchId = -1;
}

// Pays the hearts and gold stored on the dragon itself, each through its own buff, and credits
// them to the object the dragon's sprite is tied to.
void SceneMainField::CollectMatingReceipt(DragonData& dragon) {
    AddHarvest(&HarvestBatch::matingReceipts, dragon.number);
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (FieldObjectData* home = shown ? shown->GetFieldObjectOfDragon(dragon.number) : nullptr)
        home->ClaimEventReward();
    const auto entry = dragonSprites.find(dragon.number);
    // dragonSprites maps a dragon number to the id of its field object, so finding the sprite
    // takes two lookups and either can fail.
    RanchOnTileObjectInstance* sprite =
        entry == dragonSprites.end() ? nullptr : objects.GetObjectById(entry->second);
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (sprite == nullptr || own == nullptr) return;
    sprite->RemoveChildElement("MatingReceipt");
    // A sprite without a record still pays, with 0 as the object number of the reward entry.
    const int32_t at = sprite->record ? sprite->record->number : 0;
    if (dragon.receiptHearts > 0)
        PayCurrency(*own, at, kHeart, Buffed(dragon.receiptHearts, "harvest_mating_acquire_heart_rate_up"));
    if (dragon.receiptGold > 0)
        PayCurrency(*own, at, kGold, Buffed(dragon.receiptGold, "harvest_mating_acquire_gold_rate_up"));
    // Zeroing the three fields keeps the next tap from paying the same receipt, since
    // OnOwnDragonTapped tests receiptCount.
    dragon.receiptCount = dragon.receiptHearts = dragon.receiptGold = 0;
    RefreshResourcePanel();
    RefreshHelpPanels();
}
