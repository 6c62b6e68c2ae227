/*
 * Fills a field object from a server row joined with the master rows of its class, then answers
 * what the object can do at the moment: be harvested, take a helper, pay an event reward or serve
 * as a laboratory. Load sets masterObjectId before its harvest, help and money tree steps, since
 * each looks up its class by that id. Event and laboratory ends stay in seconds, while harvest,
 * help and money tree times are held in milliseconds. The help and laboratory questions also read
 * the shared GameStateManager, so their answers differ between the own town and a visit.
 */
#include "State/FieldObjectData.h"

#include <algorithm>
#include <cmath>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/ReplyReading.h"
#include "State/TownObject.h"
#include "State/TownScreenCalls.h"
#include "Utility/FeatureManager/FeatureManager.h"

bool FieldObjectData::HasPositionOnField(const PropertyTree& row) {
    // A row that names no position (a partial update) moves nothing it is checked for.
    const auto onField = [&row](const char* key) {
        // Read as 64 bits so that a huge number is compared with the grid in full before Load
        // takes it as 32 bits.
        const int64_t cell = row.GetInt64(key);
        return !row.HasKey(key) || (cell >= 0 && cell < TownObject::kFieldCells);
    };
    return onField("POS_X") && onField("POS_Y");
}

bool FieldObjectData::Load(const PropertyTree& row) {
    if (!HasPositionOnField(row)) return false;
    number = row.GetInt("NO");
    masterObjectId = row.GetInt("MASTER_FOBJECT_ID");
    fromServerRow = true;
    dragonNo = row.GetInt("DRAGON_NO");
    posX = row.GetInt("POS_X");
    posY = row.GetInt("POS_Y");
    direction = row.GetInt("DIR");
    if (const PropertyTree* treasure = row.GetObject("HAPPEN_TREASURE")) {
        SetEventReward(treasure->GetInt("EVENT_ID"), treasure->GetInt("END_DATE"),
                       treasure->GetInt("OBJECT_KIND"), treasure->GetInt("REF_ID"), treasure->GetInt("CNT"));
    } else {
        // A kind of -1 is what ClaimEventReward takes as no reward, so the event's id and end need
        // no reset here.
        eventRewardKind = eventRewardId = eventRewardCount = -1;
    }
    LoadHarvest(row);
    LoadArbeit(row);
    // Has to follow LoadArbeit: for a tree with an account it also writes arbeitTimeMs, which
    // LoadArbeit would overwrite if it ran later.
    LoadMoneyTree(row);
    if (HasMasterTag("/spread_lab/") && row.HasKey("SPREAD_LAB_COOLTIME")) {
        labCooldownEndSec = LabCooldownFrom(row.GetDouble("SPREAD_LAB_COOLTIME"));
    } else {
        labCooldownEndSec = -1;
    }
    workerPicture.clear();
    return true;
}

int64_t FieldObjectData::LabCooldownFrom(double seconds) {
    // Casting a double that does not fit int64_t is undefined, so the bound stays just under 2^63
    // (about 9.22e18). 1234.9 gives 1234; NaN fails the first test and gives -1.
    const bool inRange = std::isfinite(seconds) && std::fabs(seconds) < 9.0e18;
    return inRange ? static_cast<int64_t>(seconds) : -1;
}

void FieldObjectData::LoadHarvest(const PropertyTree& row) {
    const HarvestMasterRecord* harvest = FindMasterRow(&DataManager::harvests, masterObjectId);
    if (!harvest) {
        harvestState = kHarvestNone;
        return;
    }
    // The slot order is gold, cash, energy, heart, town XP in both arrays. The index becomes the
    // key in harvestCaps, so the order must match the currency numbers used there.
    const int32_t rates[HARVEST_SLOT_COUNT] = {harvest->gold_per_sec, harvest->cash_per_sec,
                                               harvest->energy_per_sec, harvest->heart_per_sec,
                                               harvest->town_xp_per_sec};
    const int32_t caps[HARVEST_SLOT_COUNT] = {harvest->max_gold, harvest->max_cash, harvest->max_energy,
                                              harvest->max_heart, harvest->max_town_xp};
    // A class with a cool-down is harvested in one go and keeps its caps of 1 or more; one without
    // it produces steadily, and its rates decide which slots count.
    if (harvest->cooltime != 0) {
        harvestState = kHarvestOnCooldown;
        harvestCooldownSec = harvest->cooltime;
        for (int i = 0; i < HARVEST_SLOT_COUNT; ++i) {
            if (caps[i] >= 1) harvestCaps[i] = caps[i];
        }
    } else {
        harvestState = kHarvestContinuous;
        for (int i = 0; i < HARVEST_SLOT_COUNT; ++i) {
            if (rates[i] < 1) continue;
            harvestCaps[i] = caps[i];
            // One value serves all slots, so the last producing slot sets it. The product is
            // widened first: a rate of 2 gives 7200 an hour, while 600000 would give 2160000000
            // and is held at INT32_MAX.
            hourlyProduction =
                static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(rates[i]) * 3600, INT32_MAX));
        }
    }
    harvestEnergyCost = harvest->use_energy;
    lastHarvestMs = SecondsToMs(row.GetInt("LAST_HARVEST"));
}

void FieldObjectData::LoadArbeit(const PropertyTree& row) {
    if (!FindMasterRow(&DataManager::arbeits, masterObjectId)) {
        arbeitAccount = -1;
        arbeitTimeMs = arbeitHarvestTimeMs = -1;
        return;
    }
    const int32_t account = row.GetInt("ARBEIT_ACCOUNT_NO");
    // Zero and negative accounts become -1, the single value CanArbeit and HasArbeitWorker take as
    // nobody helping.
    arbeitAccount = account > 0 ? account : -1;
    arbeitTimeMs = PositiveSecondsToMs(row.GetInt("ARBEIT_TIME"));
    arbeitHarvestTimeMs = PositiveSecondsToMs(row.GetInt("ARBEIT_HARVEST_TIME"));
}

