// The mission battle scene: set-up, the timed phases and view offsets, the layout, the playback
// of a script to its end, the skip, the finish request, suspension and the ways out.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Battle/BattleTestSupport.h"
#include "Graphics/RgbaImage.h"
#include "Graphics/TextureManager.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/FieldEvent.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/Sprite.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"
#include "support/GlTestContext.h"

namespace {

// Drives the battle scene by hand: tests open it, start a script, land blows and end motions by
// direct calls instead of waiting for the sprites. The clock moves only when a test adds to now or
// steps a frame, so timings can be checked exactly.
class MissionBattleTest : public BattleSceneTest {
protected:
    // Searches the whole tree below the battle and gives null for a name that is not there, which
    // several tests use to show that a widget does not exist.
    UIElement* Find(const char* name) const { return SceneManager::FindChildByName(battle, name, true); }
    BattleCombatant* Dragon() const { return BattleCombatantPair::Get().Player(); }
    BattleCombatant* Enemy() const { return BattleCombatantPair::Get().Enemy(); }

    // Opens the battle as the town field does (from the field, not over an open battle).
    void OpenFresh(int32_t position = 0) {
        // A battle still on the stack is replaced by the field first, and the commands are
        // processed at once, so the old scene has left before the new one is opened. Tests that
        // play several cases in a loop depend on this.
        if (SceneManager::Get().IsOnStack(SceneMissionBattle::kSceneName)) {
            SceneManager::Get().ReplaceScene("MainField");
            SceneManager::Get().ProcessCommands();
        }
        Open(position);
    }

    // Opens the battle and starts the script's playback, as the start-item popup does.
    void Play(MissionBattleScript script) {
        // The order matters: the script must be in place before StartBattle, which looks at it to
        // choose the first phase. With turns the battle goes to TurnPlay; with none it goes
        // straight to the fall of the loser.
        OpenFresh();
        battle->SetScript(std::move(script));
        battle->StartBattle();
    }

    // The turn's blow, as the attack's impact frame lands it.
    void Impact() {
        // The pending mark is cleared here because this call goes round the frame step that
        // normally lands the blow. Left set, it could let a later step land the same blow again.
        battle->impactPending = false;
        battle->ApplyTurnImpact();
    }

    // Both sides' motions of the turn have ended: the frame step moves on once the gauges settle.
    void FinishTurnMotions(int frames = 30) {
        // Sets by hand what the ends of both fighters' motions would report, then steps until the
        // battle moves on. The loop stops when the phase changes or when a new turn has cleared
        // dragonSideDone; the frame limit ends it if neither happens.
        battle->dragonSideDone = battle->enemySideDone = true;
        for (int i = 0; i < frames && battle->phase == TurnPlay && battle->dragonSideDone; ++i) Step();
    }

    std::string QueuedBody(int32_t messageId) const {
        for (const auto& packet : NetworkUnit::Get().Queued())
            if (packet.messageId == messageId) return packet.body;
        return "<none>";
    }
};

TEST_F(MissionBattleTest, EveryOpeningStartsAFreshBattle) {
    for (int opening = 0; opening < 2; ++opening) {
        OpenFresh();
        EXPECT_EQ(battle->phase, BattleOpening) << opening;
        EXPECT_FALSE(battle->skipped);
        EXPECT_EQ(battle->currentTurn, 0);
        EXPECT_TRUE(battle->rewardItems.empty());
        // The first round leaves the battle dirty on purpose, so the second opening fails the
        // checks above if any of these values survives.
        battle->skipped = true;
        battle->currentTurn = 3;
        battle->AppendRewardItem(5, 0, 10);
    }
}

TEST_F(MissionBattleTest, OpenedWithoutBothFightersItGoesBackToTheField) {
    // Fills the player's slot alone, so the scene opens with half a pair.
    BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                   std::make_unique<BattleCombatant>(*town->dragons[kDragonNo]));
    SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
    SceneManager::Get().ProcessCommands();
    // The first call enters the battle, which then asks for the field; that request is a command
    // of its own and needs this second call.
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField");
    EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr) << "no half pair stays behind";
}

TEST_F(MissionBattleTest, TheLayoutLeavesPanelsAboveAndFightersOutside) {
    Open();
    for (const char* panel : {"obj_mission_battle_hp_0", "obj_mission_battle_hp_1"}) {
        ASSERT_NE(Find(panel), nullptr) << panel;
        // The lower edge of each panel lies at y 2, so just two pixels of it reach into the view.
        EXPECT_EQ(Find(panel)->GetPosition().y, 2 - Find(panel)->GetSize().height) << panel;
    }
    for (const char* hidden : {"btn_skip", "pnl_start_item_win", "pnl_start_item_posion", "pnl_effect_init"})
        EXPECT_FALSE(Find(hidden)->IsRender()) << hidden;
    // These panels are looked up as direct children of the battle and must be gone from it once
    // the layout is done.
    for (const char* model : {"pnl_drop_item", "pnl_damage_normal", "pnl_damage_critical", "pnl_damage_heal"})
        EXPECT_EQ(battle->GetChild(model), nullptr) << model;
    EXPECT_EQ(Dragon()->spriteBox->spriteOffset.x, 0);
    // The enemy waits at x 1060, 40 pixels beyond the right edge of the 1020-pixel view.
    EXPECT_EQ(Enemy()->spriteBox->spriteOffset.x, 960 + 100);
    // Three quarters of the 700-pixel view height put both fighters at y 525.
    EXPECT_EQ(Dragon()->spriteBox->spriteOffset.y, 700 * 3 / 4);
    EXPECT_EQ(Enemy()->spriteBox->spriteOffset.y, 700 * 3 / 4);
    EXPECT_EQ(battle->viewWidth, 1020);
    EXPECT_TRUE(Find("ani_effect")->IsRender()) << "the slime is a monster: its breath effect shows";
}

