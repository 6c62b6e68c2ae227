// The playback of the battle script: one turn's motions, its impact, the motion-end chain that
// moves the fighters through hit, emotion and stand, the death of the loser, the finish request
// and the skip to the script's end.
#include <cstdio>

#include "App/GameRandom.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kTurnStandMotion = "combat_stand_00";
constexpr const char* kTurnDeathMotion = "combat_emotion_death";
constexpr const char* kTurnFighterLayer = "pnl_mission_battle_dragon";

std::string RandomNormalEmotion() {
    return GameRand() % 2 == 0 ? "combat_emotion_normal_01" : "combat_emotion_normal_02";
}

}  // namespace

// The number is padded to two digits, so 3 gives "03" and 12 gives "12". The 16 bytes hold even
// the longest 32-bit value, a sign and ten digits.
std::string SceneMissionBattle::BreathSuffix(int32_t digit) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", digit);
    return text;
}

// Matches by prefix, so a breath attack of any number shares one impact frame. The -1 means that
// the motion is no attack, and StepTurnPlay then lands nothing.
int32_t SceneMissionBattle::ImpactFrameFor(std::string_view attackMotion) {
    if (attackMotion.starts_with("combat_attack_normal")) return kNormalImpactFrame;
    if (attackMotion.starts_with("combat_attack_breath")) return kBreathImpactFrame;
    return -1;
}

// Null stands for an index outside the script, an empty script included. StartTurn takes it as the
// end of the battle, while the other callers just return.
const MissionBattleTurn* SceneMissionBattle::CurrentTurn() const {
    if (currentTurn < 0 || static_cast<size_t>(currentTurn) >= turns.size()) return nullptr;
    return &turns[static_cast<size_t>(currentTurn)];
}

UIPanel* SceneMissionBattle::FighterLayer() const { return dynamic_cast<UIPanel*>(Find(kTurnFighterLayer)); }

void SceneMissionBattle::BringToFront(std::string_view boxName) {
    if (UIPanel* layer = FighterLayer()) layer->BringChildToFront(boxName);
}

void SceneMissionBattle::ShowMonsterEffect(std::string_view motion) {
    UISpriteBox* effect = FindSpriteBox(kTurnFighterLayer, "ani_effect");
    if (effect == nullptr || Dragon() == nullptr || Enemy() == nullptr) return;
    BringToFront("ani_effect");
    // Slot 9 takes the dragon's breath part and slot 11 the enemy's, whichever of them attacks;
    // the other slots stay zero.
    std::array<int, SpriteLayers::kCostumeLayers> layers{};
    layers[9] = Dragon()->breathPart;
    layers[11] = Enemy()->breathPart;
    effect->GetSprite().SetSpriteSet("effect_monster");
    effect->GetSprite().SetParts(layers, "effect_monster");
    effect->GetSprite().SetMotion(motion);
}

// ---- Turn start ------------------------------------------------------------------------------

