// Reward drops on the town field, stepped frame by frame on a fixed clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/GraphicFont.h"
#include "Scene/GameScene/Field/AllFieldViews.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldEffects.h"
#include "Scene/GameScene/Field/QuestMoments.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldProfileImages.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "Scene/GameScene/FieldPanels/FieldSidePanels.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "support/AllFieldViewsForTests.h"
#include "support/GlTestContext.h"
#include "support/TextLayoutCheck.h"

namespace {

// Steps rewards from the moment they are queued through fall, bounce, flight and removal, and
// checks where their icons and counts stand on the way. A test hands rewards to the shared
// TownRewardManager, then calls Frame(), which moves the fixture's clock on by kFrameMs and has
// the manager turn waiting drops into objects and step them. Nothing moves between those calls, so
// the loops call Frame() until a state is reached, most of them bounded by a clock limit. Rewards
// are cleared before and after each test because the manager is shared. The seed given to
// std::srand picks the bounce.
constexpr int64_t kFrameMs = 16;

class TownRewardDrops : public FieldSceneTest {
protected:
    static constexpr const char* kPopup = "LevelUpPopup";
    // The popup tests open this scene by name through the scene manager, so the name must be
    // listed here as well.
    std::vector<std::string> StandInScenes() const override { return {kPopup}; }

    void SetUp() override {
        FieldSceneTest::SetUp();
        // An ASSERT that fails in the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built field.
        if (HasFatalFailure()) return;
        // The lambda reads the member each time it is called, so raising now is all it takes to
        // pass time. It captures this, so it must not be called after the fixture is gone.
        SetTimeSource([this] { return now; });
        TownObject& own = AddOwnTown();
        // Object number 7 is what the tests name in AddRewardForObject(7, ...). A reward for a
        // number with no record, such as 404, makes no drop.
        AddRecord(own, 7, 1004, {20, 20});
        TownRewardManager::Get().ClearRewards();
        // Seeding gives the same bounce on every run. Tests with several cases seed again for each
        // case.
        std::srand(7);
    }
    void TearDown() override {
        // Rewards go first, while the field that holds their widgets still exists; the base then
        // takes the scene down.
        TownRewardManager::Get().ClearRewards();
        FieldSceneTest::TearDown();
    }

    void Frame() {
        // The clock moves before the update, so a newly made object is created at the value now
        // has after Frame() returns. The delay test relies on this when it notes the time of
        // creation.
        now += kFrameMs;
        TownRewardManager::Get().UpdateTownRewardObject(Field(), Field().Hud());
    }
    // Dereferences the first entry, so Objects() must not be empty: step a Frame() after adding a
    // reward. The reference lasts only until the manager removes the object.
    TownRewardObject& Only() { return *TownRewardManager::Get().Objects().begin()->second; }

