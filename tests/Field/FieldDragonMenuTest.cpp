// The dragon's balloon menu, the collection effect, idle motions, a hatchling's growth and the
// sprite set following a dragon's race.
#include <gtest/gtest.h>

#include <memory>
#include <string_view>

#include "App/GameRandom.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/SpriteResourceManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStaticSystemFont.h"
#include "support/GlTestContext.h"

namespace {

constexpr int32_t kDragonNo = 3;

// SetUp makes the state records only; nothing stands on the field until a test calls Populate.
// Tests change the town and the dragon in between, because the dragon's sprite takes over things
// such as its hatchling state when it is placed.
class FieldDragonMenuTest : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        // Both pointers refer to the records inside the game state, not to copies, so a test that
        // writes through them changes what the menu and the effects read.
        own_ = &AddOwnTown();
        dragon_ = &AddDragon(*own_, kDragonNo, {10, 10});
    }

    DragonData& AddDragon(TownObject& town, int32_t number, GridCell cell) {
        DragonData& dragon = AddDragonWithSpot(town, number, cell);
        dragon.name = "Rex";
        dragon.level = 2;
        return dragon;
    }

    // The town on show's dragons stand on the field.
    void Populate() { Field().PlaceFieldObjects(); }

    // Hides the base class's method to add the default number, so that most tests can leave it
    // out.
    DragonSprite* DragonObject(int32_t dragonNo = kDragonNo) {
        return FieldSceneTest::DragonObject(dragonNo);
    }

    // Looks the balloon up on every call rather than keeping it, because opening, closing and
    // deleting the menu make an earlier pointer stale. It gives null while no menu is open.
    UIElement* Menu() { return Child(DragonObject(), "DragonBalloon"); }

    std::string MenuText(std::string_view name) {
        const UIElement* widget = Menu() ? SceneManager::FindChildByName(Menu(), name, true) : nullptr;
        return widget ? widget->GetText() : "<none>";
    }

    // A sub-panel 3 holding the feed button with its sprite and heart price.
    UIElement* AddFeedButton() {
        auto panel = std::make_unique<UIPanel>("EUGDragonSelect");
        auto button = std::make_unique<UIPanel>("FeedButton_MainField");
        button->SetSize(100, 72);
        // The heart picture shares the motion box's place; the price line lies under both.
        for (const char* name : {"button_sprite", "icon"}) {
            // The two pictures differ in type: "button_sprite" is a sprite box and "icon" a plain
            // panel, so for the icon the box just made is replaced before it gets its place.
            std::unique_ptr<UIElement> picture = std::make_unique<UISpriteBox>(name);
            if (std::string_view(name) == "icon") picture = std::make_unique<UIPanel>(name);
            // On the button of 100 x 72 a picture of 40 x 40 at x 30 is centred sideways, as (100
            // - 40) / 2 = 30. At y 6 it sits above the middle, which leaves room for the price
            // line.
            picture->SetPosition(30, 6);
            picture->SetSize(40, 40);
            button->AddChild(std::move(picture));
        }
        button->AddChild(std::make_unique<UIStaticSystemFont>("heart_count"));
        // Taken before the moves that follow, which empty the unique_ptr. The button then belongs
        // to its panel, and the panel to the field.
        UIElement* kept = button.get();
        panel->AddChild(std::move(button));
        // The HUD is given a plain pointer while the field becomes the owner one line later. The
        // order matters, since after the move panel.get() would be null.
        Field().Hud().SetSubPanel(EUGDragonSelect, panel.get());
        Field().AddChild(std::move(panel));
        return kept;
    }

    TownObject* own_ = nullptr;
    DragonData* dragon_ = nullptr;
};

