// The battle scene's state: set-up and tear-down, the phase machine and its clocks, the view
// offsets, the start items, the script and the end of the battle, suspend and resume.
#include "Scene/GameScene/Battle/SceneMissionBattle.h"

#include <algorithm>
#include <utility>

#include "App/Clock.h"
#include "App/EngineHooks.h"
#include "App/IntegerClamp.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/MissionBattleResultLink.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr const char* kBattleMusic = "mission_bgm_01";
constexpr const char* kBattleStand = "combat_stand_00";
constexpr int32_t kBattleClosed = 7;  // opened without fighters: nothing runs until the next opening
constexpr int64_t kBattleOpeningMs = 100;
constexpr int64_t kBattleSlideMs = 500;
constexpr int64_t kBattleDownMs = 500;
constexpr int64_t kBattleKickMs = 150;
constexpr int64_t kBattleShakeMs = 500;
constexpr float kBattleKickDistance = 15.0f;
constexpr int32_t kBattleShakeDistance = 10;

bool IsBattleOnTop() { return SceneManager::Get().GetSceneNameFromTop(0) == SceneMissionBattle::kSceneName; }

}  // namespace

SceneMissionBattle& SceneMissionBattle::Get() { return KeptScene<SceneMissionBattle>::Get(); }

void SceneMissionBattle::Register(const MissionBattleViews& field) {
    field_.Keep(field);
    KeptScene<SceneMissionBattle>::Register(kSceneName);
    // After the scenes' own hooks: the battle freezes its playback only while it is on top.
    EngineHooks::Get().onSuspend.push_back([] {
        if (IsBattleOnTop()) Get().OnAppSuspend();
    });
    EngineHooks::Get().onResume.push_back([] {
        if (IsBattleOnTop()) Get().OnAppResume();
    });
}

SceneMissionBattle::SceneMissionBattle() : Scene(kSceneName) {
    KeptScene<SceneMissionBattle>::Keep(this);
    viewWidth = ScreenWidth() + 2 * kViewMargin;
    viewHeight = ScreenHeight() + 2 * kViewMargin;
}

SceneMissionBattle::~SceneMissionBattle() { KeptScene<SceneMissionBattle>::Forget(this); }

BattleCombatant* SceneMissionBattle::Dragon() { return BattleCombatantPair::Get().Player(); }
BattleCombatant* SceneMissionBattle::Enemy() { return BattleCombatantPair::Get().Enemy(); }

UIElement* SceneMissionBattle::Find(std::string_view widgetName) const {
    return SceneManager::FindChildByName(this, widgetName, true);
}

UISpriteBox* SceneMissionBattle::FindSpriteBox(std::string_view panel, std::string_view box) const {
    UIElement* holder = Find(panel);
    return holder != nullptr ? dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(holder, box, true))
                             : nullptr;
}

// ---- Set-up and tear-down --------------------------------------------------------------------

void SceneMissionBattle::OnInit() {
    viewWidth = ScreenWidth() + 2 * kViewMargin;
    viewHeight = ScreenHeight() + 2 * kViewMargin;
    suspendedAtMs = -1;
    finishSent = false;
    if (Dragon() == nullptr || Enemy() == nullptr) {
        // Nothing to fight: back to the town, and no half-filled pair stays behind.
        LogPrintf("MissionBattle opened without both fighters\n");
        phase = kBattleClosed;
        LeaveBattle("MainField");
        return;
    }
    ResetStartItemFlags();
    ClearDropEffects();
    ClearDamageTexts();
    BuildUI();
    skipped = false;
    currentTurn = 0;
    ClearRewardItems();
    ClearCollectBursts();
    SetPhase(BattleOpening);
    vesk::SoundManager::Get().PlayMusic(kBattleMusic);
}

void SceneMissionBattle::OnHide() {
    ClearDropEffects();
    ClearDamageTexts();
    ClearCollectBursts();
    ClearRewardItems();
    offsetWidgets.clear();
    offsetBasePositions.clear();
    vesk::SoundManager::Get().StopMusic();
    // The result screen takes the fighters away itself; every other way out (the shop, an error
    // reply) would leave them behind, pointing at widgets that are gone.
    if (!SceneManager::Get().IsOnStack(MissionBattleResultLink::kSceneName))
        BattleCombatantPair::Get().Clear();
}

void SceneMissionBattle::LeaveBattle(std::string_view scene) {
    BattleCombatantPair::Get().Clear();
    SceneManager::Get().ReplaceScene(scene);
}

void SceneMissionBattle::OnSuspend() { vesk::SoundManager::Get().StopMusic(); }

void SceneMissionBattle::OnResume() { vesk::SoundManager::Get().PlayMusic(kBattleMusic); }

