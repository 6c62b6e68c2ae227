/*
 * Keeps the timed readouts of the town field current: the energy in the HUD's taskbar, the
 * research on the selected dragon's balloon, and the harvest or transfer balloon of the selected
 * building. Each update reads the town state and the selection afresh, finds its widgets by name
 * and leaves early when something it needs is missing. For the balloons, the time left is a stored
 * end time minus the server clock. While it is above zero they show the time and the price of
 * finishing now; from zero on they show the button that goes on.
 */
#include "Scene/GameScene/Field/FieldCountdowns.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/HarvestMasterRecord.h"
#include "Data/ResearchMasterRecord.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/FieldCore/FieldBuffs.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "Scene/GameScene/FieldHud/CashUnlockPrices.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanel.h"

namespace {

constexpr int64_t kMsPerHour = 3600000;

// Passes a null parent on as null, so lookups can be chained without a check at each level; the
// two setters below skip a null widget in the same way.
UIElement* Child(const UIElement* parent, std::string_view name) {
    return parent ? parent->GetChild(name) : nullptr;
}

void PutWidgetText(UIElement* widget, std::string_view text) {
    if (widget != nullptr) widget->SetText(text);
}

void PutNumber(UIElement* widget, int64_t number) {
    if (widget != nullptr) widget->SetNumber(number);
}

constexpr UIColor kWaitingGrey{120, 120, 120, 255};

// Brings a 64-bit count into the range of a 32-bit format argument: negatives become 0 and larger
// values stop at the 32-bit maximum.
int32_t ClampToCount(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, 0, std::numeric_limits<int32_t>::max()));
}

// Seconds as the lang.csv time text: the hour form from one hour on, the minute form below.
std::string TimeText(int64_t seconds, const char* hourKey, const char* minuteKey) {
    // 3725 seconds give 1, 2 and 5 in the hour form; 3599 give 59 and 59 in the minute form. The
    // texts need separate keys because one takes three numbers and the other two.
    if (seconds >= 3600) {
        return FormatText(GetText(hourKey), ClampToCount(seconds / 3600), ClampToCount(seconds % 3600 / 60),
                          ClampToCount(seconds % 60));
    }
    return FormatText(GetText(minuteKey), ClampToCount(seconds / 60), ClampToCount(seconds % 60));
}

// A button whose request is out: greyed, and it takes no tap until the reply.
void ShowWaiting(UIElement* button, bool waiting) {
    if (button == nullptr) return;
    // Both properties are set on each call, so the first update after the reply makes the button
    // live again and puts the default colour back.
    button->SetTouchable(!waiting);
    button->SetColor(waiting ? kWaitingGrey : UIColor{});
}

}  // namespace

// Only hides the tips that do not fit the energy level; it never opens one.
void FieldCountdowns::UpdateEnergyReadout() {
    if (GameStateManager::Get().visiting) return;
    TownObject* own = GameStateManager::Get().GetMyTown();
    const UIPanel* taskbar = hud_.GetSubPanel(EUGTaskbar);
    if (own == nullptr || taskbar == nullptr) return;
    const int32_t energy = own->GetCurrentEnergy();
    const int32_t maximum = own->GetMaxEnergy();
    UIElement* timeTip = field_hud::Below(taskbar, "EnergyToolTip_MainField");
    UIElement* fullTip = field_hud::Below(taskbar, "EnergyFullToolTip_MainField");
    UIElement* emptyTip = field_hud::Below(taskbar, "EnergyEmptyToolTip_MainField");
    // Tested before the low-energy case, so a town whose maximum is 2 or less still counts as full
    // at its maximum.
    if (energy >= maximum) {
        ShowIfPresent(timeTip, false);
        ShowIfPresent(emptyTip, false);
        return;
    }
    if (energy <= 2) {
        ShowIfPresent(timeTip, false);
        ShowIfPresent(fullTip, false);
    } else {
        ShowIfPresent(emptyTip, false);
        ShowIfPresent(fullTip, false);
        const int32_t seconds = own->GetSecondsToNextEnergy();
        // A negative count leaves the old text in place; 125 seconds read 02:05.
        if (seconds >= 0)
            PutWidgetText(Child(timeTip, "remain_time"), FormatText("%02d:%02d", seconds / 60, seconds % 60));
    }
    PutWidgetText(Child(field_hud::Below(taskbar, "ResourcePanel_MainField"), "energy_count"),
                  FormatNumberWithCommas(energy, kNumberPlain));
}

