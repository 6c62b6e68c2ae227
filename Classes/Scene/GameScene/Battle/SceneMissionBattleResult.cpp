/*
 * Runs the screen after a battle: a veil fades, the win or loss title enters, reward chests drop
 * and open, and the player collects them before returning to the field. OnDraw moves the steps on
 * by steady-clock time, while OnAnimationEnd carries each chest from fall to landing to opening
 * and starts the collection after the last one. The first touch release jumps to that same end
 * through SkipToEnd. Chests are handled strictly in index order, with openedCount never ahead of
 * droppedCount. The battle scene must outlive this one, which reads its rewards and widgets.
 */
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "App/Clock.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/OBJECT_KIND.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/BattlePictureSets.h"
#include "Scene/GameScene/Battle/BattlePixels.h"
#include "Scene/GameScene/Battle/ConfettiEffect.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/FieldMedalReward.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr int64_t kResultIntroMs = 100;
constexpr int64_t kResultFadeMs = 500;
constexpr int64_t kResultWinTitleMs = 200;
constexpr int64_t kResultLossTitleMs = 100;
// The first chest waits this long after the title has landed; later ones follow at the shorter
// interval below.
constexpr int64_t kResultFirstDropMs = 500;
constexpr int64_t kResultNextDropMs = 300;
// Starts the flash in CollectBox and is compared in OnAnimationEnd to recognise its end, so both
// must use the same name.
constexpr const char* kResultFlashMotion = "button_00";

// Gives the starting length of a step. For BoxDrop this is only the wait before the first chest,
// after which OnDraw puts in the shorter one. Collect does not end by this length: StepCollect
// measures from each collected box.
int64_t ResultStepLength(ResultStep step, bool win) {
    switch (step) {
        case ResultStep::Intro:
            return kResultIntroMs;
        case ResultStep::Fade:
            return kResultFadeMs;
        case ResultStep::TitleIn:
            return win ? kResultWinTitleMs : kResultLossTitleMs;
        case ResultStep::BoxDrop:
            return kResultFirstDropMs;
        case ResultStep::Collect:
            return SceneMissionBattleResult::kCollectWaitMs;
    }
    return 0;
}

// A static empty list, so that Rewards can return a reference that stays valid when there is no
// battle.
const std::vector<RewardItem>& NoResultRewards() {
    static const std::vector<RewardItem> none;
    return none;
}

}  // namespace

SceneMissionBattleResult::SceneMissionBattleResult() : Scene(kSceneName) {}

SceneMissionBattleResult::~SceneMissionBattleResult() = default;

// Keeps the field's views and registers the factory for this scene. SetMedalHandover reads field_,
// so this has to come first.
void SceneMissionBattleResult::Register(const BattleResultViews& field) {
    field_.Keep(field);
    SceneManager::RegisterScene(kSceneName, [] { return std::make_unique<SceneMissionBattleResult>(); });
}

SceneMissionBattleResult* SceneMissionBattleResult::Find() {
    return SceneManager::Get().GetScene<SceneMissionBattleResult>(kSceneName);
}

// Hands the numbers of both fighters to the field's medal reward. It must run before OnHide clears
// the pair; without both fighters nothing is set. Passing false does nothing and does not undo an
// earlier call.
void SceneMissionBattleResult::SetMedalHandover(bool handover) {
    if (!handover) return;
    const BattleCombatant* dragon = BattleCombatantPair::Get().Player();
    const BattleCombatant* enemy = BattleCombatantPair::Get().Enemy();
    if (dragon == nullptr || enemy == nullptr) return;
    field_->medal().SetReward(dragon->number, enemy->number);
}

const std::vector<RewardItem>& SceneMissionBattleResult::Rewards() const {
    return battle_ != nullptr ? battle_->rewardItems : NoResultRewards();
}

UIElement* SceneMissionBattleResult::Box(int32_t index) const {
    return GetChild(kBoxPrefix + std::to_string(index));
}

UIElement* SceneMissionBattleResult::BoxChild(int32_t index, const char* name) const {
    UIElement* box = Box(index);
    return box != nullptr ? box->GetChild(name) : nullptr;
}

