#pragma once
// The popup that closes a tournament ("TournamentReward"): the dragon that took part, a title with
// its place and one item box per reward in a centred row. OK hands each reward to the town-reward
// layer at its box; the popup closes on the first frame at least 401 ms later and the reward
// objects go on on the town field. The finish reply fills it before opening it.
#include <cstdint>
#include <string>
#include <vector>

#include "Scene/GameScene/Common/RewardItem.h"
#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the tournament reward screen uses.
using TournamentRewardViews = FieldViews<FieldLink::Held, FieldLink::Town>;

class SceneTournamentReward : public Scene {
public:
    static constexpr const char* kName = "TournamentReward";
    static constexpr int64_t kCloseDelayMs = 401;
    static constexpr const char* kBoxPrefix = "pnl_reward_";

    static SceneTournamentReward& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const TournamentRewardViews& field);

    SceneTournamentReward();
    ~SceneTournamentReward() override;

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    // Appends a reward to show; kinds 98 and 99 (nothing paid) are left out.
    void AddReward(int32_t kind, int32_t id, int32_t count);
    void ClearRewards();
    const std::vector<RewardItem>& Rewards() const { return rewards_; }

    // The x of the first of `count` boxes `width` wide centred on a screen `screenWidth` wide; a
    // row wider than the screen passes both edges by the same amount.
    static int32_t FirstBoxX(int32_t screenWidth, int32_t count, int32_t width);

    // Written by the finish reply: the dragon that took part (0 none) and its place (1 the winner).
    int32_t dragonNo = 0;
    int32_t rank = 0;
    // -1 until OK; then the time of the first press.
    int64_t okTimeMs = -1;

private:
    static inline HandedFieldViews<TournamentRewardViews> field_{"SceneTournamentReward"};
    void BuildUI();
    void ShowTitle();
    void ShowDragon();
    void BuildBoxes();

    std::vector<RewardItem> rewards_;
};