void FieldCountdowns::UpdateResearchCountdown() {
    const GameStateManager& state = GameStateManager::Get();
    const int32_t dragonNo = selection_.DragonNo();
    if (dragonNo == -1 || state.visiting) return;
    const TownObject* town = state.GetCurrentTown();
    const DragonData* dragon = town ? town->GetDragonData(dragonNo) : nullptr;
    const RanchOnTileObjectInstance* selected = objects_.GetObjectById(selection_.ObjectId());
    const UIElement* balloon = selected ? selected->GetChildElement("DragonBalloon") : nullptr;
    // The balloon hangs on the selected object while the research comes from the selected dragon's
    // record, so both must be there. A researchId of -1 means there is nothing to count down.
    if (dragon == nullptr || balloon == nullptr || dragon->researchId == -1) return;
    UIElement* info = Child(balloon, "Research_Info_Panel");
    UIElement* unlock = Child(balloon, "Research_Unlock_Panel");
    UIElement* finished = Child(balloon, "ResearchFinishPanel_DragonPanel");
    const int64_t now = GetServerTimeMs();
    const int64_t remaining = dragon->researchEndMs - now;
    // From the end time on, the finish button replaces the time and price panels; returning here
    // keeps the lines below from showing them again.
    if (remaining <= 0) {
        ShowIfPresent(Child(balloon, "MissionPanel_DragonPanel"), false);
        ShowIfPresent(Child(balloon, "ResearchPanel_DragonPanel"), false);
        ShowIfPresent(info, false);
        ShowIfPresent(unlock, false);
        ShowIfPresent(finished, true);
        return;
    }
    const ResearchMasterRecord* research = FindMasterRow(&DataManager::researches, dragon->researchId);
    const int64_t hearts = Buffed(research ? research->reward_heart : 0, "research_acquire_heart_rate_up");
    const int64_t townXp =
        Buffed(research ? research->reward_town_xp : 0, "research_acquire_town_xp_rate_up");
    PutNumber(Child(balloon, "research_heart_count"), hearts);
    PutNumber(Child(balloon, "research_exp_count"), townXp);
    // Each figure beside the mark of what it pays: hearts, then the town's experience.
    ShowIfPresent(Child(balloon, "research_heart_icon"), true);
    ShowIfPresent(Child(balloon, "research_exp_icon"), true);
    ShowIfPresent(info, true);
    ShowIfPresent(unlock, true);
    ShowIfPresent(finished, false);
    const int64_t seconds = SecondsUntil(dragon->researchEndMs, now);
    // Hours are not cut at a day: 90,000,000 ms read 25:00:00. With 3,725,000 ms left the text is
    // 01:02:05.
    PutWidgetText(Child(info, "txt_time"),
                  FormatText("%02d:%02d:%02d", ClampToCount(remaining / kMsPerHour),
                             ClampToCount(seconds % 3600 / 60), ClampToCount(seconds % 60)));
    // Without a price the number already shown stays.
    if (const std::optional<int32_t> price = CashUnlockPrices::Research(*dragon))
        PutNumber(Child(unlock, "txt_amount"), *price);
}

void FieldCountdowns::ShowUpgradeWaiting(UIElement* button, int32_t objectNo) {
    ShowWaiting(button, IsFieldUpgradeUnanswered(objectNo));
}

// Waits on either request for the object, so a finish cannot be tapped while an upgrade of the
// same building is unanswered.
void FieldCountdowns::ShowFinishWaiting(UIElement* button, int32_t objectNo) {
    ShowWaiting(button, IsFieldUpgradeUnanswered(objectNo) || IsFieldHarvestUnlockUnanswered(objectNo));
}

void FieldCountdowns::UpdateObjectCountdown() {
    RanchOnTileObjectInstance* selected = objects_.GetObjectById(selection_.ObjectId());
    if (selection_.ObjectId() == kNoObjectId || selected == nullptr || selected->record == nullptr) return;
    const FieldObjectData& record = *selected->record;
    // The harvest balloon comes first and ends the update; a spread lab's transfer balloon is
    // looked at only when there is no harvest or no harvest balloon is up.
    if (record.harvestState != FieldObjectData::kHarvestNone) {
        if (const UIElement* balloon = selected->GetChildElement("ObjectBalloon")) {
            UpdateHarvestBalloon(record, *balloon);
            return;
        }
    }
    if (record.IsSpreadLab()) {
        if (const UIElement* balloon = selected->GetChildElement("TransferUnlockBalloon")) {
            UpdateTransferBalloon(record, *balloon);
        }
    }
}