// Picks the title by win. BuildUI removes the other title, so win has to be set before OnInit and
// must not change afterwards.
UIElement* SceneMissionBattleResult::Title() const {
    return GetChild(win ? "pnl_title_win" : "pnl_title_lose");
}

UIElement* SceneMissionBattleResult::ResultImage() const {
    UIElement* title = Title();
    return title != nullptr ? title->GetChild("img_result") : nullptr;
}

// ---- Opening -------------------------------------------------------------------------------

void SceneMissionBattleResult::OnInit() {
    PreloadConfetti();
    ClearConfetti();
    // Needed before BuildUI, which looks up widgets inside the battle scene and takes the boxes
    // from its rewardItems.
    battle_ = &SceneMissionBattle::Get();
    skipped = false;
    BuildUI();
    SetStep(ResultStep::Intro);
}

// Runs one temporary piece through every variant while the screen opens; it is destroyed on return
// and never joins the confetti list.
void SceneMissionBattleResult::PreloadConfetti() {
    ConfettiEffect warmUp;
    for (int32_t variant = 0; variant < ConfettiEffect::kVariants; ++variant) warmUp.SetVariant(variant);
}

void SceneMissionBattleResult::ClearConfetti() {
    confetti.clear();
    // Counting from now makes the first piece wait a full spawn interval.
    lastConfettiSpawnMs = GetSteadyTimeMs();
}

// Prepares the battle's result widgets, builds this scene's own template and measures the title
// before anything moves it. The boxes come last.
void SceneMissionBattleResult::BuildUI() {
    LoadBattlePictureSets();
    // This panel belongs to the battle scene, whose own BuildUI hid it; it also gives the title
    // its resting height below.
    if (UIElement* background = SceneManager::FindChildByName(battle_, "pnl_bg_result", true))
        background->Show();
    if (UIElement* effect = SceneManager::FindChildByName(battle_, "pnl_effect_result", true)) {
        if (UIElement* result = effect->GetChild("ani_effect_result")) result->Hide();
    }
    SceneManager::Get().BuildUITemplate(kSceneName, this);
    const int32_t width = ScreenWidth();
    if (UIElement* shadow = GetChild("pnl_shadow")) {
        if (UIElement* veil = shadow->GetChild("img_shadow")) {
            veil->SetPosition(0, 0);
            veil->SetSize(width, ScreenHeight());
            veil->SetColor(255, 255, 255, 255);
        }
    }
    for (const char* medal : {"pnl_medal_txt", "pnl_medal_reward", "pnl_medal"}) RemoveChild(medal);
    if (UIElement* ok = GetChild("btn_ok")) ok->Hide();
    RemoveChild(win ? "pnl_title_lose" : "pnl_title_win");
    if (!win) {
        if (BattleCombatant* dragon = BattleCombatantPair::Get().Player())
            dragon->SetMotion("combat_emotion_breath_03", true);
    }
    if (UIElement* title = Title()) {
        const float titleWidth = title->GetWidth();
        const float titleHeight = title->GetHeight();
        const UIElement* background = SceneManager::FindChildByName(battle_, "pnl_bg_result", true);
        const float backgroundY =
            background != nullptr ? static_cast<float>(background->GetAbsolutePosition().y) : 0.0f;
        titleX = static_cast<float>(WholePixels((static_cast<float>(width) - titleWidth) * 0.5f));
        titleStartY = -titleHeight;
        // The title rests with its middle 15 pixels below the panel's top edge. With the panel at
        // y = 200 and a title 100 high, the start is -100 and the travel 165 + 100 = 265, so it
        // comes to rest at 165.
        titleTravel = static_cast<float>(WholePixels(backgroundY - titleHeight * 0.5f + 15.0f)) + titleHeight;
        title->SetPosition(WholePixels(titleX), WholePixels(titleStartY));
        title->Hide();
    }
    // The natural size is noted here because EnterTitle enlarges the image and the later steps
    // compute from the original.
    if (const UIElement* image = ResultImage()) {
        resultImageWidth = image->GetWidth();
        resultImageHeight = image->GetHeight();
    }
    BuildItemBoxes();
}