void SceneMissionBattle::OnAppSuspend() {
    if (suspendedAtMs == -1) suspendedAtMs = GetSteadyTimeMs();
}

void SceneMissionBattle::OnAppResume() {
    if (suspendedAtMs == -1) return;
    const int64_t paused = GetSteadyTimeMs() - suspendedAtMs;
    for (BattleCombatant* fighter : {Dragon(), Enemy()}) {
        if (fighter != nullptr && fighter->spriteBox != nullptr)
            fighter->spriteBox->GetSprite().AddClockOffset(paused);
    }
    if (UISpriteBox* box = FindSpriteBox("pnl_effect_bg", "ani_effect_bg"))
        box->GetSprite().AddClockOffset(paused);
    if (UISpriteBox* box = FindSpriteBox("pnl_blank", "ani_blank")) box->GetSprite().AddClockOffset(paused);
    ShiftEffectClocks(paused);
    suspendedAtMs = -1;
}

// ---- Phases ----------------------------------------------------------------------------------

void SceneMissionBattle::SetPhase(int32_t next) {
    switch (next) {
        case BattleOpening:
            phaseDurationMs = kBattleOpeningMs;
            break;
        case FightersEnter:
            for (BattleCombatant* fighter : {Dragon(), Enemy()})
                if (fighter != nullptr) fighter->SetMotion(kBattleStand, true);
            phaseDurationMs = kBattleSlideMs;
            hpPanelAccel = hpPanelTravel / 500.0f / 500.0f;
            fighterAccel = fighterTravel / 500.0f / 500.0f;
            break;
        case ItemChoice:
            SceneManager::Get().OpenScene(MissionBattleResultLink::kStartItemScene);
            break;
        case ForcedWin:
            if (UIElement* panel = Find("pnl_start_item_win")) {
                panel->Show();
                panel->SetPosition(0, 0);
                if (auto* box = dynamic_cast<UISpriteBox*>(
                        SceneManager::FindChildByName(panel, "ani_start_item_win", true))) {
                    box->SetSize(ScreenWidth(), ScreenHeight());
                    box->spriteOffset = {ScreenWidth() / 2, ScreenHeight() / 2};
                    box->Load();
                    box->GetSprite().SetMotion("battle_win");
                }
            }
            break;
        case TurnPlay:
            impactPending = true;
            if (phase != TurnPlay)
                if (UIElement* init = Find("pnl_effect_init")) init->Hide();
            // The turn may end the battle at once (an empty script): it enters its own phase.
            phase = next;
            phaseStartMs = GetSteadyTimeMs();
            StartTurn();
            return;
        case EnemyDown:
        case DragonDown:
            phaseDurationMs = kBattleDownMs;
            if (UIElement* result = Find("ani_effect_result")) result->Show();
            if (Enemy() != nullptr && Enemy()->spriteBox != nullptr) Enemy()->spriteBox->Hide();
            if (UIElement* skip = Find("btn_skip")) skip->Hide();
            if (UIElement* mark = Find("pnl_start_item_posion")) mark->Hide();
            break;
        default:
            break;
    }
    phase = next;
    phaseStartMs = GetSteadyTimeMs();
}

void SceneMissionBattle::PlaceHpPanels(float y) {
    for (const char* panelName : {"obj_mission_battle_hp_0", "obj_mission_battle_hp_1"}) {
        if (UIElement* panel = Find(panelName))
            panel->SetPosition(panel->GetPosition().x, static_cast<int32_t>(y));
    }
}

void SceneMissionBattle::StepFightersEnter(float elapsed) {
    const float duration = static_cast<float>(phaseDurationMs);
    if (elapsed < duration) {
        const float r = duration - elapsed;
        PlaceHpPanels(hpPanelBaseY - r * r * hpPanelAccel);
        const auto x = static_cast<int32_t>(fighterBaseX - r * r * fighterAccel);
        if (Dragon() != nullptr) Dragon()->SetSpriteOffsetX(x);
        if (Enemy() != nullptr) Enemy()->SetSpriteOffsetX(viewWidth - x);
        return;
    }
    PlaceHpPanels(hpPanelBaseY);
    const auto x = static_cast<int32_t>(fighterBaseX);
    if (Dragon() != nullptr) Dragon()->SetSpriteOffsetX(x);
    if (Enemy() != nullptr) Enemy()->SetSpriteOffsetX(viewWidth - x);
    SetPhase(ItemChoice);
}