// The build sets every fighting motion once on each fighter, in the hits' order among them: the
// dragon's, the hatchling's, then the animal's.
TEST(MissionBattleWarmUp, EachFighterTakesEveryFightingMotionOnceInItsOrder) {
    const std::vector<std::string> expected = {"combat_stand_00",
                                               "combat_attack_normal",
                                               "combat_attack_breath_01",
                                               "combat_attack_breath_02",
                                               "combat_attack_breath_03",
                                               "combat_hit_normal_dragon",
                                               "combat_hit_normal_hatchling",
                                               "combat_hit_normal_animal",
                                               "combat_hit_breath_01",
                                               "combat_hit_breath_02",
                                               "combat_hit_breath_03",
                                               "combat_emotion_normal_01",
                                               "combat_emotion_normal_02",
                                               "combat_emotion_normal_03",
                                               "combat_emotion_breath_01",
                                               "combat_emotion_breath_02",
                                               "combat_emotion_breath_03",
                                               "combat_emotion_death",
                                               "combat_emotion_victory",
                                               "combat_blank_normal",
                                               "combat_blank_breath",
                                               "combat_blank"};
    // The list is compared as a whole, so a motion that is missing, doubled or out of place fails
    // the test.
    EXPECT_EQ(SceneMissionBattle::FighterWarmUpMotions(), expected);
}

TEST_F(MissionBattleTest, TwentySpectatorsTenASideTheLeftOnesMirrored) {
    Open();
    EXPECT_EQ(battle->spectatorCount, 20);
    int perSide[2] = {0, 0};
    // The loops try more names than should exist, 2 sides of 6 rows with 5 places, so a spectator
    // in a wrong place is found as well. Row r may hold 4 - r spectators: 4 + 3 + 2 + 1 makes the
    // ten of a side.
    for (int side = 0; side < 2; ++side)
        for (int row = 0; row < 6; ++row)
            for (int k = 1; k <= 5; ++k) {
                const std::string name =
                    "pnl_bg_monster_" + std::to_string(side) + std::to_string(row) + std::to_string(k);
                UIElement* spectator = Find(name.c_str());
                if (spectator == nullptr) continue;
                ++perSide[side];
                EXPECT_LT(row, 4) << name;
                EXPECT_LE(k, 4 - row) << name;
                EXPECT_EQ(spectator->GetTag(), name);
                UIElement* box = SceneManager::FindChildByName(spectator, "ani_monster", true);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->IsFlipX(), side == 0) << name;
            }
    EXPECT_EQ(perSide[0], 10);
    EXPECT_EQ(perSide[1], 10);
}

// The first spectator of each side's first row stands where its draws put it: x 10 to 49 in from
// its side's edge, y 60 to 69 plus 0 to 4 down, at the size of its sprite set.
TEST_F(MissionBattleTest, TheFirstRowOfTheCrowdStandsAtItsDrawnPlacesUnscaled) {
    Open();
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        UIElement* spectator = Find(("pnl_bg_monster_" + std::to_string(side) + "01").c_str());
        ASSERT_NE(spectator, nullptr);
        auto* box = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(spectator, "ani_monster", true));
        ASSERT_NE(box, nullptr);
        // Turns both sides into a distance inward from their own edge, so one range fits both. The
        // right side is measured back from the view's width.
        const int32_t in = side == 0 ? box->spriteOffset.x : battle->viewWidth - box->spriteOffset.x;
        EXPECT_GE(in, 10);
        EXPECT_LT(in, 50);
        EXPECT_GE(box->spriteOffset.y, 60);
        // The highest place is 69 + 4 = 73, so 74 is the first value out of range.
        EXPECT_LT(box->spriteOffset.y, 74);
        EXPECT_FLOAT_EQ(box->spriteScale, 1.0f);
    }
}

TEST_F(MissionBattleTest, APositionOffTheListReadsTheEmptyRow) {
    Open(99);
    EXPECT_EQ(battle->phase, BattleOpening);
    EXPECT_EQ(static_cast<UIPanelImage*>(Find("img_bg"))->GetImageName(), "2_battle\\n_bg_1.png")
        << "99 / 3 mod 4 = 1";
    EXPECT_EQ(battle->spectatorCount, 20) << "golems stand in for the empty row's spectators";
}

TEST_F(MissionBattleTest, BackgroundsByEnemyPosition) {
    struct Case {
        int32_t position;
        const char* image;
        float scale;
    };
    // Three positions in a row share a background, and the four backgrounds repeat: position 9
    // gives 9 / 3 = 3, and position 12 gives 4, which wraps to 0. A negative position takes
    // background 0. The scale goes with the background's number, as 1.4 does with background 1.
    const Case cases[] = {
        {0, "2_battle\\n_bg_0.png", 1.0f},  {1, "2_battle\\n_bg_0.png", 1.0f},
        {2, "2_battle\\n_bg_0.png", 1.0f},  {3, "2_battle\\n_bg_1.png", 1.4f},
        {6, "2_battle\\n_bg_2.png", 2.0f},  {9, "2_battle\\n_bg_3.png", 1.5f},
        {12, "2_battle\\n_bg_0.png", 1.0f}, {-1, "2_battle\\n_bg_0.png", 1.0f},
    };
    MissionBattleEnemyMasterRecord row;
    for (const Case& c : cases) {
        float scale = 0.0f;
        EXPECT_EQ(SceneMissionBattle::BackgroundImageFor(&row, c.position, scale), c.image) << c.position;
        EXPECT_FLOAT_EQ(scale, c.scale) << c.position;
    }
    float scale = 0.0f;
    // Without a row the position still picks the picture: 4 / 3 = 1 in whole numbers.
    EXPECT_EQ(SceneMissionBattle::BackgroundImageFor(nullptr, 4, scale), "2_battle\\n_bg_1.png")
        << "off the list";
    // A picture named in the row goes before the numbered one, which would be 2 for position 7.
    // The name is stored without its extension, and the scale comes from the row too.
    row.bg_image = "battle\\bg_forest";
    row.bg_scale = 1.5f;
    EXPECT_EQ(SceneMissionBattle::BackgroundImageFor(&row, 7, scale), "battle\\bg_forest.png");
    EXPECT_FLOAT_EQ(scale, 1.5f);
    // A name with parent folders in it gives an empty image name and a scale of 0 in place of the
    // row's 1.5.
    row.bg_image = "../../secret";
    EXPECT_EQ(SceneMissionBattle::BackgroundImageFor(&row, 7, scale), "");
    EXPECT_FLOAT_EQ(scale, 0.0f) << "a refused name tiles nothing";
}