// Resets all progress and makes one hidden box per reward, up to kMaxBoxes; further rewards are
// only logged. The time lists start empty because their entries are matched to boxes by position.
void SceneMissionBattleResult::BuildItemBoxes() {
    openedCount = 0;
    droppedCount = 0;
    collectTimes.clear();
    openTimes.clear();
    bubbleBases.clear();
    skipped = false;
    collectedAll = false;
    leaving = false;
    const std::vector<RewardItem>& rewards = Rewards();
    boxCount = std::min(static_cast<int32_t>(rewards.size()), kMaxBoxes);
    if (static_cast<int32_t>(rewards.size()) > kMaxBoxes)
        LogPrintf("MissionBattleResult: %zu rewards, %d shown\n", rewards.size(), kMaxBoxes);
    // The template's own box leaves the scene and serves only for its size; the boxes shown are
    // created afresh. Without it the size is the default one.
    std::unique_ptr<UIElement> model = RemoveChild("pnl_itembox");
    const UISize size = model != nullptr ? model->GetSize() : UISize{};
    for (int32_t i = 0; i < boxCount; ++i) {
        std::unique_ptr<UIElement> box = SceneManager::Get().CreateUIElement(kSceneName, "pnl_itembox");
        if (box == nullptr) break;
        const std::string name = kBoxPrefix + std::to_string(i);
        box->SetName(name);
        box->SetTag(name);
        const UIPoint place = BoxPlace(i, boxCount, size, {ScreenWidth(), ScreenHeight()});
        box->SetPosition(place.x, place.y);
        box->SetDrawScale(BoxScale(ScreenWidth(), boxCount, size.width));
        // The plain pointer is taken before ownership moves to the scene, since box is empty after
        // that.
        UIElement* added = box.get();
        AddChild(std::move(box), true);
        UIElement* bubble = added->GetChild("item_bubble");
        SetChangeItemBoxImage(bubble, i);
        for (const char* part : {"item_bubble", "ani_box", "pnl_amount", "ani_bubble_effect"}) {
            if (UIElement* child = added->GetChild(part)) child->Hide();
        }
        if (UIElement* amount = added->GetChild("pnl_amount")) {
            // Every box says how many its reward brings (two collection items read +2): the town
            // gains the reply's count whatever the kind.
            if (UIElement* text = amount->GetChild("txt_amount"))
                text->SetText("+" + std::to_string(std::max(rewards[i].count, 1)));
        }
        const UIPoint base = bubble != nullptr ? bubble->GetAbsolutePosition() : UIPoint{};
        const UIPoint at = added->GetAbsolutePosition();
        // Stored relative to the box, in box order, so that AnimateBubbles can use entry i as the
        // resting place of bubble i.
        bubbleBases.push_back({base.x - at.x, base.y - at.y});
    }
    if (boxCount > 0) {
        // The first chest runs through the drop and open motions of both looks while its widget is
        // still hidden. DropNextBox later starts it from the beginning.
        auto* chest = dynamic_cast<UISpriteBox*>(BoxChild(0, "ani_box"));
        for (const char* motion : {"mission_box_down_new_0_01", "mission_box_down_new_0_02",
                                   "mission_box_open_new01", "mission_box_open_new02"})
            PlayBoxMotion(chest, motion);
    }
}

// Distance between neighbouring boxes. Up to kFullRow it is the full width; beyond that the row
// keeps the left edge of a full row and shares the room up to the margin. With room for 700 pixels
// and 9 boxes, 700 / 9 is 77, made even as 76, and never more than the box's own width.
int32_t SceneMissionBattleResult::BoxStep(int32_t screenWidth, int32_t count, int32_t boxWidth) {
    if (count <= kFullRow || boxWidth <= 0) return boxWidth;
    const int32_t room = screenWidth - kEdgeMargin - FirstBoxX(screenWidth, kFullRow, boxWidth);
    // Even, so that every smaller box's edges fall on whole pixels.
    return std::min(boxWidth, room / count / 2 * 2);
}