    int64_t now = 1700000000000LL;
};

TEST_F(TownRewardDrops, AmountsMergeAtOneObjectAndDragonXpNeverShows) {
    TownRewardManager& rewards = TownRewardManager::Get();
    rewards.AddRewardForObject(7, 5, 0, 10, 1);
    // The same object, kind and id as the line above, so the amounts add up: 10 + 15 = 25 in one
    // drop. The flag stays 1 although this call passes 0.
    rewards.AddRewardForObject(7, 5, 0, 15, 0);
    rewards.AddRewardForObject(7, 5, 1, 2, 1);
    rewards.AddRewardForObject(7, 11, -1, 3, 1);
    // Kind 11 merges whatever its id: 3 with id -1 and 4 with id 4 become one drop of 7. Kind 5
    // keeps ids 0 and 1 apart, and kind 12 leaves nothing, which makes three drops.
    rewards.AddRewardForObject(7, 11, 4, 4, 1);
    rewards.AddRewardForObject(7, 12, 0, 50, 1);
    ASSERT_EQ(rewards.Drops().size(), 3u);
    EXPECT_EQ(rewards.Drops()[0].count, 25);
    EXPECT_EQ(rewards.Drops()[0].flag, 1);
    EXPECT_EQ(rewards.Drops()[2].count, 7);
    // The text depends on the id as well as the amount: id 0 ends in an exclamation mark, id 3 in
    // a bare space. That trailing space is part of the expected string.
    EXPECT_EQ(TownRewardObject::CountText(5, 0, 25), "+25 !");
    EXPECT_EQ(TownRewardObject::CountText(5, 3, 4), "+4 ");
}

TEST_F(TownRewardDrops, DropsWithoutAHudTargetOrObjectAreNotMade) {
    TownRewardManager& rewards = TownRewardManager::Get();
    rewards.AddRewardForObject(7, 5, 9, 10, 1);   // no currency 9
    rewards.AddRewardForObject(7, 98, 0, 1, 1);   // no HUD widget counts kind 98
    rewards.AddRewardForObject(404, 5, 0, 1, 1);  // object gone
    Frame();
    EXPECT_TRUE(rewards.Drops().empty());
    EXPECT_TRUE(rewards.Objects().empty());
    // A refused reward uses up no number, so the next object made still gets index 0 in its name.
    EXPECT_EQ(rewards.RunningIndex(), 0);
}

TEST_F(TownRewardDrops, ADelayedDropShowsAfterHalfASecondAndOneMoreFrame) {
    // The last argument is 0 here, which makes the drop wait; the tests that pass 1 see it fall
    // without this delay.
    TownRewardManager::Get().AddRewardForObject(7, 5, 0, 10, 0);
    Frame();
    ASSERT_EQ(TownRewardManager::Get().Objects().size(), 1u);
    const int64_t made = now;
    EXPECT_FALSE(Only().ItemWidget()->IsRender());
    while (Only().State() != TownRewardObject::kDrop) {
        // Ends the test instead of looping for ever if the object never starts to fall.
        ASSERT_LT(now - made, 1000);
        EXPECT_FALSE(Only().ItemWidget()->IsRender());
        Frame();
    }
    // The clock moves in steps of 16 ms, so the half second is first passed at frame 32 (512 ms)
    // and the extra frame makes it 528 ms. The bound of 516 therefore rejects a drop that shows at
    // 512.
    EXPECT_GE(now - made, 500 + kFrameMs);
    EXPECT_TRUE(Only().ItemWidget()->IsRender());
}

TEST_F(TownRewardDrops, ADropLandsBelowItsStartSettlesFliesAndIsRemoved) {
    TownRewardManager::Get().AddRewardForObject(7, 5, 0, 10, 1);
    Frame();
    const float startY = Only().Y();
    const float landing = Only().LandingY();
    // Y grows downwards, so landing lies below the start. The fall differs with the random numbers
    // but has to stay within 30 to 69 pixels.
    EXPECT_GE(landing - startY, 30.0f);
    EXPECT_LE(landing - startY, 69.0f);
    int landings = 0;
    // Taken before the loop so that the first landing is seen as a change. Each pass compares the
    // speed after a frame with the one before it.
    float lastVx = Only().Vx();
    while (Only().State() == TownRewardObject::kDrop) {
        Frame();
        if (Only().Vx() != lastVx) ++landings;  // the speed changes only when it lands
        lastVx = Only().Vx();
        ASSERT_LT(landings, 4);
    }
    EXPECT_EQ(landings, 3);
    EXPECT_EQ(Only().State(), TownRewardObject::kFly);
    // The count exists once the flight has begun; until then CountWidget() can be null, which the
    // loops in the tests below allow for.
    ASSERT_NE(Only().CountWidget(), nullptr);
    // The count marks the landing place in the count layer, which the field draws before all its
    // other widgets; the icon flies on in the reward layer.
    const UIElement* counts = Field().GetChild(TownRewardManager::kCountLayerName);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(counts->GetChild(Only().Name() + "_count"), Only().CountWidget());
    std::vector<UIElement*> drawn;
    Field().GetChildren(drawn);
    // Children are drawn in list order, so being at the front puts the counts under everything
    // else on the field.
    EXPECT_EQ(drawn.front(), counts);
    EXPECT_EQ(Field().GetChild(TownRewardManager::kLayerName)->GetChild(Only().Name()), Only().ItemWidget());
    while (!TownRewardManager::Get().Objects().empty()) {
        Frame();
        ASSERT_LT(now, 1700000000000LL + 10000);
    }
    std::vector<UIElement*> left;
    // Removing the object has to take its icon and its count out of both layers; a widget left in
    // either would stay on the screen.
    EXPECT_EQ(Field().GetChild(TownRewardManager::kLayerName)->GetChildren(left), 0);
    EXPECT_EQ(counts->GetChildren(left), 0);
}

// The screen box a widget covers.
UIRect ScreenBox(const UIElement& widget) {
    // The position is absolute because icons and counts hang in different parents, and their boxes
    // can be compared only in screen coordinates.
    const UIPoint at = widget.GetAbsolutePosition();
    return {at.x, at.y, widget.GetSize().width, widget.GetSize().height};
}

// A count's box, as high as its figures are drawn (the layout check's measure).
UIRect CountBox(const UIElement& count) {
    UIRect box = ScreenBox(count);
    for (const ShownText& text : ShownTexts(count)) {
        // Only y and height follow the text; x and width stay the widget's. A widget at y 100 with
        // height 20 whose text runs from 90 to 130 gives y 90 and height max(110, 130) - 90 = 40.
        box.y = std::min(box.y, text.y0);
        box.height = std::max(box.y + box.height, text.y1) - box.y;
    }
    return box;
}

// Where a count's figures are drawn: the extent of its shown text alone.
UIRect FiguresBox(const UIElement& count) {
    const std::vector<ShownText> texts = ShownTexts(count);
    // With no text shown the box has no width, and the caller asserts a width above 0 before it
    // compares two boxes.
    if (texts.empty()) return {};
    const ShownText& text = texts.front();
    return {text.x0, text.y0, text.x1 - text.x0, text.y1 - text.y0};
}

bool Overlap(const UIRect& a, const UIRect& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap: one from x 0 with
    // width 10 and one starting at x 10 are apart.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// From the first frame of its flight to its arrival, no reward's icon is drawn over its own count,
// whether it flies up to the resource bar or down to the friend town's home button, and whichever
// way it bounced; where one touch pays several rewards, no icon lands on or flies across the count
// another left.
TEST_F(TownRewardDrops, AFlyingIconNeverCoversItsCount) {
    struct Flyer {
        int32_t kind, id;
        const char* target;  // the HUD widget it flies to, put far above or below the object
        UIPoint targetAt;
        UIPoint at;  // where it drops from; (0, 0): at the object
    };
    struct FlightCase {
        const char* label;
        bool friendTown;
        unsigned seed;
        std::vector<Flyer> flyers;
    };
    // A quest's XP, gold and energy drop from the three boxes of its reward popup, side by side.
    const auto questRewards = [](const char* label, unsigned seed) {
        // The drop places are 140 pixels apart at the same height, so a bounce to the side can
        // carry one icon towards the count of its neighbour.
        return FlightCase{label,
                          false,
                          seed,
                          {{11, 0, "LevelPanel_MainField", {10, -400}, {328, 298}},
                           {5, 0, "MoneyPanel_MainField", {500, -400}, {468, 298}},
                           {5, 2, "EnergyPanel_MainField", {300, -400}, {608, 298}}}};
    };
    const FlightCase cases[] = {
        {"gold up to the bar", false, 7, {{5, 0, "MoneyPanel_MainField", {500, -400}, {}}}},
        {"rubies up and to the left", false, 11, {{5, 1, "CashPanel_MainField", {-600, -300}, {}}}},
        {"town XP up to the level", false, 3, {{11, 0, "LevelPanel_MainField", {10, -400}, {}}}},
        {"gold down to the home button", true, 7, {{5, 0, "BackButton_FriendField", {900, 1500}, {}}}},
        {"energy, another bounce", false, 29, {{5, 2, "EnergyPanel_MainField", {300, -400}, {}}}},
        questRewards("a quest's XP, gold and energy", 7),
        questRewards("the same, another bounce", 12),
        {"a harvest's gold and town XP",
         false,
         12,
         {{5, 0, "MoneyPanel_MainField", {500, -400}, {}}, {11, 0, "LevelPanel_MainField", {10, -400}, {}}}},
    };
    for (const FlightCase& c : cases) {
        SCOPED_TRACE(c.label);
        for (const Flyer& flyer : c.flyers) {
            // A widget of that name already on the field is left where it is; only an absent one
            // is made, at the place the case asks for.
            if (Field().GetChild(flyer.target) != nullptr) continue;
            auto target = std::make_unique<UIPanel>(flyer.target);
            target->SetPosition(flyer.targetAt.x, flyer.targetAt.y);
            target->SetSize(60, 40);
            Field().AddChild(std::move(target));
        }
        TownRewardManager& rewards = TownRewardManager::Get();
        rewards.ClearRewards();
        // Seeded for each case, so the bounce does not depend on which cases ran before it.
        std::srand(c.seed);
        if (c.friendTown) {
            // While visiting, the reward's object is looked up in the visited town, so that town
            // needs its own object 7 and its account number has to be the visited one.
            AddRecord(AddTown(6001), 7, 1004, {20, 20});
            State().visitedAccountNo = 6001;
        }
        // Set in every case, not only for the friend town, so the home cases that follow do not
        // stay in the visit.
        State().visiting = c.friendTown;
        for (const Flyer& flyer : c.flyers)
            rewards.AddRewardForObject(7, flyer.kind, flyer.id, 241, 1, flyer.at);
        Frame();
        // Without this a case that made no objects would pass unnoticed: the loop below starts
        // with allArrived true and would leave at once.
        ASSERT_EQ(rewards.Objects().size(), c.flyers.size());
        int flightFrames = 0;
        for (int frame = 0;; ++frame) {
            std::vector<const UIElement*> counts;
            bool allArrived = true;
            for (const auto& [name, object] : rewards.Objects()) {
                // All counts are gathered before any icon is checked, so that each icon is held
                // against the counts of the other rewards as well as its own.
                if (object->CountWidget() != nullptr) counts.push_back(object->CountWidget());
                // The states are compared by order: anything from kArrive on counts as arrived. An
                // object already removed no longer holds the loop up.
                allArrived = allArrived && object->State() >= TownRewardObject::kArrive;
            }
            if (allArrived) break;
            for (const auto& [name, object] : rewards.Objects()) {
                const int32_t state = object->State();
                if (state == TownRewardObject::kFly) {
                    ++flightFrames;
                    // Targets lie far above (-400 or -300) or far below (1500), so the side of the
                    // landing place the flight ends on tells the direction. Only the friend town's
                    // button is below.
                    EXPECT_EQ(static_cast<float>(object->GetFlightTarget().y) > object->LandingY(),
                              c.friendTown)
                        << name << ": the way it flies";
                }
                if (state != TownRewardObject::kDrop && state != TownRewardObject::kFly) continue;
                // The icon child is measured rather than the item widget around it, whose box may
                // differ from the picture.
                const UIElement* icon = object->ItemWidget()->GetChild("img_item");
                ASSERT_NE(icon, nullptr);
                for (const UIElement* count : counts) {
                    EXPECT_FALSE(Overlap(ScreenBox(*icon), CountBox(*count)))
                        << name << (state == TownRewardObject::kFly ? " flying" : " landing") << " over "
                        << count->GetName() << " at frame " << frame;
                }
            }
            Frame();
            // The clock is not set back between cases, so these 100 seconds, 6250 frames of 16 ms,
            // are shared by all of them. A new case uses up part of the same allowance.
            ASSERT_LT(now, 1700000000000LL + 100000);
        }
        EXPECT_GE(flightFrames, static_cast<int>(c.flyers.size())) << "every icon flew";
        // Removing the targets lets the next case put a widget of the same name at a place of its
        // own.
        for (const Flyer& flyer : c.flyers) Field().RemoveChild(flyer.target);
    }
    State().visiting = false;
}

// A dragon low on the screen drops a battle's gains where the HUD's bottom bar lies: they rise together
// until they bounce, fly and leave their counts above the bar, and still no icon covers a count.
TEST_F(TownRewardDrops, GainsDroppedLowOnTheScreenStandAboveTheBottomBar) {
    // The bar reaches from y 552 to 640, as it is 88 high. The lower edge of an icon or count may
    // touch 552 but not pass it.
    constexpr int32_t kBarTop = 552;
    UIPanel* group = Field().Hud().GetSubPanel(EUGTaskbar);
    if (group == nullptr) {
        auto made = std::make_unique<UIPanel>("TaskbarGroup");
        // The plain pointer is taken before the move, which empties the unique_ptr. The field then
        // owns the panel, and the HUD is only told where it is.
        group = made.get();
        Field().AddChild(std::move(made));
        Field().Hud().SetSubPanel(EUGTaskbar, group);
    }
    auto bar = std::make_unique<UIPanel>("BottomBar");
    // A child's position is relative to its parent, so the group's own offset is taken off: with
    // the group at y 500, a local y of 52 puts the bar at 552.
    bar->SetPosition(0, kBarTop - group->GetAbsolutePosition().y);
    bar->SetSize(960, 88);
    group->AddChild(std::move(bar));
    Field().Hud().ShowSubPanel(EUGTaskbar, true, false);
    for (const auto& [widget, at] : {std::pair{"MoneyPanel_MainField", UIPoint{500, -400}},
                                     std::pair{"CashPanel_MainField", UIPoint{-600, -300}},
                                     std::pair{"LevelPanel_MainField", UIPoint{10, -400}}}) {
        if (Field().GetChild(widget) != nullptr) continue;
        auto target = std::make_unique<UIPanel>(widget);
        target->SetPosition(at.x, at.y);
        target->SetSize(60, 40);
        Field().AddChild(std::move(target));
    }
    struct Gain {
        int32_t kind, id, count;
    };
    struct DropCase {
        const char* label;
        unsigned seed;
        UIPoint at;
        std::vector<Gain> gains;
    };
    // The heights start below, above and again below the bar's top of 552. Even the drop at 520,
    // falling 30 to 69 pixels, would land at 550 to 589 if nothing raised it.
    const DropCase cases[] = {
        {"gold on the bar", 7, {480, 560}, {{5, 0, 150}}},
        {"gold and town XP just over the bar", 12, {300, 520}, {{5, 0, 150}, {11, 0, 50}}},
        {"gold, rubies and town XP under the bar", 3, {700, 600}, {{5, 0, 150}, {5, 1, 4}, {11, 0, 50}}},
    };
    TownRewardManager& rewards = TownRewardManager::Get();
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.label);
        rewards.ClearRewards();
        std::srand(c.seed);
        for (const Gain& gain : c.gains)
            rewards.AddRewardForObject(7, gain.kind, gain.id, gain.count, 1, c.at);
        Frame();
        ASSERT_EQ(rewards.Objects().size(), c.gains.size());
        for (bool allArrived = false; !allArrived;) {
            std::vector<const UIElement*> counts;
            allArrived = true;
            for (const auto& [name, object] : rewards.Objects()) {
                // This comes before the check for a count, so an object that has none yet still
                // keeps the loop running.
                allArrived = allArrived && object->State() >= TownRewardObject::kArrive;
                if (object->CountWidget() == nullptr) continue;
                counts.push_back(object->CountWidget());
                const UIRect box = CountBox(*object->CountWidget());
                // Checked on every frame for as long as the count exists, also while other rewards
                // of the same case are still falling.
                EXPECT_LE(box.y + box.height, kBarTop) << name << "'s count behind the bar";
            }
            for (const auto& [name, object] : rewards.Objects()) {
                const int32_t state = object->State();
                if (state != TownRewardObject::kDrop && state != TownRewardObject::kFly) continue;
                const UIRect icon = ScreenBox(*object->ItemWidget()->GetChild("img_item"));
                EXPECT_LE(icon.y + icon.height, kBarTop) << name << " bouncing behind the bar";
                for (const UIElement* count : counts)
                    EXPECT_FALSE(Overlap(icon, CountBox(*count))) << name << " over " << count->GetName();
            }
            Frame();
            ASSERT_LT(now, 1700000000000LL + 100000);
        }
    }
}

