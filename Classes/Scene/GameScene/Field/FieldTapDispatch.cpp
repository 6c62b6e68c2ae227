// Taps on the field's objects: in the own town the screens a building opens, collecting a harvest,
// a visitor's help, a mating receipt or a finished research, and the balloons of the other objects;
// in a friend's town the money tree, the message wall, helping at a building (paid at once, reported
// in the help batch) and the menu of who already helps there.
#include "Scene/GameScene/Field/FieldTapDispatch.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "App/Clock.h"
#include "App/IntegerClamp.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Graphics/Camera.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldCountdowns.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldDragonSprites.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/FieldEventRunner.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownEditMode.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "Scene/GameScene/FieldCore/FieldBuffs.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldCore/FieldSceneCalls.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/OwnTournamentRequests.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

void OpenScene(const char* name) { SceneManager::Get().OpenScene(name); }

// The cap a tap's yield is held to, as the server books it: energy's is that of the level the town's
// XP reaches, so a batch whose earlier collections carry the town to a new level books its energy
// against the new level's cap.
std::optional<int64_t> TapYieldCap(const DataManager& data, const TownObject& own, int32_t currency) {
    // Only energy looks past the stored level; the caps of the other currencies follow own.level
    // even when the XP already reaches further.
    const int32_t level = currency == CURRENCY_ENERGY
                              ? DataManager::TownLevelReached(data.townLevels, own.level, own.townXp)
                              : own.level;
    return data.CurrencyCap(currency, level);
}

}  // namespace

// Selects the object before anything is dispatched, because the handlers find the object for their
// balloons and effects through the selection, not through a parameter. Then it routes by runtime
// type: dragon, NPC, and last whatever stands for a record. An id that resolves to nothing still
// closes the locked land's balloon, but leaves the selection as it was.
void FieldTapDispatch::TapObject(uint32_t tapped) {
    lockedLand_.CloseBalloon();
    RanchOnTileObjectInstance* object = world_.objects.GetObjectById(tapped);
    if (object == nullptr) return;
    object->PlayTouchSound();
    world_.scene.SelectObject(tapped);
    const GameStateManager& state = GameStateManager::Get();
    if (const auto* dragon = dynamic_cast<const DragonSprite*>(object)) {
        const TownObject* shown = state.GetCurrentTown();
        // A dragon sprite whose number the shown town doesn't know stays selected and opens
        // nothing.
        if (shown == nullptr || shown->GetDragonData(dragon->dragonNo) == nullptr) return;
        // A friend's dragon opens only its balloon menu.
        if (state.visiting) {
            dragonMenu_.Show(dragon->dragonNo);
        } else {
            OnOwnDragonTapped(dragon->dragonNo);
        }
        return;
    }
    if (auto* npc = dynamic_cast<NPCSprite*>(object)) {
        npc->OnTapped();
        return;
    }
    // An object without a record has no number to look up, so its tap ends with the sound and the
    // selection.
    if (object->record == nullptr) return;
    if (state.visiting) {
        OnFriendObjectTapped(object->record->number);
    } else {
        OnBuildingTapped(object->record->number);
    }
}

// Adds an amount to the own purse, floats it as a reward at the object and returns what was really
// added, which can be less than asked. Callers that keep books must use the returned value. The
// awaiting amount counts as already held when the room under the cap is measured: 900 held and 60
// awaiting stand as 960 against the cap.
int32_t FieldTapDispatch::PayCurrency(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount,
                                      int64_t awaiting) {
    int32_t value = ClampToInt32(amount);
    // The purse takes what its cap has room for, as the server books it: a harvest at the gold cap
    // floated "+241" that never arrived.
    const DataManager* data = GetDataManager();
    const std::optional<int64_t> cap = data ? TapYieldCap(*data, own, currency) : std::nullopt;
    // Without a known cap the clamped amount is paid in full. When the cap leaves no room the
    // method returns here, before the purse changes and before a reward of 0 could float up.
    if (cap && value > 0) {
        value = TownObject::CountWithinCap(value, own.HeldCurrency(currency) + awaiting, *cap);
        if (value == 0) return 0;
    }
    switch (currency) {
        case CURRENCY_GOLD:
            // The sum is made in 64 bits and clamped afterwards, so a full purse can't wrap to a
            // negative number: 2147483600 plus 100 ends at 2147483647. The other cases do the
            // same.
            own.SetGold(ClampToInt32(int64_t{own.gold} + value));
            break;
        case CURRENCY_CASH:
            own.cash = ClampToInt32(int64_t{own.cash} + value);
            break;
        case CURRENCY_ENERGY:
            // Held to the cap of the level the town's XP reaches, which may lie above its level's.
            own.SetEnergy(ClampToInt32(int64_t{own.GetCurrentEnergy()} + value), cap.has_value());
            break;
        case CURRENCY_HEART:
            own.hearts = ClampToInt32(int64_t{own.hearts} + value);
            break;
        // HARVEST_TOWN_XP has no case of its own and is booked here.
        default:
            own.townXp = ClampToInt32(int64_t{own.townXp} + value);
            break;
    }
    // Town XP floats as its own reward kind with the id -1, while the others share one kind and
    // are told apart by the currency as id. The value shown is the one left after the cap.
    const bool xp = currency == HARVEST_TOWN_XP;
    TownRewardManager::Get().AddRewardForObject(
        objectNo, xp ? RewardItemList::kTownXp : RewardItemList::kCurrency, xp ? -1 : currency, value, 1);
    return value;
}