TEST_F(MissionBattleTest, TilesCoverTheViewAndEnd) {
    struct Case {
        float w, h;
        int32_t rows, columns;
        const char* what;
    };
    // Tiles overlap by two pixels, so each step is the tile's size minus 2. For 100 pixels, 1020 /
    // 98 rounds up to 11 columns and 700 / 98 to 8 rows. A size of 2 or less gives no step
    // forward, and a 3-pixel tile would need 1020 x 700 = 714,000 tiles; both give 0 rows and 0
    // columns.
    const Case cases[] = {
        {100, 100, 8, 11, "98-pixel steps over 1020 x 700"},
        {150, 150, 5, 7, "1.5 times a 100-pixel picture"},
        {2, 100, 0, 0, "a 2-pixel picture would never advance"},
        {100, 1.5f, 0, 0, "nor a thin one"},
        {0, 0, 0, 0, "a missing picture"},
        {3, 3, 0, 0, "a 1-pixel step makes too many tiles"},
        {2000, 2000, 1, 1, "one tile covers all"},
    };
    for (const Case& c : cases) {
        // Both results start at -1 so that the test notices if a refusal leaves them unwritten.
        int32_t rows = -1;
        int32_t columns = -1;
        const int32_t count = SceneMissionBattle::CountTiles(c.w, c.h, 1020, 700, rows, columns);
        EXPECT_EQ(rows, c.rows) << c.what;
        EXPECT_EQ(columns, c.columns) << c.what;
        EXPECT_EQ(count, c.rows * c.columns) << c.what;
        EXPECT_LE(count, SceneMissionBattle::kMaxTiles);
    }
}

TEST_F(MissionBattleTest, TheNumberedBackgroundIsTiledWithNamedTiles) {
    REQUIRE_GL_CONTEXT();
    SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);  // the context leaves its own size
    InitScreenMetrics();
    // An empty name makes the scene fall back on the numbered background.
    Store().battleEnemies[kEnemyId].bg_image.clear();
    Open(0);  // background 0: as large as the view at 100 %, so one tile covers it
    EXPECT_EQ(static_cast<UIPanelImage*>(Find("img_bg"))->GetImageName(), "2_battle\\n_bg_0.png");
    // With steps two pixels shorter than the tile, one tile covers the view only if it is at least
    // two pixels larger in each direction.
    EXPECT_GE(Find("img_bg")->GetSize().width, 1020 + 2);
    EXPECT_GE(Find("img_bg")->GetSize().height, 700 + 2);
    EXPECT_EQ(battle->tileCount, 1) << "the backdrop is drawn once, not stacked down the screen";
    ASSERT_NE(Find("bg_tile_00"), nullptr);
    EXPECT_EQ(Find("bg_tile_00")->GetTag(), "bg_tile_00");
    EXPECT_EQ(Find("bg_tile_00")->GetPosition().x, 0);
    EXPECT_EQ(Find("bg_tile_00")->GetPosition().y, 0);
    EXPECT_EQ(Find("bg_tile_00")->GetSize().width, Find("img_bg")->GetSize().width);
    // Tile names carry the row and then the column, so these two would be the next tile to the
    // right and the next one down.
    EXPECT_EQ(Find("bg_tile_01"), nullptr);
    EXPECT_EQ(Find("bg_tile_10"), nullptr);
}

TEST_F(MissionBattleTest, AHundredPixelPictureMakesElevenByEightTiles) {
    REQUIRE_GL_CONTEXT();
    SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);  // the context leaves its own size
    InitScreenMetrics();
    RgbaImage picture;
    picture.width = picture.height = 100;
    // Four bytes a pixel, all at 255, give an opaque white square.
    picture.pixels.assign(100 * 100 * 4, 0xFF);
    ASSERT_TRUE(SaveImagePng(picture, folders_.Caches() + "/bg_square.png"));
    MissionBattleEnemyMasterRecord& row = Store().battleEnemies[kEnemyId];
    row.bg_image = "bg_square";
    row.bg_scale = 1.0f;
    Open(0);
    // 8 rows of 11 columns make 88 tiles.
    EXPECT_EQ(battle->tileCount, 88);
    ASSERT_NE(Find("bg_tile_710"), nullptr) << "row 7, column 10 is the last";
    // Column 10 starts at 10 x 98 = 980 and row 7 at 7 x 98 = 686.
    EXPECT_EQ(Find("bg_tile_710")->GetPosition().x, 980);
    EXPECT_EQ(Find("bg_tile_710")->GetPosition().y, 686);
    // These names stand for column 11 of row 7 and for row 8, the first places past the grid.
    EXPECT_EQ(Find("bg_tile_711"), nullptr);
    EXPECT_EQ(Find("bg_tile_80"), nullptr);
}

