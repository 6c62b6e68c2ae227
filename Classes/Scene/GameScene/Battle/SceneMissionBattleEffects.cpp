// The battle's short-lived effects as the scene keeps them: drops and damage numbers by panel
// name, stepped every drawn frame and deleted once they report their end, and the collect bursts
// played where a drop was tapped.
#include <algorithm>

#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"

namespace {

// Creates, steps and removes the drops, damage numbers and collect bursts of a battle. Drops and
// numbers are objects owned by the scene's maps, and erasing an entry deletes its effect. Bursts
// are plain widgets owned by the scene tree, with only their names queued here. A collected drop
// links the two: CollectDrop records its turn and starts a burst at its centre.
constexpr int32_t kDamageTextSideways = 100;

// The defender's sprite anchor: where its drop pops out and its damage number rises.
UIPoint DefenderAnchor(const BattleCombatant& fighter) {
    return fighter.spriteBox != nullptr ? fighter.spriteBox->spriteOffset : UIPoint{};
}

// Steps every effect in key order and deletes those that ended.
template <typename Map>
void StepBattleEffects(Map& effects) {
    // Erasing invalidates the iterator, so the loop continues from the one erase returns and
    // advances itself only when the effect lives on.
    for (auto it = effects.begin(); it != effects.end();) {
        if (it->second->Update())
            ++it;
        else
            it = effects.erase(it);
    }
}

}  // namespace

void SceneMissionBattle::SpawnDropEffect(int32_t turnIndex) {
    // Both fighters are required, even though only one defends, because the dragon's sprite offset
    // is read whichever side is hit.
    if (turnIndex < 0 || static_cast<size_t>(turnIndex) >= turns.size() || Dragon() == nullptr ||
        Enemy() == nullptr)
        return;
    const MissionBattleTurn& turn = turns[static_cast<size_t>(turnIndex)];
    const BattleCombatant& defender = turn.DragonAttacks() ? *Enemy() : *Dragon();
    auto drop = std::make_unique<BattleDropItemEffect>(turnIndex, *this, DefenderAnchor(defender),
                                                       static_cast<int32_t>(Dragon()->GetSpriteOffsetY()),
                                                       turn.dropKind, turn.dropRefId, turn.dropCount);
    // The name is read before the move empties the pointer. It must be the map key, since
    // CollectDrop looks drops up by the tapped widget's name.
    const std::string key = drop->GetName();
    dropEffects[key] = std::move(drop);
}

void SceneMissionBattle::SpawnDamageText(int32_t turnIndex) {
    if (turnIndex < 0 || static_cast<size_t>(turnIndex) >= turns.size() || Dragon() == nullptr ||
        Enemy() == nullptr)
        return;
    const MissionBattleTurn& turn = turns[static_cast<size_t>(turnIndex)];
    const bool dragonAttacks = turn.DragonAttacks();
    UIPoint at = DefenderAnchor(dragonAttacks ? *Enemy() : *Dragon());
    // The number shifts to the right of a struck enemy and to the left of a struck dragon: an
    // anchor at x 300 gives 400 or 200.
    at.x += dragonAttacks ? kDamageTextSideways : -kDamageTextSideways;
    const int32_t damage = dragonAttacks ? turn.dragonAttack : turn.enemyAttack;
    // The running counter, not the turn index, is handed to each number.
    auto text = std::make_unique<BattleDamageText>(damageTextCounter++, *this, at, damage, turn.IsBreath());
    const std::string key = text->GetName();
    damageTexts[key] = std::move(text);
}

void SceneMissionBattle::UpdateDropEffects() { StepBattleEffects(dropEffects); }

void SceneMissionBattle::UpdateDamageTexts() { StepBattleEffects(damageTexts); }

void SceneMissionBattle::ClearDropEffects() { dropEffects.clear(); }

void SceneMissionBattle::ClearDamageTexts() { damageTexts.clear(); }

// Moves the clocks of drops and numbers by the same amount. Bursts need no shift here, as their
// end is judged by sprite frame.
void SceneMissionBattle::ShiftEffectClocks(int64_t ms) {
    for (auto& [effectName, drop] : dropEffects) drop->ShiftClock(ms);
    for (auto& [effectName, text] : damageTexts) text->ShiftClock(ms);
}

bool SceneMissionBattle::HasDropEffects() const { return !dropEffects.empty(); }

bool SceneMissionBattle::CollectDrop(const std::string& widgetName) {
    const auto found = dropEffects.find(widgetName);
    // TryCollect runs only for a known drop, and its refusal leaves the collected list untouched
    // and starts no burst. A collected drop stays in the map until its own Update reports the end.
    if (found == dropEffects.end() || !found->second->TryCollect()) return false;
    collectedDrops.push_back(found->second->GetTurnIndex());
    ShowCollectBurst(found->second->GetCenter());
    return true;
}

void SceneMissionBattle::ShowCollectBurst(UIPoint point) {
    std::unique_ptr<UIElement> burst = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_drop_effect");
    if (burst == nullptr) return;
    // The counter gives each burst its own name, so quick taps can overlap and each can later be
    // removed by name.
    const std::string burstName = "pnl_drop_effect_" + std::to_string(collectBurstCounter++);
    burst->SetName(burstName);
    burst->SetPosition(point.x, point.y);
    burst->SetTouchable(false);
    // The raw pointer is taken first because AddChild receives ownership and leaves the unique_ptr
    // empty.
    UIElement* added = burst.get();
    AddChild(std::move(burst));
    added->Load();
    collectBursts.push_back(burstName);
}

// Looks only at the oldest burst, so at most one leaves per call and later ones wait their turn.
void SceneMissionBattle::UpdateCollectBursts() {
    if (collectBursts.empty()) return;
    UIElement* oldest = GetChild(collectBursts.front());
    auto* sprite = oldest != nullptr
                       ? dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(oldest, "ani_effect", true))
                       : nullptr;
    if (oldest != nullptr && sprite != nullptr) {
        const Sprite& shown = sprite->GetSprite();
        const int32_t frames = shown.GetCurrentMotion().frameCount;
        // Frames count from zero: with 8 frames the burst stays until frame 7 shows.
        if (frames <= 0 || static_cast<int32_t>(shown.GetFrame()) != frames - 1) return;
    }
    // A burst gone from the tree (the scene was rebuilt) or on its last frame leaves the queue.
    RemoveChild(collectBursts.front());
    collectBursts.pop_front();
}

// Widgets are removed before the counter restarts, since new bursts will reuse the same names from
// zero.
void SceneMissionBattle::ClearCollectBursts() {
    for (const std::string& burstName : collectBursts) RemoveChild(burstName);
    collectBursts.clear();
    collectBurstCounter = 0;
}