// The counts measured in their graphic fonts, as the game draws them.
class TownRewardCounts : public TownRewardDrops {
protected:
    void SetUp() override {
        TownRewardDrops::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_GL_CONTEXT();
        // The figures are measured in these fonts, so a run without them could not tell whether
        // two counts overlap.
        ASSERT_GT(LoadGameFonts(), 0);
    }
    void TearDown() override {
        // The reverse of SetUp: rewards and field go first, the graphics they were drawn with
        // last.
        TownRewardDrops::TearDown();
        GlTestContext::ResetGraphics();
    }
};

// One touch paying several rewards (a harvest's gold and town XP) drops them at one spot: however
// they bounce, the counts they leave are drawn apart, never one figure over another.
TEST_F(TownRewardCounts, TheCountsOfOneTouchStandApart) {
    struct Reward {
        int32_t kind, id, count;
    };
    struct TouchCase {
        const char* label;
        unsigned seed;
        std::vector<Reward> rewards;
    };
    const TouchCase cases[] = {
        {"a harvest's gold and town XP", 7, {{5, 0, 20}, {11, 0, 5}}},
        {"the same, another bounce", 12, {{5, 0, 20}, {11, 0, 5}}},
        {"gold, rubies and town XP", 3, {{5, 0, 241}, {5, 1, 5}, {11, 0, 50}}},
        {"gold and rubies, a third bounce", 29, {{5, 0, 200}, {5, 1, 5}}},
    };
    // Added once for all cases, since the places do not change from one case to the next.
    for (const auto& [widget, at] : {std::pair{"MoneyPanel_MainField", UIPoint{500, -400}},
                                     std::pair{"CashPanel_MainField", UIPoint{-600, -300}},
                                     std::pair{"LevelPanel_MainField", UIPoint{10, -400}}}) {
        auto target = std::make_unique<UIPanel>(widget);
        target->SetPosition(at.x, at.y);
        target->SetSize(60, 40);
        Field().AddChild(std::move(target));
    }
    for (const TouchCase& c : cases) {
        SCOPED_TRACE(c.label);
        TownRewardManager& rewards = TownRewardManager::Get();
        rewards.ClearRewards();
        std::srand(c.seed);
        // No place is given, so all rewards of the touch start at object 7 and only their bounces
        // and the manager's placing can separate the counts.
        for (const Reward& reward : c.rewards)
            rewards.AddRewardForObject(7, reward.kind, reward.id, reward.count, 1);
        Frame();
        ASSERT_EQ(rewards.Objects().size(), c.rewards.size());
        // True when no object exists, which is why the number of objects is asserted before the
        // loop. States past kFly count too, as the rewards need not start their flight on the same
        // frame.
        const auto allFlying = [&rewards] {
            for (const auto& [name, object] : rewards.Objects())
                if (object->State() < TownRewardObject::kFly) return false;
            return true;
        };
        while (!allFlying()) {
            Frame();
            ASSERT_LT(now, 1700000000000LL + 100000);
        }
        std::vector<const UIElement*> counts;
        for (const auto& [name, object] : rewards.Objects()) {
            ASSERT_NE(object->CountWidget(), nullptr) << name;
            counts.push_back(object->CountWidget());
        }
        for (size_t i = 0; i < counts.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a count with itself: three
            // counts give three pairs.
            for (size_t j = i + 1; j < counts.size(); ++j) {
                const UIRect a = FiguresBox(*counts[i]), b = FiguresBox(*counts[j]);
                // A count that shows no text gives an empty box, which could pass the overlap
                // check although nothing was drawn.
                ASSERT_GT(a.width, 0);
                ASSERT_GT(b.width, 0);
                EXPECT_FALSE(Overlap(a, b))
                    << counts[i]->GetName() << " at (" << a.x << "," << a.y << ") and "
                    << counts[j]->GetName() << " at (" << b.x << "," << b.y << ")";
            }
        }
    }
}

