// The medal a mission battle won, played on the field when the player is back: the medal of the
// rank reached against that enemy plays its two animations, and its reward shows and fades.
#include <algorithm>
#include <string>

#include "App/Clock.h"
#include "App/ScreenMetrics.h"
#include "Data/DataManager.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kMedalSprite = "battle_medal";
constexpr const char* kMedalSpriteFile = "battle_medal_Export.xml";
constexpr int32_t kRewardShowMs = 2300;
constexpr const char* kMedalRanks[] = {"bronze", "silver", "gold"};
constexpr const char* kRewardIcons[] = {"2_icon\\item_reward_0.png", "2_icon\\item_reward_3.png",
                                        "2_icon\\item_reward_1.png", "2_icon\\item_reward_4.png"};

std::string MedalMotion(int32_t medals, int32_t step) {
    if (medals < 1) return {};
    const char* rank = kMedalRanks[std::min(medals, 3) - 1];
    return std::string("battle_") + rank + "_medal_0" + std::to_string(step);
}

bool IsMedalMotion(const std::string& motion, int32_t step) {
    for (int32_t medals = 1; medals <= 3; ++medals) {
        if (motion == MedalMotion(medals, step)) return true;
    }
    return false;
}

// Any widget of the medal panel by name, however deep; null without the panel.
UIElement* MedalPart(UIPanel* panel, std::string_view name) {
    return panel ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

int32_t MedalCount(int32_t dragonNo, int32_t enemyId) {
    DataManager* store = GetDataManager();
    return store ? store->GetEnemyMedalCount(dragonNo, enemyId) : 0;
}

}  // namespace

int32_t SceneMainField::MedalRewardTextWidth(int64_t amount) {
    const std::string digits = std::to_string(amount);
    int32_t ones = 0;
    for (char c : digits) ones += c == '1' ? 1 : 0;
    return 13 + 19 * static_cast<int32_t>(digits.size()) - 6 * ones;
}

// Off the screen and hidden, where the panel waits between medals.
void SceneMainField::HideMedalPanel() {
    if (medalPanel == nullptr) return;
    medalPanel->SetPosition(2 * ScreenWidth(), 2 * ScreenHeight());
    medalPanel->SetRender(false);
}

void SceneMainField::CreateMedalPanel() {
    // The medal's animations are one exported sprite; the template sets it up on creation.
    SpriteResourceManager::Get().LoadSpriteXml(kMedalSpriteFile, kMedalSprite);
    std::unique_ptr<UIElement> panel = SceneManager::Get().CreateUIElement("UtilityUI4", "pnl_medal");
    auto* medal = dynamic_cast<UIPanel*>(panel.get());
    if (medal == nullptr) return;
    panel->SetTouchable(false);
    medalPanel = medal;
    HideMedalPanel();
    AddChild(std::move(panel));
}

void SceneMainField::SetMedalReward(int32_t dragonNo, int32_t enemyId) {
    medalDragonNo = dragonNo;
    medalEnemyId = enemyId;
    BuildMedalPanel(kMedalRequested);
}

void SceneMainField::BuildMedalPanel(int32_t state) {
    if (state == kMedalRequested) medalStateDurationMs = 0;
    if (state == kMedalShowing && !ShowMedal()) {
        // Without a medal nothing plays: the panel goes away rather than replay an older medal.
        HideMedalPanel();
        state = kMedalIdle;
    }
    if (state == kMedalRewardShowing) {
        SetMedalRewardVisible(medalRewardShown);
        medalStateDurationMs = kRewardShowMs;
    }
    if (state == kMedalHidden) HideMedalPanel();
    medalPanelState = state;
    medalStateStartMs = GetTimeMs();
}

bool SceneMainField::ShowMedal() {
    const int32_t medals = MedalCount(medalDragonNo, medalEnemyId);
    if (medalPanel == nullptr || medals < 1) return false;
    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    medalPanel->SetPosition(0, 0);
    auto* medal = dynamic_cast<UISpriteBox*>(MedalPart(medalPanel, "ani_medal"));
    if (medal != nullptr) {
        medal->SetPosition(0, 0);
        medal->SetSize(w, h);
        medal->spriteOffset = {w / 2, h / 2 - 40};
        medal->GetSprite().SetMotion(MedalMotion(medals, 1));
        medal->SetRender(true);
    }
    medalPanel->SetRender(true);
    if (medal != nullptr) medal->Load();
    medalPanel->Load();
    medalRewardShown = ShowMedalReward(medals);
    SetMedalRewardVisible(false);
    medalPanel->SetTouchable(false);
    return true;
}