// The step as a share of the box width, so neighbours touch without overlapping: step 76 for a box
// 100 wide gives 0.76. A width of zero or less gives 1 and avoids the division.
float SceneMissionBattleResult::BoxScale(int32_t screenWidth, int32_t count, int32_t boxWidth) {
    if (boxWidth <= 0) return 1.0f;
    return static_cast<float>(BoxStep(screenWidth, count, boxWidth)) / static_cast<float>(boxWidth);
}

// Returns the top-left corner of the unscaled box, with the drawn box standing on a line three
// quarters down the screen. For a crowded row it finds the middle of the drawn box first and steps
// back by half the full size, so the scale must act around the middle.
UIPoint SceneMissionBattleResult::BoxPlace(int32_t index, int32_t count, UISize box, UISize screen) {
    const int32_t floor = (3 * screen.height) / 4;
    if (count <= kFullRow)
        return {FirstBoxX(screen.width, count, box.width) + index * box.width, floor - box.height};
    const int32_t step = BoxStep(screen.width, count, box.width);
    const int32_t middleX = FirstBoxX(screen.width, kFullRow, box.width) + step * index + step / 2;
    // Drawn at BoxScale: a box of no width (a template's) is drawn unscaled, as that says.
    const int64_t drawnHeight = box.width > 0 ? static_cast<int64_t>(box.height) * step / box.width
                                              : static_cast<int64_t>(box.height);
    // A box 100 by 120 at step 76 is drawn 91 high. On a screen 800 high the floor is 600, the
    // middle 600 - 45 = 555 and the returned y 495.
    const int32_t middleY = floor - static_cast<int32_t>(drawnHeight / 2);
    return {middleX - box.width / 2, middleY - box.height / 2};
}

// Puts the reward's picture into the bubble. A bubble that is missing or no panel, or an index
// outside the rewards, is ignored.
void SceneMissionBattleResult::SetChangeItemBoxImage(UIElement* bubble, int32_t index) {
    auto* panel = dynamic_cast<UIPanel*>(bubble);
    const std::vector<RewardItem>& rewards = Rewards();
    if (panel == nullptr || index < 0 || index >= static_cast<int32_t>(rewards.size())) return;
    const RewardItem& item = rewards[index];
    // A currency id outside 0 to 3 is logged and the bubble keeps its template picture; a kind
    // outside 1 to 6 does the same without a message.
    if (item.kind == OBJECT_KIND_CURRENCY && (item.id < 0 || item.id > 3)) {
        LogPrintf("Error : %s - %d\n", "SetChangeItemBoxImage", 625);
        return;
    }
    if (item.kind < 1 || item.kind > 6) return;
    RewardItemList::Get().SetItemBoxImage(panel, item.kind, item.id, item.count, false, true, false, nullptr,
                                          -1, -1, 1.0f);
}

// Accepts null, so callers can pass the result of a cast directly. Every chest motion goes through
// here, and its end comes back to OnAnimationEnd, which picks the next one.
void SceneMissionBattleResult::PlayBoxMotion(UISpriteBox* box, const std::string& motion) {
    if (box == nullptr) return;
    Sprite& sprite = box->GetSprite();
    // The chest keeps its looks: the set again, then the motion from its first frame, shown.
    sprite.SetLoop(true);
    sprite.ReloadSetAndSetMotion(motion);
    sprite.SetRender(true);
}

// ---- Steps ---------------------------------------------------------------------------------

void SceneMissionBattleResult::SetStep(ResultStep next) {
    // The step and its clock are set before the entry actions below, so those already run in the
    // new step.
    step = next;
    stepStartMs = GetSteadyTimeMs();
    stepDurationMs = ResultStepLength(next, win);
    if (next == ResultStep::TitleIn) EnterTitle();
    // Nothing to collect would leave no way out: OK is there from the start of the collection.
    if (next == ResultStep::Collect && boxCount == 0) ShowOkButton();
}

