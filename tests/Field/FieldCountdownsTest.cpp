// The object balloon's harvest amount, time and price, and the research balloon's countdown.
#include <gtest/gtest.h>

#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "UI/UIStatic.h"

namespace {

// Sets up a selected producer in the player's own town with an object balloon on it. Tests choose
// the yield with Produces() and the due time with DueIn(), run the update, then read the balloon's
// widgets.
class FieldCountdownsTest : public FieldSceneTest {
protected:
    static constexpr int32_t kProducer = 300;
    // In seconds, like cooltime, while the record's times are in ms, so DueIn() multiplies by
    // 1000. With 0 ms left, the last harvest lies 7,200,000 ms back.
    static constexpr int32_t kCooldownSec = 7200;

    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        record_ = &AddRecord(*own_, 1, kProducer);
        record_->harvestState = 2;
        producer_ = Place(kProducer, {4, 4}, record_);
        ASSERT_NE(producer_, nullptr);
        balloon_ = AddTemplateChild(*producer_, "ObjectBalloon");
        ASSERT_NE(balloon_, nullptr);
        // The update takes no arguments; selecting the producer is how the tests point it at this
        // object.
        SetFieldSelection(Field(), {.object = producer_->id});
        // Seconds of waiting covered by one cash, with a started block charged in full: 600000 ms
        // costs 1 and 600001 ms costs 2.
        State().constants.harvestUnlockWeight = 600;
    }

    // The raw pointer is read before AddChildElement() gets the widget, because the unique_ptr may
    // be empty afterwards. A failed creation or a refused child gives nullptr, which the callers
    // assert on.
    UIElement* AddTemplateChild(RanchOnTileObjectInstance& object, const char* element) {
        std::unique_ptr<UIElement> widget = SceneManager::Get().CreateUIElement("UtilityUI", element);
        UIElement* added = widget.get();
        return widget && object.AddChildElement(widget) ? added : nullptr;
    }

    // Replaces the whole record, so no yield from an earlier case carries over.
    void Produces(int32_t maxGold, int32_t maxCash) {
        Store().harvests[kProducer] = HarvestMasterRecord{.master_fobject_id = kProducer,
                                                          .cooltime = kCooldownSec,
                                                          .max_gold = maxGold,
                                                          .max_cash = maxCash};
    }

    // The harvest comes due this many ms from now.
    void DueIn(int64_t ms) { record_->lastHarvestMs = kNowMs + ms - kCooldownSec * 1000LL; }

    UIElement* Part(const char* name) const { return SceneManager::FindChildByName(balloon_, name, true); }
    // Names such as icon_cash occur in more than one panel, so this looks inside the named holder.
    // The holder must exist, as its pointer is used unchecked.
    UIElement* Part(const char* holder, const char* name) const { return Part(holder)->GetChild(name); }

    TownObject* own_ = nullptr;
    FieldObjectData* record_ = nullptr;
    RanchOnTileObjectInstance* producer_ = nullptr;
    UIElement* balloon_ = nullptr;
};

