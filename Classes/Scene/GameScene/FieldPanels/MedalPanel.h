#pragma once
// The medal a mission battle won, played on the field when the player is back: the medal of the
// rank reached against that enemy plays its two animations, and its reward shows and fades. The
// battle's result screen files the medal through the view it is handed (FieldMedalReward).
#include <cstdint>

#include "Scene/GameScene/FieldCore/FieldMedalReward.h"

class Sprite;
class UIPanel;

class MedalPanel final : public FieldMedalReward {
public:
    enum State : int32_t {
        kIdle = 0,
        kRequested = 1,
        kShowing = 2,
        kRewardShowing = 3,
        kHidden = 4,
    };

    // The panel's widget is a child of the field. It starts idle, its step timed from its making.
    explicit MedalPanel(UIPanel& field);

    // The widget from "UtilityUI4", off the screen, hidden and untouchable (the HUD's build).
    void Create();
    // The field released its children, the widget with them.
    void ForgetWidget() { panel_ = nullptr; }
    // A battle won a medal: it plays from the field's next update step.
    void SetReward(int32_t dragonNo, int32_t enemyId) override;
    // The field's update step: the request starts, the reward fades and goes.
    void Update();
    // Every animation end of the field: the medal's first motion leads to its second and the reward.
    void OnAnimationFinished(Sprite& sprite);

    State GetState() const { return state_; }
    // When the present step began (the clock's milliseconds).
    int64_t StepStartMs() const { return stateStartMs_; }
    UIPanel* Widget() const { return panel_; }
    int32_t DragonNo() const { return dragonNo_; }
    int32_t EnemyId() const { return enemyId_; }

    // Width the reward text takes: 19 per character, 6 less per "1", and 13 for " x ".
    static int32_t RewardTextWidth(int64_t amount);
    // Tint level of the fading reward: 255 for the first third of the time, then down toward 0.
    static uint8_t RewardFade(float elapsedMs, int64_t durationMs);

private:
    // Enters the state and does its entry work; other values only record the state and time.
    void Enter(State state);
    // False when the dragon has no medal against the enemy (nothing to show).
    bool ShowMedal();
    bool ShowReward(int32_t medals);
    void Hide();
    void SetRewardVisible(bool visible);

    UIPanel& field_;
    UIPanel* panel_ = nullptr;
    State state_ = kIdle;
    int64_t stateStartMs_ = 0;
    int64_t stateDurationMs_ = 0;
    int32_t dragonNo_ = -1;
    int32_t enemyId_ = -1;
    bool rewardShown_ = false;
};