// Stops the music, plays the result sound and sets the title's first position. The sound comes
// before the null test, so it is heard even without a title.
void SceneMissionBattleResult::EnterTitle() {
    vesk::SoundManager::Get().StopMusic();
    UIElement* title = Title();
    vesk::SoundManager::Get().PlaySound(win ? "you_win" : "you_lose", false);
    if (title == nullptr) return;
    if (!win) {
        title->SetPosition(WholePixels(titleX), WholePixels(titleStartY));
        return;
    }
    // A winning title stands at its resting place from the start; only the image inside it moves,
    // shrinking from six times its size.
    title->SetPosition(WholePixels(titleX), WholePixels(titleStartY + titleTravel));
    if (UIElement* image = ResultImage()) {
        const float w = resultImageWidth;
        const float h = resultImageHeight;
        image->SetSize(WholePixels(6 * w), WholePixels(6 * h));
        // Keeps the enlarged image centred on its resting place: 200 wide becomes 1200, at x =
        // (200 - 1200) / 2 + 5 = -495.
        image->SetPosition(WholePixels((w - 6 * w) * 0.5f + 5), WholePixels((h - 6 * h) * 0.5f + 5));
    }
}

// Sets the exact final position and size, for StepTitle at its end and for SkipToEnd at any
// moment. A loss returns early because its image is never resized.
void SceneMissionBattleResult::PlaceTitleAtRest() {
    UIElement* title = Title();
    if (title == nullptr) return;
    title->SetPosition(WholePixels(titleX), WholePixels(titleStartY + titleTravel));
    if (!win) return;
    if (UIElement* image = ResultImage()) {
        image->SetPosition(5, 5);
        image->SetSize(WholePixels(resultImageWidth), WholePixels(resultImageHeight));
    }
}

// Advances the current step by the time since it began. A frame makes at most one step change
// here, and the new step is first drawn on the next call.
void SceneMissionBattleResult::OnDraw(UIPoint /*offset*/) {
    const int64_t t = GetSteadyTimeMs() - stepStartMs;
    switch (step) {
        case ResultStep::Intro:
            if (t >= kResultIntroMs) SetStep(ResultStep::Fade);
            break;
        case ResultStep::Fade: {
            UIElement* shadow = GetChild("pnl_shadow");
            UIElement* veil = shadow != nullptr ? shadow->GetChild("img_shadow") : nullptr;
            if (t < kResultFadeMs) {
                // Colour and alpha fall together from 255 towards 0: at 100 ms they are 255 - 51 =
                // 204.
                const auto v = static_cast<uint8_t>(
                    WholePixels(255.0f - 255.0f * static_cast<float>(t) / kResultFadeMs) & 255);
                if (veil != nullptr) veil->SetColor(v, v, v, v);
                break;
            }
            RemoveChild("pnl_shadow");
            SetStep(ResultStep::TitleIn);
            break;
        }
        case ResultStep::TitleIn:
            StepTitle(t);
            break;
        case ResultStep::BoxDrop:
            // DropNextBox returns false once all chests have dropped, and the timer is then left
            // alone. This branch never ends the step; OnAnimationEnd does so after the last chest
            // opens.
            if (t >= stepDurationMs && DropNextBox(true)) {
                stepStartMs = GetSteadyTimeMs();
                stepDurationMs = kResultNextDropMs;
            }
            AnimateBubbles();
            break;
        case ResultStep::Collect:
            AnimateBubbles();
            StepCollect();
            break;
    }
}

// Shows the title on its first call, then slides it down for a loss or shrinks the image for a
// win, in proportion to the elapsed time.
void SceneMissionBattleResult::StepTitle(int64_t t) {
    UIElement* title = Title();
    if (title != nullptr && !title->IsRender()) title->Show();
    const float d = static_cast<float>(stepDurationMs);
    if (t < stepDurationMs) {
        const float elapsed = static_cast<float>(t);
        if (!win && title != nullptr) {
            title->SetPosition(WholePixels(titleX), WholePixels(titleStartY + titleTravel * elapsed / d));
        } else if (UIElement* image = ResultImage()) {
            // Falls evenly from 600 to 100 percent: with a length of 200 ms, 100 ms gives 350.
            const float percent = (d - elapsed) * 500.0f / d + 100.0f;
            const float w = resultImageWidth * percent / 100.0f;
            const float h = resultImageHeight * percent / 100.0f;
            image->SetSize(WholePixels(w), WholePixels(h));
            image->SetPosition(WholePixels((resultImageWidth - w) * 0.5f + 5),
                               WholePixels((resultImageHeight - h) * 0.5f + 5));
        }
        return;
    }
    // The last drawn frame may fall short of the end, so the final place is set exactly before the
    // jolt.
    PlaceTitleAtRest();
    JoltBattleView();
    // With no rewards the drop is passed over, and SetStep shows the OK button at once.
    SetStep(boxCount > 0 ? ResultStep::BoxDrop : ResultStep::Collect);
}