// The sprite sets' motions need their pictures, which need a GL context.
class FieldDragonSpriteTest : public FieldDragonMenuTest {
protected:
    void SetUp() override {
        FieldDragonMenuTest::SetUp();
        REQUIRE_GL_CONTEXT();
        // Pictures loaded by a test run before, perhaps without a GL context (a dragon set's parts
        // remembered as missing then), are not the game's: the sets load afresh with the context.
        GlTestContext::ResetGraphics();
        // The game preloads the shared effect set at start-up.
        ASSERT_TRUE(
            SpriteResourceManager::Get().LoadSpriteXml("effect_general_Export.xml", "effect_general"));
    }
    // The base class tears the field down before the graphics are reset, so the sprites go while
    // the pictures they draw from are still loaded.
    void TearDown() override {
        FieldDragonMenuTest::TearDown();
        GlTestContext::ResetGraphics();
    }
};

TEST_F(FieldDragonMenuTest, ResearchMenuShowsTimeLeftAndOneCashPerStartedWeight) {
    Store().researches[12].reward_heart = 3;
    // The weight is in seconds while the time left is in milliseconds, so one cash stands for
    // 900000 ms.
    State().constants.researchUnlockWeight = 900;  // 15 minutes
    dragon_->researchId = 12;
    Populate();
    // A weight that has been started costs in full: 3600001 ms is four weights and one
    // millisecond, so 5; exactly 900000 is 1; one millisecond more is 2. The clock text drops the
    // odd millisecond instead of rounding up, which is why 900000 and 900001 show the same time at
    // different prices.
    const struct {
        int64_t leftMs;
        const char* time;
        const char* price;
    } cases[] = {{3600001, "01:00:00", "5"}, {900000, "00:15:00", "1"}, {900001, "00:15:00", "2"}};
    for (const auto& c : cases) {
        dragon_->researchEndMs = kNowMs + c.leftMs;
        // The menu of the pass before is removed by name, so the texts read below must come from
        // the Show that follows.
        if (UIElement* old = Menu()) DragonObject()->DeleteChildElement(old->GetName());
        Field().DragonMenu().Show(kDragonNo);
        ASSERT_NE(Menu(), nullptr);
        EXPECT_EQ(MenuText("txt_time"), c.time) << c.leftMs;
        EXPECT_EQ(MenuText("txt_amount"), c.price) << c.leftMs;
        EXPECT_EQ(MenuText("research_heart_count"), "3");
        EXPECT_EQ(MenuText("dragon_name"), "Rex");
    }
    // Showing the menu also selects the dragon, and both halves are set: its number and the id of
    // the object standing on the field.
    EXPECT_EQ(Field().Selection().DragonNo(), kDragonNo);
    EXPECT_EQ(Field().Selection().ObjectId(), DragonObject()->id);
}

