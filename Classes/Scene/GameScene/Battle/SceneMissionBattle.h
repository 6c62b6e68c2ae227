#pragma once
// The mission battle screen ("MissionBattle"): plays the server's battle script between the two
// fighters of BattleCombatantPair. It owns the battle's state: the phase, the script, the chosen
// start items, the view offset that kicks and shakes the picture, the rewards the result screen
// shows and the short-lived effects. The town field writes `missionNo` (the enemy's position in
// the enemy list) and fills both fighter slots, then replaces the stack with this scene; the scene
// is created once and rebuilds its widgets at every opening, keeping only its own members.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Battle/BattleDamageText.h"
#include "Scene/GameScene/Battle/BattleDropItemEffect.h"
#include "Scene/GameScene/Battle/MissionBattleTurn.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

class BattleCombatant;
class Sprite;
class UISpriteBox;
struct MissionBattleEnemyMasterRecord;

enum BattlePhase : int32_t {
    BattleOpening = 0,
    FightersEnter = 1,
    ItemChoice = 2,
    ForcedWin = 3,
    TurnPlay = 4,
    EnemyDown = 5,
    DragonDown = 6,
};

enum ScreenOffsetKind : int32_t {
    OffsetNone = 0,
    OffsetSideKick = 2,
    OffsetVerticalKick = 3,
    OffsetShake = 4,
    OffsetJolt = 5,
};

// The views of the field the mission battle screen uses.
using MissionBattleViews = FieldViews<FieldLink::Events>;

class SceneMissionBattle : public Scene {
public:
    static constexpr const char* kSceneName = "MissionBattle";
    static constexpr int32_t kViewMargin = 30;
    // Tiles a background may make: a full screen of 3-pixel tiles is far past this.
    static constexpr int32_t kMaxTiles = 4096;
    static constexpr int32_t kNormalImpactFrame = 13;
    static constexpr int32_t kBreathImpactFrame = 11;

    SceneMissionBattle();
    ~SceneMissionBattle() override;

