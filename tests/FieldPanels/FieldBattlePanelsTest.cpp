// The research strip, the enemy strip and the medal a battle won, built from the bundle's templates
// over master rows the tests file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/EnemyListPanel.h"
#include "Scene/GameScene/FieldPanels/ResearchListPanel.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "support/GlTestContext.h"

namespace {

// Passes a missing strip on as a missing unit, so the caller's check on the unit covers both.
UIElement* Unit(UIScrollablePanel* strip, const std::string& name) {
    return strip ? strip->GetChild(name) : nullptr;
}

// A missing unit or widget yields a marker text instead of a crash, and the failed comparison then
// names the child that was not found.
std::string TextOf(UIElement* unit, const char* child) {
    UIElement* widget = unit ? SceneManager::FindChildByName(unit, child, true) : nullptr;
    return widget ? widget->GetText() : "<missing " + std::string(child) + ">";
}

// A widget that is absent counts as not rendered, so a false result does not tell a hidden part
// from a missing one.
bool Rendered(UIElement* unit, const char* child) {
    UIElement* widget = unit ? SceneManager::FindChildByName(unit, child, true) : nullptr;
    return widget != nullptr && widget->IsRender();
}

// Shared fixture of the strip and medal tests: an own town of level 4, a built HUD to hang the
// strips in and a clock the tests move by hand. The helpers file master rows and put a dragon into
// the player's battle slot.
class BattlePanelsTest : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this one has to stop
        // by itself before it touches a scene that was not made.
        if (HasFatalFailure()) return;
        SetTimeSource([this] { return now; });
        own_ = &AddOwnTown();
        own_->level = 4;
        // The strips are attached to the HUD's sub-panels, so these must exist before a test calls
        // Build.
        Field().Hud().BuildUI();
    }
    void TearDown() override {
        // The pair is a singleton holding combatants made from dragons of this town, so it is
        // emptied before the base fixture takes the town down.
        BattleCombatantPair::Get().Clear();
        FieldSceneTest::TearDown();
    }

    // The gold cost follows from the id, 100 for research 1 and 300 for research 3, so each unit's
    // text can be told from the others.
    void AddResearch(int32_t id, int32_t seconds, int32_t level, int32_t hearts = 50) {
        ResearchMasterRecord& row = Store().researches[id];
        row.research_time = seconds;
        row.require_town_level = level;
        row.try_gold = 100 * id;
        row.reward_heart = hearts;
    }

    // Files the enemy in both the id list and the row table. The order of the calls is the order
    // in the strip: the first enemy added becomes slot_enemylist_0. The shown level is two above
    // the minimum, so the two numbers cannot be confused.
    MissionBattleEnemyMasterRecord& AddEnemy(int32_t id, int32_t minLevel) {
        Store().battleEnemyIds.push_back(id);
        MissionBattleEnemyMasterRecord& row = Store().battleEnemies[id];
        row.min_level = minLevel;
        row.level = minLevel + 2;
        row.try_energy = 3;
        row.type = 2;  // the template's own animation
        return row;
    }

    // A placed dragon of the own town with its battle record, fighting from the player's slot.
    DragonData& Fighter(int32_t dragonNo, int32_t level) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = dragonNo;
        dragon->level = level;
        // The reference is taken before the pointer is moved into the town. The dragon itself
        // stays where it is on the heap, so the reference remains good for the combatant and for
        // the caller.
        DragonData& kept = *dragon;
        own_->dragons[dragonNo] = std::move(dragon);
        BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                       std::make_unique<BattleCombatant>(kept));
        // The selection is what the tests hand to Build, so calling Fighter again also switches
        // the dragon the enemy strip is built for.
        SetFieldSelection(Field(), {.dragon = dragonNo});
        return kept;
    }

    int64_t now = kNowMs;
    TownObject* own_ = nullptr;
};