TEST_F(FieldDragonMenuTest, OwnMenuShowsLevelGrowthAndTheFeedPrice) {
    // At level 2 a level takes 100 XP, and a feed costs 30 hearts and brings 10 XP. Level 5 needs
    // no figures, being the highest level.
    Store().dragonLevels[2] =
        DragonLevelMasterRecord{.required_xp = 100, .heart_eat_cnt = 30, .heart_earn_xp = 10};
    Store().dragonLevels[5] = DragonLevelMasterRecord{};
    Store().maxDragonLevel = 5;
    // 56 of the 100 XP needed is a share of 0.56, which the gauge check below uses.
    dragon_->xp = 56;
    own_->hearts = 29;
    // The button has to be registered as the HUD's sub-panel before Show runs, because Show writes
    // the price and the tint into it.
    UIElement* feed = AddFeedButton();
    Populate();
    Field().DragonMenu().Show(kDragonNo);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(MenuText("dragon_level"), "Lv. 2");
    EXPECT_EQ(MenuText("dragon_name"), "Rex");
    EXPECT_NE(SceneManager::FindChildByName(Menu(), "dragonexp_gauge", true), nullptr)
        << "not at research: the simple menu with the growth gauge";
    const UIElement* fill = SceneManager::FindChildByName(Menu(), "gauge_fill", true);
    ASSERT_NE(fill, nullptr);
    // 0.56 / 1.12 is 0.5, and with 0.09 added 0.59 of 180 is 106.2, which is cut to 106. By the
    // same sum a full share of 1 comes to just under 177, so the fill stays inside its 180.
    EXPECT_EQ(fill->GetSize().width, 106) << "180 x (0.56 / 1.12 + 0.09)";
    EXPECT_EQ(feed->GetChild("heart_count")->GetText(), "-30");
    EXPECT_EQ(feed->GetColor(), (UIColor{50, 50, 50, 50})) << "29 hearts do not pay 30";
    EXPECT_TRUE(Field().Hud().IsSubPanelShown(EUGDragonSelect));

    // The price line shows under the heart; at the highest level there is no price, and no empty
    // line either: the heart sits in the middle of the button. Each dragon chosen seats it afresh.
    struct Case {
        int32_t level;
        const char* price;
        bool priceShown;
        int32_t heartTop;
    };
    // The first case comes back at the end to prove that the heart returns to 6 after having been
    // seated at 16. The 16 is the middle of the button, (72 - 40) / 2. A heart moved by steps from
    // its current place, rather than seated from a fixed one, would drift here.
    for (const Case& c : {Case{2, "-30", true, 6}, Case{5, "", false, 16}, Case{2, "-30", true, 6}}) {
        dragon_->level = c.level;
        Field().DragonMenu().Show(kDragonNo);
        EXPECT_EQ(feed->GetChild("heart_count")->GetText(), c.price) << "level " << c.level;
        EXPECT_EQ(feed->GetChild("heart_count")->IsRender(), c.priceShown) << "level " << c.level;
        EXPECT_EQ(feed->GetChild("icon")->GetPosition(), (UIPoint{30, c.heartTop})) << "level " << c.level;
    }
}

// The feed button looks the same whichever path refreshes it (the dragon menu opening, a level
// gained through an event), and offers a price only for a feed the server books.
TEST_F(FieldDragonMenuTest, TheFeedButtonLooksAlikeFromEveryPath) {
    Store().dragonLevels[2] =
        DragonLevelMasterRecord{.required_xp = 100, .heart_eat_cnt = 30, .heart_earn_xp = 10};
    // Level 3 has a price of 5 hearts but no XP to earn, so its record tells a feed that brings
    // nothing from a level with no record. Level 4 is left out of the table on purpose.
    Store().dragonLevels[3] = DragonLevelMasterRecord{.required_xp = 100, .heart_eat_cnt = 5};
    Store().dragonLevels[6] = DragonLevelMasterRecord{};
    Store().maxDragonLevel = 6;
    // Exactly the price of level 2: having as many hearts as the feed costs is enough, so the
    // button stays white.
    own_->hearts = 30;
    UIElement* feed = AddFeedButton();
    Populate();
    struct Case {
        int32_t level;
        const char* price;
        UIColor tint;
    };
    const UIColor white{255, 255, 255, 255};
    const UIColor grey{50, 50, 50, 50};
    const Case cases[] = {
        {2, "-30", white},  // 30 hearts pay 30
        {3, "", white},     // a feed giving no XP is offered no price
        {4, "", white},     // a level the table lacks: no price (not "-0")
        {6, "", white},     // the highest level
    };
    for (const Case& c : cases) {
        // Every level goes through both paths with the same expectations, so a change made to the
        // button in one of them alone shows up here.
        for (const bool fromMenu : {true, false}) {
            SCOPED_TRACE(testing::Message() << "level " << c.level << (fromMenu ? " menu" : " event"));
            // Each pass starts from white, so the tint check shows that neither path darkens a
            // button whose price can be paid or that has no price.
            feed->SetColor(white);
            // The record is changed for the event path too, although that path is also told the
            // level, so the two agree whichever one is read.
            dragon_->level = c.level;
            if (fromMenu) {
                Field().DragonMenu().Show(kDragonNo);
            } else {
                Field().RefreshFeedButton(c.level);
            }
            EXPECT_EQ(feed->GetChild("heart_count")->GetText(), c.price);
            // The price line is drawn exactly when it has text; an empty line has to be hidden and
            // not merely blank.
            EXPECT_EQ(feed->GetChild("heart_count")->IsRender(), *c.price != '\0');
            EXPECT_EQ(feed->GetColor(), c.tint);
        }
    }
    // One heart fewer than the price of 30 is the nearest case that cannot pay, and both paths
    // have to turn the button grey.
    own_->hearts = 29;
    for (const bool fromMenu : {true, false}) {
        dragon_->level = 2;
        fromMenu ? Field().DragonMenu().Show(kDragonNo) : Field().RefreshFeedButton(2);
        EXPECT_EQ(feed->GetColor(), grey) << "29 hearts do not pay 30";
    }
}

