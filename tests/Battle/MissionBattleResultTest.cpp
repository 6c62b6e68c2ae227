/*
 * Drives the battle's result screen through its steps: placing the reward boxes, dropping and
 * opening them, collecting them and going back to the field, with confetti after a win. OpenResult
 * opens the battle with both fighters, hands it the rewards and the outcome, and puts the result
 * screen on top, which takes its boxes from the battle. Tests then move the shared clock and call
 * the screen's draw, update, touch and message methods directly. Scene changes are queued, so a
 * test has to process the commands before it looks at the stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Battle/BattleScreensTestSupport.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/ConfettiEffect.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "State/SceneCalls.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "support/WidgetBoxes.h"

class MissionBattleResultTest : public BattleScreensTest {
protected:
    // The battle open with both fighters, its rewards as the finish reply left them, then the
    // result screen over it.
    void OpenResult(bool won, const std::vector<RewardItem>& rewards) {
        FillFighters();
        battle->missionNo = 0;
        SceneManager::Get().ReplaceScene(SceneMissionBattle::kSceneName);
        SceneManager::Get().ProcessCommands();
        // The rewards belong to the battle and are added before the result screen opens, since
        // that screen builds its boxes from them.
        for (const RewardItem& item : rewards) battle->AppendRewardItem(item.kind, item.id, item.count);
        // The outcome also has to be known before opening, because it decides which title stays on
        // the screen.
        result->SetWin(won);
        SceneManager::Get().OpenScene(SceneMissionBattleResult::kSceneName);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsOnStack(SceneMissionBattleResult::kSceneName));
    }

    void Draw(int64_t ms) {
        now += ms;
        result->OnDraw({0, 0});
    }

    // Frames of 16 ms until the step is reached (or two seconds pass).
    void DrawUntil(ResultStep step) {
        for (int i = 0; i < 125 && result->step != step; ++i) Draw(16);
        ASSERT_EQ(result->step, step);
    }

    // Makes rewards that can be told apart: the ids run 0, 1, 2 and start again, and the counts
    // are 10, 20, 30 and so on.
    static std::vector<RewardItem> Rewards(int32_t count) {
        std::vector<RewardItem> items;
        for (int32_t i = 0; i < count; ++i) {
            RewardItem item;
            item.kind = 5;
            item.id = i % 3;
            item.count = 10 * (i + 1);
            items.push_back(item);
        }
        return items;
    }

    // Boxes are found by the number at the end of their name, counted from 0. The result is null
    // when there is no such box, which some tests rely on.
    UIElement* Box(int32_t i) const { return result->GetChild("pnl_itembox_" + std::to_string(i)); }
};

TEST_F(MissionBattleResultTest, TheRowOfBoxesStartsRightOfTheMiddle) {
    // The expected values fit half the screen width plus 150 minus half the row. For 960 and three
    // boxes of 120 that is 480 + 150 - 180 = 450, and for eight boxes 480 + 150 - 480 = 150.
    const struct {
        int32_t width, count, boxWidth, x;
    } cases[] = {{960, 3, 120, 450}, {960, 1, 120, 570}, {960, 8, 120, 150}, {1136, 3, 120, 538}};
    for (const auto& c : cases)
        EXPECT_EQ(SceneMissionBattleResult::FirstBoxX(c.width, c.count, c.boxWidth), c.x)
            << c.width << "/" << c.count;

    OpenResult(true, Rewards(3));
    ASSERT_EQ(result->boxCount, 3);
    for (int32_t i = 0; i < 3; ++i) {
        ASSERT_NE(Box(i), nullptr) << i;
        EXPECT_EQ(Box(i)->GetPosition().x, 450 + 120 * i) << i;
        // The floor of the row lies at three quarters of the height, 480 of 640, so a box 120 high
        // has its top at 360.
        EXPECT_EQ(Box(i)->GetPosition().y, 3 * 640 / 4 - 120) << i;
    }
    EXPECT_EQ(result->GetChild("pnl_itembox"), nullptr) << "the model is taken out";
    EXPECT_EQ(result->GetChild("pnl_medal"), nullptr);
    EXPECT_EQ(result->GetChild("pnl_title_lose"), nullptr) << "a win shows the win title only";
}

// A box model of no width or height (a template's size that passed its check) still places every
// box of a row of any length, at the place a box of no width stands: a place, never a crash.
TEST_F(MissionBattleResultTest, BoxesOfNoSizeArePlacedInEveryRow) {
    const struct {
        UISize box;
        int32_t count;
    } cases[] = {{{0, 120}, 5}, {{0, 120}, 8}, {{0, 0}, 8},          {{-4, 120}, 6},
                 {{0, 120}, 4}, {{120, 0}, 8}, {{100000, 100000}, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.box.width) + "x" + std::to_string(c.box.height) + ", " +
                     std::to_string(c.count) + " boxes");
        // A box width of 0 or less must still give a usable scale, although a scale fitted to the
        // row's width would have to divide by it.
        EXPECT_GT(SceneMissionBattleResult::BoxScale(960, c.count, c.box.width), 0.0f);
        for (int32_t i = 0; i < c.count; ++i) {
            const UIPoint place = SceneMissionBattleResult::BoxPlace(i, c.count, c.box, {960, 640});
            if (c.box.width <= 0) {
                // The height goes in unscaled here: a box of 0 by 120 stands at 480 - 120 = 360,
                // and one of 0 by 0 at 480.
                EXPECT_EQ(place.y, 3 * 640 / 4 - c.box.height) << "standing on the floor";
            }
            EXPECT_LT(place.y, 640) << i;
        }
    }
}

// Every chest the screen can show, one to eight, stands whole on the screen as drawn, with its bubble
// and its count, clear of the other chests and of the player's dragon beside them.
TEST_F(MissionBattleResultTest, EveryChestOfAFullRowStandsWholeOnTheScreenBesideTheDragon) {
    const UIRect screen{0, 0, ScreenWidth(), ScreenHeight()};
    for (int32_t n = 1; n <= SceneMissionBattleResult::kMaxBoxes; ++n) {
        SCOPED_TRACE(std::to_string(n) + " chests");
        // Each count on a battle opened anew from the town field.
        SceneManager::Get().ReplaceScene("MainField");
        SceneManager::Get().ProcessCommands();
        // The battle object is the same in each round, so its list is emptied before the next n
        // rewards are added. Otherwise the second round would show three boxes instead of two.
        battle->ClearRewardItems();
        OpenResult(true, Rewards(n));
        ASSERT_EQ(result->boxCount, n);
        BattleCombatant* dragon = BattleCombatantPair::Get().Player();
        ASSERT_NE(dragon, nullptr);
        ASSERT_NE(dragon->spriteBox, nullptr);
        const UIRect drawn = DrawnSpriteBox(*dragon->spriteBox);
        // An empty rectangle meets no other, so without this check the comparison with the chests
        // would pass even if no dragon were drawn.
        ASSERT_FALSE(drawn.IsEmpty()) << "the dragon stands on the result screen";
        std::vector<UIRect> chests;
        for (int32_t i = 0; i < n; ++i) {
            SCOPED_TRACE(i);
            ASSERT_NE(Box(i), nullptr);
            // The rectangle grows to take in the bubble and the amount, because these can reach
            // beyond the box and must be on the screen as well.
            UIRect whole = ScreenBox(*Box(i));
            for (const char* part : {"item_bubble", "pnl_amount"}) {
                ASSERT_NE(Box(i)->GetChild(part), nullptr);
                whole = Enclosing(whole, ScreenBox(*Box(i)->GetChild(part)));
            }
            EXPECT_TRUE(BoxInside(whole, screen, 0)) << whole.x << ".." << whole.x + whole.width;
            // The box alone is compared with the dragon and the other chests, without its bubble
            // and amount.
            const UIRect chest = ScreenBox(*Box(i));
            EXPECT_FALSE(BoxesMeet(chest, drawn))
                << chest.x << " clear of the dragon at " << drawn.x << ".." << drawn.x + drawn.width;
            EXPECT_EQ(chest.y + chest.height, 3 * ScreenHeight() / 4) << "standing on the row's floor";
            // Comparing with the chests placed so far covers each pair once, which makes 28 pairs
            // for a row of eight.
            for (const UIRect& other : chests) EXPECT_FALSE(BoxesMeet(chest, other)) << other.x;
            chests.push_back(chest);
        }
    }
}

TEST_F(MissionBattleResultTest, TheRewardBoxesAreBounded) {
    // Forty rewards are cut down to the limit. Numbering starts at 0, so a box named with the
    // limit itself would be one too many.
    OpenResult(true, Rewards(40));
    EXPECT_EQ(result->boxCount, SceneMissionBattleResult::kMaxBoxes);
    EXPECT_EQ(Box(SceneMissionBattleResult::kMaxBoxes), nullptr);
}

TEST_F(MissionBattleResultTest, BoxesDrop500MsIntoTheirStepThenEvery300Ms) {
    OpenResult(true, Rewards(3));
    DrawUntil(ResultStep::BoxDrop);
    const int64_t start = result->stepStartMs;
    std::vector<int64_t> drops;
    // Frames of 1 ms give the drop times exactly, where 16 ms frames would round them up. The
    // limit of 2000 frames lies well past the last drop at 1100 ms and ends the loop if a box
    // fails to drop.
    for (int i = 0; i < 2000 && drops.size() < 3; ++i) {
        const int32_t before = result->droppedCount;
        Draw(1);
        if (result->droppedCount != before) drops.push_back(now - start);
    }
    EXPECT_EQ(drops, (std::vector<int64_t>{500, 800, 1100}));
}

TEST_F(MissionBattleResultTest, WithoutBoxesOkIsShownOnEnteringCollectAndLeavesForTheField) {
    OpenResult(false, {});
    UIElement* ok = result->GetChild("btn_ok");
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->IsRender());
    DrawUntil(ResultStep::Collect);
    EXPECT_TRUE(ok->IsRender()) << "there is a way out";
    // With nothing to collect, the click queues the way back at once: no frame is drawn and no
    // time passes before the field is on top.
    result->MsgProc("btn_ok", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField");
    EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr);
    EXPECT_EQ(BattleCombatantPair::Get().Enemy(), nullptr);
}

TEST_F(MissionBattleResultTest, TheFirstTouchOpensEveryBoxAndOkCollectsThemOnce) {
    OpenResult(true, Rewards(3));
    // The touch comes before a single frame has been drawn, so it skips the waiting, the drops and
    // the opening in one go.
    result->OnTouchRelease(0, {10, 10}, 0);
    EXPECT_EQ(result->step, ResultStep::Collect);
    EXPECT_EQ(result->openedCount, 3);
    EXPECT_TRUE(result->GetChild("btn_ok")->IsRender());
    result->OnTouchRelease(0, {10, 10}, 0);  // a second touch skips nothing more
    EXPECT_EQ(result->openedCount, 3);

    result->MsgProc("btn_ok", kEventClick, nullptr);
    result->MsgProc("btn_ok", kEventClick, nullptr);
    EXPECT_EQ(result->collectTimes.size(), 3u) << "each box collected once";
    // The clock has stood still since the click, so 999 ms leaves the screen open and the next
    // millisecond completes the 1000.
    Draw(999);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneMissionBattleResult::kSceneName);
    Draw(1);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField") << "1000 ms after the last collection";
    EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr);
}

TEST_F(MissionBattleResultTest, ATapCollectsOnlyTheBoxWhoseBubbleShows) {
    OpenResult(true, Rewards(3));
    // The boxes have not dropped yet, so this click must be ignored and must not be remembered for
    // later.
    result->MsgProc("pnl_itembox_1", kEventClick, nullptr);
    EXPECT_TRUE(result->collectTimes.empty()) << "not open yet";
    result->OnTouchRelease(0, {10, 10}, 0);
    result->MsgProc("pnl_itembox_1", kEventClick, nullptr);
    // A second click on a collected box must not add another collection time.
    result->MsgProc("pnl_itembox_1", kEventClick, nullptr);
    EXPECT_EQ(result->collectTimes.size(), 1u);
    EXPECT_TRUE(Box(1)->GetChild("pnl_amount")->IsRender());
    EXPECT_FALSE(Box(0)->GetChild("pnl_amount")->IsRender());
    // Box 1 is the second reward, 10 * (1 + 1) = 20.
    EXPECT_EQ(SceneManager::FindChildByName(Box(1), "txt_amount", true)->GetText(), "+20");
}

TEST_F(MissionBattleResultTest, ConfettiStopsAt64PiecesAfterAWinAndNeverFallsAfterALoss) {
    // Both rounds use the same result object, so the loss can show no confetti only if the pieces
    // of the win are gone by then.
    for (const bool won : {true, false}) {
        OpenResult(won, Rewards(1));
        result->OnTouchRelease(0, {10, 10}, 0);  // straight to Collect
        // The 200 updates cover 22000 ms, far more than the longest life of a piece, 7999 ms. The
        // count therefore has to hold while pieces run out and start again, not just while the
        // first ones are falling.
        for (int i = 0; i < 200; ++i) {
            now += 110;
            result->OnUpdate();
            ASSERT_LE(result->confetti.size(), ConfettiEffect::kMaxPieces);
        }
        EXPECT_EQ(result->confetti.size(), won ? ConfettiEffect::kMaxPieces : 0u) << won;
        SceneManager::Get().ReplaceScene("MainField");
        SceneManager::Get().ProcessCommands();
        EXPECT_TRUE(result->confetti.empty()) << "hiding the screen deletes the pieces";
    }
}
