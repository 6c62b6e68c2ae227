#include "Scene/GameScene/Battle/BattleCombatant.h"

#include <algorithm>

#include "App/FileUtil.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "State/DragonData.h"
#include "State/DragonRace.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kHpGauge = "img_gauge_hp";
constexpr const char* kHpShadowGauge = "img_gauge_hp_shadow";
constexpr const char* kFighterDeathMotion = "combat_emotion_death";
constexpr const char* kFighterStandMotion = "combat_stand_00";
constexpr int kDragonLayersFromParts = 9;   // layers 0-8 from the costume, 9 the breath
constexpr int kMonsterLayersFromParts = 4;  // layers 0-3 from the costume

struct FighterDragonSounds {
    const char* attack;
    const char* hit;
    const char* hit2;
    const char* death;
    const char* breathHit;
};

FighterDragonSounds DragonSoundsFor(bool hatchling, int32_t race) {
    if (hatchling)
        return {"Sound_Battle_Dragon_06", "Sound_Battle_Dragon_07", "Sound_Battle_Dragon_08",
                "Sound_Battle_Dragon_09", "Sound_Battle_Dragon_10"};
    if (race != kWesternRace)
        return {"Sound_Battle_Dragon_01-1", "Sound_Battle_Dragon_02-2", "Sound_Battle_Dragon_03-3",
                "Sound_Battle_Dragon_04-4", "Sound_Battle_Dragon_05-5"};
    return {"Sound_Battle_Dragon_01", "Sound_Battle_Dragon_02", "Sound_Battle_Dragon_03",
            "Sound_Battle_Dragon_04", "Sound_Battle_Dragon_05"};
}

const MissionBattleBreathMasterRecord* FighterBreathRow(int32_t breathId) {
    return FindMasterRow(&DataManager::battleBreaths, breathId);
}

// Dragon-shaped sprites take their set from stage and race.
std::string FighterDragonSet(bool hatchling, int32_t race) {
    return std::string(race == kWesternRace ? "western_" : "eastern_") + (hatchling ? "hatchling" : "dragon");
}

}  // namespace

int PlayBattleSound(std::string_view name) {
    if (name.empty()) return 0;
    vesk::SoundManager::Get().PlaySound(std::string(name), false);
    return 1;
}

BattleCombatant::BattleCombatant(const DragonData& dragon)
    : name(dragon.name),
      number(dragon.number),
      level(dragon.level),
      isHatchling(dragon.IsHatchling()),
      race(dragon.race) {
    const int64_t standBy = static_cast<int64_t>(dragon.level) * kHpPerLevel;
    fullHp = shownHp = hp = static_cast<int32_t>(std::clamp<int64_t>(standBy, 0, kMaxFullHp));
    hpStep = HpStepFor(fullHp);
    for (int i = 0; i < kPartCount; ++i) parts[i] = dragon.costume[i];
    breathPart = parts[kBreathLayer];
    const FighterDragonSounds sounds = DragonSoundsFor(isHatchling, race);
    soundAttack = sounds.attack;
    soundHit = sounds.hit;
    soundHit2 = sounds.hit2;
    soundDeath = sounds.death;
    soundBreathHit = sounds.breathHit;
    if (const MissionBattleBreathMasterRecord* breath = FighterBreathRow(parts[kBreathLayer]))
        soundBreath = breath->sndDragon;
}

BattleCombatant::BattleCombatant(int32_t enemyId) : number(enemyId), isEnemy(true) {
    const MissionBattleEnemyMasterRecord* row = FindMasterRow(&DataManager::battleEnemies, enemyId);
    if (row == nullptr) return;
    name = row->name;
    // A set name from the table must name a file inside the bundle.
    if (IsSafeResourceName(row->sprite)) spriteSet = row->sprite;
    kind = row->type;
    level = row->level;
    fullHp = shownHp = hp = std::clamp(row->hp, 0, kMaxFullHp);
    hpStep = HpStepFor(fullHp);
    isHatchling = row->hatchling;
    race = row->race;
    for (int i = 0; i < kPartCount; ++i) parts[i] = row->costume[i];
    breathPart = parts[kBreathLayer];
    soundAttack = row->snd_attack;
    soundHit = row->snd_hit;
    soundDeath = row->snd_die;
    soundBreathHit = row->snd_hit;
    if (const MissionBattleBreathMasterRecord* breath = FighterBreathRow(parts[kBreathLayer]))
        soundBreath = breath->sndMonster;
}

// Widths in 64 bits: hit points times a gauge width can pass the 32-bit range.
int32_t BattleCombatant::GaugeWidthFor(int32_t value, int32_t full, int32_t width) {
    if (full <= 0 || width <= 0) return 0;
    const int64_t clamped = std::clamp<int64_t>(value, 0, full);
    const int64_t w = clamped * width / full;
    if (w >= 1 && w < kMinGaugeWidth) return kMinGaugeWidth;
    return static_cast<int32_t>(w);
}

// A step of 0 (below 20 full hit points) would never let the shadow reach the hit points.
int32_t BattleCombatant::HpStepFor(int32_t full) { return std::max(1, full / kHpSteps); }