TEST_F(FieldDragonMenuTest, FriendMenuNamesLevelAndLeavesTheFeedButton) {
    TownObject& friendTown = AddTown(7002);
    DragonData& visited = AddDragon(friendTown, 8, {12, 12});
    visited.level = 7;
    // Both fields are set before Populate, because the dragons placed are those of the town on
    // show. The account number has to match the town added above.
    State().visiting = true;
    State().visitedAccountNo = 7002;
    UIElement* feed = AddFeedButton();
    // A marker text: it can survive only if showing a visited dragon's menu leaves the feed button
    // alone, since the menu of an own dragon writes a price or an empty text there.
    feed->GetChild("heart_count")->SetText("untouched");
    Populate();
    Field().DragonMenu().Show(8);
    const UIElement* menu = Child(DragonObject(8), "DragonBalloon");
    ASSERT_NE(menu, nullptr);
    // A visited dragon has its level and name joined in one line, unlike the own menu, where
    // "dragon_level" and "dragon_name" are separate.
    EXPECT_EQ(SceneManager::FindChildByName(menu, "dragon_name", true)->GetText(), "Lv. 7 Rex");
    EXPECT_NE(SceneManager::FindChildByName(menu, "StarParent", true), nullptr);
    EXPECT_EQ(feed->GetChild("heart_count")->GetText(), "untouched");
}

TEST_F(FieldDragonMenuTest, OpeningTheMenuTakesTheStatusBalloonAway) {
    // One receipt is enough for the status balloon to appear when the dragon is placed. The
    // assertion after Populate makes sure that there is a balloon for the menu to take away.
    dragon_->receiptCount = 1;
    Populate();
    ASSERT_TRUE(HasKeptChild(DragonObject(), "MatingReceipt"));
    Field().DragonMenu().Show(kDragonNo);
    EXPECT_FALSE(HasKeptChild(DragonObject(), "MatingReceipt"));
    // The receipt is still there, so this update has a reason to put the balloon back. The open
    // menu has to hold it off, or the two would stand over the same dragon.
    DragonObject()->UpdateBalloons();
    EXPECT_FALSE(HasKeptChild(DragonObject(), "MatingReceipt")) << "no status balloon while the menu is open";
    EXPECT_EQ(DragonObject()->balloonState, "");
}

// A tapped dragon is drawn darker while its menu is open, and as it is again once the menu closes.
TEST_F(FieldDragonMenuTest, ClosingTheMenuDrawsTheDragonAsItIsAgain) {
    Populate();
    DragonSprite* dragon = DragonObject();
    ASSERT_NE(dragon, nullptr);
    ASSERT_NE(dragon->mainImage, nullptr);
    // Read before the dragon is chosen, since choosing it changes the colour. This is the value
    // that closing the menu must restore.
    const UIColor plain = dragon->mainImage->GetColor();
    // As a tap does: the object is chosen, then its menu opens.
    Field().SelectObject(dragon->id);
    Field().DragonMenu().Show(kDragonNo);
    ASSERT_FALSE(dragon->mainImage->GetColor() == plain) << "chosen: drawn darker";
    // Closing also drops the selection: afterwards there is neither an object id nor a dragon
    // number, so nothing else goes on treating the dragon as chosen.
    Field().Balloons().CloseDragonMenu();
    EXPECT_EQ(dragon->mainImage->GetColor(), plain);
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_EQ(Field().Selection().DragonNo(), -1);
}