TEST(ResearchDurationTest, ShowsTheLargestWholeUnit) {
    struct Case {
        int32_t seconds;
        int32_t amount;
        const char* unitKey;
    };
    // The remainder is dropped and not rounded: 3,599 s show as 59 minutes, and 5,400 s, an hour
    // and a half, as 1 hour. Below a minute the seconds are shown as they are.
    for (const Case& c : {Case{45, 45, "SceneMainField.0005"}, Case{90, 1, "SceneMainField.0004"},
                          Case{3599, 59, "SceneMainField.0004"}, Case{7200, 2, "SceneMainField.0003"},
                          Case{5400, 1, "SceneMainField.0003"}}) {
        const ResearchDuration duration = ResearchListPanel::SplitResearchTime(c.seconds);
        EXPECT_EQ(duration.amount, c.amount) << c.seconds;
        EXPECT_STREQ(duration.unitKey, c.unitKey) << c.seconds;
    }
}

// The town is level 4, so the three rows cover a level below it, one above it and one equal to it,
// and equal is enough to open. The locked unit has its own name and tag but keeps its place
// between the open ones.
TEST_F(BattlePanelsTest, ResearchStripOpensAndLocksUnitsByTownLevelInOneSequence) {
    AddResearch(1, 90, 1);
    AddResearch(2, 7200, 5);
    AddResearch(3, 45, 4, 7);
    // Two buffs of one kind do not add up. A sum of 60 percent would give 80 hearts for the first
    // research, where 75 is expected.
    AddBuff("research_acquire_heart_rate_up", 10);
    AddBuff("research_acquire_heart_rate_up", 50);
    Field().ResearchList().Build();

    UIScrollablePanel* strip = Field().ResearchList().Strip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetParent(), Field().Hud().GetSubPanel(EUGResearchList));
    UIElement* first = Unit(strip, "Slot_Research_1");
    UIElement* locked = Unit(strip, "Slot_Disabled_Research_2");
    UIElement* third = Unit(strip, "Slot_Research_3");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(third, nullptr);
    // The spacing is measured from a built unit, so the test holds whatever width the template
    // has.
    const int32_t w = first->GetSize().width;
    EXPECT_EQ(first->GetPosition().x, 0);
    EXPECT_EQ(locked->GetPosition().x, w);
    EXPECT_EQ(third->GetPosition().x, 2 * w);
    EXPECT_EQ(first->GetTag(), "Slot_ResearchList");
    EXPECT_EQ(locked->GetTag(), "Slot_ResearchList_Disabled");

    EXPECT_EQ(TextOf(first, "cost_gold"), "100");
    EXPECT_EQ(TextOf(first, "reward_heart"), "+ 75");  // the stronger buff: 50 + 50 x 50 / 100
    EXPECT_EQ(TextOf(third, "reward_heart"), "+ 10");  // 7 x 50 / 100 truncates to 3
    EXPECT_EQ(TextOf(first, "time"), "1");
    EXPECT_EQ(TextOf(first, "time_unit"), GetText("SceneMainField.0004"));
    EXPECT_EQ(TextOf(third, "time"), "45");
    EXPECT_EQ(TextOf(locked, "txt_minlevel"), "-  5");
    // The scrollable width runs a third of a unit past the last one.
    EXPECT_EQ(strip->GetContentBounds().width, 3 * w + w / 3);
}

TEST_F(BattlePanelsTest, ResearchStripKeepsItsScrollAcrossRebuildsAndEmptyTableEndsAtZero) {
    // With no research rows a strip is still made, only with no width to scroll.
    Field().ResearchList().Build();
    ASSERT_NE(Field().ResearchList().Strip(), nullptr);
    EXPECT_EQ(Field().ResearchList().Strip()->GetContentBounds().width, 0);

    // Twelve units give the strip some content to scroll before an offset is set.
    for (int32_t id = 1; id <= 12; ++id) AddResearch(id, 60 * id, 1);
    Field().ResearchList().Build();
    // The player scrolls the strip: the next build opens where it was left.
    Field().ResearchList().Strip()->SetScrollOffset(240, 0);
    // The move event, sent through the field as the player's scrolling would send it, is what
    // makes the field note the offset. The strip is replaced by the next build, so the offset has
    // to be kept outside it.
    ASSERT_EQ(Field().MsgProc("ScrollPanel_ResearchList", kEventMove, nullptr), 1);
    Field().ResearchList().Build();
    UIScrollablePanel* rebuilt = Field().ResearchList().Strip();
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->GetScrollOffset().x, 240);
    // The earlier strip is gone from the sub-panel: one strip at a time.
    std::vector<UIElement*> children;
    Field().Hud().GetSubPanel(EUGResearchList)->GetChildren(children);
    int32_t strips = 0;
    for (UIElement* child : children) strips += child->GetName() == "ScrollPanel_ResearchList" ? 1 : 0;
    EXPECT_EQ(strips, 1);
}

