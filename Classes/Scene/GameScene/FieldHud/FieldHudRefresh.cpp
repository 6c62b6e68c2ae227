// The town field's HUD readouts: level and resource panels, the panel telling that no mating is
// left today, and the tooltips of the task bar and friend list.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldHudHost.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIGauge.h"
#include "UI/UIPanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

// The energy count is drawn in white up to and including the town's maximum and in yellow above
// it.
constexpr UIColor kWhite{255, 255, 255, 255};
constexpr UIColor kYellow{255, 255, 0, 255};
// The XP gauge's empty level shows this much of the bar, a full level 0.95.
constexpr float kXpGaugeBase = 0.15f;
// The fraction of the level reached is divided by this and added to the base: half a level gives
// 0.15 + 0.5 / 1.25 = 0.55, a full one 0.15 + 0.8 = 0.95.
constexpr float kXpGaugeSpan = 1.25f;

// The cast gives null for a missing widget as well as for one that is no gauge, so callers may
// pass the result of a lookup unchecked.
void FillGauge(UIElement* widget, float fraction) {
    if (auto* gauge = dynamic_cast<UIGauge*>(widget)) gauge->SetAmount(1, fraction);
}

// Gives 0 both when the data store is not there and when the level has no row, so a caller cannot
// tell the two apart.
int32_t RequiredXp(const DataManager* store, int32_t level) {
    if (store == nullptr) return 0;
    const auto row = store->townLevels.find(level);
    return row == store->townLevels.end() ? 0 : row->second.required_xp;
}

// Of a pair "<prefix>0" / "<prefix>1" the one of the grade is shown, when it exists and is hidden.
void ShowGradePair(UIElement* level, const std::string& prefix, int32_t grade) {
    // Grades count from 1 but the widget suffixes from 0: grade 1 shows "<prefix>0", grade 2
    // "<prefix>1". A grade below 1 leaves the pair as it is.
    if (grade < 1) return;
    UIElement* chosen = field_hud::Below(level, prefix + std::to_string(grade - 1));
    // This check comes before anything is hidden, so a grade without a widget of its own keeps the
    // picture already on show.
    if (chosen == nullptr || chosen->IsRender()) return;
    ShowIfPresent(field_hud::Below(level, prefix + "0"), false);
    ShowIfPresent(field_hud::Below(level, prefix + "1"), false);
    chosen->SetRender(true);
}

void RefreshPartsGrade(UIElement* level, const TownObject& own) {
    const int32_t grade = own.partsGrade;
    ShowGradePair(level, "gauge_dragon_parts_grade_", grade);
    ShowGradePair(level, "img_dragon_parts_grade_", grade);
    UIElement* text = field_hud::Below(level, "txt_gauge_dragon_parts_grade");
    ShowIfPresent(text, true);
    DataManager* store = GetDataManager();
    if (store == nullptr) return;
    const int32_t top = store->CountTopGradeDragons(grade);
    const int32_t maximum = store->GetMaxGradeDragonCount(grade);
    // The completed text needs both the highest grade and the town's flag. It is given the maximum
    // twice, so it does not depend on the counted dragons; in every other case the count stands
    // against the maximum, such as "3/10".
    const bool completed = grade == store->HighestPartsGrade() && own.partsGradeComplete;
    field_hud::SetTextOf(text, completed ? FormatText(GetText("SceneMainField.0109"), maximum, maximum)
                                         : FormatText("%d/%d", top, maximum));
    // Both counts are cast before dividing, since an integer division would turn 3 of 10 into 0
    // instead of 0.3.
    const float fraction = static_cast<float>(top) / static_cast<float>(maximum);
    // Both gauges of the pair get the same amount, so the one on show is right whichever grade was
    // chosen above.
    FillGauge(field_hud::Below(level, "gauge_dragon_parts_grade_0"), fraction);
    FillGauge(field_hud::Below(level, "gauge_dragon_parts_grade_1"), fraction);
}

