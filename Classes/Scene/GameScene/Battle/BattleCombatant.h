#pragma once
// One fighter of a mission battle: the player's dragon or an enemy of the master table. It carries
// what the battle screen shows (name, level, stage, race, costume parts), its hit points with the
// bright gauge and the trailing shadow gauge, and the sounds of its attacks, hits and death. The
// town field reads its number (the dragon number or the enemy id) and its level.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DragonData;
class UIPanel;
class UISpriteBox;

class BattleCombatant {
public:
    static constexpr int32_t kHpPerLevel = 200;
    // Full hit points a reply may give; anything outside 1..kMaxFullHp is a damaged reply.
    static constexpr int32_t kMaxFullHp = 100000000;
    static constexpr int32_t kHpSteps = 20;
    static constexpr int32_t kMinGaugeWidth = 7;
    static constexpr int kPartCount = 12;
    static constexpr int kBreathLayer = 9;
    // Sprite kinds: a dragon-shaped fighter uses the dragon sets, a monster its own set.
    static constexpr int32_t kKindDragon = 0;
    static constexpr int32_t kKindMonster = 1;

    // The player's fighter: the dragon's number and level, its hit points from the level.
    explicit BattleCombatant(const DragonData& dragon);
    // An enemy fighter from its master row; an unknown id gives empty texts and zero numbers.
    explicit BattleCombatant(int32_t enemyId);

    static bool IsValidFullHp(int64_t value) { return value >= 1 && value <= kMaxFullHp; }
    // The gauge width for hp of fullHp, never past the full width; 1..6 pixels show as 7.
    static int32_t GaugeWidthFor(int32_t hp, int32_t fullHp, int32_t gaugeWidth);
    // The per-frame move of the shadow gauge: a twentieth of the full hit points, at least 1.
    static int32_t HpStepFor(int32_t fullHp);

    // Ties the fighter to its HP panel and sprite box; shows its name and level, stands it and
    // draws both gauges full.
    void BindToWidgets(UIPanel* panel, UISpriteBox* box, bool rightSide);
    // Rebuilds the sprite for the fighter's kind and starts the motion; the death motion plays the
    // death sound when asked.
    void SetMotion(std::string_view motionName, bool playDeathSound);
    // Shows a breath part on the breath layer of a dragon-shaped sprite; no motion starts.
    void SetBreathPart(int32_t partId);

    void ResetHp();
    // HP moves by the delta and stays within 0 and the full HP; 64 bits, so that a turn's attack
    // of INT32_MIN negates without overflow.
    void ChangeHp(int64_t delta);
    // Moves the shown hit points one step toward the hit points and redraws the shadow gauge.
    void StepShownHp();
    bool IsHpSettled() const { return shownHp == hp; }
    // Sets both hit points and both gauges at once (the skip).
    void SetHpAtOnce(int32_t value);

    void SetSpriteOffsetX(int32_t x);
    void SetSpriteOffsetY(int32_t y);
    float GetSpriteOffsetY() const;

    // The sounds a motion plays for this fighter, in order; empty names are left out.
    std::vector<std::string> MotionSounds(std::string_view motionName) const;
    void PlayMotionSound(std::string_view motionName) const;
    void PlayDeathSound(std::string_view motionName) const;
    // The sprite set the fighter shows for its kind, stage and race; empty for another kind.
    std::string SpriteSetName() const;

    // Widgets of the battle screen (not owned).
    UISpriteBox* spriteBox = nullptr;
    UIPanel* hpPanel = nullptr;
    int32_t gaugeWidth = 0;
    int32_t gaugeX = 0;
    bool isRightSide = false;
    int32_t hpStep = 1;
    std::string name;
    std::string spriteSet;
    int32_t number = 0;  // dragon number (player) or enemy id
    int32_t kind = kKindDragon;
    int32_t level = 0;
    int32_t fullHp = 0;
    int32_t shownHp = 0;
    int32_t hp = 0;
    bool isHatchling = false;
    int32_t race = 0;
    std::array<int32_t, kPartCount> parts{};
    int32_t breathPart = 0;
    std::string soundAttack;
    std::string soundHit;
    std::string soundHit2;
    std::string soundDeath;
    std::string soundBreathHit;
    std::string soundBreath;
    bool isEnemy = false;

private:
    void DrawGauge(const char* gaugeName, int32_t value);
    void ApplySpriteLayers(const std::string& set, int32_t breathLayerPart, int layersFromParts);
};

// Plays a sound effect once; 1 when it played, 0 for an empty name.
int PlayBattleSound(std::string_view name);
