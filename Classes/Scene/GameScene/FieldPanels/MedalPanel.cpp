/*
 * Plays a won medal as a state machine in which Enter is the one place that changes state.
 * SetReward stores the dragon and enemy and files a request, and the next Update turns it into the
 * medal's first motion. The end of that motion, reported to OnAnimationFinished, starts the second
 * motion and reveals the reward, which Update fades and finally hides. Time and animation ends
 * thus drive it in turn, both reading state_. Create has to supply the widget before a request is
 * picked up, or the request falls back to idle.
 */
#include "Scene/GameScene/FieldPanels/MedalPanel.h"

#include <algorithm>
#include <string>

#include "App/Clock.h"
#include "App/ScreenMetrics.h"
#include "Data/DataManager.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kMedalSprite = "battle_medal";
constexpr const char* kMedalSpriteFile = "battle_medal_Export.xml";
constexpr int32_t kRewardShowMs = 2300;
constexpr const char* kMedalRanks[] = {"bronze", "silver", "gold"};
// Indexed by the reward's ref_id, and the file numbers do not follow the index: ref_id 1 gives
// item_reward_3. ShowReward's range check has to match the length of this table.
constexpr const char* kRewardIcons[] = {"2_icon\\item_reward_0.png", "2_icon\\item_reward_3.png",
                                        "2_icon\\item_reward_1.png", "2_icon\\item_reward_4.png"};

// Counts above 3 keep the gold motion, and a count below 1 gives an empty name instead of indexing
// before the table. Two medals at step 1 give "battle_silver_medal_01".
std::string MedalMotion(int32_t medals, int32_t step) {
    if (medals < 1) return {};
    const char* rank = kMedalRanks[std::min(medals, 3) - 1];
    return std::string("battle_") + rank + "_medal_0" + std::to_string(step);
}

// Matches the step whatever the rank, because a finished sprite is recognised only by the name of
// its motion.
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

// Without the data store the count is 0, which ShowMedal treats as no medal won.
int32_t MedalCount(int32_t dragonNo, int32_t enemyId) {
    DataManager* store = GetDataManager();
    return store ? store->GetEnemyMedalCount(dragonNo, enemyId) : 0;
}

}  // namespace

// For 110 the three digits include two ones: 13 + 57 - 12 = 58. ShowReward shifts the reward panel
// left by this width.
int32_t MedalPanel::RewardTextWidth(int64_t amount) {
    const std::string digits = std::to_string(amount);
    int32_t ones = 0;
    for (char c : digits) ones += c == '1' ? 1 : 0;
    return 13 + 19 * static_cast<int32_t>(digits.size()) - 6 * ones;
}

// Off the screen and hidden, where the panel waits between medals.
void MedalPanel::Hide() {
    if (panel_ == nullptr) return;
    panel_->SetPosition(2 * ScreenWidth(), 2 * ScreenHeight());
    panel_->SetRender(false);
}

void MedalPanel::Create() {
    // The medal's animations are one exported sprite; the template sets it up on creation.
    SpriteResourceManager::Get().LoadSpriteXml(kMedalSpriteFile, kMedalSprite);
    std::unique_ptr<UIElement> panel = SceneManager::Get().CreateUIElement("UtilityUI4", "pnl_medal");
    auto* medal = dynamic_cast<UIPanel*>(panel.get());
    if (medal == nullptr) return;
    panel->SetTouchable(false);
    // Only a borrowed pointer: ownership moves to the field below, so ForgetWidget has to clear it
    // once the field releases its children. It is set before Hide, which does nothing while it is
    // null.
    panel_ = medal;
    Hide();
    field_.AddChild(std::move(panel));
}

MedalPanel::MedalPanel(UIPanel& field) : field_(field) { Enter(kIdle); }

// There is no queue: a call during a running medal overwrites both numbers and starts again from
// the request.
void MedalPanel::SetReward(int32_t dragonNo, int32_t enemyId) {
    dragonNo_ = dragonNo;
    enemyId_ = enemyId;
    Enter(kRequested);
}

void MedalPanel::Enter(State state) {
    // With a duration of zero the next Update already finds the request due.
    if (state == kRequested) stateDurationMs_ = 0;
    if (state == kShowing && !ShowMedal()) {
        // Without a medal nothing plays: the panel goes away rather than replay an older medal.
        Hide();
        state = kIdle;
    }
    if (state == kRewardShowing) {
        // rewardShown_ was set by ShowMedal on entering kShowing, so this state relies on that one
        // having come first. Without a reward the state still runs its full time, with the reward
        // parts hidden.
        SetRewardVisible(rewardShown_);
        stateDurationMs_ = kRewardShowMs;
    }
    if (state == kHidden) Hide();
    state_ = state;
    stateStartMs_ = GetSteadyTimeMs();
}

bool MedalPanel::ShowMedal() {
    // Checked before any widget is touched, so a false result leaves the panel as it was and Enter
    // does the hiding.
    const int32_t medals = MedalCount(dragonNo_, enemyId_);
    if (panel_ == nullptr || medals < 1) return false;
    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    panel_->SetPosition(0, 0);
    auto* medal = dynamic_cast<UISpriteBox*>(MedalPart(panel_, "ani_medal"));
    if (medal != nullptr) {
        medal->SetPosition(0, 0);
        medal->SetSize(w, h);
        // The sprite is drawn around a point 40 above the middle of the screen: 1280 x 720 gives
        // {640, 320}.
        medal->spriteOffset = {w / 2, h / 2 - 40};
        medal->GetSprite().SetMotion(MedalMotion(medals, 1));
        medal->SetRender(true);
    }
    panel_->SetRender(true);
    if (medal != nullptr) medal->Load();
    panel_->Load();
    // The reward is filled in now but kept hidden until the first motion ends and
    // Enter(kRewardShowing) reveals it.
    rewardShown_ = ShowReward(medals);
    SetRewardVisible(false);
    panel_->SetTouchable(false);
    return true;
}