// One strip with six enemies for a level 5 dragon, covering open and locked units, the boss, event
// and normal kinds, and a medal that is absent, not yet earned, lowest and highest.
TEST_F(BattlePanelsTest, EnemyStripLaysOutUnitsLocksByLevelAndShowsKindsAndMedals) {
    DragonData& dragon = Fighter(31, 5);
    MissionBattleEnemyMasterRecord& bossRow = AddEnemy(101, 5);  // level equal to the minimum: open
    bossRow.is_bose = 1;
    bossRow.name = "哥布林首领";
    AddEnemy(102, 6);              // locked
    AddEnemy(103, 1).is_bose = 2;  // event
    AddEnemy(104, 1);              // normal, no battle record: no medal
    AddEnemy(105, 1);              // won once, but no medal yet
    AddEnemy(106, 1);              // gold
    for (int32_t id : {101, 103, 105, 106}) {
        MissionBattleMedalRewardMasterRecord& medals = Store().battleMedalRewards[id];
        // The thresholds run from gold down to bronze. One win is enough for bronze against enemy
        // 101 but not against 105, which asks for three; twelve wins against 106 pass the ten for
        // gold.
        medals.win_cnt[0] = 10;
        medals.win_cnt[1] = 5;
        medals.win_cnt[2] = id == 105 ? 3 : 1;
    }
    dragon.missionWins = {{101, 1}, {105, 1}, {106, 12}};
    Field().EnemyList().Build(Field().Selection().DragonNo());

    UIScrollablePanel* strip = Field().EnemyList().Strip();
    ASSERT_NE(strip, nullptr);
    for (int32_t i = 0; i < 6; ++i) {
        UIElement* unit = Unit(strip, "slot_enemylist_" + std::to_string(i));
        ASSERT_NE(unit, nullptr) << i;
        // Units stand 180 apart, the locked one included. The total checked below is 6 x 180 =
        // 1,080 and 60 more, again a third of a unit.
        EXPECT_EQ(unit->GetPosition().x, 180 * i);
        EXPECT_EQ(unit->GetTag(), unit->GetName());
    }
    EXPECT_EQ(strip->GetContentBounds().width, 1140);

    UIElement* boss = Unit(strip, "slot_enemylist_0");
    EXPECT_TRUE(Rendered(boss, "img_bg_boss"));
    EXPECT_FALSE(Rendered(boss, "img_bg_normal"));
    EXPECT_FALSE(Rendered(boss, "img_frame_event"));
    EXPECT_FALSE(Rendered(boss, "txt_enemy_id"));
    // The row's level, the minimum of 5 plus 2. The locked unit further down shows its minimum
    // level of 6 instead.
    EXPECT_EQ(TextOf(boss, "txt_level"), "+ 7");
    EXPECT_EQ(TextOf(boss, "txt_currency"), "! 3");
    // The card names its enemy, and the energy cost's icon is the font's marker alone.
    EXPECT_EQ(TextOf(boss, "txt_enemy_name"), "哥布林首领");
    EXPECT_EQ(SceneManager::FindChildByName(boss, "icon_energy", true), nullptr);
    EXPECT_EQ(TextOf(Unit(strip, "slot_enemylist_1"), "txt_minlevel"), "^ 6");
    UIElement* event = Unit(strip, "slot_enemylist_2");
    EXPECT_TRUE(Rendered(event, "img_bg_event"));
    EXPECT_FALSE(Rendered(event, "txt_level"));
    EXPECT_FALSE(Rendered(event, "img_frame_normal"));

    // Keeps three outcomes apart: no medal widget at all, one that is there but hidden (an empty
    // text), and one that is shown (its image name).
    auto medalOf = [&](int32_t i) {
        auto* image = dynamic_cast<UIPanelImage*>(SceneManager::FindChildByName(
            Unit(strip, "slot_enemylist_" + std::to_string(i)), "img_medal", true));
        return image == nullptr ? std::string("<missing>") : image->IsRender() ? image->GetImageName() : "";
    };
    // The image numbers run against the thresholds: bronze, the last threshold, is image 0, and
    // gold, the first, is image 2.
    EXPECT_EQ(medalOf(0), "2_battle\\bb_medal_0.png");
    EXPECT_EQ(medalOf(3), "");
    EXPECT_EQ(medalOf(4), "");
    EXPECT_EQ(medalOf(5), "2_battle\\bb_medal_2.png");
    EXPECT_EQ(dragon.missionWins.count(104), 0u);  // looking does not add a record
}