// Pays what was collected in the own town. Gold takes a longer way than the rest: the gold
// collected earlier and not yet answered by the server is counted against the cap, and then the
// part really paid is added to that sum for the next collection. Gold paid through PayCurrency
// alone doesn't enter this sum.
void FieldTapDispatch::PayCollected(TownObject& own, int32_t objectNo, int32_t currency, int64_t amount) {
    if (currency != CURRENCY_GOLD) {
        PayCurrency(own, objectNo, currency, amount);
        return;
    }
    batches_.AddHarvestGold(
        PayCurrency(own, objectNo, currency, amount, batches_.HarvestGoldAwaitingReply()));
}

// Works in two stages. First the building's tag picks a screen; then the harvest state decides
// between collecting and a balloon. The lair with its list and the unripe money tree return after
// the first stage, while the collection, tournament, mailbox and laboratory branches run on into
// the second, so a harvest on such a building is still collected by the same tap.
void FieldTapDispatch::OnBuildingTapped(int32_t objectNo) {
    const GameStateManager& state = GameStateManager::Get();
    TownObject* shown = state.GetCurrentTown();
    FieldObjectData* record = shown ? shown->GetFieldObjectData(objectNo) : nullptr;
    if (record == nullptr || !record->insideUnlockedArea) {
        // TapObject has already selected the building, so a tap on one in locked land has to take
        // that selection back.
        world_.scene.SelectObject(kNoObjectId);
        return;
    }
    TownObject* own = state.GetMyTown();
    if (record->HasMasterTag("/lair/")) {
        // A town with no lair count yet skips this branch, and the building is then treated like
        // one without a screen of its own.
        if (own != nullptr && own->lairCount >= 1) {
            world_.scene.SelectObject(kNoObjectId);
            // The hatchery waits for the list only when it was really asked for.
            const bool listAsked = RequestLairList(1, "all") == 1;
            FeatureScreenHandoffs::Get().breeding.prepareHatchery(listAsked);
            OpenScene("MatingResult");
            RemoveUserSetting("lair");
            if (RanchOnTileObjectInstance* lair =
                    world_.objects.GetObjectById(world_.landmarks.lairBuildingId)) {
                if (lair->HasChildElement("LairBalloon")) lair->RemoveChildElement("LairBalloon");
            }
            return;
        }
    } else if (record->HasMasterTag("/collection/")) {
        world_.scene.SelectObject(kNoObjectId);
        OpenScene("Collection");
        RemoveUserSetting("collection");
        if (RanchOnTileObjectInstance* book =
                world_.objects.GetObjectById(world_.landmarks.collectionBuildingId)) {
            if (book->HasChildElement("CollectionBalloon")) book->RemoveChildElement("CollectionBalloon");
        }
    } else if (record->HasMasterTag("/tournament/")) {
        world_.scene.SelectObject(kNoObjectId);
        // Without an own town the state reads as none, and none of the three follow-ups below
        // runs.
        const int32_t tournament = own ? own->GetTournamentState() : TownObject::kTournamentNone;
        if (tournament == TownObject::kTournamentNotEntered) OpenScene("Tournament");
        if (tournament == TownObject::kTournamentRunning) ShowTournamentProgressBalloon();
        // "Loading" waits for the finish's reply, so it opens only when the finish went out.
        if (tournament == TownObject::kTournamentEnded && RequestTournamentFinish() == 1)
            OpenScene("Loading");
    } else if (record->HasMasterTag("/mailbox/")) {
        OpenScene("MessageWall");
        townEdit_.RefreshObjectBalloons();
        world_.scene.RefreshResourcePanel();
    } else if (record->HasMasterTag("/moneytree/") && !record->IsHarvestReady()) {
        // The own tree tells who hung money on it; a ripe harvest is still collected first.
        world_.scene.SelectObject(kNoObjectId);
        OpenScene("MoneyTreeBoard");
        townEdit_.RefreshObjectBalloons();
        return;
    } else if (record->HasMasterTag("/spread_lab/") &&
               FeatureManager::IsEnable(FeatureManager::kPartsTransferLab)) {
        OnLaboratoryTapped(*record, own);
    }
    // From here on the harvest state decides. A helper's work is collected only at a building with
    // no harvest of its own; one that has a harvest goes on to the ready check, whether or not
    // somebody helps there.
    if (record->harvestState == FieldObjectData::kHarvestNone) {
        if (record->HasArbeitWorker()) {
            CollectHelp(*record);
            return;
        }
        // The laboratory has already answered this tap with its balloon, its screen or a notice,
        // so no second balloon may open over it. With the feature switched off it gets the simple
        // balloon like other buildings.
        if (record->IsSpreadLab() && FeatureManager::IsEnable(FeatureManager::kPartsTransferLab)) return;
        LogPrintf(">>>This building is not harvestable.\n");
        OpenObjectBalloon(*record, false);
        return;
    }
    if (record->IsHarvestReady()) {
        CollectHarvest(*record);
        return;
    }
    // A harvest that is still growing gets the balloon with the countdown.
    OpenObjectBalloon(*record, true);
}