TEST_F(MissionBattleTest, HpPanelsSlideInSlowingDown) {
    Open();
    // The slide's own figures replace those of the layout, so the expected positions do not depend
    // on the size of the panels.
    battle->hpPanelBaseY = 10.0f;
    battle->hpPanelTravel = 110.0f;
    battle->SetPhase(FightersEnter);
    Step(250);
    // With 250 of the 500 ms left, the panel is 27.5 pixels short of its place. 10 - 27.5 = -17.5
    // is cut towards zero, which gives -17.
    EXPECT_EQ(Find("obj_mission_battle_hp_0")->GetPosition().y, -17) << "10 - 250 x 250 x 110 / 250,000";
    EXPECT_EQ(Find("obj_mission_battle_hp_1")->GetPosition().y, -17);
    Step(250);
    EXPECT_EQ(Find("obj_mission_battle_hp_0")->GetPosition().y, 10);
    EXPECT_EQ(Dragon()->spriteBox->spriteOffset.x, static_cast<int32_t>(battle->fighterBaseX));
    // At the end of the slide the enemy stands as far from the right edge as the dragon from the
    // left.
    EXPECT_EQ(Enemy()->spriteBox->spriteOffset.x, 1020 - static_cast<int32_t>(battle->fighterBaseX));
    EXPECT_EQ(battle->phase, ItemChoice);
    // The popup is still a waiting command here, because the step asks for it without processing
    // it.
    EXPECT_TRUE(SceneManager::Get().HasPendingCommands()) << "the start-item popup opens";
}

TEST_F(MissionBattleTest, KicksAndJoltsMoveTheViewAndReturn) {
    Open();
    UIPanel probe("probe");
    // The scene's own widgets are taken off the list, so the probe is the one thing the offsets
    // move.
    battle->ClearOffsetWidgets();
    battle->AddOffsetWidget("probe", &probe);
    struct Case {
        int32_t kind, side;
        int64_t at;
        UIPoint expected;
    };
    // Side 0 kicks to the left and side 1 to the right, while the other kinds are started with
    // side -1. A side kick is over after 150 ms, and a jolt begins at its full 15 pixels and has
    // ended by 200 ms.
    const Case cases[] = {
        {OffsetSideKick, 0, 75, {-7, 0}},     {OffsetSideKick, 1, 75, {7, 0}},
        {OffsetVerticalKick, -1, 75, {0, 7}}, {OffsetJolt, -1, 0, {0, 15}},
        {OffsetSideKick, 0, 150, {0, 0}},     {OffsetJolt, -1, 200, {0, 0}},
    };
    for (const Case& c : cases) {
        // A start takes the present clock as its zero, so each case steps at exactly its own age.
        // The cases follow on without a reset, which also shows that a new start drops what the
        // last one left.
        battle->StartScreenOffset(c.kind, c.side);
        now += c.at;
        battle->StepScreenOffset();
        EXPECT_EQ(probe.GetPosition().x, c.expected.x) << c.kind << " at " << c.at;
        EXPECT_EQ(probe.GetPosition().y, c.expected.y) << c.kind << " at " << c.at;
    }
    // The probe lives on this function's stack, so its pointer must leave the list before the
    // function returns.
    battle->ClearOffsetWidgets();
}

TEST_F(MissionBattleTest, TheShakeAlternatesByFrameForHalfASecond) {
    Open();
    UIPanel probe("probe");
    // A base other than 0 shows that the shake is added to the widget's own place: 5 - 10 = -5 and
    // 5 + 10 = 15.
    probe.SetPosition(5, 5);
    battle->ClearOffsetWidgets();
    battle->AddOffsetWidget("probe", &probe);
    battle->StartScreenOffset(OffsetShake, -1);
    std::vector<int32_t> xs;
    for (int i = 0; i < 4; ++i) {
        now += 16;
        battle->StepScreenOffset();
        xs.push_back(probe.GetPosition().x);
    }
    EXPECT_EQ(xs, (std::vector<int32_t>{-5, 15, -5, 15}));
    battle->StartScreenOffset(OffsetShake, -1);
    now += 10;
    battle->StartScreenOffset(OffsetSideKick, 0);
    // No step has run since the probe stood at 15, so it is the start itself that puts it back.
    EXPECT_EQ(probe.GetPosition().x, 5) << "a new offset starts from the bases";
    // 500 ms is well past the end of a side kick, so this step must restore the base and clear the
    // kind.
    now += 500;
    battle->StepScreenOffset();
    EXPECT_EQ(probe.GetPosition().x, 5);
    EXPECT_EQ(battle->offsetKind, OffsetNone);
    battle->ClearOffsetWidgets();
}

TEST_F(MissionBattleTest, AnEmptyScriptEndsByItsWinner) {
    for (int winner : {0, 1}) {
        // Without turns the winner alone decides: 0 brings the enemy down and 1 the dragon.
        Play(Script(100, 50, {}, winner));
        EXPECT_EQ(battle->phase, winner == 0 ? EnemyDown : DragonDown) << winner;
        EXPECT_EQ((winner == 0 ? Enemy() : Dragon())->hp, 0) << "the loser falls";
        EXPECT_EQ(battle->currentTurn, 0);
        // There is no last turn to take hit points from, so the call must leave the battle as it
        // is.
        battle->SkipToEnd();
        EXPECT_FALSE(battle->skipped) << "a skip of an empty script does nothing";
    }
}