void SceneMissionBattle::StartTurn() {
    const MissionBattleTurn* turn = CurrentTurn();
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    if (dragon == nullptr || enemy == nullptr) return;
    if (turn == nullptr) {
        // An empty script, or one whose last turn left both standing: the script's winner decides.
        EnterDown(scriptWinner != 0);
        return;
    }
    BattleCombatant& attacker = turn->DragonAttacks() ? *dragon : *enemy;
    // The attacker is raised before the switch, so an effect that ShowMonsterEffect raises later
    // still comes out in front of it.
    if (attacker.spriteBox != nullptr) BringToFront(attacker.spriteBox->GetName());
    const std::string nn = BreathSuffix(turn->actionDigit);
    switch (turn->action) {
        case MissionBattleTurn::kDragonNormal:
            dragon->SetMotion("combat_attack_normal", true);
            // The defender's hit motion is chosen by what the attacker is, not by what the
            // defender is.
            enemy->SetMotion(dragon->isHatchling ? "combat_hit_normal_hatchling" : "combat_hit_normal_dragon",
                             true);
            // The blank motion times the sounds: OnTurnMotionEnd calls PlayTurnSounds when it
            // ends.
            SetBlankMotion("combat_blank_normal");
            break;
        case MissionBattleTurn::kEnemyNormal:
            enemy->SetMotion("combat_attack_normal", true);
            // The monster test comes first, so isHatchling counts only for an enemy that is not a
            // monster.
            dragon->SetMotion(enemy->kind == BattleCombatant::kKindMonster ? "combat_hit_normal_animal"
                              : enemy->isHatchling                         ? "combat_hit_normal_hatchling"
                                                                           : "combat_hit_normal_dragon",
                              true);
            SetBlankMotion("combat_blank_normal");
            break;
        case MissionBattleTurn::kDragonBreath:
            // An enemy breath turn calls SetBreathPart on the dragon with the enemy's part or 0,
            // so the dragon's own part is passed again before it breathes.
            dragon->SetBreathPart(dragon->breathPart);
            dragon->SetMotion("combat_attack_breath_" + nn, true);
            enemy->SetMotion("combat_hit_breath_" + nn, true);
            // Against a monster the hit is drawn by the separate effect sprite; another enemy gets
            // the dragon's breath part on its own sprite.
            if (enemy->kind == BattleCombatant::kKindMonster)
                ShowMonsterEffect("effect_hit_breath_" + nn);
            else
                enemy->SetBreathPart(dragon->breathPart);
            // Background slot 0 belongs to the dragon's breath and slot 1 to the enemy's;
            // OnTurnMotionEnd returns the same slot to stand_00.
            SetBackgroundEffect(0, "bgeffect_attack_breath_" + nn);
            SetBlankMotion("combat_blank_breath");
            break;
        // Whatever is not one of the three actions above is played as the enemy's breath.
        default:
            enemy->SetBreathPart(enemy->breathPart);
            enemy->SetMotion("combat_attack_breath_" + nn, true);
            dragon->SetMotion("combat_hit_breath_" + nn, true);
            if (enemy->kind == BattleCombatant::kKindMonster) {
                dragon->SetBreathPart(0);
                ShowMonsterEffect("effect_attack_breath_" + nn);
            } else {
                dragon->SetBreathPart(enemy->breathPart);
            }
            SetBackgroundEffect(1, "bgeffect_attack_breath_" + nn);
            SetBlankMotion("combat_blank_breath");
            break;
    }
    // Both sides start the turn open, and CheckTurnEnd waits until the motion chain has closed
    // both.
    dragonSideDone = enemySideDone = false;
}

// ---- Per-frame step --------------------------------------------------------------------------

void SceneMissionBattle::StepTurnPlay() {
    // The missing-motion check and the end check run last, so a side closed in this frame can end
    // the turn in the same frame. Both use the fighters without testing them and rely on the
    // return below.
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    const MissionBattleTurn* turn = CurrentTurn();
    if (dragon == nullptr || enemy == nullptr || turn == nullptr) return;
    dragon->StepShownHp();
    enemy->StepShownHp();
    const BattleCombatant& attacker = turn->DragonAttacks() ? *dragon : *enemy;
    if (impactPending && attacker.spriteBox != nullptr) {
        const Sprite& sprite = attacker.spriteBox->GetSprite();
        const int32_t impactFrame = ImpactFrameFor(sprite.GetCurrentMotion().name);
        // The test is "at or past" because a slow frame can jump over the exact one: with an
        // impact frame of 10, a step from 9.6 to 11.2 still lands the blow.
        if (impactFrame >= 0 && sprite.GetFrame() >= static_cast<float>(impactFrame)) {
            // Three places can land the blow: here, SettleMissingMotions and OnTurnMotionEnd. Each
            // clears the flag first, which keeps it to one blow a turn.
            impactPending = false;
            ApplyTurnImpact();
        }
    }
    SettleMissingMotions(*turn);
    CheckTurnEnd();
}

// A sprite set without the turn's motion never reports an end: that side of the turn is over at
// once (its blow landed), so a battle against incomplete art still ends.
void SceneMissionBattle::SettleMissingMotions(const MissionBattleTurn& turn) {
    BattleCombatant& attacker = turn.DragonAttacks() ? *Dragon() : *Enemy();
    BattleCombatant& defender = turn.DragonAttacks() ? *Enemy() : *Dragon();
    // These are references to the members, so setting attackerDone closes the dragon's or the
    // enemy's side directly.
    bool& attackerDone = turn.DragonAttacks() ? dragonSideDone : enemySideDone;
    bool& defenderDone = turn.DragonAttacks() ? enemySideDone : dragonSideDone;
    if (!attackerDone && !HasMotionFrames(attacker)) {
        // Without a motion the impact frame is never reached, so the damage has to be applied here
        // before the side closes.
        if (impactPending) {
            impactPending = false;
            ApplyTurnImpact();
        }
        attackerDone = true;
    }
    if (!defenderDone && !HasMotionFrames(defender)) defenderDone = true;
}

