#pragma once
// The damage number that rises over the defender at an impact: it grows and brightens for 35 ms,
// holds for 400 ms and fades for 150 ms (585 ms in all). A critical number (a breath turn) also
// grows its star picture by 80 px and shrinks it back; a heal (a negative attack) has its own colour
// and no star. It owns one panel (a copy of "pnl_damage_normal", "pnl_damage_critical" or
// "pnl_damage_heal" of "MissionBattle") added to the battle scene.
#include <cstdint>
#include <string>

#include "UI/UIGeometry.h"

class UIElement;
class UIPanel;
class UIStatic;

class BattleDamageText {
public:
    static constexpr const char* kTemplate = "MissionBattle";
    static constexpr const char* kNamePrefix = "pnl_damage_";
    static constexpr int64_t kRiseMs = 35;
    static constexpr int64_t kHoldMs = 400;
    static constexpr int64_t kFadeMs = 150;

    // `serial` is the scene's running number of damage texts: names stay unique while several live.
    BattleDamageText(int32_t serial, UIPanel& scene, UIPoint point, int32_t damage, bool critical);
    ~BattleDamageText();
    BattleDamageText(const BattleDamageText&) = delete;
    BattleDamageText& operator=(const BattleDamageText&) = delete;

    // One step; false once the number has faded.
    bool Update();
    void ShiftClock(int64_t ms) { stateStartMs_ += ms; }

    const std::string& GetName() const { return name_; }
    UIPanel* GetPanel() const { return panel_; }
    int32_t GetState() const { return state_; }

private:
    void EnterState(int32_t state, int64_t durationMs, float rise, float alphaSpan);
    // Lays the number out for a font growth, a colour value and a picture growth.
    void Apply(float y, float fontGrowth, float colour, float imageGrowth);

    std::string name_;
    UIPanel& scene_;
    UIPanel* panel_ = nullptr;  // owned by the scene's widget tree while the effect lives
    UIStatic* text_ = nullptr;
    UIElement* criticalImage_ = nullptr;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float imageWidth_ = 0.0f;
    float imageHeight_ = 0.0f;
    float imageOffsetX_ = 0.0f;
    float imageOffsetY_ = 0.0f;
    bool critical_ = false;
    int32_t baseFontSize_ = 0;
    int32_t state_ = 0;
    int64_t stateStartMs_ = 0;
    int64_t durationMs_ = 0;
    float rise_ = 0.0f;
    float alphaSpan_ = 0.0f;
};