void SceneMissionBattle::StepDown(float elapsed) {
    const float duration = static_cast<float>(phaseDurationMs);
    PlaceHpPanels(elapsed < duration ? hpPanelBaseY - elapsed * elapsed * hpPanelAccel
                                     : hpPanelBaseY - hpPanelTravel);
    UpdateDropEffects();
    UpdateDamageTexts();
    // Without a death motion no end is reported: the finish goes out once the drops are gone.
    const BattleCombatant* loser = phase == EnemyDown ? Enemy() : Dragon();
    if (loser != nullptr && !HasMotionFrames(*loser) && !dragonSideDone && !enemySideDone &&
        !HasDropEffects())
        SendFinish();
}

void SceneMissionBattle::OnDraw(UIPoint /*offset*/) {
    const int64_t now = GetSteadyTimeMs();
    const float elapsed = static_cast<float>(now - phaseStartMs);
    switch (phase) {
        case BattleOpening:
            if (elapsed >= static_cast<float>(phaseDurationMs)) {
                if (UIElement* init = Find("pnl_effect_init")) init->Show();
                SetPhase(FightersEnter);
            }
            break;
        case FightersEnter:
            StepFightersEnter(elapsed);
            break;
        case ForcedWin:
            StepForcedWin();
            break;
        case TurnPlay:
            if (suspendedAtMs != -1) return;  // a frame drawn while suspended moves nothing
            StepTurnPlay();
            if (phase == TurnPlay || phase == EnemyDown || phase == DragonDown) {
                UpdateDropEffects();
                UpdateDamageTexts();
            }
            break;
        case EnemyDown:
        case DragonDown:
            StepDown(elapsed);
            break;
        default:
            break;
    }
    StepScreenOffset();
    UpdateCollectBursts();
}

// Without a "battle_win" motion the sure-win animation would never report its end: the fight goes
// on at once, as after the animation.
void SceneMissionBattle::StepForcedWin() {
    if (suspendedAtMs != -1) return;
    UISpriteBox* win = FindSpriteBox("pnl_start_item_win", "ani_start_item_win");
    if (win != nullptr && win->GetSprite().GetCurrentMotion().frameCount > 0) return;
    EndForcedWin();
}

void SceneMissionBattle::EndForcedWin() {
    StartScreenOffset(OffsetJolt, -1);
    if (UIElement* panel = Find("pnl_start_item_win")) panel->Hide();
    SetPhase(TurnPlay);
}

void SceneMissionBattle::StartBattle() { SetPhase(startItemFlags["win_force"] ? ForcedWin : TurnPlay); }

// ---- View offsets ----------------------------------------------------------------------------

void SceneMissionBattle::AddOffsetWidget(const std::string& widgetName, UIElement* widget) {
    if (widget == nullptr) return;
    offsetWidgets[widgetName] = widget;
    offsetBasePositions[widgetName] = widget->GetAbsolutePosition();
}

void SceneMissionBattle::ClearOffsetWidgets() {
    offsetWidgets.clear();
    offsetBasePositions.clear();
    StartScreenOffset(OffsetNone, -1);
}

void SceneMissionBattle::SetViewOffset(float x, float y) {
    for (const auto& [widgetName, widget] : offsetWidgets) {
        const UIPoint base = offsetBasePositions[widgetName];
        widget->SetPosition(static_cast<int32_t>(static_cast<float>(base.x) + x),
                            static_cast<int32_t>(static_cast<float>(base.y) + y));
    }
}

void SceneMissionBattle::StartScreenOffset(int32_t kind, int32_t side) {
    SetViewOffset(0.0f, 0.0f);
    if (kind == OffsetSideKick || kind == OffsetVerticalKick || kind == OffsetJolt)
        offsetDurationMs = kBattleKickMs;
    else if (kind == OffsetShake)
        offsetDurationMs = kBattleShakeMs;
    offsetSide = side;
    offsetKind = kind;
    offsetStartMs = GetSteadyTimeMs();
    offsetFrameCount = 0;
}

void SceneMissionBattle::StepScreenOffset() {
    if (offsetKind == OffsetNone) return;
    const int64_t t = GetSteadyTimeMs() - offsetStartMs;
    if (t >= offsetDurationMs) {
        ++offsetFrameCount;
        StartScreenOffset(OffsetNone, -1);
        return;
    }
    const float share = static_cast<float>(t) / static_cast<float>(std::max<int64_t>(offsetDurationMs, 1));
    switch (offsetKind) {
        case OffsetSideKick: {
            const float x = offsetSide == 0 ? kBattleKickDistance * share - kBattleKickDistance
                                            : kBattleKickDistance - kBattleKickDistance * share;
            SetViewOffset(x, 0.0f);
            break;
        }
        case OffsetVerticalKick:
        case OffsetJolt:
            SetViewOffset(0.0f, kBattleKickDistance - kBattleKickDistance * share);
            break;
        case OffsetShake:
            SetViewOffset(
                static_cast<float>(offsetFrameCount % 2 == 1 ? kBattleShakeDistance : -kBattleShakeDistance),
                0.0f);
            break;
        default:
            break;
    }
    ++offsetFrameCount;
}