TEST_F(FieldDragonMenuTest, MissingDragonOpensNothing) {
    Populate();
    // No dragon has the number 99. Show has to give up before it selects anything, which is why
    // the selection is checked as well as the missing menu.
    Field().DragonMenu().Show(99);
    EXPECT_EQ(Field().Selection().DragonNo(), -1);
    EXPECT_EQ(Menu(), nullptr);
}

TEST_F(FieldDragonSpriteTest, IdleDragonSometimesPlaysItsSecondIdleMotion) {
    Populate();
    Sprite* body = DragonObject()->GetSprite();
    // Without a second idle motion in the set the loop would have nothing to count, so its
    // presence is checked first.
    ASSERT_TRUE(body->GetLayers().HasMotion("stand_01"));
    // A fixed seed makes the draws, and so the count at the end, the same on each run.
    SeedGameRandom(11);
    int variants = 0;
    for (int i = 0; i < 100; ++i) {
        // Put back to the first idle motion on each pass, so that each of the 100 endings is a
        // fresh draw from the same start.
        body->SetMotion("stand_00");
        EXPECT_TRUE(Field().OnAnimationEnd(body));
        if (body->GetCurrentMotion().name == "stand_01") {
            ++variants;
            // The end of the second idle motion involves no chance: it has to lead straight back
            // to the first.
            Field().OnAnimationEnd(body);
            EXPECT_EQ(body->GetCurrentMotion().name, "stand_00") << "the variant always returns";
        }
    }
    // The bounds ask for a motion that is rare but does occur, between 1 and 10 times in 100. The
    // count depends on the seed and on how many random numbers are drawn, so a further draw in
    // this path can move it.
    EXPECT_GE(variants, 1);
    EXPECT_LE(variants, 10);
}

TEST_F(FieldDragonSpriteTest, HatchlingGrowsWhenItsGrowthEffectEnds) {
    // Set before Populate, so the sprite is built as a hatchling and the growth has something to
    // change.
    dragon_->hatchlingByLevel = true;
    Populate();
    ASSERT_TRUE(DragonObject()->hatchling);
    Field().Effects().StartGrowth(kDragonNo);
    // The effect is a local that is not added to the field. Its ending is therefore tied to the
    // growth by what the sprite plays, which is why the motion's name is asserted first.
    EffectSprite timer("effect_general", "dragon_levelup2_dummy");
    ASSERT_EQ(timer.GetSprite()->GetCurrentMotion().name, "dragon_levelup2_dummy");
    EXPECT_TRUE(Field().OnAnimationEnd(timer.GetSprite()));
    // The growth has to reach both the stored record and the sprite on the field, including its
    // sprite set, image size and offset. Changing one without the other would leave a grown dragon
    // drawn as a hatchling, or the reverse.
    EXPECT_FALSE(dragon_->IsHatchling());
    EXPECT_FALSE(DragonObject()->hatchling);
    EXPECT_EQ(DragonObject()->GetSprite()->GetLayers().GetSetName(), "western_dragon");
    EXPECT_EQ(DragonObject()->imageRect, (GridSize{1, 2}));
    EXPECT_EQ(DragonObject()->baseOffsetV, 0);
    EXPECT_EQ(Field().Effects().GrowingDragon(), -1);
}