TEST_F(MissionBattleTest, TurnsPlayUntilALoserAndStopAtTheScriptsEnd) {
    // A turn here lists the action, the dragon's attack and hit points, then the enemy's attack
    // and hit points; some tests add the kind of a drop. The first turn takes the enemy from 50 to
    // 30, the second the dragon from 100 to 90.
    Play(Script(100, 50, {{"DRAGON_NORMAL", 20, 100, 0, 30}, {"ENEMY_NORMAL", 0, 90, 10, 30}}, 0));
    ASSERT_EQ(battle->phase, TurnPlay);
    Impact();
    EXPECT_EQ(Enemy()->hp, 30);
    FinishTurnMotions();
    EXPECT_EQ(battle->currentTurn, 1);
    EXPECT_EQ(battle->phase, TurnPlay);
    Impact();
    EXPECT_EQ(Dragon()->hp, 90);
    FinishTurnMotions();
    // Both still stand after the last turn: the script's winner decides, never an index past it.
    EXPECT_EQ(battle->phase, EnemyDown);
    EXPECT_EQ(Enemy()->hp, 0);
    // The index stays on the last turn instead of moving on to 2, where the script has nothing.
    EXPECT_EQ(battle->currentTurn, 1);
}

TEST_F(MissionBattleTest, AnAttackOfMinusTwoToThe31HealsTheStruckFighterAndPlayGoesOn) {
    // A negative attack heals; the most negative one must not wrap round into a killing blow.
    struct Case {
        const char* name;
        std::vector<Turn> turns;
        bool dragonStruck;
    };
    // The first turn wounds the fighter so that the healing can be seen: the dragon falls to 70
    // and returns to 100, the enemy to 30 and back to 50. Minus two to the 31st cannot simply be
    // negated in 32 bits, since the result is one past the largest value.
    const Case cases[] = {
        {"the enemy strikes the dragon",
         {{"ENEMY_NORMAL", 0, 70, 30, 50},
          {"ENEMY_NORMAL", 0, 100, INT32_MIN, 50},
          {"DRAGON_NORMAL", 10, 100, 0, 40}},
         true},
        {"the dragon strikes the enemy",
         {{"DRAGON_NORMAL", 20, 100, 0, 30},
          {"DRAGON_NORMAL", INT32_MIN, 100, 0, 50},
          {"ENEMY_NORMAL", 0, 90, 10, 50}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Play(Script(100, 50, c.turns, 0));
        Impact();
        FinishTurnMotions();
        ASSERT_EQ(battle->currentTurn, 1);
        Impact();
        BattleCombatant* struck = c.dragonStruck ? Dragon() : Enemy();
        // The gain is far larger than the gauge, so the hit points must stop at fullHp.
        EXPECT_EQ(struck->hp, struck->fullHp) << "healed up to the full HP";
        FinishTurnMotions();
        EXPECT_EQ(battle->phase, TurnPlay) << "nobody fell";
        EXPECT_EQ(battle->currentTurn, 2);
    }
}

TEST_F(MissionBattleTest, BothFallingInOneTurnLosesTheBattle) {
    // One turn takes 50 from the enemy and 100 from the dragon, so both stand at 0. The dragon's
    // fall counts, even though the script names the dragon as winner.
    Play(Script(100, 50, {{"DRAGON_BREATH_1", 50, 0, 100, 0}}, 0));
    Impact();
    FinishTurnMotions();
    EXPECT_EQ(battle->phase, DragonDown);
}

TEST_F(MissionBattleTest, TheSkipJumpsToTheLastTurnsHitPoints) {
    // The skip reads the hit points recorded in the last turn, 80 and -5, without playing the
    // blows in between.
    Play(Script(100, 50,
                {{"DRAGON_NORMAL", 10, 100, 0, 40},
                 {"ENEMY_NORMAL", 0, 80, 20, 40},
                 {"DRAGON_NORMAL", 40, 80, 0, -5}}));
    battle->SkipToEnd();
    EXPECT_EQ(Dragon()->hp, 80);
    // The shown value jumps along with the real one, so the gauge has nothing left to run down.
    EXPECT_EQ(Dragon()->shownHp, 80);
    EXPECT_EQ(Enemy()->hp, 0) << "below 1 reads as 0";
    EXPECT_EQ(battle->phase, EnemyDown);
    EXPECT_TRUE(battle->skipped);
    EXPECT_TRUE(Find("pnl_effect_init")->IsRender()) << "the white flash";
}

TEST_F(MissionBattleTest, ASkipLeavingBothStandingGoesOnPlaying) {
    // The last turn records 70 and 40, so nobody has fallen and the phase must not change.
    Play(Script(100, 50, {{"DRAGON_NORMAL", 10, 100, 0, 40}, {"ENEMY_NORMAL", 0, 70, 30, 40}}));
    battle->SkipToEnd();
    EXPECT_EQ(battle->phase, TurnPlay);
    EXPECT_EQ(Dragon()->hp, 70);
    EXPECT_TRUE(battle->skipped);
}

TEST_F(MissionBattleTest, SkipClicksPayOrOfferTheShop) {
    // The slime's skip costs 1 cash; the button works only while the turns play.
    Play(Script(100, 50, {{"DRAGON_NORMAL", 10, 100, 0, 40}, {"DRAGON_NORMAL", 10, 100, 0, 30}}));
    // With no cash the click must not skip; it brings up a popup whose first button leads to the
    // cash shop.
    town->cash = 0;
    battle->MsgProc("btn_skip", kEventClick, nullptr);
    EXPECT_FALSE(battle->skipped);
    const PopupRequest* popup = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->buttons.size(), 2u);
    EXPECT_EQ(popup->buttons[0].command, "GotoCashShop");
    // The target names this scene, so the answer comes back to the battle.
    EXPECT_EQ(popup->buttons[0].target, SceneMissionBattle::kSceneName);
    EXPECT_EQ(popup->buttons[1].command, "");
    town->cash = 1;  // exactly the price
    battle->MsgProc("btn_skip", kEventPress, nullptr);
    EXPECT_FALSE(battle->skipped) << "only a click counts";
    battle->MsgProc("btn_skip", kEventClick, nullptr);
    EXPECT_TRUE(battle->skipped);
    // The enemy stands at the 30 of the last turn, not at the 40 of the turn that was playing.
    EXPECT_EQ(Enemy()->hp, 30);
}

TEST_F(MissionBattleTest, TheSkipButtonDoesNothingOnceAFighterIsDown) {
    Play(Script(100, 50, {}, 0));
    ASSERT_EQ(battle->phase, EnemyDown);
    // There is more than enough cash, so the price cannot be what stops the click.
    town->cash = 100;
    battle->MsgProc("btn_skip", kEventClick, nullptr);
    EXPECT_FALSE(battle->skipped);
}

TEST_F(MissionBattleTest, TheSkipButtonShowsThePriceOnlyWhenItCanBePaid) {
    struct Case {
        int32_t type, amount, tryCost, balance;
        const char* text;
    };
    // The balance must cover the price of the skip and the cost of the fight together: 300 + 100
    // needs 400, and 399 shows nothing. The text still names the skip's price alone. Types 0, 1
    // and 2 put a letter before the amount, 3 shows the bare number, and 7 is no known currency
    // and gives an empty text.
    const Case cases[] = {
        {0, 300, 100, 400, "g 300"}, {0, 300, 100, 399, ""}, {1, 5, 0, 5, "c 5"},
        {3, 5, 0, 9, "5"},           {2, 1, 0, 1, "e 1"},    {7, 5, 0, 100, ""},
    };
    Open();
    MissionBattleEnemyMasterRecord& row = Store().battleEnemies[kEnemyId];
    for (const Case& c : cases) {
        // The row is the stored record itself, so it is cleared for each case to keep values of
        // the last one out.
        row = {};
        row.skip_currency_type = c.type;
        row.skip_currency_amount = c.amount;
        row.try_gold = c.tryCost;
        // The balances are set alike, so a case does not depend on which of them its type reads.
        town->gold = town->cash = town->hearts = c.balance;
        town->energy = c.balance;
        town->nextEnergyTimeMs = -1;
        EXPECT_EQ(battle->SkipButtonText(), c.text) << c.type << " " << c.balance;
    }
    row.skip_currency_type = 0;
    row.skip_currency_amount = 300;
    row.try_gold = 100;
    // The fight's 100, the skip's 300 and the item's 150 make 550, so 549 is one short.
    town->gold = 549;
    Store().battleStartItems[1002] = {"bonus", 150, 0, 0, 0, ""};
    battle->SetChosenStartItems({"1002"});
    EXPECT_EQ(battle->SkipButtonText(), "") << "the chosen items' 150 gold count too";
    town->gold = 550;
    // SkipButtonText works the text out afresh at each call, but the widgets change only with this
    // refresh.
    battle->RefreshSkipButton();
    EXPECT_TRUE(Find("btn_skip")->IsRender());
    EXPECT_EQ(Find("txt_currency_amount")->GetText(), "g 300");
}

TEST_F(MissionBattleTest, AShopAnswerLeavesWithBothFighters) {
    struct Case {
        const char* command;
        const char* pathWord;
        int32_t tab;
    };
    for (const Case& c : {Case{"GotoGoldShop", "/gold/", 6}, Case{"GotoCashShop", "/ruby/", 6},
                          Case{"GotoEnergyShop", "/energy/", 5}, Case{"GotoHeartShop", "/heart/", 5}}) {
        // The case before has left for the shop, so each command needs a battle opened anew.
        OpenFresh();
        battle->OnPopupResult(c.command);
        // The slots are empty as soon as the answer is handled, before the scene change is
        // processed.
        EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr) << c.command;
        EXPECT_EQ(BattleCombatantPair::Get().Enemy(), nullptr) << c.command;
        EXPECT_EQ(SceneShopCatalog::Get().pathWord, c.pathWord);
        EXPECT_EQ(SceneShopCatalog::Get().startTab, c.tab);
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "ShopCatalog") << c.command;
    }
    OpenFresh();
    battle->OnPopupResult("SomethingElse");
    EXPECT_NE(BattleCombatantPair::Get().Player(), nullptr) << "any other answer is ignored";
}

