// The laboratory's part buttons, hint, chance and costs: all computed on the client from the
// master tables and the buffs and only shown; the server decides the outcome.
#include <cstdio>

#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/PartsTransferRules.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/ShowIfPresent.h"

namespace lab_costs {
using museum_look::FindPath;
// Byte limit for the hint line in the message panel.
constexpr size_t kMaxMessageBytes = 1023;

// Gives null without a town or for a negative number, so an unset choice of -1 can be passed in
// directly.
const DragonData* DragonOf(int32_t dragonNo) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own == nullptr || dragonNo < 0 ? nullptr : own->GetDragonData(dragonNo);
}

// Returns 0 when there is no town or no tournament, which InTournament treats as nobody entered
// because it accepts only numbers from 1 up.
int32_t TournamentDragonNo() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    return own != nullptr && own->tournament ? own->tournament->enteredDragonNo : 0;
}

// A researchId of -1 marks a dragon that is at home; a missing dragon counts as not away.
bool AtResearch(const DragonData* dragon) { return dragon != nullptr && dragon->researchId != -1; }

bool InTournament(const DragonData* dragon) {
    const int32_t entered = TournamentDragonNo();
    return dragon != nullptr && entered >= 1 && dragon->number == entered;
}

// Pads the part to two digits to match the widget names: "SelectPart_" with 4 becomes
// "SelectPart_04".
std::string PartName(const char* prefix, int part) {
    char name[40];
    std::snprintf(name, sizeof name, "%s%02d", prefix, part);
    return name;
}

std::string LabText(int index) { return ::GetText("ScenePartsTransfer", index); }
}  // namespace lab_costs

bool ScenePartsTransfer::CanTransferSelectedPart() const {
    using namespace lab_costs;
    // The range test has to come before partNo is used as a costume index further down.
    if (partNo < 0 || partNo >= PartsTransferRules::kPartCount || resourceDragonNo < 0) return false;
    const DragonData* resource = DragonOf(resourceDragonNo);
    const DataManager* store = GetDataManager();
    if (resource == nullptr || store == nullptr) return false;
    if (!PartsTransferRules::IsPartSelectable(DragonOf(baseDragonNo), resource, partNo)) return false;
    // A part without a cost row counts as not transferable. RefreshCosts relies on this when it
    // dereferences the row without testing it again. Whether the pair itself is allowed is left to
    // IsValidPair.
    return PartsTransferRules::FindCostRow(*store, partNo, resource->costume[static_cast<size_t>(partNo)]) !=
           nullptr;
}

bool ScenePartsTransfer::IsValidPair() const {
    using namespace lab_costs;
    const DragonData* base = DragonOf(baseDragonNo);
    const DragonData* resource = DragonOf(resourceDragonNo);
    // Comparing the pointers is enough to catch one dragon chosen on both sides, since both come
    // from the same town table.
    if (base == nullptr || resource == nullptr || base == resource) return false;
    return !AtResearch(base) && !AtResearch(resource) && !InTournament(base) && !InTournament(resource);
}

void ScenePartsTransfer::RefreshPartSelection() {
    using namespace lab_costs;
    const DragonData* base = DragonOf(baseDragonNo);
    const DragonData* resource = DragonOf(resourceDragonNo);
    const bool valid = IsValidPair();
    // Both tests are needed: the pair rule knows nothing about the part, and the part rule does
    // not check research or the tournament.
    const bool ok = valid && CanTransferSelectedPart();
    ShowIfPresent(FindPath(this, {"ConfirmTransfer"}), ok);
    ShowIfPresent(FindPath(this, {"LockedConfirmTransfer"}), !ok);
    for (int part = 0; part < PartsTransferRules::kPartCount; ++part) {
        ShowIfPresent(FindPath(this, {PartName("SelectPart_", part)}),
                      valid && PartsTransferRules::IsPartSelectable(base, resource, part));
    }
    // These two marks follow the resource dragon's race and exactly one of them shows: 07 for a
    // western dragon, 04 for any other race. Without a resource dragon they keep their last state.
    if (resource != nullptr) {
        ShowIfPresent(FindPath(this, {"ForbiddenSelectPart_04"}), resource->race != kWesternRace);
        ShowIfPresent(FindPath(this, {"ForbiddenSelectPart_07"}), resource->race == kWesternRace);
    }
    // Runs one past the nine parts so that the marker numbered 09 is hidden too; it can never
    // match, because ok requires a part below 9.
    for (int part = 0; part <= PartsTransferRules::kPartCount; ++part)
        ShowIfPresent(FindPath(this, {PartName("OnSelectPart_", part)}), ok && part == partNo);
    UIElement* panel = FindPath(this, {"Background", "messagepanel"});
    if (panel == nullptr) return;
    // Text 3 remains when the pair is invalid for none of the reasons tested below, which means a
    // dragon is missing. Two unset numbers are equal, so they get text 0 instead.
    int hint = 3;
    if (valid) {
        // Text 5 covers no part chosen yet, text 4 a chosen part that cannot move. When the chosen
        // part can move, text 5 is set too, but the panel is then hidden.
        hint = partNo == -1 || CanTransferSelectedPart() ? 5 : 4;
    } else if (baseDragonNo == resourceDragonNo) {
        hint = 0;
    } else if (AtResearch(base) || AtResearch(resource)) {
        hint = 1;
    } else if (InTournament(base) || InTournament(resource)) {
        hint = 2;
    }
    if (UIElement* text = FindPath(panel, {"txt_message"}))
        text->SetText(LabText(hint).substr(0, kMaxMessageBytes));
    ShowIfPresent(panel, !ok);
}