// Populate is left out, so the dragon has a record but no sprite. The growth then leaves the
// record a hatchling, yet it still forgets the growing dragon, so a later ending cannot act on it.
TEST_F(FieldDragonSpriteTest, GrowthWithoutASpriteOnlyClearsTheGrowingDragon) {
    dragon_->hatchlingByLevel = true;
    Field().Effects().StartGrowth(kDragonNo);
    EffectSprite timer("effect_general", "dragon_levelup2_dummy");
    Field().OnAnimationEnd(timer.GetSprite());
    EXPECT_TRUE(dragon_->IsHatchling());
    EXPECT_EQ(Field().Effects().GrowingDragon(), -1);
}

TEST_F(FieldDragonSpriteTest, SpriteSetFollowsRaceAndKeepsTheMotion) {
    Populate();
    Sprite* body = DragonObject()->GetSprite();
    // A motion and a frame other than the idle start, so that a refresh which restarted the sprite
    // would be noticed.
    body->SetMotion("walk_00");
    body->SetFrame(2.0f);
    dragon_->race = 1;
    // Changing the race in the record does not touch the sprite by itself; this call carries it
    // over. The same Sprite object takes the new set, so the pointer read before the call still
    // serves for the checks.
    Field().Effects().RefreshDragonSpriteSet(kDragonNo);
    EXPECT_EQ(body->GetLayers().GetSetName(), "eastern_dragon");
    EXPECT_EQ(body->GetCurrentMotion().name, "walk_00");
    EXPECT_EQ(body->GetFrame(), 2.0f);
    EXPECT_EQ(DragonObject()->race, 1);
}

TEST_F(FieldDragonSpriteTest, HarvestEffectIsOnePanelPerKeyRestartedAtTheNewAnchor) {
    Populate();
    Field().Effects().ShowHarvestEffect(DragonObject()->id, kDragonNo, true, false);
    // The panel's key is built from the object's id, not the dragon's number, with "Dragon_" in
    // front for a dragon.
    const std::string name = "HarvestEffect_Dragon_" + std::to_string(DragonObject()->id);
    UIElement* panel = Field().GetChild(name);
    ASSERT_NE(panel, nullptr);
    auto* effect = dynamic_cast<UISpriteBox*>(panel->GetChild("harvest_effect"));
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetSprite().GetCurrentMotion().name, "balloon_01");
    // The motion must not loop, so that the effect plays once and comes to an end.
    EXPECT_FALSE(effect->GetSprite().IsLoop());
    EXPECT_EQ(panel->GetPosition(), DragonObject()->GetBalloonAnchor());

    // Hidden by hand, as it would be once played, so that the second call has to show it again and
    // not merely change its motion.
    effect->Hide();
    const UIPoint first = panel->GetPosition();
    // The dragon is moved so that its balloon anchor changes. The second call has to read the
    // anchor anew, or the effect would play where the dragon stood before.
    DragonObject()->cell = {12, 9};
    // The last argument is what differs from the first call, and it picks "balloon_02" in place of
    // "balloon_01".
    Field().Effects().ShowHarvestEffect(DragonObject()->id, kDragonNo, true, true);
    EXPECT_EQ(Field().GetChild(name), panel) << "the same panel plays again";
    EXPECT_TRUE(effect->IsRender());
    EXPECT_EQ(effect->GetSprite().GetCurrentMotion().name, "balloon_02");
    EXPECT_NE(panel->GetPosition(), first);
    EXPECT_EQ(panel->GetPosition(), DragonObject()->GetBalloonAnchor());
}

TEST_F(FieldDragonMenuTest, HarvestEffectWithoutTargetMakesNoPanel) {
    // Nothing has been placed, so there is no object 4 to take an anchor from, and no panel may be
    // left behind. With the third argument false the key has no "Dragon_" part, hence the shorter
    // name looked up next.
    Field().Effects().ShowHarvestEffect(4, 77, false, false);
    EXPECT_EQ(Field().GetChild("HarvestEffect_4"), nullptr);
}

}  // namespace