TEST_F(MissionBattleTest, LeavingAnyOtherWayEmptiesTheSlots) {
    Open();
    // Nothing here touches the pair, so it must be the leaving scene that empties the slots.
    SceneManager::Get().ReplaceScene("MainField");
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy(), nullptr);
}

TEST_F(MissionBattleTest, ASuspensionMovesNothing) {
    Play(Script(1000, 1000, {{"DRAGON_NORMAL", 500, 1000, 0, 500}, {"DRAGON_NORMAL", 500, 1000, 0, 0}}));
    Impact();  // the shadow has 500 to go, 50 a frame
    Step();
    // Taken after one frame, while the gauge is still on its way down to 500 and the kick of the
    // blow is still moving the fighters.
    const int32_t shown = Enemy()->shownHp;
    UIElement* fighters = Find("pnl_mission_battle_dragon");
    const UIPoint kicked = fighters->GetPosition();
    battle->OnAppSuspend();
    // The frame step runs with ten more seconds on the clock, yet must change neither the gauge
    // nor the offset while suspended.
    Step(10000);
    EXPECT_EQ(Enemy()->shownHp, shown);
    EXPECT_EQ(fighters->GetPosition().x, kicked.x) << "the kick does not move on";
    battle->OnAppResume();
    // -1 stands for "not suspended".
    EXPECT_EQ(battle->suspendedAtMs, -1);
    Step();
    EXPECT_LT(Enemy()->shownHp, shown) << "and goes on after the resume";
}