void BattleCombatant::BindToWidgets(UIPanel* panel, UISpriteBox* box, bool rightSide) {
    hpPanel = panel;
    spriteBox = box;
    isRightSide = rightSide;
    if (hpPanel != nullptr) {
        if (UIElement* gauge = SceneManager::FindChildByName(hpPanel, kHpGauge, true)) {
            gaugeWidth = gauge->GetSize().width;
            gaugeX = gauge->GetAbsolutePosition().x - hpPanel->GetAbsolutePosition().x;
        }
        if (UIElement* text = SceneManager::FindChildByName(hpPanel, "txt_dragon_name", true))
            text->SetText(name);
        if (UIElement* text = SceneManager::FindChildByName(hpPanel, "txt_dragon_level", true))
            text->SetText("+ " + std::to_string(level));
    }
    if (spriteBox != nullptr) {
        spriteBox->SetPosition(0, 0);
        spriteBox->SetSize(ScreenWidth() + 60, ScreenHeight() + 60);
    }
    breathPart = parts[kBreathLayer];
    SetMotion(kFighterStandMotion, true);
    ResetHp();
}

void BattleCombatant::ApplySpriteLayers(const std::string& set, int32_t breathLayerPart,
                                        int layersFromParts) {
    if (spriteBox == nullptr) return;
    std::array<int, SpriteLayers::kCostumeLayers> layers{};
    for (int i = 0; i < layersFromParts; ++i) layers[i] = parts[i];
    if (layersFromParts == kDragonLayersFromParts) layers[kBreathLayer] = breathLayerPart;
    Sprite& sprite = spriteBox->GetSprite();
    sprite.SetSpriteSet(set);
    sprite.SetParts(layers, set);
}

std::string BattleCombatant::SpriteSetName() const {
    if (kind == kKindDragon) return FighterDragonSet(isHatchling, race);
    if (kind == kKindMonster) return spriteSet;
    return {};
}

void BattleCombatant::SetMotion(std::string_view motionName, bool playDeathSound) {
    if (kind == kKindDragon || kind == kKindMonster) {
        const int fromParts = kind == kKindDragon ? kDragonLayersFromParts : kMonsterLayersFromParts;
        ApplySpriteLayers(SpriteSetName(), breathPart, fromParts);
        if (spriteBox != nullptr) spriteBox->GetSprite().SetMotion(motionName);
    }
    if (playDeathSound) PlayDeathSound(motionName);
}

void BattleCombatant::SetBreathPart(int32_t partId) {
    parts[kBreathLayer] = partId;
    ApplySpriteLayers(FighterDragonSet(isHatchling, race), partId, kDragonLayersFromParts);
}

void BattleCombatant::DrawGauge(const char* gaugeName, int32_t value) {
    UIElement* gauge = hpPanel != nullptr ? SceneManager::FindChildByName(hpPanel, gaugeName, true) : nullptr;
    if (gauge == nullptr) return;
    const int32_t w = GaugeWidthFor(value, fullHp, gaugeWidth);
    gauge->SetSize(w, gauge->GetSize().height);
    if (isRightSide) gauge->SetPosition(gaugeX + gaugeWidth - w, gauge->GetPosition().y);
}

void BattleCombatant::ResetHp() {
    shownHp = hp = fullHp;
    hpStep = HpStepFor(fullHp);
    ChangeHp(0);
    StepShownHp();
}

void BattleCombatant::ChangeHp(int64_t delta) {
    const int64_t next = static_cast<int64_t>(hp) + delta;
    hp = static_cast<int32_t>(std::clamp<int64_t>(next, 0, std::max(fullHp, 0)));
    DrawGauge(kHpGauge, hp);
}

void BattleCombatant::StepShownHp() {
    const int64_t gap = static_cast<int64_t>(hp) - shownHp;
    if (gap > hpStep)
        shownHp += hpStep;
    else if (gap < -static_cast<int64_t>(hpStep))
        shownHp -= hpStep;
    else
        shownHp = hp;
    DrawGauge(kHpShadowGauge, shownHp);
}

void BattleCombatant::SetHpAtOnce(int32_t value) {
    hp = std::clamp(value, 0, std::max(fullHp, 0));
    shownHp = hp;
    DrawGauge(kHpGauge, hp);
    DrawGauge(kHpShadowGauge, shownHp);
}

void BattleCombatant::SetSpriteOffsetX(int32_t x) {
    if (spriteBox != nullptr) spriteBox->spriteOffset.x = x;
}

void BattleCombatant::SetSpriteOffsetY(int32_t y) {
    if (spriteBox != nullptr) spriteBox->spriteOffset.y = y;
}

float BattleCombatant::GetSpriteOffsetY() const {
    return spriteBox != nullptr ? static_cast<float>(spriteBox->spriteOffset.y) : 0.0f;
}

std::vector<std::string> BattleCombatant::MotionSounds(std::string_view motion) const {
    std::vector<std::string> sounds;
    auto add = [&sounds](const std::string& sound) {
        if (!sound.empty()) sounds.push_back(sound);
    };
    if (motion == "combat_attack_normal")
        add(soundAttack);
    else if (motion.starts_with("combat_attack_breath_"))
        add(soundBreath);
    else if (motion.starts_with("combat_hit_normal_")) {
        add(soundHit);
        add(soundHit2);
    } else if (motion.starts_with("combat_hit_breath_"))
        add(soundBreathHit);
    return sounds;
}

void BattleCombatant::PlayMotionSound(std::string_view motionName) const {
    for (const std::string& sound : MotionSounds(motionName)) PlayBattleSound(sound);
}

void BattleCombatant::PlayDeathSound(std::string_view motionName) const {
    if (motionName == kFighterDeathMotion) PlayBattleSound(soundDeath);
}