TEST_F(BattlePanelsTest, EnemySpritesFollowRaceAndStage) {
    Fighter(31, 9);
    struct Case {
        int32_t race;
        bool hatchling;
        const char* set;
        int32_t shift;
    };
    // Race picks the eastern or western set, and the hatchling flag picks the eastern hatchling's.
    // Each set has its own sideways shift, while the vertical offset comes from the enemy's row.
    const Case cases[] = {{1, true, "eastern_hatchling", 0},
                          {1, false, "eastern_dragon", -15},
                          {0, false, "western_dragon", -5}};
    for (int32_t i = 0; i < 3; ++i) {
        MissionBattleEnemyMasterRecord& enemy = AddEnemy(200 + i, 1);
        // AddEnemy files type 2, which keeps the template's own animation. Type 0 makes the unit
        // pick a set by race and stage.
        enemy.type = 0;
        enemy.race = cases[i].race;
        enemy.hatchling = cases[i].hatchling;
        enemy.offset_y = 12;
    }
    // An untouched unit from the same template gives the base offsets, so the expected positions
    // are written as differences from it. It owns template_box and therefore has to live to the
    // end of the test.
    std::unique_ptr<UIElement> plain = SceneManager::Get().CreateUIElement("EnemyList", "Unit_EnemyList");
    auto* template_box =
        dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(plain.get(), "ani_enemy", true));
    ASSERT_NE(template_box, nullptr);
    Field().EnemyList().Build(Field().Selection().DragonNo());
    for (int32_t i = 0; i < 3; ++i) {
        UIElement* unit = Unit(Field().EnemyList().Strip(), "slot_enemylist_" + std::to_string(i));
        auto* box = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(unit, "ani_enemy", true));
        ASSERT_NE(box, nullptr) << i;
        EXPECT_EQ(box->GetSprite().GetLayers().GetSetName(), cases[i].set) << i;
        EXPECT_EQ(box->spriteOffset.x, template_box->spriteOffset.x + cases[i].shift) << i;
        EXPECT_EQ(box->spriteOffset.y, template_box->spriteOffset.y + 12) << i;
    }
}

TEST_F(BattlePanelsTest, EnemyStripRestoresEachDragonsOwnScroll) {
    for (int32_t id = 1; id <= 10; ++id) AddEnemy(id, 1);
    Fighter(31, 5);
    Field().EnemyList().Build(Field().Selection().DragonNo());
    // The offset of a strip never scrolled is read and not assumed to be 0; the second dragon's
    // strip must open at the same one.
    const int32_t created = Field().EnemyList().Strip()->GetScrollOffset().x;
    Field().EnemyList().Strip()->SetScrollOffset(300, 0);
    ASSERT_EQ(Field().MsgProc("ScrollPanel_EnemyList", kEventMove, nullptr), 1);
    Fighter(32, 5);
    Field().EnemyList().Build(Field().Selection().DragonNo());
    EXPECT_EQ(Field().EnemyList().Strip()->GetScrollOffset().x, created);
    // This replaces dragon 31 with a new object of the same number, and its offset of 300 still
    // comes back, so the offset is kept by number and not by object.
    Fighter(31, 5);
    Field().EnemyList().Build(Field().Selection().DragonNo());
    EXPECT_EQ(Field().EnemyList().Strip()->GetScrollOffset().x, 300);
}