TEST_F(MissionBattleTest, ASuspendedMotionResumesWhereItStood) {
    // Gives each motion a number of frames. The files are written before Play, so the sprites of
    // the new battle can take their motions from them.
    WriteMotions({{"combat_attack_normal", 20}, {"combat_stand_00", 4}, {"combat_hit_normal_dragon", 20}});
    Play(Script(1000, 1000, {{"DRAGON_NORMAL", 500, 1000, 0, 500}}));
    Sprite& sprite = Dragon()->spriteBox->GetSprite();
    ASSERT_EQ(sprite.GetCurrentMotion().name, "combat_attack_normal");
    // Moves the attack a few frames on, so a motion that starts over after the resume would show a
    // different frame.
    now += 250;
    sprite.Update();
    const float frame = sprite.GetFrame();
    battle->OnAppSuspend();
    now += 10000;
    battle->OnAppResume();
    // The sprite works its frame out from the clock again. It can give the same one only if the
    // ten seconds of suspension have been taken out of its time.
    sprite.Update();
    EXPECT_FLOAT_EQ(sprite.GetFrame(), frame);
}

TEST_F(MissionBattleTest, TheImpactLandsAtItsFrameOrWhenAShortAttackEnds) {
    WriteMotions({{"combat_attack_normal", 20}, {"combat_stand_00", 4}, {"combat_hit_normal_dragon", 20}});
    Play(Script(1000, 1000, {{"DRAGON_NORMAL", 300, 1000, 0, 700}}));
    // The motion runs at 12 frames a second, so 1,000 ms reach frame 12 exactly. The sprite is
    // updated before the step, which looks at its frame, and Step(0) adds no time of its own.
    now += 12 * 1000 / 12;  // frame 12: not yet
    Dragon()->spriteBox->GetSprite().Update();
    Step(0);
    EXPECT_EQ(Enemy()->hp, 1000);
    // 1000 / 12 is cut to 83, and 1,083 ms would be just short of frame 13. The extra millisecond
    // carries the motion over it.
    now += 1000 / 12 + 1;  // frame 13
    Dragon()->spriteBox->GetSprite().Update();
    Step(0);
    EXPECT_EQ(Enemy()->hp, 700);

    // Motion data shorter than the impact frame: the blow lands when the attack ends.
    WriteMotions({{"combat_attack_normal", 5}, {"combat_stand_00", 4}, {"combat_hit_normal_dragon", 5}});
    Play(Script(1000, 1000, {{"DRAGON_NORMAL", 300, 1000, 0, 700}}));
    Sprite& sprite = Dragon()->spriteBox->GetSprite();
    ASSERT_EQ(sprite.GetCurrentMotion().frameCount, 5);
    // Five frames never reach the impact frame, so the end of the motion has to land the blow. It
    // also marks the dragon's side as done and returns the sprite to its stand.
    battle->OnAnimationEnd(&sprite);
    EXPECT_EQ(Enemy()->hp, 700);
    EXPECT_TRUE(battle->dragonSideDone);
    EXPECT_EQ(sprite.GetCurrentMotion().name, "combat_stand_00");
    // The blow is no longer pending, so a second report of an end must not take another 300.
    battle->OnAnimationEnd(&sprite);
    EXPECT_EQ(Enemy()->hp, 700) << "once";
}

TEST_F(MissionBattleTest, TheDeathSendsTheFinishOnceWithTheCollectedDrops) {
    struct Case {
        int winner;
        bool review;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}}) {
        // Both queues outlast a battle, so they are emptied to keep the first case's finish and
        // review out of the second.
        SceneMainField::Get().EventQueue().Clear();
        NetworkUnit::Get().Clear();
        WriteMotions({{"combat_emotion_death", 6}, {"combat_stand_00", 4}});
        Play(Script(100, 50, {}, c.winner));
        battle->collectedDrops = {7, 2, 4};  // 0-based, as the scene keeps them
        BattleCombatant* loser = c.winner == 0 ? Enemy() : Dragon();
        Sprite& sprite = loser->spriteBox->GetSprite();
        // The reports below count as the end of the death only if that motion is the one playing.
        ASSERT_EQ(sprite.GetCurrentMotion().name, "combat_emotion_death");
        battle->OnAnimationEnd(&sprite);
        battle->OnAnimationEnd(&sprite);  // a held death keeps reporting its end
        size_t finishes = 0;
        for (const auto& packet : NetworkUnit::Get().Queued()) finishes += packet.messageId == 19001 ? 1 : 0;
        EXPECT_EQ(finishes, 1u) << c.winner;
        const std::string body = QueuedBody(19001);
        // The drops go out counted from 1 and sorted: 7, 2 and 4 become 8, 3 and 5, then "3,5,8".
        EXPECT_NE(body.find("\"h\":\"3,5,8\""), std::string::npos) << body;
        EXPECT_NE(body.find("\"n\":7"), std::string::npos) << body;
        EXPECT_NE(body.find("\"e\":6001"), std::string::npos) << body;
        EXPECT_NE(body.find("\"s\":0"), std::string::npos) << body;
        const auto& events = SceneMainField::Get().EventQueue().Events();
        const bool reviewed =
            std::any_of(events.begin(), events.end(), [](const FieldEvent& e) { return e.kind == "review"; });
        EXPECT_EQ(reviewed, c.review) << "review on a win only";
        // Frames count from 0, so the last of six is frame 5.
        EXPECT_FLOAT_EQ(sprite.GetFrame(), 5.0f) << "the death holds its last frame";
        // An update works the frame out from the clock again, so a death held just by setting its
        // frame would jump here.
        sprite.Update();
        EXPECT_EQ(static_cast<int>(sprite.GetFrame()), 5) << "and its clock reads that frame too";
    }
}