void ScenePartsTransfer::ShowForbiddenPartReason(int part) {
    using namespace lab_costs;
    const DragonData* base = DragonOf(baseDragonNo);
    const DragonData* resource = DragonOf(resourceDragonNo);
    // Accepts part 9 as well, one more than the nine transferable parts.
    if (base == nullptr || resource == nullptr || part < 0 || part > PartsTransferRules::kPartCount) return;
    const size_t slot = static_cast<size_t>(part);
    int reason = -1;
    // The first match wins, so reasons that concern a whole dragon come before those of a part.
    // For part 4 with an empty resource slot and a western base, text 24 is shown, not 26.
    if (AtResearch(base) || AtResearch(resource)) {
        reason = 22;
    } else if (InTournament(base) || InTournament(resource)) {
        reason = 23;
    } else if (part == 4 && resource->costume[slot] == 0) {
        reason = 24;
    } else if (part == 4 && base->race == kWesternRace) {
        reason = 26;
    } else if ((part == 3 || part == 5) && (base->IsHatchling() || resource->IsHatchling())) {
        reason = 25;
    } else if (part == 7 && resource->costume[slot] == 0) {
        reason = 24;
    } else if (part == 7 && base->race == kEasternRace) {
        reason = 27;
    } else if (base->costume[slot] == resource->costume[slot]) {
        reason = 28;
    }
    UIElement* panel = FindPath(this, {"Background", "messagepanel"});
    if (panel == nullptr) return;
    // If no rule matches, the text is cleared, so an older reason does not stay on the panel that
    // is shown next.
    if (UIElement* text = FindPath(panel, {"txt_message"})) text->SetText(reason < 0 ? "" : LabText(reason));
    panel->SetRender(true);
}

void ScenePartsTransfer::RefreshCosts(bool withSelection) {
    using namespace lab_costs;
    const DataManager* store = GetDataManager();
    const DragonData* resource = DragonOf(resourceDragonNo);
    std::string ratio;
    // The question marks stay for all four costs unless the chosen part can move; the chance needs
    // only the two dragons.
    std::string costs[4] = {"?", "?", "?", "?"};  // gold, energy, heart, rubies
    if (resourceDragonNo >= 0 && baseDragonNo >= 0) {
        // Both dragons are chosen but the data is not there: the earlier texts and part buttons
        // are left as they are.
        if (resource == nullptr || store == nullptr) return;
        if (CanTransferSelectedPart()) {
            // The row cannot be null here, because CanTransferSelectedPart has just made the same
            // lookup.
            const PartsSpreadCostMasterRecord* row = PartsTransferRules::FindCostRow(
                *store, partNo, resource->costume[static_cast<size_t>(partNo)]);
            const PartsTransferRules::Costs figures = PartsTransferRules::ComputeCosts(*row);
            costs[0] = FormatNumberWithCommas(figures.gold, kNumberPlain);
            costs[1] = std::to_string(figures.energy);
            costs[2] = FormatNumberWithCommas(figures.heart, kNumberPlain);
            costs[3] = FormatNumberWithCommas(figures.cash, kNumberPlain);
        }
        const PartsTransferRules::SuccessRate rate = PartsTransferRules::ComputeSuccessRate(*store, resource);
        UIElement* buff = FindPath(this, {"Background", "buff"});
        ShowIfPresent(buff, rate.buffShown);
        if (UIElement* text = FindPath(buff, {"buff_ratio"})) text->SetText("");
        // A text supplied by the rules takes precedence over the plain total; without one, a total
        // of 35 shows as "35%".
        ratio = rate.text.empty() ? std::to_string(rate.total) + "%" : rate.text;
    }
    const UIElement* background = FindPath(this, {"Background"});
    const char* fields[5] = {"success_ratio", "required_gold", "required_energy", "required_heart",
                             "required_cash"};
    // Must stay in the same order as the field names above, since the loop pairs them by index.
    const std::string* values[5] = {&ratio, &costs[0], &costs[1], &costs[2], &costs[3]};
    for (int i = 0; i < 5; ++i) {
        if (UIElement* text = FindPath(background, {fields[i]})) text->SetText(*values[i]);
    }
    // Left out when withSelection is false, so the hint panel and part markers are not
    // overwritten.
    if (withSelection) RefreshPartSelection();
}