// Returns to the field once every box has been collected and has had its waiting time. With no
// boxes it does nothing, and the OK button is the way out.
void SceneMissionBattleResult::StepCollect() {
    if (leaving || boxCount < 1 || static_cast<int32_t>(collectTimes.size()) < boxCount) return;
    const int64_t now = GetSteadyTimeMs();
    // Every entry must be old enough, so the box collected last decides when the scene changes.
    for (int64_t collected : collectTimes)
        if (now - collected < kCollectWaitMs) return;
    // Set before the request so that later draws do not ask for the scene change again.
    leaving = true;
    SceneManager::Get().ReplaceScene("MainField");
}

void SceneMissionBattleResult::JoltBattleView() {
    if (battle_ != nullptr) battle_->StartScreenOffset(OffsetJolt, -1);
}

// ---- Boxes ---------------------------------------------------------------------------------

std::string SceneMissionBattleResult::Look(const char* motion01, int32_t index) const {
    // The name passed in must end in its two-digit look, as the last two characters are exchanged:
    // mission_box_open_new01 becomes mission_box_open_new02.
    std::string motion = motion01;
    // The bonus box, the last of the row, has the golden look.
    if (bonusBox && index == boxCount - 1) motion.replace(motion.size() - 2, 2, "02");
    return motion;
}

// Starts the fall of the next chest; droppedCount is both the number dropped and the index of the
// next. Returns false when none is left. SkipToEnd passes false so that its chests fall without
// sound.
bool SceneMissionBattleResult::DropNextBox(bool playSound) {
    if (droppedCount >= boxCount) return false;
    if (playSound) vesk::SoundManager::Get().PlaySound("chest_drop_and_open", false);
    auto* chest = dynamic_cast<UISpriteBox*>(BoxChild(droppedCount, "ani_box"));
    if (chest != nullptr) chest->Show();
    PlayBoxMotion(chest, Look("mission_box_down_new_0_01", droppedCount));
    ++droppedCount;
    return true;
}

// Opens the next chest in order, but only one that has already dropped. Adding one time per
// opening keeps openTimes matched to the box index, and the last opening brings up the OK button.
bool SceneMissionBattleResult::OpenNextBox() {
    if (droppedCount < 1 || openedCount >= droppedCount || openedCount >= boxCount) return false;
    openTimes.push_back(GetSteadyTimeMs());
    PlayBoxMotion(dynamic_cast<UISpriteBox*>(BoxChild(openedCount, "ani_box")),
                  Look("mission_box_open_new01", openedCount));
    if (UIElement* bubble = BoxChild(openedCount, "item_bubble")) bubble->Show();
    ++openedCount;
    if (openedCount == boxCount) ShowOkButton();
    return true;
}

void SceneMissionBattleResult::ShowOkButton() {
    if (UIElement* ok = GetChild("btn_ok"); ok != nullptr && !ok->IsRender()) ok->Show();
}