TEST_F(TownRewardDrops, HidingTheFieldRemovesObjectsButKeepsWaitingDrops) {
    TownRewardManager& rewards = TownRewardManager::Get();
    rewards.AddRewardForObject(7, 5, 0, 10, 1);
    Frame();
    // Added after the frame, so it is still a waiting drop when Clear() runs, while the first
    // reward has already become an object.
    rewards.AddRewardForObject(7, 11, -1, 1, 1);
    rewards.Clear();
    EXPECT_TRUE(rewards.Objects().empty());
    EXPECT_EQ(rewards.Drops().size(), 1u);
    // The drop that was kept becomes an object on the next update, without being added again.
    Frame();
    EXPECT_EQ(rewards.Objects().size(), 1u);
}

TEST_F(TownRewardDrops, ADragonsRewardDropsAtItsHome) {
    TownRewardManager& rewards = TownRewardManager::Get();
    // The record's dragonNo is what makes object 8 the home of dragon 31. The reward is then
    // stored under object number 8, as if it had been added for that object.
    AddRecord(*GameStateManager::Get().GetMyTown(), 8, 100, {22, 22}).dragonNo = 31;
    rewards.AddRewardForDragon(31, 5, 0, 10, 1);
    rewards.AddRewardForDragon(32, 5, 0, 10, 1);   // no home on the field
    rewards.AddRewardForDragon(31, 12, 0, 40, 1);  // dragon XP never shows
    ASSERT_EQ(rewards.Drops().size(), 1u);
    EXPECT_EQ(rewards.Drops()[0].objectNo, 8);
    EXPECT_EQ(rewards.Drops()[0].count, 10);
}