void FieldCountdowns::UpdateHarvestBalloon(const FieldObjectData& record, const UIElement& balloon) {
    // Done ahead of the early return below, since the upgrade button needs it both while the
    // harvest grows and when it is ready.
    ShowUpgradeWaiting(Child(&balloon, "HarvestUpgrade_UtilityUI"), record.number);
    const HarvestMasterRecord* harvest = FindMasterRow(&DataManager::harvests, record.masterObjectId);
    const int32_t maxCash = harvest ? harvest->max_cash : 0;
    const bool cash = maxCash >= 1;
    UIElement* button = Child(&balloon, "ObjectHarvestButton_UtilityUI");
    // The balloon and its button each have a pair of icons, and both pairs must agree. The cast
    // gives the list one element type; a missing button only makes its lookups null.
    for (const UIElement* holder : {&balloon, static_cast<const UIElement*>(button)}) {
        ShowIfPresent(Child(holder, "icon_cash"), cash);
        ShowIfPresent(Child(holder, "icon_gold"), !cash);
    }
    // Widened before multiplying: 30 days are 2,592,000,000 ms, more than a signed 32-bit number
    // holds.
    const int64_t cooldownMs = static_cast<int64_t>(harvest ? harvest->cooltime : 0) * kMsPerSecond;
    const int64_t endMs = record.lastHarvestMs + cooldownMs;
    const int64_t now = GetServerTimeMs();
    const int64_t remaining = endMs - now;
    if (cash) {
        PutNumber(Child(&balloon, "harvest_gold"), maxCash);
    } else {
        // A gold harvest under a buff shows one more than the plain percentage bonus. A harvest
        // still growing is finished with rubies, which pays the plain amount: the panel promises
        // what that finish pays.
        int64_t gold = harvest ? harvest->max_gold : 0;
        int64_t percent = 0;
        // Whole-number division drops the fraction: 155 gold at 10 percent become 155 + 15 + 1 =
        // 171.
        if (remaining <= 0 && FindBuffPercent("harvest_acquire_gold_rate_up", percent))
            gold += gold * percent / 100 + 1;
        PutNumber(Child(&balloon, "harvest_gold"), gold);
    }
    UIElement* timeText = Child(&balloon, "remain_time");
    UIElement* unlock = Child(&balloon, "HarvestUnlock_UtilityUI");
    // The button shows exactly when the harvest may be taken; the last part second reads 00:00.
    if (remaining <= 0) {
        ShowIfPresent(timeText, false);
        ShowIfPresent(unlock, false);
        ShowIfPresent(button, true);
        return;
    }
    ShowIfPresent(unlock, true);
    ShowFinishWaiting(unlock, record.number);
    ShowIfPresent(button, false);
    const int64_t seconds = SecondsUntil(endMs, now);
    PutWidgetText(timeText, TimeText(seconds, "SceneMainField.0006", "SceneMainField.0007"));
    // The tag takes away the price, not the panel: unlock stays visible without its icon, amount
    // and label, and the time text moves from x -60 to 0.
    const bool payable = !record.HasMasterTag("/harvest_unlock_disable/");
    for (const char* part : {"icon_cash", "txt_amount", "unlock_text"})
        ShowIfPresent(Child(unlock, part), payable);
    if (timeText != nullptr) timeText->SetX(payable ? -60.0f : 0.0f);
    if (!payable) return;
    if (const std::optional<int32_t> price = CashUnlockPrices::Harvest(record))
        PutNumber(Child(unlock, "txt_amount"), *price);
}

void FieldCountdowns::UpdateTransferBalloon(const FieldObjectData& record, const UIElement& balloon) {
    // Counted in whole seconds, unlike the harvest's milliseconds; at exactly 0 the wait is over.
    const int64_t seconds = record.labCooldownEndSec - GetServerTimeSeconds();
    UIElement* open = Child(&balloon, "OpenTransfer_UtilityUI");
    UIElement* unlock = Child(&balloon, "TransferUnlock_UtilityUI");
    UIElement* timeText = Child(&balloon, "remain_time");
    const bool waiting = seconds > 0;
    // One flag swaps the open button against the unlock button and the time, so the two states
    // never show together.
    ShowIfPresent(open, !waiting);
    ShowIfPresent(unlock, waiting);
    ShowIfPresent(timeText, waiting);
    if (!waiting) return;
    PutWidgetText(timeText, TimeText(seconds, "SceneMainField.0008", "SceneMainField.0009"));
    if (const std::optional<int32_t> price = CashUnlockPrices::Transfer(record))
        PutNumber(Child(unlock, "txt_amount"), *price);
}