TEST_F(FieldCountdownsTest, HarvestAmountShowsTheGoldBuffOnGoldOnly) {
    struct Case {
        int32_t maxGold;
        int32_t maxCash;
        int32_t buff;  // 0: none active
        const char* shown;
        bool cashIcon;
    };
    // A buff of 10 turns 200 gold into 221, one above the exact 220, so plain integer arithmetic
    // would not pass here. The cash row runs with the same buff active and stays at 5.
    const Case cases[] = {
        {200, 0, 10, "221", false},
        {200, 0, 0, "200", false},
        {0, 5, 10, "5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        // The second row needs no buff at all, and the first row's would still be active without
        // this.
        State().buffs.clear();
        if (c.buff > 0) AddBuff("harvest_acquire_gold_rate_up", c.buff);
        Produces(c.maxGold, c.maxCash);
        // The harvest has to be due, since one that is still growing shows the plain amount
        // whatever the buff.
        DueIn(0);
        Field().Countdowns().UpdateObjectCountdown();
        EXPECT_EQ(Part("harvest_gold")->GetText(), c.shown);
        EXPECT_EQ(balloon_->GetChild("icon_cash")->IsRender(), c.cashIcon);
        EXPECT_EQ(balloon_->GetChild("icon_gold")->IsRender(), !c.cashIcon);
        EXPECT_EQ(Part("ObjectHarvestButton_UtilityUI", "icon_cash")->IsRender(), c.cashIcon);
    }
}

// While the harvest still grows the panel offers the ruby finish, which pays the plain amount (the
// buff is a tap's): the panel read "241" beside a finish that paid 200.
TEST_F(FieldCountdownsTest, HarvestAmountIsWhatTheHarvestOnOfferPays) {
    struct Case {
        int64_t leftMs;
        int32_t buff;  // 0: none active
        const char* shown;
    };
    // The switch lies at 0 ms: due or overdue shows the buffed 241, while a single ms left already
    // shows 200. Without a buff both sides show 200.
    const Case cases[] = {
        {0, 20, "241"},        // due: a tap harvests it with the buff
        {-60000, 20, "241"},   // long due
        {1, 20, "200"},        // the last ms of the wait: the finish is on offer
        {3600000, 20, "200"},  // an hour to go
        {3600000, 0, "200"},   // no buff
        {0, 0, "200"},
    };
    Produces(200, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.leftMs) + " ms, buff " + std::to_string(c.buff));
        State().buffs.clear();
        if (c.buff > 0) AddBuff("harvest_acquire_gold_rate_up", c.buff);
        DueIn(c.leftMs);
        Field().Countdowns().UpdateObjectCountdown();
        EXPECT_EQ(Part("harvest_gold")->GetText(), c.shown);
        EXPECT_EQ(Part("HarvestUnlock_UtilityUI")->IsRender(), c.leftMs > 0);
    }
}