// A reward popup queues its rewards: they drop on the popup, and when it is hidden they go on on
// the field without starting again. A popup closed without handing them over takes their widgets
// with it, and the rewards are forgotten rather than left pointing at them.
TEST_F(TownRewardDrops, QueuedRewardsDropOnThePopupAndFinishOnTheField) {
    TownRewardManager& rewards = TownRewardManager::Get();
    SceneManager& scenes = SceneManager::Get();
    for (const bool handedOver : {true, false}) {
        SCOPED_TRACE(handedOver ? "handed over" : "closed");
        rewards.ClearRewards();
        scenes.OpenScene(kPopup);
        // OpenScene only asks for the scene; it is on top once the commands have been processed,
        // and the queued reward needs it there for its widgets.
        scenes.ProcessCommands();
        ASSERT_EQ(scenes.GetSceneNameFromTop(0), kPopup);
        rewards.QueueReward({300, 200}, 5, 1, 3, 1);
        rewards.QueueReward({300, 200}, 12, 0, 9, 1);
        // Kind 12 is refused here as it is for drops on the field, so one of the two rewards
        // remains.
        ASSERT_EQ(rewards.QueuedRewards().size(), 1u);
        Frame();
        ASSERT_EQ(rewards.Objects().size(), 1u);
        TownRewardObject& reward = Only();
        Scene* popup = scenes.FindScene(kPopup);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetChild(reward.Name()), reward.ItemWidget());
        // The name ends in 0 in both passes, so ClearRewards also starts the numbering again.
        EXPECT_EQ(rewards.PopupNames(), std::vector<std::string>{"TownRewardObject_0"});
        // Five frames, 80 ms, bring the reward some way into its course, so that a restart after
        // the handover would show in its state or place.
        for (int i = 0; i < 5; ++i) Frame();
        // Copied before the scene closes. In the pass without a handover the object is gone after
        // the next frame, and reward must not be read from then on.
        const int32_t state = reward.State();
        const float x = reward.X(), y = reward.Y();
        if (!handedOver) {
            scenes.CloseScene(kPopup, true);
            Frame();
            EXPECT_TRUE(rewards.Objects().empty());
            EXPECT_TRUE(rewards.PopupNames().empty());
            continue;
        }
        // The handover has to come before the popup closes, because closing it destroys the
        // widgets it still holds.
        rewards.MoveRewardsToField(Field());
        scenes.CloseScene(kPopup, true);
        EXPECT_EQ(reward.State(), state);
        EXPECT_EQ(reward.X(), x);
        EXPECT_EQ(reward.Y(), y);
        const auto* layer = dynamic_cast<UIPanel*>(Field().GetChild(TownRewardManager::kLayerName));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetChild(reward.Name()), reward.ItemWidget());
        EXPECT_TRUE(rewards.PopupNames().empty());
        Frame();
        ASSERT_EQ(rewards.Objects().size(), 1u);
        // The same address shows that the object itself was carried over, not replaced by a new
        // one with the same values.
        EXPECT_EQ(&Only(), &reward);
        EXPECT_GE(reward.State(), state) << "it goes on, it does not start again";
    }
}