void WritePartsGradeToolTip(UIElement* tip, const TownObject& own) {
    DataManager* store = GetDataManager();
    if (store == nullptr) return;
    const int32_t grade = own.partsGrade;
    // Two grade names are kept; a grade above 2 is named as the highest of them.
    const char* names[] = {"SceneDragonPartsGradeInfoPopup.0000", "SceneDragonPartsGradeInfoPopup.0001"};
    // Grade 1 gives index 0 and grade 2 index 1; a grade of 0 or less also takes the first name,
    // so the array is not read out of bounds.
    const int32_t index = std::clamp(grade - 1, 0, 1);
    field_hud::SetTextOf(field_hud::Below(tip, "tooltip_text1"),
                         FormatText(GetText("SceneMainField.0013"), GetText(names[index])));
    // The tooltip goes by the completion flag alone, whatever the grade, while the panel's text
    // also asks for the highest grade.
    const int32_t count =
        own.partsGradeComplete ? store->GetMaxGradeDragonCount(grade) : store->CountTopGradeDragons(grade);
    const std::string counted = FormatText(GetText("SceneMainField.0014"), count);
    field_hud::SetTextOf(
        field_hud::Below(tip, "remain_xp1"),
        own.partsGradeComplete ? FormatText(GetText("SceneMainField.0015"), counted) : counted);
}

void WriteLevelToolTip(UIElement* tip) {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const DataManager* store = GetDataManager();
    if (tip == nullptr || own == nullptr || store == nullptr) return;
    // A level above the table's maximum counts as highest too. Otherwise the rest is what the
    // level requires less what the town holds: 500 required and 320 held show 180.
    const bool highest = own->level >= store->maxTownLevel;
    field_hud::SetTextOf(field_hud::Below(tip, "tooltip_text"),
                         GetText(highest ? "SceneMainField.0011" : "SceneMainField.0012"));
    field_hud::SetTextOf(
        field_hud::Below(tip, "remain_xp"),
        highest ? std::string()
                : FormatNumberWithCommas(RequiredXp(store, own->level) - own->townXp, kNumberPlain));
    if (GameStateManager::Get().constants.dragonPartsGradeEnabled) WritePartsGradeToolTip(tip, *own);
}

}  // namespace

void FieldHud::RefreshResourcePanel() {
    // On a friend's field the player's own panels keep their last values; the mating panel is
    // refreshed in both modes because it follows the town on show.
    if (!host_.IsFriendFieldMode()) RefreshOwnPanels();
    RefreshMatingFullPanel();
}

void FieldHud::RefreshOwnPanels() {
    TownObject* own = GameStateManager::Get().GetMyTown();
    const UIPanel* bar = GetSubPanel(EUGTaskbar);
    if (own == nullptr || bar == nullptr) return;
    UIElement* level = bar->GetChild("LevelPanel_MainField");
    UIElement* resources = bar->GetChild("ResourcePanel_MainField");
    if (UIElement* number = field_hud::Below(level, "Level")) number->SetNumber(own->level);
    const int32_t energy = own->GetCurrentEnergy();
    const int32_t maximum = own->GetMaxEnergy();
    if (UIElement* count = field_hud::Below(resources, "energy_count")) {
        count->SetText(FormatNumberWithCommas(energy, kNumberPlain));
        // Energy can exceed its maximum: 120 of 100 is written in full in yellow, while the gauge
        // below stops at 1.
        count->SetColor(energy > maximum ? kYellow : kWhite);
    }
    field_hud::SetTextOf(field_hud::Below(resources, "money"),
                         FormatNumberWithCommas(own->gold, kNumberPlain));
    field_hud::SetTextOf(field_hud::Below(resources, "cash_count"),
                         FormatNumberWithCommas(own->cash, kNumberPlain));
    field_hud::SetTextOf(field_hud::Below(resources, "food_count"),
                         FormatNumberWithCommas(own->hearts, kNumberPlain));
    // A level without a row needs 0 XP: the division runs off to infinity and the gauge caps it.
    const float xp =
        static_cast<float>(own->townXp) / static_cast<float>(RequiredXp(GetDataManager(), own->level));
    FillGauge(field_hud::Below(level, "exp_gauge"), kXpGaugeBase + xp / kXpGaugeSpan);
    FillGauge(field_hud::Below(resources, "energy_gauge"),
              std::min(1.0f, static_cast<float>(energy) / static_cast<float>(maximum)));
    if (GameStateManager::Get().constants.dragonPartsGradeEnabled) RefreshPartsGrade(level, *own);
}