    // The registered scene (before start-up: an instance the scene manager takes over).
    static SceneMissionBattle& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const MissionBattleViews& field);
    // The motions the build sets once on each fighter (the warm-up), in the order it sets them.
    static std::vector<std::string> FighterWarmUpMotions();

    // ---- Scene hooks ----
    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    void OnSuspend() override;
    void OnResume() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    bool OnAnimationEnd(Drawable* animated) override;
    void OnAppSuspend();
    void OnAppResume();

    // ---- Phases and view offsets ----
    void SetPhase(int32_t next);
    void StartScreenOffset(int32_t kind, int32_t side);
    void StepScreenOffset();
    void SetViewOffset(float x, float y);
    void ClearOffsetWidgets();
    void AddOffsetWidget(const std::string& widgetName, UIElement* widget);
    void SetBackgroundEffect(int32_t side, std::string_view motion);
    void SetBlankMotion(std::string_view motion);

    // ---- Start items (the start-item popup) ----
    void ResetStartItemFlags();
    void SetChosenStartItems(const std::vector<std::string>& ids);
    int32_t GetChosenItemCost(int32_t column) const;
    void ShowWinRateMark();
    void RefreshSkipButton();
    // The skip button's text when the player can pay the skip; empty when not.
    std::string SkipButtonText() const;
    void StartBattle();

    // ---- Script and end (the mission replies) ----
    // Takes the script of a mission/start reply: the turns and both fighters' full hit points.
    void SetScript(MissionBattleScript script);
    // Whether the start reply's status array has taken the fight's price from the purse: the skip
    // button then reads the purse as it stands, rather than less the price still to be taken.
    bool purseHoldsFightPrice = false;
    void AppendRewardItem(int32_t kind, int32_t id, int32_t count);
    void EndBattle();
    void ClearRewardItems() { rewardItems.clear(); }
    // Leaves the battle for another scene: both fighters go with it.
    void LeaveBattle(std::string_view scene);

    // ---- Turn playback ----
    void StartTurn();
    void StepTurnPlay();
    void ApplyTurnImpact();
    void SkipToEnd();
    // The turn playing; null when the index lies outside the script.
    const MissionBattleTurn* CurrentTurn() const;
    // The motion the attacker must reach, and its impact frame, for the current turn.
    static int32_t ImpactFrameFor(std::string_view attackMotion);
    static std::string BreathSuffix(int32_t digit);

    // ---- Layout ----
    void BuildUI();
    // The background picture and its scale for the enemy row at a list position (`row` may be null).
    static std::string BackgroundImageFor(const MissionBattleEnemyMasterRecord* row, int32_t position,
                                          float& scale);
    // Number of tiles a w x h tile makes over the view, 0 when the picture cannot tile.
    static int32_t CountTiles(float w, float h, int32_t viewW, int32_t viewH, int32_t& rows,
                              int32_t& columns);

    // ---- Effects (drops, damage numbers, collect bursts) ----
    void SpawnDropEffect(int32_t turnIndex);
    void SpawnDamageText(int32_t turnIndex);
    void UpdateDropEffects();
    void UpdateDamageTexts();
    void UpdateCollectBursts();
    void ClearDropEffects();
    void ClearDamageTexts();
    void ClearCollectBursts();
    void ShiftEffectClocks(int64_t ms);
    bool HasDropEffects() const;
    // A tap on a drop: true when it was collected now.
    bool CollectDrop(const std::string& widgetName);
    void ShowCollectBurst(UIPoint point);

    // ---- Controls ----
    void OnSkipClick();
    // The battle's two fighters; null when a slot is empty.
    static BattleCombatant* Dragon();
    static BattleCombatant* Enemy();

    // Members that live for the run (the scene is never deleted).
    int32_t missionNo = -1;  // the enemy's position in the enemy list; written by the town field
    std::vector<RewardItem> rewardItems;
    std::map<std::string, std::unique_ptr<BattleDamageText>> damageTexts;
    std::map<std::string, std::unique_ptr<BattleDropItemEffect>> dropEffects;
    std::vector<int32_t> collectedDrops;
    std::vector<MissionBattleTurn> turns;
    int32_t scriptWinner = 1;
    int64_t phaseStartMs = 0;
    int64_t phaseDurationMs = 0;
    bool skipped = false;
    int32_t currentTurn = 0;
    int32_t phase = BattleOpening;
    float hpPanelBaseY = 0.0f;
    float hpPanelTravel = 0.0f;
    float hpPanelAccel = 0.0f;
    float fighterBaseX = 0.0f;
    float fighterTravel = 0.0f;
    float fighterAccel = 0.0f;
    bool dragonSideDone = false;
    bool enemySideDone = false;
    bool impactPending = false;
    bool finishSent = false;
    int32_t viewOriginX = -kViewMargin;
    int32_t viewOriginY = -kViewMargin;
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    int32_t offsetKind = OffsetNone;
    int32_t offsetSide = -1;
    int64_t offsetStartMs = 0;
    int64_t offsetDurationMs = 0;
    int32_t offsetFrameCount = 0;
    std::map<std::string, UIElement*> offsetWidgets;
    std::map<std::string, UIPoint> offsetBasePositions;
    std::map<std::string, bool> startItemFlags;
    std::vector<std::string> chosenStartItemIds;
    int64_t suspendedAtMs = -1;
    int32_t collectBurstCounter = 0;
    std::deque<std::string> collectBursts;  // names of the bursts on the scene, oldest first
    int32_t damageTextCounter = 0;
    int32_t tileCount = 0;
    int32_t spectatorCount = 0;

private:
    static inline HandedFieldViews<MissionBattleViews> field_{"SceneMissionBattle"};
    UIPanel* FighterLayer() const;
    UIElement* Find(std::string_view widgetName) const;
    UISpriteBox* FindSpriteBox(std::string_view panel, std::string_view box) const;
    void StepFightersEnter(float elapsed);
    void StepDown(float elapsed);
    void StepForcedWin();
    void EndForcedWin();
    void PlaceHpPanels(float y);
    void CheckTurnEnd();
    void SettleMissingMotions(const MissionBattleTurn& turn);
    static bool HasMotionFrames(const BattleCombatant& fighter);
    void EnterDown(bool dragonLost);
    void OnTurnMotionEnd(Sprite& sprite, const std::string& motion);
    void OnDownMotionEnd(Sprite& sprite, const std::string& motion);
    void SendFinish();
    static void HoldLastFrame(Sprite& sprite);
    void BringToFront(std::string_view boxName);
    void ShowMonsterEffect(std::string_view motion);
    void PlayTurnSounds(bool breath);
    void BuildTiles(const std::string& image, float scale);
    void BuildSpectators(const MissionBattleEnemyMasterRecord* row);
    void WarmUpMotions();
    void PlaceFighters();
    void ShowSkipPricePopup(int32_t currency);
    bool CanPaySkip(const MissionBattleEnemyMasterRecord& row) const;
};