// The reward of the medal's rank (gold first in the table); only a currency reward is shown, and
// false leaves the reward hidden rather than showing what an earlier medal wrote.
bool SceneMainField::ShowMedalReward(int32_t medals) {
    DataManager* store = GetDataManager();
    if (store == nullptr) return false;
    const auto row = store->battleMedalRewards.find(medalEnemyId);
    if (row == store->battleMedalRewards.end()) return false;
    const MedalReward& reward = row->second.rewards[((3 - medals) % 3 + 3) % 3];
    if (reward.object_kind != RewardItemList::kCurrency || reward.ref_id < 0 || reward.ref_id > 3) return false;
    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    auto* icon = dynamic_cast<UIPanelImage*>(MedalPart(medalPanel, "img_medal_reward"));
    if (icon != nullptr) {
        const char* name = kRewardIcons[reward.ref_id];
        if (const RC_TEXTURE* piece = TextureManager::GetSpriteTexture(name))
            icon->SetTexture(piece, false, false, true);
        icon->SetImageName(name);
        icon->SetSize(66, 69);
    }
    if (UIElement* back = MedalPart(medalPanel, "pnl_medal_bg")) back->SetPosition(w / 2 - 76, h / 2 - 90);
    const int32_t width = MedalRewardTextWidth(reward.count);
    if (UIElement* text = MedalPart(medalPanel, "txt_medal_reward"))
        text->SetText(" x " + std::to_string(reward.count));
    if (UIElement* panel = MedalPart(medalPanel, "pnl_medal_reward"))
        panel->SetPosition(w / 2 - 76 - width, h / 2 - 90);
    return true;
}

void SceneMainField::SetMedalRewardVisible(bool visible) {
    if (medalPanel == nullptr) return;
    for (const char* name : {"pnl_medal_bg", "pnl_medal_reward"}) {
        if (UIElement* part = MedalPart(medalPanel, name)) part->SetRender(visible);
    }
}

void SceneMainField::UpdateMedalPanel() {
    const auto elapsed = static_cast<float>(GetTimeMs() - medalStateStartMs);
    if (medalPanelState == kMedalRewardShowing) {
        if (elapsed >= static_cast<float>(medalStateDurationMs)) {
            BuildMedalPanel(kMedalHidden);
            return;
        }
        const uint8_t level = MedalRewardFade(elapsed, medalStateDurationMs);
        for (const char* name : {"pnl_medal_bg", "pnl_medal_reward"}) {
            UIElement* part = MedalPart(medalPanel, name);
            if (part != nullptr) part->SetColor(level, level, level, level);
        }
    } else if (medalPanelState == kMedalRequested && elapsed >= static_cast<float>(medalStateDurationMs)) {
        BuildMedalPanel(kMedalShowing);
    }
}

// Fully visible for the first third of the time, then falling linearly toward 0.
uint8_t SceneMainField::MedalRewardFade(float elapsedMs, int64_t durationMs) {
    const int64_t third = durationMs / 3;
    if (elapsedMs < static_cast<float>(third) || durationMs <= third) return 255;
    const float level =
        255.0f - (elapsedMs - static_cast<float>(third)) * 255.0f / static_cast<float>(durationMs - third);
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(level), 0, 255));
}

void SceneMainField::OnMedalAnimationFinished(Sprite& sprite) {
    const std::string motion = sprite.GetCurrentMotion().name;
    if (medalPanelState == kMedalHidden) {
        BuildMedalPanel(kMedalIdle);
    } else if (medalPanelState == kMedalRewardShowing) {
        if (IsMedalMotion(motion, 2)) sprite.SetRender(false);
    } else if (medalPanelState == kMedalShowing && IsMedalMotion(motion, 1)) {
        for (int32_t medals = 1; medals <= 3; ++medals) {
            if (motion != MedalMotion(medals, 1)) continue;
            sprite.SetMotion(MedalMotion(medals, 2));
            // A one-shot sprite hides itself when its motion ends; the second medal must be seen.
            sprite.SetRender(true);
        }
        BuildMedalPanel(kMedalRewardShowing);
    }
}
