#pragma once
// "MissionBattleResult": the screen that closes a mission battle, over the battle. A veil fades,
// the win or loss title comes in (confetti after a win), one chest per reward of the battle drops,
// lands with a jolt of the battle view and opens into a bubble; a tap or OK collects them, and the
// screen returns to the town field a second after the last collection. The first touch skips every
// animation to the end. Leaving destroys both fighters.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the battle result screen uses.
using BattleResultViews = FieldViews<FieldLink::Medal>;

class ConfettiEffect;
class SceneMissionBattle;
class UISpriteBox;
struct RewardItem;

enum class ResultStep : int32_t { Intro = 0, Fade = 1, TitleIn = 2, BoxDrop = 3, Collect = 4 };

class SceneMissionBattleResult : public Scene {
public:
    static constexpr const char* kSceneName = "MissionBattleResult";
    static constexpr const char* kBoxPrefix = "pnl_itembox_";
    // The row of boxes fits the screen up to this many; rewards past it are not shown as boxes.
    static constexpr int32_t kMaxBoxes = 8;
    static constexpr int64_t kConfettiSpawnMs = 101;
    static constexpr int64_t kCollectWaitMs = 1000;

    SceneMissionBattleResult();
    ~SceneMissionBattleResult() override;

    // The screen is made with the town field's views.
    static void Register(const BattleResultViews& field);
    // The registered screen; null before start-up.
    static SceneMissionBattleResult* Find();

    void SetWin(bool won) { win = won; }
    // With true, the town field shows the medal won against the enemy.
    void SetMedalHandover(bool handover);
    void SetBonusBox(bool bonus) { bonusBox = bonus; }

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) override;
    bool OnAnimationEnd(Drawable* animated) override;

    void SetStep(ResultStep next);
    bool DropNextBox(bool playSound);
    bool OpenNextBox();
    void CollectBox(int32_t index);
    void UpdateConfetti();
    void ClearConfetti();
    // The first box's x for n boxes of width w on a screen W wide: the row centred 150 px right of
    // the middle.
    static int32_t FirstBoxX(int32_t screenWidth, int32_t count, int32_t boxWidth) {
        return (screenWidth + 300 - count * boxWidth) / 2;
    }
    // The row of n boxes of width w on a screen W wide: the row above while it is no longer than
    // kFullRow boxes; a longer row keeps right of where that row starts (the player's dragon stands
    // left of it) and kEdgeMargin inside the right edge, its boxes drawn smaller to fit.
    static float BoxScale(int32_t screenWidth, int32_t count, int32_t boxWidth);
    // The distance from one box's left edge to the next one's, as drawn.
    static int32_t BoxStep(int32_t screenWidth, int32_t count, int32_t boxWidth);
    // The layout box i stands in (its top left), drawn at BoxScale about its middle, the row's
    // drawn bottom edge at three quarters of the screen height.
    static UIPoint BoxPlace(int32_t index, int32_t count, UISize box, UISize screen);
    static constexpr int32_t kFullRow = 4;
    // A box's count reaches this far past its sides.
    static constexpr int32_t kEdgeMargin = 20;

    ResultStep step = ResultStep::Intro;
    bool win = false;
    bool bonusBox = false;
    float titleX = 0.0f;
    float titleStartY = 0.0f;
    float resultImageWidth = 0.0f;
    float resultImageHeight = 0.0f;
    float titleTravel = 0.0f;
    int64_t stepStartMs = 0;
    int64_t stepDurationMs = 0;
    int32_t openedCount = 0;
    int32_t droppedCount = 0;
    int32_t boxCount = 0;
    std::vector<int64_t> collectTimes;
    std::vector<int64_t> openTimes;
    std::vector<UIPoint> bubbleBases;
    std::vector<std::unique_ptr<ConfettiEffect>> confetti;
    int64_t lastConfettiSpawnMs = 0;
    bool skipped = false;
    bool collectedAll = false;
    // The way back to the town field is taken once.
    bool leaving = false;

private:
    static inline HandedFieldViews<BattleResultViews> field_{"SceneMissionBattleResult"};
    void PreloadConfetti();
    void BuildUI();
    void BuildItemBoxes();
    void SetChangeItemBoxImage(UIElement* bubble, int32_t index);
    void EnterTitle();
    void StepTitle(int64_t t);
    void StepCollect();
    void AnimateBubbles();
    void SkipToEnd();
    void ShowOkButton();
    void PlaceTitleAtRest();
    static void PlayBoxMotion(UISpriteBox* box, const std::string& motion);
    UIElement* Box(int32_t index) const;
    UIElement* BoxChild(int32_t index, const char* name) const;
    UIElement* Title() const;
    UIElement* ResultImage() const;
    const std::vector<RewardItem>& Rewards() const;
    std::string Look(const char* motion01, int32_t index) const;
    void JoltBattleView();

    SceneMissionBattle* battle_ = nullptr;
};
