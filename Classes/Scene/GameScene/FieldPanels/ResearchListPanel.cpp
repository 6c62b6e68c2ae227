/*
 * Fills the research strip from the master table, choosing an open or a locked card for each
 * research by the level of the player's town. Build drops the previous strip, gathers the cards in
 * a FieldStrip, places it in the sub-panel and restores the scroll offset. The offset outlives the
 * strip, but NoteScroll has to read it while the strip still exists, because without one it stores
 * 0.
 */
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"

#include <string>

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/FieldCore/FieldBuffs.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"

namespace {

constexpr const char* kResearchListGroup = "ResearchList";
// The research cards stretch to twice their width when there are few of them.
constexpr int32_t kWidestUnit = 300;

std::unique_ptr<UIElement> OpenUnit(int32_t id, const ResearchMasterRecord& row) {
    std::unique_ptr<UIElement> unit =
        SceneManager::Get().CreateUIElement(kResearchListGroup, "Unit_ResearchList");
    if (unit == nullptr) return nullptr;
    // Both costs the server takes at the start stand on the card before the tap.
    field_hud::SetChildTextOf(*unit, "cost_gold", std::to_string(row.try_gold));
    field_hud::SetChildTextOf(*unit, "cost_energy", std::to_string(row.try_energy));
    // A research that brings no hearts shows no heart line rather than "+ 0".
    const int64_t hearts = Buffed(row.reward_heart, "research_acquire_heart_rate_up");
    if (hearts > 0) {
        field_hud::SetChildTextOf(*unit, "reward_heart", "+ " + std::to_string(hearts));
    } else {
        for (const char* part : {"icon_heart", "reward_heart"}) {
            if (UIElement* shown = SceneManager::FindChildByName(unit.get(), part, true)) shown->Hide();
        }
    }
    const ResearchDuration duration = ResearchListPanel::SplitResearchTime(row.research_time);
    field_hud::SetChildTextOf(*unit, "time", std::to_string(duration.amount));
    field_hud::SetChildTextOf(*unit, "time_unit", GetText(duration.unitKey));
    // Open and locked cards differ in both name and tag, so either one tells them apart, and the
    // name carries the research id.
    unit->SetName("Slot_Research_" + std::to_string(id));
    unit->SetTag("Slot_ResearchList");
    return unit;
}

std::unique_ptr<UIElement> LockedUnit(int32_t id, const ResearchMasterRecord& row) {
    std::unique_ptr<UIElement> unit =
        SceneManager::Get().CreateUIElement(kResearchListGroup, "Unit_ResearchList_Disable");
    if (unit == nullptr) return nullptr;
    field_hud::SetChildTextOf(*unit, "txt_minlevel", "-  " + std::to_string(row.require_town_level));
    unit->SetName("Slot_Disabled_Research_" + std::to_string(id));
    unit->SetTag("Slot_ResearchList_Disabled");
    return unit;
}

}  // namespace

// Durations read in their largest whole unit: seconds below a minute, minutes below an hour.
ResearchDuration ResearchListPanel::SplitResearchTime(int32_t seconds) {
    // The remainder is dropped, not rounded: 90 seconds read as 1 minute and 5400 seconds as 1
    // hour. Exactly 60 and 3600 already take the larger unit.
    if (seconds < 60) return {seconds, "SceneMainField.0005"};
    if (seconds < 3600) return {seconds / 60, "SceneMainField.0004"};
    return {seconds / 3600, "SceneMainField.0003"};
}

void ResearchListPanel::Build() {
    UIPanel* subPanel = slots_.GetSubPanel(EUGResearchList);
    FieldStrip::Drop(subPanel, strip_);
    FieldStrip strip(kResearchListGroup, "ScrollPanel_ResearchList");
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // Without a town of the player's own the level counts as 0, so each research that needs a
    // higher level is locked.
    const int32_t townLevel = own ? own->level : 0;
    if (const DataManager* store = GetDataManager()) {
        for (const auto& [id, row] : store->researches) {
            if (id == -1) continue;
            // Reaching the required level exactly is enough to open the card.
            strip.AddUnit(townLevel >= row.require_town_level ? OpenUnit(id, row) : LockedUnit(id, row));
        }
    }
    // Comes after the loop because the width of the cards depends on how many there are.
    strip.Spread(kWidestUnit);
    strip_ = strip.PlaceIn(field_, subPanel);
    if (strip_ != nullptr) strip_->SetScrollOffset(scroll_, 0);
    TutorialManager::Get().ShowTutorial(kMainFieldSceneName);
}

// scroll_ is left alone, so the next Build returns to the remembered place.
void ResearchListPanel::Drop() { FieldStrip::Drop(slots_.GetSubPanel(EUGResearchList), strip_); }

void ResearchListPanel::NoteScroll() { scroll_ = strip_ ? strip_->GetScrollOffset().x : 0; }