// ---- Full-screen effect sprites --------------------------------------------------------------

void SceneMissionBattle::SetBackgroundEffect(int32_t side, std::string_view motion) {
    UISpriteBox* box = FindSpriteBox("pnl_effect_bg", "ani_effect_bg");
    if (box == nullptr) return;
    const bool monster = side == 1 && Enemy() != nullptr && Enemy()->kind == BattleCombatant::kKindMonster;
    const char* set = monster ? "bgeffect_monster" : "bgeffect_basic";
    std::array<int, SpriteLayers::kCostumeLayers> layers{};
    layers[0] = monster ? 1 : 5;
    box->GetSprite().SetSpriteSet(set);
    box->GetSprite().SetParts(layers, set);
    box->GetSprite().SetMotion(motion);
}

void SceneMissionBattle::SetBlankMotion(std::string_view motion) {
    UISpriteBox* box = FindSpriteBox("pnl_blank", "ani_blank");
    if (box == nullptr) return;
    box->GetSprite().SetSpriteSet("western_dragon");
    box->GetSprite().SetMotion(motion);
}

// ---- Start items -----------------------------------------------------------------------------

void SceneMissionBattle::ResetStartItemFlags() {
    startItemFlags.clear();
    if (const DataManager* store = GetDataManager())
        for (const auto& [id, row] : store->battleStartItems) startItemFlags[row.name] = false;
}

void SceneMissionBattle::SetChosenStartItems(const std::vector<std::string>& ids) {
    chosenStartItemIds.clear();
    for (const std::string& text : ids) {
        int32_t id = 0;
        if (ParseDecimal(text, id))
            if (const MissionBattleStartItemMasterRecord* row =
                    FindMasterRow(&DataManager::battleStartItems, id)) {
                auto flag = startItemFlags.find(row->name);
                if (flag != startItemFlags.end()) flag->second = true;
            }
        chosenStartItemIds.push_back(text);
    }
}

int32_t SceneMissionBattle::GetChosenItemCost(int32_t column) const {
    int64_t sum = 0;
    for (const std::string& text : chosenStartItemIds) {
        int32_t id = 0;
        if (!ParseDecimal(text, id)) continue;
        const MissionBattleStartItemMasterRecord* row = FindMasterRow(&DataManager::battleStartItems, id);
        if (row == nullptr) continue;
        const int32_t costs[] = {row->try_gold, row->try_cash, row->try_energy, row->try_heart};
        if (column >= 0 && column < 4) sum += costs[column];
    }
    const int32_t amount = ClampToInt32(sum);
    LogPrintf("nAmount -> %d\n", amount);
    return amount;
}

void SceneMissionBattle::ShowWinRateMark() {
    if (!startItemFlags["win_rate"]) return;
    UIElement* mark = Find("pnl_start_item_posion");
    UIElement* panel = Find("obj_mission_battle_hp_0");
    if (mark == nullptr || panel == nullptr) return;
    const UIPoint at = panel->GetAbsolutePosition();
    mark->SetPosition(at.x, at.y + panel->GetSize().height - 10);
    mark->Show();
}

// ---- Script, rewards and the end ------------------------------------------------------------

void SceneMissionBattle::SetScript(MissionBattleScript script) {
    purseHoldsFightPrice = false;
    turns = std::move(script.turns);
    scriptWinner = script.winner;
    if (Dragon() != nullptr) Dragon()->fullHp = script.dragonFullHp;
    if (Enemy() != nullptr) Enemy()->fullHp = script.enemyFullHp;
    for (BattleCombatant* fighter : {Dragon(), Enemy()})
        if (fighter != nullptr) fighter->ResetHp();
}

void SceneMissionBattle::AppendRewardItem(int32_t kind, int32_t id, int32_t count) {
    RewardItem item;
    item.kind = kind;
    item.id = id;
    item.count = count;
    rewardItems.push_back(item);
}

void SceneMissionBattle::EndBattle() {
    turns.clear();
    const bool won = phase == EnemyDown;
    if (won) {
        TownObject* town = GameStateManager::Get().GetMyTown();
        DragonData* dragon =
            town != nullptr && Dragon() != nullptr ? town->GetDragonData(Dragon()->number) : nullptr;
        if (dragon != nullptr && Enemy() != nullptr) ++dragon->missionWins[Enemy()->number];
        if (Dragon() != nullptr) Dragon()->SetMotion("combat_emotion_victory", true);
    }
    MissionBattleResultLink::SetWin(won);
    SceneManager::Get().OpenScene(MissionBattleResultLink::kSceneName);
}