// A fighter without a sprite box counts as having no frames, so its side is closed as well.
bool SceneMissionBattle::HasMotionFrames(const BattleCombatant& fighter) {
    return fighter.spriteBox != nullptr && fighter.spriteBox->GetSprite().GetCurrentMotion().frameCount > 0;
}

void SceneMissionBattle::CheckTurnEnd() {
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    // Finished motions are not enough: the shown HP of both fighters must have settled too,
    // because the tests below read shownHp.
    if (!dragonSideDone || !enemySideDone || !dragon->IsHpSettled() || !enemy->IsHpSettled()) return;
    // The dragon is tested first, so if both have reached 0 the dragon is the loser.
    if (dragon->shownHp <= 0) {
        EnterDown(true);
    } else if (enemy->shownHp <= 0) {
        EnterDown(false);
    } else if (static_cast<size_t>(currentTurn) + 1 >= turns.size()) {
        // The script ended with both standing: its winner decides; the index stays on the list.
        EnterDown(scriptWinner != 0);
    } else {
        // With three turns, index 1 moves on to 2, while index 2 gives 3 >= 3 and ends the battle
        // above. The index is raised before SetPhase, so the phase change already finds the new
        // turn.
        ++currentTurn;
        SetPhase(TurnPlay);
    }
}

// Starts the loser's death and the matching phase. Callers without a fallen fighter pass
// scriptWinner != 0, so a winner of 0 means that the dragon won.
void SceneMissionBattle::EnterDown(bool dragonLost) {
    // In the down phases the two flags change their meaning: both false says that the finish
    // request is still to be sent, and SendFinish sets them.
    dragonSideDone = enemySideDone = false;
    BattleCombatant* loser = dragonLost ? Dragon() : Enemy();
    // A loser named by the script may still have HP; it drops to 0 at once to agree with the death
    // motion.
    if (loser != nullptr && loser->hp > 0) loser->SetHpAtOnce(0);
    if (loser != nullptr) loser->SetMotion(kTurnDeathMotion, true);
    SetPhase(dragonLost ? DragonDown : EnemyDown);
}

// ---- Impact ----------------------------------------------------------------------------------

void SceneMissionBattle::ApplyTurnImpact() {
    const MissionBattleTurn* turn = CurrentTurn();
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    if (turn == nullptr || dragon == nullptr || enemy == nullptr) return;
    // Each turn carries an amount for both fighters, and both are applied whoever attacks. The
    // value is widened to 64 bits before the minus, so negating a 32-bit value cannot overflow.
    dragon->ChangeHp(-int64_t{turn->enemyAttack});
    enemy->ChangeHp(-int64_t{turn->dragonAttack});
    // The screen's movement follows the attack: any breath shakes it, a hatchling's normal blow
    // kicks it vertically, and other blows kick it sideways, with 0 for the dragon's and 1 for the
    // enemy's. An enemy counts as a hatchling here only if its kind is dragon.
    if (turn->IsBreath()) {
        StartScreenOffset(OffsetShake, -1);
    } else if ((turn->action == MissionBattleTurn::kDragonNormal && dragon->isHatchling) ||
               (turn->action == MissionBattleTurn::kEnemyNormal &&
                enemy->kind == BattleCombatant::kKindDragon && enemy->isHatchling)) {
        StartScreenOffset(OffsetVerticalKick, -1);
    } else {
        StartScreenOffset(OffsetSideKick, turn->DragonAttacks() ? 0 : 1);
    }
    if (turn->dropKind != MissionBattleTurn::kNoDrop) SpawnDropEffect(currentTurn);
    SpawnDamageText(currentTurn);
}

// ---- Motion-end chain ------------------------------------------------------------------------