TEST_F(MissionBattleTest, ImpactsDropAndNumberAndTapsCollectOnce) {
    // The first turn carries a drop of kind 5, and the second has none.
    Play(Script(100, 50, {{"DRAGON_NORMAL", 10, 100, 0, 40, 5}, {"ENEMY_NORMAL", 0, 90, 10, 40}}));
    Impact();
    ASSERT_EQ(battle->dropEffects.count("pnl_drop_item_0"), 1u);
    EXPECT_EQ(battle->damageTexts.size(), 1u);
    battle->MsgProc("pnl_drop_item_0", kEventClick, nullptr);
    battle->MsgProc("pnl_drop_item_0", kEventClick, nullptr);
    // A tap records the number at the end of the widget's name, counted from 0.
    EXPECT_EQ(battle->collectedDrops, std::vector<int32_t>{0}) << "a second tap adds nothing";
    EXPECT_EQ(battle->collectBursts.size(), 1u);
    // No drop goes by this name, so the tap must change nothing.
    battle->MsgProc("pnl_drop_item_9", kEventClick, nullptr);
    EXPECT_EQ(battle->collectedDrops.size(), 1u);
    int64_t lived = 0;
    // The number's life is measured in frames of 16 ms, and 2,000 ms ends the loop if it never
    // goes away.
    while (!battle->damageTexts.empty() && lived < 2000) {
        now += 16;
        lived += 16;
        battle->UpdateDamageTexts();
    }
    EXPECT_GE(lived, 585) << "a damage number lives 585 ms, stepped by frames";
    // The three extra frames allow for a life that ends between two steps.
    EXPECT_LE(lived, 585 + 3 * 16);
}

TEST_F(MissionBattleTest, TheFinishWaitsForTheLastDrop) {
    WriteMotions({{"combat_emotion_death", 6}, {"combat_stand_00", 4}, {"combat_attack_normal", 20}});
    // The blow takes the enemy's last 50 hit points and leaves a drop, so the death and the drop
    // overlap.
    Play(Script(100, 50, {{"DRAGON_NORMAL", 50, 100, 0, 0, 5}}));
    Impact();
    ASSERT_EQ(battle->dropEffects.size(), 1u);
    FinishTurnMotions();
    ASSERT_EQ(battle->phase, EnemyDown);
    Sprite& death = Enemy()->spriteBox->GetSprite();
    battle->OnAnimationEnd(&death);
    EXPECT_EQ(QueuedBody(19001), "<none>") << "a drop is still on the field";
    for (int i = 0; i < 400 && !battle->dropEffects.empty(); ++i) Step();
    EXPECT_TRUE(battle->dropEffects.empty()) << "an untapped drop ends by itself";
    // The end refused above has to be reported again for the finish to go out, which a held death
    // does. Nobody tapped the drop, so the list of collected drops is empty.
    battle->OnAnimationEnd(&death);
    EXPECT_NE(QueuedBody(19001).find("\"h\":\"\""), std::string::npos) << QueuedBody(19001);
}

TEST_F(MissionBattleTest, ABattleAgainstSpritesWithoutItsMotionsStillEnds) {
    // Fighters of a kind without a sprite rule keep a sprite that has no motion at all.
    Store().battleEnemies[kEnemyId].type = 2;
    FillFighters();
    // The pair is filled and changed before the scene is entered, so the battle builds its sprites
    // from these kinds.
    Dragon()->kind = 2;
    battle->missionNo = 0;
    SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
    SceneManager::Get().ProcessCommands();
    // An unknown name leaves the sprites without a running motion, so no end of an attack or a
    // death can be reported by them.
    for (BattleCombatant* fighter : {Dragon(), Enemy()})
        fighter->spriteBox->GetSprite().SetMotion("no_such_motion");
    // The enemy goes from 50 to 20, the dragon from 100 to 80, and the third turn takes the
    // enemy's last 20.
    battle->SetScript(Script(100, 50,
                             {{"DRAGON_NORMAL", 30, 100, 0, 20},
                              {"ENEMY_BREATH_1", 0, 80, 20, 20},
                              {"DRAGON_BREATH_3", 20, 80, 0, 0}}));
    battle->StartBattle();
    // Frame steps alone must carry the battle through blows, turns and the death; 200 steps end
    // the loop if it gets stuck.
    for (int i = 0; i < 200 && QueuedBody(19001) == "<none>"; ++i) Step();
    EXPECT_EQ(battle->phase, EnemyDown);
    EXPECT_EQ(Enemy()->hp, 0);
    EXPECT_EQ(Dragon()->hp, 80);
    EXPECT_NE(QueuedBody(19001), "<none>") << "the finish goes out";
    EXPECT_EQ(battle->currentTurn, 2);
}

TEST_F(MissionBattleTest, TheSureWinItemPlaysItsAnimationThenTheTurns) {
    OpenFresh();
    battle->SetScript(Script(100, 50, {{"DRAGON_NORMAL", 50, 100, 0, 0}}));
    // The items must be set before StartBattle, which checks them to choose between the sure-win
    // animation and the first turn.
    battle->SetChosenStartItems({"1001", "1002"});
    ASSERT_TRUE(battle->startItemFlags["win_force"]) << "the sample's sure-win item";
    battle->StartBattle();
    EXPECT_EQ(battle->phase, ForcedWin);
    EXPECT_TRUE(Find("pnl_start_item_win")->IsRender());
    Step();
    // The sample has no "battle_win" motion: the fight goes on rather than wait for its end.
    EXPECT_EQ(battle->phase, TurnPlay);
    EXPECT_FALSE(Find("pnl_start_item_win")->IsRender());
    // The jolt starts as the animation gives way to the turns.
    EXPECT_EQ(battle->offsetKind, OffsetJolt);
}

}  // namespace