// A laboratory still cooling down offers its paid unlock in a balloon; a ready one opens the transfer
// screen, which needs two dragons to pair.
void FieldTapDispatch::OnLaboratoryTapped(const FieldObjectData& record, const TownObject* own) {
    if (!record.IsSpreadLabReady()) {
        RanchOnTileObjectInstance* selected = world_.objects.GetObjectById(world_.selection.ObjectId());
        // The balloon's own name marks it as open, so tapping the laboratory again doesn't stack a
        // second one.
        if (selected == nullptr || selected->HasChildElement("TransferUnlockBalloon")) return;
        UIElement* balloon = balloons_.AddObjectMenu(*selected, "TransferUnlockBalloon");
        if (balloon == nullptr) return;
        if (UIElement* title = SceneManager::FindChildByName(balloon, "name", true))
            title->SetText(record.GetMasterName());
        // Fills in the new balloon's remaining time right away.
        countdowns_.UpdateObjectCountdown();
        return;
    }
    if (own == nullptr || own->dragons.size() < 2) {
        SceneManager::Get().ShowBox(OkNotice(::GetText("SceneMainField", 113)));
    } else {
        // The transfer screen works for one laboratory, so its number is handed over before the
        // scene opens.
        FeatureScreenHandoffs::Get().museum.setTransferLab(record.number);
        OpenScene("PartsTransfer");
    }
    townEdit_.RefreshObjectBalloons();
}

// Books the harvest locally at once and leaves the report to the batch: it pays each positive
// entry, restarts the growing time from the server's clock and notes the record's number. One
// record can yield several currencies, and each is capped separately by PayCurrency.
void FieldTapDispatch::CollectHarvest(FieldObjectData& record) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr) return;
    for (const auto& [currency, amount] : record.harvestCaps) {
        if (amount <= 0) continue;
        int64_t paid = amount;
        int64_t percent = 0;
        // Only gold has a buff in an object harvest, and it gives one more than the other buffs.
        if (currency == CURRENCY_GOLD && FindBuffPercent("harvest_acquire_gold_rate_up", percent)) {
            // The division drops fractions before the extra one is added: 241 gold with a 10
            // percent buff gives 24 more plus 1, so 266. A small yield of 5 gains nothing from the
            // percentage, but still becomes 6 through the extra one.
            paid += paid * percent / 100 + 1;
        }
        PayCollected(*own, record.number, currency, paid);
    }
    record.lastHarvestMs = GetServerTimeMs();
    world_.scene.RefreshResourcePanel();
    batches_.AddHarvest(&HarvestBatch::fieldHarvests, record.number);
    record.ClaimEventReward();
    vesk::SoundManager::Get().PlaySound("Sound_UI_022", false);
    // The effect is given the selected object's id, so it must start before the selection is
    // cleared on the next line.
    effects_.ShowHarvestEffect(world_.selection.ObjectId(), record.number, false, false);
    world_.scene.SelectObject(kNoObjectId);
}