TEST(MedalRewardTextTest, WidthCountsCharactersAndNarrowOnes) {
    EXPECT_EQ(MedalPanel::RewardTextWidth(150), 64);
    EXPECT_EQ(MedalPanel::RewardTextWidth(20), 51);
    // The values fit a reward that stays fully opaque for the first third of its 2,300 ms and then
    // fades evenly: at 1,533 ms, 767 of the remaining 1,533 ms or so are left, about half, and
    // half of 255 is cut to 127.
    EXPECT_EQ(MedalPanel::RewardFade(0.0f, 2300), 255);
    EXPECT_EQ(MedalPanel::RewardFade(765.0f, 2300), 255);
    EXPECT_EQ(MedalPanel::RewardFade(1533.0f, 2300), 127);
    EXPECT_EQ(MedalPanel::RewardFade(2299.0f, 2300), 0);
}

// A new panel is idle, its step timed from the moment it was made, before any widget exists.
TEST_F(BattlePanelsTest, AMedalPanelStartsIdleTimedFromItsMaking) {
    // Moved off the fixture's starting time, so the expected step start can only come from the
    // clock at the moment the panel is made.
    now = kNowMs + 4321;
    UIPanel field;
    const MedalPanel medal(field);
    EXPECT_EQ(medal.GetState(), MedalPanel::kIdle);
    EXPECT_EQ(medal.StepStartMs(), kNowMs + 4321);
    EXPECT_EQ(medal.Widget(), nullptr);
}

// The medal's animations are a sprite with textures: these tests need the headless GL context.
class MedalPanelTest : public BattlePanelsTest {
protected:
    void SetUp() override {
        // Comes first, so that without a context none of the field is built.
        REQUIRE_GL_CONTEXT();
        BattlePanelsTest::SetUp();
        if (HasFatalFailure()) return;
        DragonData& dragon = Fighter(31, 5);
        MissionBattleMedalRewardMasterRecord& medals = Store().battleMedalRewards[77];
        // Each medal needs one win more than the one below it, so a test picks gold, silver,
        // bronze or none by setting the wins to 3, 2, 1 or 0.
        medals.win_cnt[0] = 3;
        medals.win_cnt[1] = 2;
        medals.win_cnt[2] = 1;
        // Entry 1, the silver one, is left without a reward on purpose; a later test relies on it.
        medals.rewards[0] = {0, 5, 150};  // gold medal: 150 gold
        medals.rewards[2] = {3, 5, 20};   // bronze medal: 20 hearts
        dragon.missionWins[77] = 3;
    }

    void TearDown() override {
        // GoogleTest calls TearDown even when SetUp stopped early, so nothing here may count on
        // the dragon or the medal rows being there. The graphics are reset only after the field is
        // down.
        BattlePanelsTest::TearDown();
        GlTestContext::ResetGraphics();
    }

    // Moves the clock and then updates the medal alone, so the panel sees exactly the times the
    // test gives and nothing else on the field advances.
    void Step(int64_t ms) {
        now += ms;
        Field().Medal().Update();
    }
    UIElement* Part(const char* name) {
        return SceneManager::FindChildByName(Field().Medal().Widget(), name, true);
    }
    // Returns the very sprite inside the widget. OnAnimationFinished tells the medal's sprite from
    // others by the object it is given, so a copy would not do.
    Sprite& Medal() { return dynamic_cast<UISpriteBox*>(Part("ani_medal"))->GetSprite(); }
};