void SceneMissionBattle::HoldLastFrame(Sprite& sprite) {
    const int32_t frames = sprite.GetCurrentMotion().frameCount;
    // A motion without frames has no last frame to hold, and frames - 1 would be negative.
    if (frames <= 0) return;
    // The clock decides the frame: moving it to the last frame makes the end come round again
    // one frame later, so a held motion keeps reporting its end.
    constexpr int64_t kFramesPerSecond = static_cast<int64_t>(Sprite::kFramesPerSecond);
    // Rounded up, so the clock reads the last frame itself rather than just before it.
    const int64_t lastFrameMs = ((frames - 1) * int64_t{1000} + kFramesPerSecond - 1) / kFramesPerSecond;
    // For example, 12 frames at 30 a second give (11000 + 29) / 30 = 367 ms, which reads as frame
    // 11.01; a plain division would give 366 ms and frame 10.98, still the frame before.
    sprite.AddClockOffset(-lastFrameMs);
    sprite.SetFrame(static_cast<float>(frames - 1));
}

void SceneMissionBattle::PlayTurnSounds(bool breath) {
    const MissionBattleTurn* turn = CurrentTurn();
    if (turn == nullptr || Dragon() == nullptr || Enemy() == nullptr) return;
    const BattleCombatant& attacker = turn->DragonAttacks() ? *Dragon() : *Enemy();
    const BattleCombatant& defender = turn->DragonAttacks() ? *Enemy() : *Dragon();
    const std::string nn = BreathSuffix(turn->actionDigit);
    // With digit 2 a breath asks for combat_attack_breath_02 and combat_hit_breath_02, a normal
    // blow for combat_attack_normal and combat_hit_normal_02. The hit sound's name comes from the
    // digit, not from the motion on the defender's sprite.
    attacker.PlayMotionSound(breath ? "combat_attack_breath_" + nn : std::string("combat_attack_normal"));
    defender.PlayMotionSound((breath ? "combat_hit_breath_" : "combat_hit_normal_") + nn);
}

// Moves the turn along by the name of the motion that ended: the defender goes from hit to emotion
// to stand, the attacker from attack to stand, and reaching stand closes a side. The fighter to
// move is taken from the turn, not from the sprite that reported the end.
void SceneMissionBattle::OnTurnMotionEnd(Sprite& sprite, const std::string& motion) {
    const MissionBattleTurn* turn = CurrentTurn();
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    if (turn == nullptr || dragon == nullptr || enemy == nullptr) return;
    const bool dragonAttacks = turn->DragonAttacks();
    BattleCombatant& attacker = dragonAttacks ? *dragon : *enemy;
    BattleCombatant& defender = dragonAttacks ? *enemy : *dragon;
    bool& attackerDone = dragonAttacks ? dragonSideDone : enemySideDone;
    bool& defenderDone = dragonAttacks ? enemySideDone : dragonSideDone;
    // Only motions of the turn's own kind match, so the end of a normal motion does nothing in a
    // breath turn.
    const char* kindWord = turn->IsBreath() ? "breath" : "normal";
    if (motion.starts_with(std::string("combat_hit_") + kindWord)) {
        defender.SetMotion(turn->IsBreath() ? std::string("combat_emotion_breath_01") : RandomNormalEmotion(),
                           true);
    } else if (motion.starts_with(std::string("combat_emotion_") + kindWord)) {
        defender.SetMotion(kTurnStandMotion, true);
        defenderDone = true;
    } else if (motion.starts_with(std::string("combat_attack_") + kindWord)) {
        // A motion shorter than its impact frame still lands its blow.
        if (impactPending) {
            impactPending = false;
            ApplyTurnImpact();
        }
        // The stand motion matches no branch here, so its later ends leave the turn alone.
        attacker.SetMotion(kTurnStandMotion, true);
        attackerDone = true;
    } else if (motion == std::string("combat_blank_") + kindWord) {
        PlayTurnSounds(turn->IsBreath());
    } else if (turn->IsBreath() &&
               (motion.starts_with("effect_hit_breath_") || motion.starts_with("effect_attack_breath_"))) {
        sprite.SetMotion("stand_00");
    } else if (turn->IsBreath() && motion.starts_with("bgeffect_attack_breath_")) {
        SetBackgroundEffect(dragonAttacks ? 0 : 1, "stand_00");
    }
}

void SceneMissionBattle::OnDownMotionEnd(Sprite& sprite, const std::string& motion) {
    if (motion.starts_with("combat_emotion_death")) {
        HoldLastFrame(sprite);
        // The held death motion keeps reporting its end, so this test is repeated until the last
        // drop effect is gone. The flags then stop a second request.
        if (!dragonSideDone && !enemySideDone && !HasDropEffects()) SendFinish();
    } else if (motion == "effect_battle_init_black") {
        HoldLastFrame(sprite);
    }
}