// Pays the town's owner for a visitor's help, using the reward_to columns of the building's row;
// the helper's own share is in the reward_from columns that HelpAtFriendObject reads. If the row
// or the own town is missing, it returns before anything changes, and the helper stays recorded.
void FieldTapDispatch::CollectHelp(FieldObjectData& record) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    const ArbeitMasterRecord* row = FindMasterRow(&DataManager::arbeits, record.masterObjectId);
    if (own == nullptr || row == nullptr) return;
    // Each reward is paired with the name of the buff that raises it. Cash has none, and its null
    // name makes the loop pay the plain amount.
    const struct {
        int32_t currency;
        int32_t amount;
        const char* buff;
    } rewards[] = {
        {CURRENCY_GOLD, row->reward_to_gold, "harvest_arbeit_acquire_gold_rate_up"},
        {CURRENCY_CASH, row->reward_to_cash, nullptr},
        {CURRENCY_ENERGY, row->reward_to_energy, "harvest_arbeit_acquire_energy_rate_up"},
        {CURRENCY_HEART, row->reward_to_heart, "harvest_arbeit_acquire_heart_rate_up"},
        {HARVEST_TOWN_XP, row->reward_to_town_xp, "harvest_arbeit_acquire_town_xp_rate_up"},
    };
    for (const auto& reward : rewards) {
        if (reward.amount <= 0) continue;
        PayCollected(*own, record.number, reward.currency,
                     reward.buff ? Buffed(reward.amount, reward.buff) : int64_t{reward.amount});
    }
    // -1 means that nobody helps here, the same value the tap in a friend's town tests before it
    // shows the worker menu. It is set only after all rewards are paid.
    record.arbeitAccount = -1;
    record.arbeitTimeMs = -1;
    world_.scene.RefreshResourcePanel();
    eventRunner_.Run();
    batches_.AddHarvest(&HarvestBatch::helpResults, record.number);
    record.ClaimEventReward();
    effects_.ShowHarvestEffect(world_.selection.ObjectId(), record.number, false, false);
    world_.scene.SelectObject(kNoObjectId);
}

// Hangs a balloon on the selected object, which the caller must have left selected; branches that
// cleared the selection first get no balloon. The harvest row chooses between the full balloon,
// which has a countdown, and the simple one with the name.
void FieldTapDispatch::OpenObjectBalloon(const FieldObjectData& record, bool harvestRow) {
    RanchOnTileObjectInstance* selected = world_.objects.GetObjectById(world_.selection.ObjectId());
    if (selected == nullptr) return;
    const char* name = harvestRow ? "ObjectBalloon" : "SimpleObjectBalloon";
    if (selected->HasChildElement(name)) return;
    // Objects of these three placement types have no simple balloon, so tapping a piece of floor,
    // for example, only selects it. With a harvest row they are treated like other buildings.
    if (!harvestRow &&
        (selected->IsPlacementType1() || selected->IsPlacementType2() || selected->IsPlacementType3())) {
        return;
    }
    // The upgrade balloon needs all three: a harvest row, the upgrade feature switched on in the
    // constants and the tag on the building's row.
    const bool upgradable = harvestRow && GameStateManager::Get().constants.fieldObjectUpgradeEnabled &&
                            record.HasMasterTag("/upgrade/");
    UIElement* added = upgradable ? balloons_.AddUpgradeBalloon(*selected, record)
                                  : balloons_.AddObjectMenu(*selected, name);
    if (added == nullptr) return;
    if (UIElement* title = SceneManager::FindChildByName(added, "name", true))
        title->SetText(record.GetMasterName());
    if (harvestRow) countdowns_.UpdateObjectCountdown();
}

