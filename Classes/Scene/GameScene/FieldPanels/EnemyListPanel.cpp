/*
 * Fills the enemy list's sub panel with a horizontal strip of cards, one for each battle enemy
 * that can be read from the data store and whose unit can be created. Build drops the old strip,
 * takes the fighter from the battle handoff, has EnemyUnit make each card from that fighter's
 * level and medals, and places the new strip. Scroll offsets are kept per selected dragon:
 * NoteScroll records them and Build puts them back, so a rebuilt list reopens where that dragon
 * left it.
 */
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"

#include <optional>
#include <string>

#include "Data/DataManager.h"
#include "Data/MissionBattleEnemyMasterRecord.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldHudWidgets.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/EnemyStand.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kEnemyListGroup = "EnemyList";

// Backgrounds and frames that do not belong to the enemy's kind (1 boss, 2 event, else normal).
void HideOtherKinds(UIElement& unit, int32_t kind) {
    if (kind == MissionBattleEnemyMasterRecord::kBossEnemy) {
        for (const char* name : {"img_bg_normal", "img_bg_event", "img_frame_event"})
            ShowChildIfPresent(&unit, name, false);
    } else if (kind == MissionBattleEnemyMasterRecord::kEventEnemy) {
        // An event card also loses its level picture and text; EnemyUnit still writes the level
        // afterwards, into the hidden widget.
        for (const char* name :
             {"img_bg_normal", "img_bg_boss", "img_level", "txt_level", "img_frame_normal"}) {
            ShowChildIfPresent(&unit, name, false);
        }
    } else {
        for (const char* name : {"img_bg_event", "img_bg_boss", "img_frame_event"})
            ShowChildIfPresent(&unit, name, false);
    }
}

// The store is asked for medals only when the dragon has a win recorded against this enemy; with
// no dragon, no win or no store the count stays 0 and the medal is hidden.
void ShowMedal(UIElement& unit, const DragonData* dragon, int32_t enemyId) {
    auto* image = dynamic_cast<UIPanelImage*>(unit.GetChild("img_medal"));
    if (image == nullptr) return;
    int32_t medals = 0;
    if (dragon != nullptr && dragon->missionWins.count(enemyId) != 0) {
        if (DataManager* store = GetDataManager())
            medals = store->GetEnemyMedalCount(dragon->number, enemyId);
    }
    const std::string name = EnemyListPanel::EnemyMedalImage(medals);
    if (name.empty()) {
        image->SetRender(false);
        return;
    }
    if (const RC_TEXTURE* piece = TextureManager::GetSpriteTexture(name))
        image->SetTexture(piece, false, false, true);
    image->SetImageName(name);
}

// A fighter below the enemy's minimum level gets the disabled card, which shows just that level:
// at level 5 against a minimum of 8 it reads "^ 8", while level 8 already gets the full card. Null
// when the unit cannot be created, which Build skips.
std::unique_ptr<UIElement> EnemyUnit(const MissionBattleEnemyMasterRecord& enemy, int32_t enemyId,
                                     const FeatureScreenHandoffs::Battle::Fighter& fighter,
                                     const DragonData* dragon) {
    SceneManager& scenes = SceneManager::Get();
    if (fighter.level < enemy.min_level) {
        std::unique_ptr<UIElement> unit = scenes.CreateUIElement(kEnemyListGroup, "Unit_EnemyList_Disable");
        if (unit != nullptr)
            field_hud::SetChildTextOf(*unit, "txt_minlevel", "^ " + std::to_string(enemy.min_level));
        return unit;
    }
    std::unique_ptr<UIElement> unit = scenes.CreateUIElement(kEnemyListGroup, "Unit_EnemyList");
    if (unit == nullptr) return nullptr;
    ShowChildIfPresent(unit.get(), "txt_enemy_id", false);
    HideOtherKinds(*unit, enemy.is_bose);
    field_hud::SetChildTextOf(*unit, "txt_level", "+ " + std::to_string(enemy.level));
    // The card names what it shows: the picture alone does not tell a goblin from its king.
    field_hud::SetChildTextOf(*unit, "txt_enemy_name", enemy.name);
    field_hud::SetChildTextOf(*unit, "txt_currency", EnemyListPanel::TryCostText(enemy));
    ShowMedal(*unit, dragon, enemyId);
    if (auto* box = dynamic_cast<UISpriteBox*>(unit->GetChild("ani_enemy"))) StandEnemy(*box, enemy);
    return unit;
}

}  // namespace