void FieldHud::RefreshMatingFullPanel() {
    const UIPanel* bar = GetSubPanel(EUGTaskbar);
    UIElement* panel = bar ? bar->GetChild("MatingFullPanel_MainField") : nullptr;
    if (panel == nullptr) return;
    // With the feature off the panel is hidden here, before its place or the remaining count is
    // looked at.
    if (!FeatureManager::IsEnable(FeatureManager::kDailyMatingCount)) {
        panel->SetRender(false);
        return;
    }
    const UIElement* popup = host_.HudParent().GetChild("pnl_collection_popup");
    // On the own field the panel takes the height of the collection popup, on a friend's field or
    // without that popup 0; its x stays.
    const int32_t y = host_.IsFriendFieldMode() || popup == nullptr ? 0 : popup->GetAbsolutePosition().y;
    panel->SetPosition(panel->GetPosition().x, y);
    // The count is that of the town on show, which may be a friend's. Without a current town the
    // panel keeps its visibility.
    if (const TownObject* town = GameStateManager::Get().GetCurrentTown())
        panel->SetRender(town->remainMatingCount < 1);
}

// Tooltips do not toggle: every click closes the one on show first, so a second click shows it again.
void FieldHud::SwitchToolTip(int32_t toolTip) {
    // The previous tooltip is hidden only when another is asked for. The stored id changes last,
    // because until then it names the one to hide.
    if (toolTip_ != toolTip) SetToolTipVisible(toolTip_, false);
    if (toolTip != kNoToolTip) SetToolTipVisible(toolTip, true);
    toolTip_ = toolTip;
}

void FieldHud::SetToolTipVisible(int32_t toolTip, bool visible) {
    const UIPanel* bar = GetSubPanel(EUGTaskbar);
    switch (toolTip) {
        case kLevelToolTip: {
            UIElement* tip = field_hud::Below(bar, "LevelToolTip_MainField");
            ShowIfPresent(tip, visible);
            WriteLevelToolTip(tip);
            break;
        }
        case kGoldToolTip:
            ShowIfPresent(field_hud::Below(bar, "GoldToolTip_MainField"), visible);
            break;
        case kEnergyToolTip:
            // All three are switched together, and the host's step has to follow the loop, which
            // would otherwise overwrite its choice.
            for (const char* name :
                 {"EnergyToolTip_MainField", "EnergyFullToolTip_MainField", "EnergyEmptyToolTip_MainField"})
                ShowIfPresent(field_hud::Below(bar, name), visible);
            // The energy step keeps only the tooltip that fits the energy now.
            host_.UpdateEnergyReadout();
            break;
        case kFoodToolTip:
            ShowIfPresent(field_hud::Below(bar, "FoodToolTip_MainField"), visible);
            break;
        case kArbeitToolTip:
            // This tooltip hangs under the friend list panel, not under the task bar like the
            // others.
            ShowIfPresent(field_hud::Below(GetSubPanel(EUGFriendList), "ArbeitToolTipPanel"), visible);
            break;
        default:
            break;
    }
}

void FieldHud::CloseToolTip() {
    // A stored 0 means nothing is open, so a repeated close touches no widget.
    if (toolTip_ != 0) SwitchToolTip(0);
    toolTip_ = 0;
}
