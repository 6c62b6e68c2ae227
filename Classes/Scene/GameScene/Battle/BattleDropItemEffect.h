#pragma once
// A reward dropped by a battle turn: it pops out of the defender, flies and bounces twice, rests,
// blinks while it waits to be tapped and, when tapped, shows its amount floating away. It owns one
// panel (a copy of "pnl_drop_item" of "MissionBattle") added to the battle scene under its name;
// the scene steps it every drawn frame and deletes it once Update reports the end.
#include <cstdint>
#include <string>

#include "UI/UIGeometry.h"

class UIElement;
class UIPanel;
class UIPanelImage;

enum class DropItemState : int32_t { Falling = 0, Landed = 1, Collected = 2, Waiting = 3 };

class BattleDropItemEffect {
public:
    static constexpr const char* kTemplate = "MissionBattle";
    static constexpr const char* kElement = "pnl_drop_item";
    static constexpr const char* kNamePrefix = "pnl_drop_item_";
    static constexpr int64_t kFlightMs = 700;
    static constexpr int64_t kLandedMs = 500;
    static constexpr int64_t kWaitingMs = 2500;
    static constexpr int64_t kCollectedMs = 1000;

    // `point` is the defender's sprite anchor; `dragonAnchorY` the player's dragon's sprite anchor y,
    // which with the scene's skip button bounds the line the drop lands on.
    BattleDropItemEffect(int32_t turnIndex, UIPanel& scene, UIPoint point, int32_t dragonAnchorY,
                         int32_t kind, int32_t refId, int32_t count);
    ~BattleDropItemEffect();
    BattleDropItemEffect(const BattleDropItemEffect&) = delete;
    BattleDropItemEffect& operator=(const BattleDropItemEffect&) = delete;

    void SetState(DropItemState state);
    // One step; false once the effect is finished.
    bool Update();
    // False when the drop was already collected; else it enters Collected.
    bool TryCollect();
    UIPoint GetCenter() const;
    // Moves the state clock forward by time the application spent suspended.
    void ShiftClock(int64_t ms) { stateStartMs_ += ms; }

    // The drop's picture by kind and ref id; only currency drops have their own.
    static void SetChangeImage(UIPanelImage* image, int32_t kind, int32_t refId);
    // "+", the amount and a space, then the currency glyph of the graphic font, and the font.
    static std::string CollectedText(int32_t kind, int32_t refId, int32_t count, std::string& font);

    const std::string& GetName() const { return name_; }
    int32_t GetTurnIndex() const { return turnIndex_; }
    DropItemState GetState() const { return state_; }
    UIPanel* GetPanel() const { return panel_; }
    float GetLandingLine() const { return landingLine_; }
    int64_t GetDuration() const { return durationMs_; }
    float GetSpeed() const { return speed_; }
    float GetLift() const { return lift_; }

private:
    bool StepFalling(int64_t t);
    void StepLanded(int64_t t);
    bool StepWaiting(int64_t t);
    void ShowTutorialArrows();
    UIElement* Child(const char* name) const;

    int32_t kind_ = 0;
    int32_t refId_ = 0;
    int32_t count_ = 0;
    std::string name_;
    int32_t turnIndex_ = 0;
    DropItemState state_ = DropItemState::Falling;
    UIPanel& scene_;
    UIPanel* panel_ = nullptr;  // owned by the scene's widget tree while the effect lives
    float x_ = 0.0f;
    float y_ = 0.0f;
    int32_t width_ = 0;
    int32_t height_ = 0;
    float speed_ = 0.0f;
    float lift_ = 0.0f;
    float initialSpeed_ = 0.0f;
    float initialLift_ = 0.0f;
    float landingLine_ = 0.0f;
    int64_t stateStartMs_ = 0;
    int64_t durationMs_ = 0;
    int32_t blinkCounter_ = 0;
};
