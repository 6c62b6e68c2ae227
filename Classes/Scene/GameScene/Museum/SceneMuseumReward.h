#pragma once
// The reward of one museum entry ("MuseumReward"), opened by the museum/reward_museum reply: the
// own dragon that completes the entry and the rewards as a centred row of item boxes. OK closes it
// 401 ms after the first press.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Common/RewardItem.h"
#include "UI/KeptScene.h"
#include "UI/Scene.h"

class SceneMuseumReward : public Scene {
public:
    static constexpr const char* kName = "MuseumReward";
    static constexpr int64_t kCloseDelayMs = 401;
    // The most rewards one popup keeps; replies are bounded below it, this bounds their sum.
    static constexpr size_t kMaxRewards = 256;

    SceneMuseumReward();
    ~SceneMuseumReward() override;
    static SceneMuseumReward& Get() { return KeptScene<SceneMuseumReward>::Get(); }

    void SetMuseumId(int32_t museumId) { m_iMuseumId = museumId; }
    // Kinds 98 and 99 are not shown; any other reward is appended while the list has room.
    void AddReward(int32_t kind, int32_t id, int32_t count);
    void ClearRewards() { m_vRewards.clear(); }
    const std::vector<std::unique_ptr<RewardItem>>& Rewards() const { return m_vRewards; }
    // The x of box i of n boxes w wide, the row centred on a screen that wide.
    static int32_t BoxX(int32_t screenWidth, int32_t n, int32_t w, int32_t i);

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    int32_t m_iMuseumId = -1;
    std::vector<std::unique_ptr<RewardItem>> m_vRewards;
    int64_t m_llCloseTime = -1;

private:
    void ShowDragon();
    void ShowRewards();
};