TEST_F(MedalPanelTest, GoldMedalPlaysBothAnimationsShowsItsRewardFadesAndHides) {
    ASSERT_NE(Field().Medal().Widget(), nullptr);
    EXPECT_FALSE(Field().Medal().Widget()->IsRender());
    // The reward is only noted here; the panel takes it up and becomes visible at its next update.
    Field().Medal().SetReward(31, 77);
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kRequested);
    Step(16);
    ASSERT_EQ(Field().Medal().GetState(), MedalPanel::kShowing);
    EXPECT_TRUE(Field().Medal().Widget()->IsRender());
    EXPECT_EQ(Medal().GetCurrentMotion().name, "battle_gold_medal_01");
    EXPECT_FALSE(Part("pnl_medal_reward")->IsRender());
    EXPECT_EQ(Part("txt_medal_reward")->GetText(), " x 150");
    const int32_t w = ScreenWidth();
    EXPECT_EQ(Part("pnl_medal_bg")->GetPosition().x, w / 2 - 76);
    // The reward stands left of the medal by the width of its text, 64 for 150 as RewardTextWidth
    // gives it.
    EXPECT_EQ(Part("pnl_medal_reward")->GetPosition().x, w / 2 - 76 - 64);
    EXPECT_EQ(dynamic_cast<UIPanelImage*>(Part("img_medal_reward"))->GetImageName(),
              "2_icon\\item_reward_0.png");

    // The end of the first animation, not the passing of time, moves the panel on to its second
    // animation and shows the reward.
    Field().Medal().OnAnimationFinished(Medal());
    ASSERT_EQ(Field().Medal().GetState(), MedalPanel::kRewardShowing);
    EXPECT_EQ(Medal().GetCurrentMotion().name, "battle_gold_medal_02");
    EXPECT_TRUE(Medal().IsRender());
    EXPECT_TRUE(Part("pnl_medal_reward")->IsRender());
    Step(1533);
    EXPECT_EQ(Part("pnl_medal_bg")->GetColor().a, 127);
    // 1,533 + 766 = 2,299 ms, one short of the end, so the panel is still showing; the next
    // millisecond hides it.
    Step(766);
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kRewardShowing);
    Step(1);
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kHidden);
    EXPECT_FALSE(Field().Medal().Widget()->IsRender());
    // Hiding also moves the widget two screen widths to the right, out of view.
    EXPECT_EQ(Field().Medal().Widget()->GetPosition().x, 2 * w);
    Field().Medal().OnAnimationFinished(Medal());  // any animation end of the field
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kIdle);
}

TEST_F(MedalPanelTest, OtherAnimationsLeaveTheSequenceAndBronzeUsesItsOwnEntry) {
    own_->GetDragonData(31)->missionWins[77] = 1;
    Field().Medal().SetReward(31, 77);
    Step(16);
    EXPECT_EQ(Medal().GetCurrentMotion().name, "battle_bronze_medal_01");
    Sprite idle;
    // A sprite that is not the medal's ends its animation; the panel must stay in its first step.
    Field().Medal().OnAnimationFinished(idle);
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kShowing);
    EXPECT_EQ(Part("txt_medal_reward")->GetText(), " x 20");
    // The image number is not the reward's kind: kind 3 uses image 4, while kind 0 used image 0.
    EXPECT_EQ(dynamic_cast<UIPanelImage*>(Part("img_medal_reward"))->GetImageName(),
              "2_icon\\item_reward_4.png");
    // A second announcement starts over at the next step.
    Field().Medal().SetReward(31, 77);
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kRequested);
}

TEST_F(MedalPanelTest, NothingStaleShowsWithoutAMedalOrACurrencyReward) {
    Field().Medal().SetReward(31, 77);
    Step(16);
    Field().Medal().OnAnimationFinished(Medal());
    // Longer than the 2,300 ms the reward lasts, so one step is enough to hide it. The animation
    // end after it brings the panel back to idle, and the whole gold run is then over.
    Step(2400);
    Field().Medal().OnAnimationFinished(Medal());
    ASSERT_EQ(Field().Medal().GetState(), MedalPanel::kIdle);

    // Silver has no reward row: the gold reward of the earlier medal must not show again.
    own_->GetDragonData(31)->missionWins[77] = 2;
    Field().Medal().SetReward(31, 77);
    Step(16);
    EXPECT_EQ(Medal().GetCurrentMotion().name, "battle_silver_medal_01");
    Field().Medal().OnAnimationFinished(Medal());
    // The medal still goes through its second step without a reward; only the reward and its
    // background stay hidden.
    ASSERT_EQ(Field().Medal().GetState(), MedalPanel::kRewardShowing);
    EXPECT_FALSE(Part("pnl_medal_reward")->IsRender());
    EXPECT_FALSE(Part("pnl_medal_bg")->IsRender());

    // No medal at all: the panel stays away instead of replaying the earlier medal.
    own_->GetDragonData(31)->missionWins[77] = 0;
    Field().Medal().SetReward(31, 77);
    Step(16);
    EXPECT_EQ(Field().Medal().GetState(), MedalPanel::kIdle);
    EXPECT_FALSE(Field().Medal().Widget()->IsRender());
}

}  // namespace