// A reward that reached its flight on a popup has its count there; handed over to the field, the
// count goes under the HUD with the field's other counts and the icon flies on over it.
TEST_F(TownRewardDrops, AHandedOverCountLiesUnderTheHud) {
    TownRewardManager& rewards = TownRewardManager::Get();
    SceneManager& scenes = SceneManager::Get();
    scenes.OpenScene(kPopup);
    scenes.ProcessCommands();
    rewards.QueueReward({300, 200}, 5, 0, 7, 1);
    Frame();
    ASSERT_EQ(rewards.Objects().size(), 1u);
    TownRewardObject& reward = Only();
    // The count is made when the flight begins, so an earlier handover would have no count to
    // move.
    while (reward.State() < TownRewardObject::kFly) {
        Frame();
        ASSERT_LT(now, 1700000000000LL + 5000);
    }
    Scene* popup = scenes.FindScene(kPopup);
    ASSERT_NE(popup, nullptr);
    ASSERT_NE(reward.CountWidget(), nullptr);
    EXPECT_EQ(popup->GetChild(reward.Name() + "_count"), reward.CountWidget());

    // As the popup's screen hands them on, through the view the field handed its feature.
    TestAllFieldViews().town().MoveRewardsToField();
    scenes.CloseScene(kPopup, true);
    const UIElement* counts = Field().GetChild(TownRewardManager::kCountLayerName);
    const UIElement* icons = Field().GetChild(TownRewardManager::kLayerName);
    ASSERT_NE(counts, nullptr);
    ASSERT_NE(icons, nullptr);
    // The two widgets part on the field: the count goes to the count layer and the icon to the
    // reward layer, though both were children of the popup.
    EXPECT_EQ(counts->GetChild(reward.Name() + "_count"), reward.CountWidget());
    EXPECT_EQ(icons->GetChild(reward.Name()), reward.ItemWidget());
    std::vector<UIElement*> drawn;
    Field().GetChildren(drawn);
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front(), counts) << "drawn before every other widget of the field";
    rewards.Clear();
    std::vector<UIElement*> left;
    EXPECT_EQ(counts->GetChildren(left), 0) << "clearing takes the count out of its layer";
}