// Works as a switch: a tap opens the progress balloon, and the next tap closes it. It hangs on the
// tournament building found through the landmarks rather than on the selection, which the caller
// has already cleared.
void FieldTapDispatch::ShowTournamentProgressBalloon() {
    RanchOnTileObjectInstance* building = world_.objects.GetObjectById(world_.landmarks.tournamentBuildingId);
    if (GameStateManager::Get().visiting || building == nullptr) return;
    // Has to be read before the children are removed, since afterwards an open balloon could no
    // longer be told from a closed one.
    const bool open = building->HasChildElement("TournamentProgress");
    for (const auto& [name, child] : building->Children()) building->RemoveChildElement(name);
    if (open) return;
    std::unique_ptr<UIElement> balloon =
        SceneManager::Get().CreateUIElement("UtilityUI2", "TournamentBalloon_Progress");
    if (!balloon) return;
    balloon->SetName("TournamentProgress");
    building->QueueChildElement(std::move(balloon));
    const UIPoint at = building->mainImage ? building->mainImage->GetPosition() : UIPoint{};
    // Aims 250 less in y than the building's image, so that the view makes room for the balloon:
    // an image at 400, 900 moves the camera to 400, 650.
    GetFieldCamera().Pan({static_cast<float>(at.x), static_cast<float>(at.y - 250)}, 10,
                         world_.selection.FocusZoom());
}

// A tap on an own dragon either collects something finished or opens its menu. An open research or
// enemy list is closed first in both cases.
void FieldTapDispatch::OnOwnDragonTapped(int32_t dragonNo) {
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    DragonData* dragon = shown ? shown->GetDragonData(dragonNo) : nullptr;
    if (dragon == nullptr) return;
    if (world_.hud.IsSubPanelShown(EUGResearchList)) {
        world_.hud.ShowSubPanel(EUGResearchList, false, true);
    } else if (world_.hud.IsSubPanelShown(EUGEnemyList)) {
        world_.hud.ShowSubPanel(EUGEnemyList, false, true);
    }
    const int64_t now = GetServerTimeMs();
    // The menu opens only if there is nothing to collect: no mating receipt, and either no
    // research or one still running. Research counts as finished from the very millisecond it
    // ends, so with an end at 5000 a tap at 4999 opens the menu and one at 5000 collects.
    if (dragon->receiptCount < 1 && (dragon->researchId == -1 || now < dragon->researchEndMs)) {
        dragonMenu_.Show(dragonNo);
        return;
    }
    // The effect names its panel by the selected object, as the menu's other effects do.
    const bool mating = dragon->receiptCount >= 1;
    // The receipt goes first. A dragon that has both a receipt and finished research keeps its
    // researchId through this tap, and the next one collects the research.
    if (mating) {
        CollectMatingReceipt(*dragon);
    } else {
        CollectResearch(*dragon);
    }
    // Uses the flag taken earlier, because collecting has by now reset the receipt count it was
    // read from.
    effects_.ShowHarvestEffect(world_.selection.ObjectId(), dragonNo, true, mating);
    balloons_.CloseDragonMenu();
}

// Brings finished research home: notes it for the server, pays its rewards at the dragon's home
// building, and puts the dragon back on its spot. The note comes first and doesn't depend on the
// building or the research row, so the result is reported even if there is no place to show the
// rewards.
void FieldTapDispatch::CollectResearch(DragonData& dragon) {
    // A dragon taken off its trail (a tournament, a move) still brings its ended research home:
    // the record and the rewards do not depend on where it stands.
    batches_.AddHarvest(&HarvestBatch::researchResults, dragon.number);
    TownObject* own = GameStateManager::Get().GetMyTown();
    FieldObjectData* building = own ? own->GetFieldObjectOfDragon(dragon.number) : nullptr;
    const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, dragon.researchId);
    // The building gives the rewards the place they float up from. Its event reward is claimed
    // even if the research has no master row.
    if (own != nullptr && building != nullptr) {
        building->ClaimEventReward();
        if (research != nullptr) {
            if (research->reward_gold > 0)
                PayCollected(*own, building->number, CURRENCY_GOLD,
                             Buffed(research->reward_gold, "research_acquire_gold_rate_up"));
            if (research->reward_heart > 0)
                PayCollected(*own, building->number, CURRENCY_HEART,
                             Buffed(research->reward_heart, "research_acquire_heart_rate_up"));
            if (research->reward_town_xp > 0)
                PayCollected(*own, building->number, HARVEST_TOWN_XP,
                             Buffed(research->reward_town_xp, "research_acquire_town_xp_rate_up"));
        }
    }
    // Off the trail or not, the keeper of its home spot goes and the dragon stands there again.
    ResearchTrailTable::Get().ReleaseDragon(dragon.number, 0);
    // Comes after the release, so that the keeper has left the spot when the dragon returns to it.
    world_.scene.ReturnDragonToSpot(dragon.number);
    // Marks the dragon as free, so the next tap opens its menu. The reward lookup above needed the
    // old id.
    dragon.researchId = -1;
}