TEST_F(FieldCountdownsTest, HarvestWaitShowsTimeAndPriceUntilTheHarvestIsAllowed) {
    Produces(200, 0);
    struct Case {
        int64_t leftMs;
        bool ready;
        const char* time;
        const char* price;
    };
    // Time is cut to whole seconds, while the price is rounded up. So 999 ms reads 00:00 but still
    // costs 1, and 3599999 ms reads 59:59 and costs 6. The hour part appears at 3600000 ms,
    // without a leading zero.
    const Case cases[] = {
        {0, true, nullptr, nullptr},
        {999, false, "00:00", "1"},  // the button waits for the harvest to
                                     // be allowed
        {600000, false, "10:00", "1"},
        {600001, false, "10:00", "2"},
        {3599999, false, "59:59", "6"},
        {3600000, false, "1:00:00", "6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftMs);
        DueIn(c.leftMs);
        Field().Countdowns().UpdateObjectCountdown();
        EXPECT_EQ(Part("ObjectHarvestButton_UtilityUI")->IsRender(), c.ready);
        EXPECT_EQ(Part("HarvestUnlock_UtilityUI")->IsRender(), !c.ready);
        // A ready row has null for time and price, which must not reach the text comparisons
        // below.
        if (c.ready) continue;
        EXPECT_EQ(Part("remain_time")->GetText(), c.time);
        EXPECT_EQ(Part("HarvestUnlock_UtilityUI", "txt_amount")->GetText(), c.price);
        EXPECT_EQ(Part("remain_time")->GetPosition().x, -60);
    }
}

TEST_F(FieldCountdownsTest, ConstantsWithoutAnUnlockWeightPriceOneCash) {
    // A lookup that finds nothing makes Load() replace the 600 from SetUp() with 0; the assert
    // confirms this before the price is judged.
    State().constants.Load([](std::string_view) { return std::nullopt; });
    ASSERT_EQ(State().constants.harvestUnlockWeight, 0);
    Produces(200, 0);
    // At a weight of 600 this wait would cost 9 (5000 / 600, rounded up), so a price of 1 shows
    // that the zero weight took effect.
    DueIn(5000000);
    Field().Countdowns().UpdateObjectCountdown();
    EXPECT_EQ(Part("HarvestUnlock_UtilityUI", "txt_amount")->GetText(), "1");
}

TEST_F(FieldCountdownsTest, HarvestWithoutCashUnlockShowsNoPrice) {
    // The tag takes away the offer, not the wait: the icon, amount and label are hidden, and the
    // time sits at x 0 instead of the -60 used beside a price.
    AddTaggedClass(kProducer, "/harvest_unlock_disable/");
    Produces(200, 0);
    DueIn(60000);
    Field().Countdowns().UpdateObjectCountdown();
    for (const char* name : {"icon_cash", "txt_amount", "unlock_text"}) {
        EXPECT_FALSE(Part("HarvestUnlock_UtilityUI", name)->IsRender()) << name;
    }
    EXPECT_EQ(Part("remain_time")->GetPosition().x, 0);
}

// Adds a second object with a dragon balloon for dragon 3 of the own town. Tests set researchEndMs
// and then run UpdateResearchCountdown().
class ResearchCountdownTest : public FieldCountdownsTest {
protected:
    static constexpr int32_t kResearch = 12;

    void SetUp() override {
        FieldCountdownsTest::SetUp();
        auto dragon = std::make_unique<DragonData>();
        dragon->number = 3;
        dragon->researchId = kResearch;
        // Taken before the move below hands the dragon to the town, which owns it from then on.
        dragon_ = dragon.get();
        own_->dragons[3] = std::move(dragon);
        ResearchMasterRecord& research = Store().researches[kResearch];
        research.reward_heart = 3;
        research.reward_town_xp = 40;
        dragonObject_ = Place(kProducer, {8, 8});
        ASSERT_NE(dragonObject_, nullptr);
        dragonBalloon_ = AddTemplateChild(*dragonObject_, "DragonBalloon");
        ASSERT_NE(dragonBalloon_, nullptr);
        // Ties dragon 3 to its object on the field. The selection that follows names both and
        // replaces the producer selected by the base SetUp().
        Field().DragonSprites().Bind(3, dragonObject_->id);
        SetFieldSelection(Field(), {.object = dragonObject_->id, .dragon = 3});
    }

    UIElement* Research(const char* name) const {
        return SceneManager::FindChildByName(dragonBalloon_, name, true);
    }

    DragonData* dragon_ = nullptr;
    RanchOnTileObjectInstance* dragonObject_ = nullptr;
    UIElement* dragonBalloon_ = nullptr;
};

TEST_F(ResearchCountdownTest, RunningResearchShowsRewardsTimeAndPrice) {
    State().constants.researchUnlockWeight = 600;
    AddBuff("research_acquire_heart_rate_up", 50);
    // 90061 s is 25 h, 1 min and 1 s, with no roll-over into days. The price is 90061 / 600 =
    // 150.1, rounded up to 151. The buff of 50 lifts 3 hearts to 4.5, shown as 4, and leaves the
    // 40 experience alone.
    dragon_->researchEndMs = kNowMs + 90061000;
    Field().Countdowns().UpdateResearchCountdown();
    EXPECT_EQ(Research("txt_time")->GetText(), "25:01:01");
    EXPECT_EQ(Research("Research_Unlock_Panel")->GetChild("txt_amount")->GetText(), "151");
    EXPECT_EQ(Research("research_heart_count")->GetText(), "4");
    EXPECT_EQ(Research("research_exp_count")->GetText(), "40");
    EXPECT_TRUE(Research("Research_Info_Panel")->IsRender());
    EXPECT_FALSE(Research("ResearchFinishPanel_DragonPanel")->IsRender());
}

TEST_F(ResearchCountdownTest, ResearchPriceWithoutAWeightIsOneCash) {
    // The same wait costs 151 at a weight of 600; a weight of zero gives the price of 1 instead of
    // a division by zero.
    State().constants.researchUnlockWeight = 0;
    dragon_->researchEndMs = kNowMs + 90061000;
    Field().Countdowns().UpdateResearchCountdown();
    EXPECT_EQ(Research("Research_Unlock_Panel")->GetChild("txt_amount")->GetText(), "1");
}

TEST_F(ResearchCountdownTest, EndedResearchSwitchesToTheFinishedPanel) {
    // An end time equal to now already counts as finished.
    dragon_->researchEndMs = kNowMs;
    Field().Countdowns().UpdateResearchCountdown();
    EXPECT_TRUE(Research("ResearchFinishPanel_DragonPanel")->IsRender());
    for (const char* name : {"Research_Info_Panel", "Research_Unlock_Panel", "MissionPanel_DragonPanel",
                             "ResearchPanel_DragonPanel"}) {
        EXPECT_FALSE(Research(name)->IsRender()) << name;
    }
}

TEST_F(ResearchCountdownTest, AFriendsTownLeavesTheBalloonAlone) {
    // Both towns have a dragon 3, so the number alone cannot tell them apart. The own research has
    // ended, which outside a visit brings up the finished panel; during one the panel must stay
    // hidden.
    AddTown(7002).dragons[3] = std::make_unique<DragonData>();
    State().visiting = true;
    State().visitedAccountNo = 7002;
    dragon_->researchEndMs = kNowMs;
    Field().Countdowns().UpdateResearchCountdown();
    EXPECT_FALSE(Research("ResearchFinishPanel_DragonPanel")->IsRender());
}

// Builds a small taskbar by hand, holding the named widgets that the tests read back. The fixture
// owns it and lends the HUD a raw pointer.
class EnergyReadoutTest : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        own_->level = 4;
        // Sets the cap for the town's level, so an energy of 10 is full.
        Store().townLevels[4] = TownLevelMasterRecord{.max_energy = 10};
        taskbar_ = std::make_unique<UIPanel>("Taskbar");
        auto resources = std::make_unique<UIPanel>("ResourcePanel_MainField");
        resources->AddChild(std::make_unique<UIStatic>("energy_count"));
        taskbar_->AddChild(std::move(resources));
        auto timeTip = std::make_unique<UIPanel>("EnergyToolTip_MainField");
        timeTip->AddChild(std::make_unique<UIStatic>("remain_time"));
        taskbar_->AddChild(std::move(timeTip));
        taskbar_->AddChild(std::make_unique<UIPanel>("EnergyFullToolTip_MainField"));
        taskbar_->AddChild(std::make_unique<UIPanel>("EnergyEmptyToolTip_MainField"));
        Field().Hud().SetSubPanel(EUGTaskbar, taskbar_.get());
    }

    void TearDown() override {
        // Withdraws the pointer while the taskbar still exists. It is destroyed later, with the
        // fixture, and the HUD would be left with a dangling pointer.
        Field().Hud().SetSubPanel(EUGTaskbar, nullptr);
        FieldSceneTest::TearDown();
    }

    UIElement* Widget(const char* name) const {
        return SceneManager::FindChildByName(taskbar_.get(), name, true);
    }

    TownObject* own_ = nullptr;
    std::unique_ptr<UIPanel> taskbar_;
};