// Moves the bubble of each opened box up out of its chest, then lets it bob. The position comes
// from the time since opening, not from the last frame, so a slow frame causes no drift.
void SceneMissionBattleResult::AnimateBubbles() {
    const int64_t now = GetSteadyTimeMs();
    for (int32_t i = 0;
         i < static_cast<int32_t>(openTimes.size()) && i < static_cast<int32_t>(bubbleBases.size()); ++i) {
        UIElement* bubble = BoxChild(i, "item_bubble");
        if (bubble == nullptr) continue;
        const float e = static_cast<float>(now - openTimes[i]);
        const float base = static_cast<float>(bubbleBases[i].y);
        float y;
        if (e < 100.0f) {
            // The first 100 ms lift the bubble 180 pixels; at 50 ms it is 90 above its base.
            y = base - 180.0f * e / 100.0f;
        } else {
            const float later = e - 100.0f;
            // Each 300 ms is one half of the bob, and k tells which way it goes. The bubble is 180
            // above its base at 100 ms, 170 at 400 ms and 180 again at 700 ms.
            const int32_t k = WholePixels(later / 300.0f);
            const float r = later - 300.0f * static_cast<float>(k);
            y = k % 2 == 1 ? (base - 170.0f) - 10.0f * r / 300.0f : (base - 180.0f) + 10.0f * r / 300.0f;
        }
        bubble->SetPosition(bubble->GetPosition().x, WholePixels(y));
    }
}

// Takes one reward: the bubble gives way to the amount, which floats off while the flash plays.
// StepCollect waits for the times noted here.
void SceneMissionBattleResult::CollectBox(int32_t index) {
    if (index < 0 || index >= boxCount) return;
    UIElement* amount = BoxChild(index, "pnl_amount");
    // A visible amount means the box was already collected. This stops a second click, or OK after
    // single clicks, from adding another entry to collectTimes.
    if (amount == nullptr || amount->IsRender()) return;
    vesk::SoundManager::Get().PlaySound("chest_item_get", false);
    if (UIElement* bubble = BoxChild(index, "item_bubble")) bubble->Hide();
    amount->Show();
    if (auto* flash = dynamic_cast<UISpriteBox*>(BoxChild(index, "ani_bubble_effect"))) {
        flash->GetSprite().SetLoop(true);
        flash->GetSprite().SetMotion(kResultFlashMotion);
        flash->GetSprite().SetRender(true);
        flash->Show();
    }
    collectTimes.push_back(GetSteadyTimeMs());
    AnimationLibrary::ApplyNamedAnimation(amount, "UpFadeOutItem");
}

// ---- Input and sprites ---------------------------------------------------------------------

int32_t SceneMissionBattleResult::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    if (name == "btn_ok") {
        // Without rewards OK leaves at once. Otherwise the first press collects every box not yet
        // taken and further presses do nothing; StepCollect then changes the scene.
        if (boxCount == 0) {
            SceneManager::Get().ReplaceScene("MainField");
        } else if (!collectedAll) {
            collectedAll = true;
            for (int32_t i = 0; i < boxCount; ++i) CollectBox(i);
        }
        return 1;
    }
    if (name.starts_with(kBoxPrefix)) {
        const std::string digits = name.substr(std::string(kBoxPrefix).size());
        // What follows the prefix must be one to three characters that parse as a number; anything
        // else gives -1 and is ignored.
        const int32_t index = digits.empty() || digits.size() > 3 ? -1 : ParseDecimalOr(digits, -1);
        UIElement* bubble = index >= 0 ? BoxChild(index, "item_bubble") : nullptr;
        // The bubble is visible only between opening and collecting, so a click on a closed or
        // emptied box has no effect.
        if (bubble != nullptr && bubble->IsRender()) CollectBox(index);
    }
    return 1;
}

// The first release skips the show, and later ones only reach the base class. The base class is
// served first, before SkipToEnd changes what is on the screen.
void SceneMissionBattleResult::OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) {
    Scene::OnTouchRelease(touchId, screen, travel);
    if (skipped) return;
    skipped = true;
    SkipToEnd();
}

// Brings any step to the state the full show would end in. The result sound belongs to EnterTitle
// and is not played if that step had not been reached.
void SceneMissionBattleResult::SkipToEnd() {
    if (UIElement* shadow = GetChild("pnl_shadow")) {
        shadow->SetColor(0, 0, 0, 0);
        RemoveChild("pnl_shadow");
    }
    vesk::SoundManager::Get().StopMusic();
    PlaceTitleAtRest();
    if (UIElement* title = Title()) title->Show();
    // One pass per box is enough from any state. With 3 boxes, 2 dropped and 1 open, the first
    // pass drops the third and opens the second, the next opens the third, and the last does
    // nothing.
    for (int32_t i = 0; i < boxCount; ++i) {
        DropNextBox(false);
        OpenNextBox();
    }
    // A release during the collection must not restart that step's clock.
    if (step != ResultStep::Collect) SetStep(ResultStep::Collect);
}