// Collects the hearts and gold a mating left with the dragon. Unlike the research rewards, which
// float at the home building, these float at the record the dragon's sprite stands for.
void FieldTapDispatch::CollectMatingReceipt(DragonData& dragon) {
    batches_.AddHarvest(&HarvestBatch::matingReceipts, dragon.number);
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (FieldObjectData* home = shown ? shown->GetFieldObjectOfDragon(dragon.number) : nullptr)
        home->ClaimEventReward();
    RanchOnTileObjectInstance* sprite =
        world_.objects.GetObjectById(world_.dragonSprites.IdOf(dragon.number));
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (sprite == nullptr || own == nullptr) return;
    sprite->RemoveChildElement("MatingReceipt");
    // A sprite without a record still gets its rewards paid, with 0 passed as the object number.
    const int32_t at = sprite->record ? sprite->record->number : 0;
    if (dragon.receiptHearts > 0)
        PayCollected(*own, at, CURRENCY_HEART,
                     Buffed(dragon.receiptHearts, "harvest_mating_acquire_heart_rate_up"));
    if (dragon.receiptGold > 0)
        PayCollected(*own, at, CURRENCY_GOLD,
                     Buffed(dragon.receiptGold, "harvest_mating_acquire_gold_rate_up"));
    // Reset only after both amounts are paid. The count decides what a tap does, so at 0 the
    // dragon opens its menu again or goes on to its research.
    dragon.receiptCount = dragon.receiptHearts = dragon.receiptGold = 0;
    world_.scene.RefreshResourcePanel();
    sidePanels_.RefreshHelpPanels();
}

// Handles a tap in a friend's town, where the record belongs to the host and the gains to the own
// town, so both must be there. The money tree and the mailbox are answered first and never reach
// the helping part.
void FieldTapDispatch::OnFriendObjectTapped(int32_t objectNo) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* host = state.GetCurrentTown();
    const TownObject* own = state.GetMyTown();
    FieldObjectData* record = host ? host->GetFieldObjectData(objectNo) : nullptr;
    if (record == nullptr || !record->insideUnlockedArea || own == nullptr) return;
    if (record->HasMasterTag("/moneytree/")) {
        // A free tree offers the list, and one already holding the player's own money asks through
        // a box. A tree with somebody else's account on it does nothing.
        if (record->moneyTreeAccount == -1) {
            // The list hangs money on the tree it names: the tapped one, not the one set last.
            FeatureScreenHandoffs::Get().gifts.setMoneyTree(record->number);
            SceneManager::Get().OpenScene("MoneyTreeList");
        } else if (record->moneyTreeAccount == own->accountNo) {
            SceneManager::Get().ShowBox({.message = ::GetText("SceneMainField.0114"),
                                         .splitMessage = true,
                                         .buttons = {{.text = ::GetText("SceneMainField.0115"),
                                                      .target = kMainFieldSceneName,
                                                      .command = "ShowMoneyTreeList"},
                                                     {.text = ::GetText("SceneManager.0001")}}});
        }
        return;
    }
    if (record->HasMasterTag("/mailbox/")) {
        SceneManager::Get().OpenScene("MessageWall");
        townEdit_.RefreshObjectBalloons();
        world_.scene.RefreshResourcePanel();
        return;
    }
    // A building open for help is helped at. Otherwise the menu appears only for another player's
    // help; a building where the player already helps stays silent.
    if (record->CanArbeit()) {
        HelpAtFriendObject(*record);
    } else if (record->arbeitAccount != -1 && record->arbeitAccount != own->accountNo) {
        ShowWorkerMenu(*record);
    }
}