// The reward of the medal's rank (gold first in the table); only a currency reward is shown, and
// false leaves the reward hidden rather than showing what an earlier medal wrote.
bool MedalPanel::ShowReward(int32_t medals) {
    DataManager* store = GetDataManager();
    if (store == nullptr) return false;
    const auto row = store->battleMedalRewards.find(enemyId_);
    if (row == store->battleMedalRewards.end()) return false;
    // Turns the count into the table's order: 3 medals read entry 0, 2 read entry 1 and 1 reads
    // entry 2.
    const MedalReward& reward = row->second.rewards[((3 - medals) % 3 + 3) % 3];
    if (reward.object_kind != RewardItemList::kCurrency || reward.ref_id < 0 || reward.ref_id > 3)
        return false;
    const int32_t w = ScreenWidth();
    const int32_t h = ScreenHeight();
    auto* icon = dynamic_cast<UIPanelImage*>(MedalPart(panel_, "img_medal_reward"));
    if (icon != nullptr) {
        const char* name = kRewardIcons[reward.ref_id];
        if (const RC_TEXTURE* piece = TextureManager::GetSpriteTexture(name))
            icon->SetTexture(piece, false, false, true);
        icon->SetImageName(name);
        icon->SetSize(66, 69);
    }
    if (UIElement* back = MedalPart(panel_, "pnl_medal_bg")) back->SetPosition(w / 2 - 76, h / 2 - 90);
    // The longer the amount, the further left the panel starts, while the background stays put. On
    // a screen 1280 wide an amount of 50 takes 51, so the panel stands at 513 and the background
    // at 564.
    const int32_t width = RewardTextWidth(reward.count);
    if (UIElement* text = MedalPart(panel_, "txt_medal_reward"))
        text->SetText(" x " + std::to_string(reward.count));
    if (UIElement* panel = MedalPart(panel_, "pnl_medal_reward"))
        panel->SetPosition(w / 2 - 76 - width, h / 2 - 90);
    return true;
}

void MedalPanel::SetRewardVisible(bool visible) {
    if (panel_ == nullptr) return;
    for (const char* name : {"pnl_medal_bg", "pnl_medal_reward"}) {
        if (UIElement* part = MedalPart(panel_, name)) part->SetRender(visible);
    }
}

void MedalPanel::Update() {
    const auto elapsed = static_cast<float>(GetSteadyTimeMs() - stateStartMs_);
    if (state_ == kRewardShowing) {
        if (elapsed >= static_cast<float>(stateDurationMs_)) {
            // Returns at once so that the parts just hidden are not tinted again.
            Enter(kHidden);
            return;
        }
        // The first steps yield 255, which also undoes the faded tint an earlier medal left on
        // these parts; ShowMedal does not reset it.
        const uint8_t level = RewardFade(elapsed, stateDurationMs_);
        for (const char* name : {"pnl_medal_bg", "pnl_medal_reward"}) {
            UIElement* part = MedalPart(panel_, name);
            if (part != nullptr) part->SetColor(level, level, level, level);
        }
    } else if (state_ == kRequested && elapsed >= static_cast<float>(stateDurationMs_)) {
        Enter(kShowing);
    }
}

// Fully visible for the first third of the time, then falling linearly toward 0.
uint8_t MedalPanel::RewardFade(float elapsedMs, int64_t durationMs) {
    // With 2300 ms the fade begins at 766 ms, and at 1533 ms the level is 127. A duration of zero
    // or less returns 255 before the division could divide by zero.
    const int64_t third = durationMs / 3;
    if (elapsedMs < static_cast<float>(third) || durationMs <= third) return 255;
    const float level =
        255.0f - (elapsedMs - static_cast<float>(third)) * 255.0f / static_cast<float>(durationMs - third);
    // Clamped before the narrowing, so a time past the end gives 0 and does not wrap round to a
    // bright level.
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(level), 0, 255));
}

void MedalPanel::OnAnimationFinished(Sprite& sprite) {
    // A copy, since SetMotion below changes the sprite's current motion while the loop is still
    // comparing the finished one.
    const std::string motion = sprite.GetCurrentMotion().name;
    // The motion's name is not checked here: whichever animation ends next takes the hidden panel
    // to idle.
    if (state_ == kHidden) {
        Enter(kIdle);
    } else if (state_ == kRewardShowing) {
        // Only the medal goes when its second motion ends; the reward keeps to its own time in
        // Update.
        if (IsMedalMotion(motion, 2)) sprite.SetRender(false);
    } else if (state_ == kShowing && IsMedalMotion(motion, 1)) {
        for (int32_t medals = 1; medals <= 3; ++medals) {
            if (motion != MedalMotion(medals, 1)) continue;
            sprite.SetMotion(MedalMotion(medals, 2));
            // A one-shot sprite hides itself when its motion ends; the second medal must be seen.
            sprite.SetRender(true);
        }
        Enter(kRewardShowing);
    }
}