// Chains the chest motions: fall, landing, opening, then the repeating open look. It returns true
// for any sprite, even one with no follow-up here, and false for other drawables.
bool SceneMissionBattleResult::OnAnimationEnd(Drawable* animated) {
    auto* sprite = dynamic_cast<Sprite*>(animated);
    if (sprite == nullptr) return false;
    // Copied, because starting the next motion changes the sprite's current one while the name is
    // still needed.
    const std::string motion = sprite->GetCurrentMotion().name;
    int32_t index = -1;
    // Finds the chest that owns this sprite. If none does, the holder stays null and PlayBoxMotion
    // ignores it.
    for (int32_t i = 0; i < boxCount && index < 0; ++i) {
        auto* chest = dynamic_cast<UISpriteBox*>(BoxChild(i, "ani_box"));
        if (chest != nullptr && &chest->GetSprite() == sprite) index = i;
    }
    auto* holder = index >= 0 ? dynamic_cast<UISpriteBox*>(BoxChild(index, "ani_box")) : nullptr;
    if (motion.starts_with("mission_box_open_new")) {
        // The last two characters carry the look over, so mission_box_open_new02 goes on as
        // mission_box_repeat_new02.
        PlayBoxMotion(holder, "mission_box_repeat_new" + motion.substr(motion.size() - 2));
    } else if (motion == kResultFlashMotion) {
        // The flash was set to loop, so it is moved back to its last frame to hold there. The
        // offset is the time of all frames but one: 11 frames at 20 a second would give 500 ms.
        const int32_t frames = sprite->GetCurrentMotion().frameCount;
        sprite->AddClockOffset(
            -static_cast<int64_t>((frames - 1) * 1000 / static_cast<int32_t>(Sprite::kFramesPerSecond)));
        sprite->SetFrame(static_cast<float>(frames - 1));
    } else if (step == ResultStep::BoxDrop && motion.starts_with("mission_box_down_new_0_")) {
        PlayBoxMotion(holder, "mission_box_down_new_1_" + motion.substr(motion.size() - 2));
        JoltBattleView();
    } else if (step == ResultStep::BoxDrop && motion.starts_with("mission_box_down_new_1_")) {
        // Opens the next closed chest, not the one found by index; both follow the same order. The
        // step test above keeps a landing that ends after a skip from opening anything again.
        OpenNextBox();
        if (droppedCount >= boxCount && openedCount >= boxCount) SetStep(ResultStep::Collect);
    }
    return true;
}

void SceneMissionBattleResult::OnUpdate() {
    // Confetti starts with the title, so none falls during the intro or the fade.
    if (step == ResultStep::TitleIn || step == ResultStep::BoxDrop || step == ResultStep::Collect)
        UpdateConfetti();
}

// Adds at most one piece per call and per interval, then moves them all, the new one included.
// Pieces are not removed here, so spawning stops for good at kMaxPieces.
void SceneMissionBattleResult::UpdateConfetti() {
    if (!win) return;
    const int64_t now = GetSteadyTimeMs();
    if (confetti.size() < ConfettiEffect::kMaxPieces && now - lastConfettiSpawnMs >= kConfettiSpawnMs) {
        confetti.push_back(std::make_unique<ConfettiEffect>(*this));
        lastConfettiSpawnMs = now;
    }
    for (const std::unique_ptr<ConfettiEffect>& piece : confetti) piece->Update();
}

// Drops the confetti and then the fighter pair. BuildUI and SetMedalHandover read the pair, so it
// has to last until the scene is hidden.
void SceneMissionBattleResult::OnHide() {
    ClearConfetti();
    BattleCombatantPair::Get().Clear();
}