// Gives the help locally before the server has answered, so each change made before the batch
// accepts it must be reversible: the point spent, the helper's account and the time. Rewards,
// sound and the host's counters follow only after that acceptance.
void FieldTapDispatch::HelpAtFriendObject(FieldObjectData& record) {
    GameStateManager& state = GameStateManager::Get();
    TownObject* own = state.GetMyTown();
    TownObject* host = state.GetCurrentTown();
    if (own == nullptr || host == nullptr) return;
    // Kept because StartArbeit overwrites both, and a refused batch has to put them back exactly.
    const int32_t formerWorker = record.arbeitAccount;
    const int64_t formerWorkTime = record.arbeitTimeMs;
    // A refusal here ends the help before a point is spent.
    if (!record.StartArbeit()) return;
    // The points fall first: the help that uses the last one sends the batch at once.
    --own->arbeitPoints;
    if (!batches_.AddArbeit(record.number)) {
        // The server would never hear of this help: it is not given, and pays nothing.
        ++own->arbeitPoints;
        record.arbeitAccount = formerWorker;
        record.arbeitTimeMs = formerWorkTime;
        return;
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_023", false);
    // With the last point gone there is no more help to give, so the friend popup closes as well.
    if (own->arbeitPoints < 1) {
        sidePanels_.RefreshHelpPanels();
        friendList_.CloseFriendPopup();
    }
    if (const ArbeitMasterRecord* row = FindMasterRow(&DataManager::arbeits, record.masterObjectId)) {
        // The helper's share, paid to the own town. It goes through PayCurrency directly, with no
        // buffs, so its gold isn't added to the harvest gold awaiting a reply.
        const std::pair<int32_t, int32_t> rewards[] = {{CURRENCY_GOLD, row->reward_from_gold},
                                                       {CURRENCY_CASH, row->reward_from_cash},
                                                       {CURRENCY_ENERGY, row->reward_from_energy},
                                                       {CURRENCY_HEART, row->reward_from_heart},
                                                       {HARVEST_TOWN_XP, row->reward_from_town_xp}};
        for (const auto& [currency, amount] : rewards) {
            if (amount > 0) PayCurrency(*own, record.number, currency, amount);
        }
    }
    // The building shows the helper's picture once it has arrived.
    const std::string& picture = TandrelManager::Get().profileImageUrl;
    if (!picture.empty())
        ProfileImageManager::Get().RequestProfileImage(own->accountNo, picture, record.number);
    effects_.ShowHarvestEffect(world_.selection.ObjectId(), record.number, false, false);
    // The host's town is a local copy too, so its remaining help is counted down here, and the
    // panels are refreshed afterwards to show the new numbers.
    --host->arbeitRemainCount;
    --host->arbeitRemainObjects;
    sidePanels_.RefreshHelpPanels();
}

// Shows who already helps at the building. A known friend gets the plain menu; a stranger, or an
// account whose town isn't loaded, gets the extended one with an extra button. Either menu already
// being open stops a second from being added.
void FieldTapDispatch::ShowWorkerMenu(const FieldObjectData& record) {
    RanchOnTileObjectInstance* selected = world_.objects.GetObjectById(world_.selection.ObjectId());
    if (selected == nullptr || selected->HasChildElement("ArbeitMenu") ||
        selected->HasChildElement("ArbeitMenuExtended"))
        return;
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* worker = state.GetTown(record.arbeitAccount);
    const bool friendly = worker != nullptr && worker->isFriend;
    const char* name = friendly ? "ArbeitMenu" : "ArbeitMenuExtended";
    // The mark for an occupied building makes way for the menu.
    if (selected->HasChildElement("ArbeitOccupied")) selected->RemoveChildElement("ArbeitOccupied");
    UIElement* added = balloons_.AddObjectMenu(*selected, name);
    if (added == nullptr) return;
    const std::string account = std::to_string(record.arbeitAccount);
    // Appends the worker's account to the button's name, so that a press tells whose town is
    // meant: for account 1234 the visit button becomes VisitButton_ArbeitMenu;1234. The lookup
    // uses the plain name, so each button can be renamed only once.
    auto rename = [&](const char* button) {
        if (UIElement* found = SceneManager::FindChildByName(added, button, true))
            found->SetName(std::string(button) + ";" + account);
    };
    rename("VisitButton_ArbeitMenu");
    if (!friendly) rename("AddButton_ArbeitMenuExtended");
    // A worker whose town isn't known gets an empty name instead of the layout's own text.
    if (UIElement* label = SceneManager::FindChildByName(added, "friend_name", true))
        label->SetText(worker != nullptr ? worker->nickname : std::string());
}