TEST_F(EnergyReadoutTest, TooltipsAndCountFollowTheEnergy) {
    struct Case {
        int32_t energy;
        bool timeTip, fullTip, emptyTip;  // render flags after the update; all start shown
        const char* count;                // null: left as it was
        const char* remain;
    };
    // One tip remains in each row. An energy of 2 already counts as empty, and at the cap of 10
    // the count is not written. At 5 the wait of 3725 s reads 62:05: minutes run past 59 here
    // instead of turning into hours.
    const Case cases[] = {
        {2, false, false, true, "2", ""},
        {10, false, true, false, nullptr, ""},
        {5, true, false, false, "5", "62:05"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.energy);
        // Starts with the three tips shown, so one that the update fails to hide is noticed.
        for (const char* tip :
             {"EnergyToolTip_MainField", "EnergyFullToolTip_MainField", "EnergyEmptyToolTip_MainField"}) {
            Widget(tip)->SetRender(true);
        }
        // A marker that tells an untouched count from a written one; it survives only in the full
        // row.
        Widget("energy_count")->SetText("-");
        Widget("remain_time")->SetText("");
        own_->energy = c.energy;
        // The same wait is set in each row, but only the middle energy may show it; the other two
        // must leave remain_time empty.
        own_->nextEnergyTimeMs = kNowMs + 3725000;
        Field().Countdowns().UpdateEnergyReadout();
        EXPECT_EQ(Widget("EnergyToolTip_MainField")->IsRender(), c.timeTip);
        EXPECT_EQ(Widget("EnergyFullToolTip_MainField")->IsRender(), c.fullTip);
        EXPECT_EQ(Widget("EnergyEmptyToolTip_MainField")->IsRender(), c.emptyTip);
        EXPECT_EQ(Widget("energy_count")->GetText(), c.count ? c.count : "-");
        EXPECT_EQ(Widget("remain_time")->GetText(), c.remain);
    }
}

}  // namespace