void FieldObjectData::LoadMoneyTree(const PropertyTree& row) {
    if (!HasMasterTag("/moneytree/")) {
        moneyTreeAccount = -1;
        return;
    }
    const int32_t account = row.GetInt("MONEYTREE_ACCOUNT_NO");
    moneyTreeAccount = account > 0 ? account : -1;
    if (moneyTreeAccount == -1) return;
    moneyTreeTimeMs = arbeitTimeMs = PositiveSecondsToMs(row.GetInt("MONEYTREE_TIME"));
    moneyTreeCurrencyType = row.GetInt("MONEYTREE_CURRENCY_TYPE");
    moneyTreeAmount = row.GetInt("MONEYTREE_CURRENCY_AMOUNT");
    moneyTreeCount = row.GetInt("MONEYTREE_COUNT");
    moneyTreeFee = row.GetInt("MONEYTREE_FEE");
}

void FieldObjectData::SetEventReward(int32_t id, int64_t endSec, int32_t kind, int32_t rewardId,
                                     int32_t count) {
    eventId = id;
    eventEndSec = endSec;
    eventRewardKind = kind;
    eventRewardId = rewardId;
    eventRewardCount = count;
}

// Gives a pending reward to the own town if its kind can be taken and its end second has not yet
// come. Whatever the outcome, the reward is cleared afterwards, so a late or untakeable one is not
// tried again on the next call.
void FieldObjectData::ClaimEventReward() {
    if (eventRewardKind == -1) return;
    const bool takeable =
        eventRewardKind != OBJECT_KIND_NO_REWARD && eventRewardKind != OBJECT_KIND_NOT_TAKEN;
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (takeable && GetServerTimeSeconds() < eventEndSec && own) {
        // The callback below captures these locals by reference, so TakeReward has to run it
        // before this function returns and must not store it.
        const int32_t kind = eventRewardKind;
        const int32_t rewardId = eventRewardId;
        const int32_t count = eventRewardCount;
        own->TakeReward(kind, rewardId, count, number, [&](int32_t taken) {
            TownScreenCalls::Get().DropObjectReward(number, kind, rewardId, taken, 1);
        });
    }
    SetEventReward(-1, -1, -1, -1, -1);
}

std::string FieldObjectData::GetMasterName() const {
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, masterObjectId);
    return row ? row->name : std::string();
}

bool FieldObjectData::HasMasterTag(std::string_view tag) const {
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, masterObjectId);
    // The tag may stand anywhere in the stringid; the slashes around it keep it from matching part
    // of a longer word. An unknown class has no tags.
    return row && row->stringid.find(tag) != std::string::npos;
}

bool FieldObjectData::IsHarvestReady() const {
    // Only cool-down classes are ever ready in this sense; a continuous producer answers false
    // however long it has run.
    if (harvestState != kHarvestOnCooldown) return false;
    return SecondsSince(lastHarvestMs, GetServerTimeMs()) >= harvestCooldownSec;
}

namespace {
// A class a visitor helps at: one with a help row, but never a money tree or a mail box, whose tap in
// a friend's town opens the tree's list or the wall before any help, so a help offered there could
// never be taken.
bool IsHelpSpot(const FieldObjectData& object) {
    return FindMasterRow(&DataManager::arbeits, object.masterObjectId) &&
           !object.HasMasterTag("/moneytree/") && !object.HasMasterTag("/mailbox/");
}
}  // namespace

// Help needs a visit, a point left to the visitor and a place left in the shown town, which are
// two separate counts, and a help spot nobody has taken yet.
bool FieldObjectData::CanArbeit() const {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* own = state.GetMyTown();
    const TownObject* shown = state.GetCurrentTown();
    if (!state.visiting || !own || !shown) return false;
    if (own->arbeitPoints < 1) return false;
    if (!IsHelpSpot(*this)) return false;
    if (shown->nickname == "VORO" && own->npcTownHelpFlag == 0) return false;
    if (shown->arbeitRemainCount < 1) return false;
    return arbeitAccount == -1;
}

// Takes the spot locally, so CanArbeit answers false for it from then on. The visitor's points and
// the town's remaining count are not changed here. GetMyTown needs no null test, as CanArbeit has
// just made it.
bool FieldObjectData::StartArbeit() {
    if (!GameStateManager::Get().visiting || !CanArbeit()) return false;
    arbeitAccount = GameStateManager::Get().GetMyTown()->accountNo;
    arbeitTimeMs = GetServerTimeMs();
    return true;
}

bool FieldObjectData::HasArbeitWorker() const {
    return !GameStateManager::Get().visiting && FindMasterRow(&DataManager::arbeits, masterObjectId) &&
           arbeitAccount != -1;
}

bool FieldObjectData::IsSpreadLab() const {
    // The field asks for every object in every step: the cheap tests go first, and the feature (which
    // reads and parses the application version) only for a laboratory.
    return !GameStateManager::Get().visiting && HasMasterTag("/spread_lab/") &&
           FeatureManager::IsEnable(FeatureManager::kPartsTransferLab);
}

bool FieldObjectData::IsSpreadLabReady() const {
    // An end of -1, meaning no cool-down, lies before the current server time, so such a
    // laboratory is ready at once.
    return IsSpreadLab() && GetServerTimeSeconds() >= labCooldownEndSec;
}
