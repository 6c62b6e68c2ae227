// Fighters: hit points and gauges, the shadow step, sounds by stage and race and by motion, and
// the rows they are made from.
#include <gtest/gtest.h>

#include <memory>

#include "Battle/BattleTestSupport.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/UIPanel.h"

namespace {

TEST(BattleCombatantGauge, WidthsFollowTheHitPoints) {
    struct Case {
        int32_t hp, full, width, expected;
        const char* what;
    };
    // The width is hp * width / full in whole pixels, with 1 to 6 raised to 7: 20 * 200 / 1000 is
    // 4 and shows as 7, while 4 * 200 / 1000 is 0 and stays 0. With the largest hit points the
    // product is 100000000 * 400 = 40000000000, too big for 32 bits.
    const Case cases[] = {
        {20, 1000, 200, 7, "a width of 4 shows as 7"},
        {5, 1000, 200, 7, "a width of 1 shows as 7"},
        {4, 1000, 200, 0, "below one pixel there is no gauge"},
        {35, 1000, 200, 7, "a width of 7 stays"},
        {40, 1000, 200, 8, "from 8 on the width is exact"},
        {0, 1000, 200, 0, "no hit points, no gauge"},
        {1000, 1000, 200, 200, "full"},
        {5000, 1000, 200, 200, "never past the full width"},
        {100, 0, 200, 0, "no full hit points"},
        {100000000, 100000000, 400, 400, "the product passes 32 bits"},
        {50000000, 100000000, 400, 200, "half of the largest full HP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BattleCombatant::GaugeWidthFor(c.hp, c.full, c.width), c.expected) << c.what;
}

TEST(BattleCombatantGauge, StepIsATwentiethAndAtLeastOne) {
    struct Case {
        int32_t full, step;
    };
    // Whole division by 20, raised to 1 when it gives 0: 39 / 20 is 1 as it stands, 19 / 20 is 0
    // and becomes 1.
    for (const Case& c : {Case{2400, 120}, Case{1000, 50}, Case{39, 1}, Case{19, 1}, Case{1, 1}, Case{0, 1}})
        EXPECT_EQ(BattleCombatant::HpStepFor(c.full), c.step) << c.full;
}

TEST(BattleCombatantGauge, FullHitPointsOutsideTheBoundAreDamaged) {
    EXPECT_FALSE(BattleCombatant::IsValidFullHp(0));
    EXPECT_FALSE(BattleCombatant::IsValidFullHp(-5));
    // The bounds are inclusive: 1 and kMaxFullHp pass, 0 and kMaxFullHp + 1 do not. The LL suffix
    // does the sum in 64 bits.
    EXPECT_FALSE(BattleCombatant::IsValidFullHp(BattleCombatant::kMaxFullHp + 1LL));
    EXPECT_TRUE(BattleCombatant::IsValidFullHp(1));
    EXPECT_TRUE(BattleCombatant::IsValidFullHp(BattleCombatant::kMaxFullHp));
}

class BattleCombatantTest : public BattleSceneTest {
protected:
    // An HP panel as the template makes it: the gauges 200 wide, 10 from the panel's left edge.
    std::unique_ptr<UIPanel> HpPanel() {
        auto panel = std::make_unique<UIPanel>("obj_mission_battle_hp_1");
        panel->SetPosition(500, 12);
        // Both gauges start with the same place and size, so a later difference between them comes
        // from the fighter alone.
        for (const char* gaugeName : {"img_gauge_hp_shadow", "img_gauge_hp"}) {
            auto gauge = std::make_unique<UIPanel>(gaugeName);
            gauge->SetPosition(10, 40);
            gauge->SetSize(200, 20);
            panel->AddChild(std::move(gauge));
        }
        return panel;
    }
    static UIElement* Gauge(UIPanel& panel, const char* name) { return panel.GetChild(name); }
};

TEST_F(BattleCombatantTest, ALevelTwelveDragonStandsByWith2400HitPoints) {
    const BattleCombatant fighter(*town->dragons[kDragonNo]);
    EXPECT_EQ(fighter.fullHp, 2400);
    EXPECT_EQ(fighter.hp, 2400);
    EXPECT_EQ(fighter.hpStep, 120);
    EXPECT_EQ(fighter.number, kDragonNo);
    EXPECT_EQ(fighter.name, "赤焰");
}

// A dragon fights under its own name, and one not named yet under that empty name, whatever its race.
TEST_F(BattleCombatantTest, ADragonFightsUnderItsOwnNameEvenAnEmptyOne) {
    DragonData& dragon = *town->dragons[kDragonNo];
    const struct {
        const char* name;
        int32_t race;
        const char* shown;
    } cases[] = {{"", 0, ""}, {"", 1, ""}, {"", 7, ""}, {"小不点", 1, "小不点"}};
    for (const auto& c : cases) {
        dragon.name = c.name;
        dragon.race = c.race;
        EXPECT_EQ(BattleCombatant(dragon).name, c.shown) << c.race;
    }
}

// A right-side gauge shrinks towards its right end, so its x has to move by what its width loses.
// Bound at x 10 and 200 wide, it ends at 210; at 50 wide it must begin at 160.
TEST_F(BattleCombatantTest, TheRightSideGaugeKeepsItsRightEnd) {
    BattleCombatant fighter(kEnemyId);
    fighter.fullHp = 1000;
    auto panel = HpPanel();
    fighter.BindToWidgets(panel.get(), nullptr, true);
    EXPECT_EQ(fighter.gaugeWidth, 200);
    EXPECT_EQ(fighter.gaugeX, 10);
    // The 250 left implies that hp stood at the new full value of 1000 after binding; this test
    // never calls ResetHp.
    fighter.ChangeHp(-750);  // 250 of 1000: 50 pixels
    EXPECT_EQ(Gauge(*panel, "img_gauge_hp")->GetSize().width, 50);
    EXPECT_EQ(Gauge(*panel, "img_gauge_hp")->GetPosition().x, 160);
    EXPECT_EQ(Gauge(*panel, "img_gauge_hp_shadow")->GetSize().width, 200) << "the shadow trails";
}

TEST_F(BattleCombatantTest, TheShadowTrailsByStepsAndLandsOnTheHitPoints) {
    BattleCombatant fighter(kEnemyId);
    fighter.fullHp = 1000;
    fighter.ResetHp();
    fighter.hpStep = 50;
    // hp drops to 700 at once, while shownHp follows by hpStep for each StepShownHp call: six
    // steps of 50 from 1000.
    fighter.ChangeHp(-300);
    std::vector<int32_t> shown;
    // The cap of 20 ends the loop if the shadow never settles.
    while (!fighter.IsHpSettled() && shown.size() < 20) {
        fighter.StepShownHp();
        shown.push_back(fighter.shownHp);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{950, 900, 850, 800, 750, 700}));
    // A full step from 720 would give 670; the last step is cut short so that the shadow stops at
    // hp.
    fighter.shownHp = 720;
    fighter.StepShownHp();
    EXPECT_EQ(fighter.shownHp, 700);
}

TEST_F(BattleCombatantTest, SmallFullHitPointsStillSettle) {
    // Below 20 full hit points the twentieth is 0: the shadow would never move.
    BattleCombatant fighter(kEnemyId);
    fighter.fullHp = 10;
    fighter.ResetHp();
    fighter.ChangeHp(-10);
    // Ten frames are enough even at the smallest step of 1, as there are 10 points to lose.
    for (int i = 0; i < 10 && !fighter.IsHpSettled(); ++i) fighter.StepShownHp();
    EXPECT_TRUE(fighter.IsHpSettled());
    EXPECT_EQ(fighter.shownHp, 0);
}

TEST_F(BattleCombatantTest, HitPointsStayBetweenZeroAndFull) {
    BattleCombatant fighter(kEnemyId);
    fighter.fullHp = 300;
    fighter.ResetHp();
    fighter.ChangeHp(-5000);
    EXPECT_EQ(fighter.hp, 0);
    // Each change starts from the clamped value: from 0, not from -4700, up to the full 300.
    fighter.ChangeHp(5000);
    EXPECT_EQ(fighter.hp, 300);
    fighter.ChangeHp(INT32_MIN);
    EXPECT_EQ(fighter.hp, 0) << "no overflow past the bottom";
}

TEST_F(BattleCombatantTest, SoundsByStageAndRace) {
    struct Case {
        int32_t race;
        bool hatchling;
        const char* attack;
        const char* breathHit;
    };
    // For a grown dragon the race picks the sound, race 1 having its own pair; the hatchling rows
    // give the same pair for both races.
    const Case cases[] = {
        {0, false, "Sound_Battle_Dragon_01", "Sound_Battle_Dragon_05"},
        {1, false, "Sound_Battle_Dragon_01-1", "Sound_Battle_Dragon_05-5"},
        {1, true, "Sound_Battle_Dragon_06", "Sound_Battle_Dragon_10"},
        {0, true, "Sound_Battle_Dragon_06", "Sound_Battle_Dragon_10"},
    };
    for (const Case& c : cases) {
        DragonData dragon;
        dragon.race = c.race;
        dragon.forcedHatchling = c.hatchling;
        const BattleCombatant fighter(dragon);
        EXPECT_EQ(fighter.soundAttack, c.attack) << c.race << c.hatchling;
        EXPECT_EQ(fighter.soundBreathHit, c.breathHit) << c.race << c.hatchling;
    }
}

TEST_F(BattleCombatantTest, MotionSoundsByName) {
    DragonData western;
    western.costume[9] = 1;  // breath ball 1: "breath_fire"
    const BattleCombatant dragon(western);
    const BattleCombatant monster(kEnemyId);  // the slime: no second hit sound
    using Sounds = std::vector<std::string>;
    EXPECT_EQ(dragon.MotionSounds("combat_attack_normal"), Sounds{"Sound_Battle_Dragon_01"});
    EXPECT_EQ(dragon.MotionSounds("combat_attack_normal_x"), Sounds{})
        << "the normal attack is an exact name";
    EXPECT_EQ(dragon.MotionSounds("combat_attack_breath_02"), Sounds{"breath_fire"});
    // A fighter with a second hit sound returns both in order; the slime's empty soundHit2 is left
    // out of the list instead of appearing as an empty name. The outer parentheses keep the comma
    // between the braces from splitting the macro's arguments.
    EXPECT_EQ(dragon.MotionSounds("combat_hit_normal_dragon"),
              (Sounds{"Sound_Battle_Dragon_02", "Sound_Battle_Dragon_03"}));
    EXPECT_EQ(monster.MotionSounds("combat_hit_normal_dragon"), Sounds{"slime_hit"});
    EXPECT_EQ(monster.MotionSounds("combat_hit_breath_01"), Sounds{"slime_hit"});
    EXPECT_EQ(monster.MotionSounds("combat_stand_00"), Sounds{});
}

TEST_F(BattleCombatantTest, EnemiesComeFromTheirRow) {
    const BattleCombatant slime(kEnemyId);
    EXPECT_EQ(slime.name, "史莱姆");
    EXPECT_EQ(slime.kind, BattleCombatant::kKindMonster);
    EXPECT_EQ(slime.spriteSet, "monster_slime");
    EXPECT_EQ(slime.fullHp, 100);
    EXPECT_EQ(slime.soundHit2, "");
    // An id without a row gives a blank fighter rather than a failure: kind falls back to
    // kKindDragon, and the fullHp of 0 is a value IsValidFullHp refuses.
    const BattleCombatant unknown(424242);
    EXPECT_EQ(unknown.name, "");
    EXPECT_EQ(unknown.level, 0);
    EXPECT_EQ(unknown.fullHp, 0);
    EXPECT_EQ(unknown.kind, BattleCombatant::kKindDragon);
}

TEST_F(BattleCombatantTest, ASpriteNameReachingOutOfTheBundleIsRefused) {
    // The row is changed before the fighter is made, since the constructor is what reads it. The
    // sprite name is emptied as a whole, not trimmed to its last part.
    Store().battleEnemies[kEnemyId].sprite = "../../etc/monster";
    const BattleCombatant enemy(kEnemyId);
    EXPECT_EQ(enemy.spriteSet, "");
    EXPECT_EQ(enemy.SpriteSetName(), "");
}

}  // namespace