std::string EnemyListPanel::TryCostText(const MissionBattleEnemyMasterRecord& enemy) {
    // The card font's marks by currency (0 gold, 1 rubies, 2 energy, 3 hearts); energy leads, as
    // every fight takes it.
    constexpr const char* kMarks[] = {"g ", "c ", "! ", "m "};
    // An enemy costing 3 energy and 500 gold gives "! 3 g 500"; costs below 1 are left out, so a
    // free fight gives an empty text.
    std::string text;
    for (const int32_t currency : {2, 0, 1, 3}) {
        const int32_t cost = enemy.TryCost(currency);
        if (cost < 1) continue;
        if (!text.empty()) text += ' ';
        text += kMarks[currency] + std::to_string(cost);
    }
    return text;
}

// Image numbers start at 0, so 3 medals pick bb_medal_2; a count outside 1 to 3 gives an empty
// name, on which ShowMedal hides the image.
std::string EnemyListPanel::EnemyMedalImage(int32_t medals) {
    if (medals < 1 || medals > 3) return {};
    return "2_battle\\bb_medal_" + std::to_string(medals - 1) + ".png";
}

// The dragon number passed in serves only as the key of the saved scroll offset; levels and medals
// come from the handed-over fighter.
void EnemyListPanel::Build(int32_t selectedDragonNo) {
    UIPanel* subPanel = slots_.GetSubPanel(EUGEnemyList);
    FieldStrip::Drop(subPanel, strip_);
    FieldStrip strip(kEnemyListGroup, "ScrollPanel_EnemyList");
    const std::optional<FeatureScreenHandoffs::Battle::Fighter> fighter =
        FeatureScreenHandoffs::Get().battle.playerFighter();
    DataManager* store = GetDataManager();
    // Without a fighter or a store the strip is still placed, just with no cards.
    if (fighter && store != nullptr) {
        const TownObject* own = GameStateManager::Get().GetMyTown();
        const DragonData* dragon = own ? own->GetDragonData(fighter->number) : nullptr;
        for (size_t i = 0; i < store->battleEnemyIds.size(); ++i) {
            const auto index = static_cast<int32_t>(i);
            const std::optional<MissionBattleEnemyMasterRecord> enemy = store->GetBattleEnemyByIndex(index);
            if (!enemy) continue;
            std::unique_ptr<UIElement> unit = EnemyUnit(*enemy, store->battleEnemyIds[i], *fighter, dragon);
            if (unit == nullptr) continue;
            // The name carries the position in battleEnemyIds, not the enemy's id, and skipped
            // enemies leave gaps in the numbering. The click dispatch reads the number from
            // character 15, right after this prefix, so "slot_enemylist_7" yields 7; prefix and
            // position must change together.
            unit->SetName("slot_enemylist_" + std::to_string(index));
            unit->SetTag("slot_enemylist_" + std::to_string(index));
            strip.AddUnit(std::move(unit));
        }
    }
    strip_ = strip.PlaceIn(field_, subPanel);
    // Restored only after the new strip is placed, and only sideways: the vertical offset stays as
    // the strip has it.
    const auto saved = scrolls_.find(selectedDragonNo);
    if (strip_ != nullptr && saved != scrolls_.end())
        strip_->SetScrollOffset(saved->second, strip_->GetScrollOffset().y);
    TutorialManager::Get().ShowTutorial(kMainFieldSceneName);
}

void EnemyListPanel::Drop() { FieldStrip::Drop(slots_.GetSubPanel(EUGEnemyList), strip_); }

void EnemyListPanel::NoteScroll(int32_t selectedDragonNo) {
    // -1 means no dragon is selected, so nothing is stored; with a dragon but no strip, 0 replaces
    // the remembered offset.
    if (selectedDragonNo != -1) scrolls_[selectedDragonNo] = strip_ ? strip_->GetScrollOffset().x : 0;
}