// The views the field hands a feature are the scene the scene manager holds, or its parts that act
// on them. Once it holds none, the links say so, also while a field made before start-up waits to
// be taken over.
TEST_F(TownRewardDrops, TheLinksAreTheHeldFieldAndSayWhenNoneIsHeld) {
    const AllFieldViews& links = TestAllFieldViews();
    EXPECT_TRUE(links.held());
    // The cast makes both sides pointers to the same base. A base can lie at another address
    // inside the scene than the scene itself.
    EXPECT_EQ(&links.town(), static_cast<TownOnShow*>(&Field())) << "the view is the held scene itself";
    // The other views are the held field's parts that act on them.
    struct View {
        const char* name;
        const void* found;
        const void* part;
    };
    // The addresses are compared as plain void pointers, so each part is first cast to the
    // interface its view returns. The HUD appears twice, as two different bases that need not
    // share an address.
    const View views[] = {
        {"hud", &links.hud(), static_cast<FieldHudReadouts*>(&Field().Hud())},
        {"sub-panels", &links.subPanels(), static_cast<FieldHudSubPanels*>(&Field().Hud())},
        {"help panels", &links.helpPanels(), static_cast<FieldHelpPanels*>(&Field().SidePanels())},
        {"balloons", &links.balloons(), static_cast<FieldObjectBalloons*>(&Field().Balloons())},
        {"medal", &links.medal(), static_cast<FieldMedalReward*>(&Field().Medal())},
        {"dragon menu", &links.dragonMenu(), static_cast<FieldDragonMenuOpener*>(&Field().DragonMenu())},
        {"answers", &links.answers(), static_cast<FieldAnswers*>(&Field().PopupAnswers())},
        {"friend list", &links.friendList(), static_cast<FriendListView*>(&Field().FriendList())},
        {"visitor list", &links.visitorList(), static_cast<VisitorListView*>(&Field().VisitorList())},
        {"profile images", &links.profileImages(), static_cast<ProfileImagesView*>(&Field().ProfileImages())},
        {"quest strip", &links.questStrip(), static_cast<QuestStripView*>(&Field().QuestStrip())},
        {"quest info", &links.questInfo(), static_cast<QuestInfoView*>(&Field().QuestInfo())},
        {"quest start", &links.questStart(), static_cast<QuestStartView*>(&Field().Quests())},
        {"effects", &links.effects(), static_cast<FieldEffectsView*>(&Field().Effects())},
        {"events", &links.events(), &Field().EventQueue()},
        {"start flags", &links.startFlags(), &Field().StartFlags()},
        {"dragon sprites", &links.dragonSprites(), &Field().DragonSprites()},
        {"selection", &links.selection(), &Field().Selection()},
    };
    for (const View& view : views) EXPECT_EQ(view.found, view.part) << view.name;
    // Comes after the comparisons, as they need the field that the scene manager still holds.
    SceneManager::Get().Shutdown();
    EXPECT_FALSE(links.held());
    const SceneMainField& kept = SceneMainField::Get();
    EXPECT_FALSE(links.held()) << "a field made but not taken over by the scene manager";
    // Asking again returns the same waiting field, so checking the links neither replaced it nor
    // made a second one.
    EXPECT_EQ(&SceneMainField::Get(), &kept);
}

}  // namespace