void SceneMissionBattle::SendFinish() {
    dragonSideDone = enemySideDone = true;  // once per battle
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    if (dragon == nullptr || enemy == nullptr) return;
    const bool won = phase == EnemyDown;
    // Only a result of 1 counts as a request on its way.
    if (RequestMissionFinish(dragon->number, missionNo, enemy->number, skipped, collectedDrops) != 1) {
        // Nothing will answer: leave as a failed reply would.
        LeaveBattle("MainField");
        return;
    }
    finishSent = true;
    // The review event is queued only for a win whose request went out.
    if (won) field_->events().Add({"review", {}});
}

// Runs the step of the current phase first and then the follow-ups shared by all phases. It
// returns false on every path.
bool SceneMissionBattle::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr) return false;
    // The name is copied because the phase step may give the sprite a new motion, and the tests
    // below must still see the one that ended.
    const std::string motion = sprite->GetCurrentMotion().name;
    switch (phase) {
        case FightersEnter:
            HoldLastFrame(*sprite);
            break;
        case ItemChoice:
            if (motion == "effect_battle_init_black") HoldLastFrame(*sprite);
            break;
        case ForcedWin:
            // While the battle is suspended, the return also skips the shared follow-ups, so no
            // motion is replaced.
            if (suspendedAtMs != -1) return false;
            if (motion == "battle_win") EndForcedWin();
            break;
        case TurnPlay:
            if (suspendedAtMs != -1) return false;
            OnTurnMotionEnd(*sprite, motion);
            break;
        case EnemyDown:
        case DragonDown:
            OnDownMotionEnd(*sprite, motion);
            break;
        default:
            break;
    }
    // This must come before the "effect_battle_" prefix test below, which would also match the
    // held black screen and replace it with stand.
    if (motion == "effect_battle_init_black") return false;
    if (motion == "effect_battle_screen_dragon" || motion == "effect_battle_screen_enemy") {
        sprite->SetMotion("effect_battle_screen_stand");
    } else if (motion.starts_with("effect_battle_")) {
        sprite->SetMotion("effect_battle_stand_00");
    } else if (motion == "combat_blank_normal" || motion == "combat_blank_breath") {
        // PlayTurnSounds has already run in the phase step. The new motion has neither of the two
        // names, so its ends do not play the sounds again.
        SetBlankMotion("combat_black");
    } else if (motion == "button_00") {
        HoldLastFrame(*sprite);
    }
    return false;
}

// ---- Skip ------------------------------------------------------------------------------------

void SceneMissionBattle::SkipToEnd() {
    BattleCombatant* dragon = Dragon();
    BattleCombatant* enemy = Enemy();
    if (turns.empty() || dragon == nullptr || enemy == nullptr) return;
    const MissionBattleTurn& last = turns.back();
    // The last turn's HP replaces that of all turns between, and a negative value becomes 0: -35
    // is shown as 0.
    dragon->SetHpAtOnce(last.dragonHp < 1 ? 0 : last.dragonHp);
    enemy->SetHpAtOnce(last.enemyHp < 1 ? 0 : last.enemyHp);
    if (dragon->shownHp < 1) {
        // Cleared so that OnDownMotionEnd can send the finish once the death motion ends.
        dragonSideDone = enemySideDone = false;
        dragon->SetMotion(kTurnDeathMotion, true);
        // A skip may cut into an attack or a hit, so the survivor is put into stand too, which
        // EnterDown does not do.
        enemy->SetMotion(kTurnStandMotion, true);
        SetPhase(DragonDown);
    } else if (enemy->shownHp <= 0) {
        dragonSideDone = enemySideDone = false;
        enemy->SetMotion(kTurnDeathMotion, true);
        dragon->SetMotion(kTurnStandMotion, true);
        SetPhase(EnemyDown);
    }
    // A breath cut short would leave its background running, since its motion end is handled only
    // in TurnPlay.
    SetBackgroundEffect(0, "stand_00");
    SetBackgroundEffect(1, "stand_00");
    if (UIElement* effect = Find("ani_effect")) effect->Hide();
    if (UISpriteBox* flash = FindSpriteBox("pnl_effect_init", "ani_effect_black"))
        flash->GetSprite().SetMotion("effect_battle_init_white");
    if (UIElement* init = Find("pnl_effect_init")) init->Show();
    // SendFinish passes this flag on with the finish request.
    skipped = true;
}
