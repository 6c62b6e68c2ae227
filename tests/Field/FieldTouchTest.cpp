// The field's touches as the shell delivers them: scripted fingers through TouchInput, read by the
// scene manager once per frame on the fixed clock, with the field opened on the login fixture's town.
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/TouchInput.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Field/FieldTestSupport.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/FieldDragonMenu.h"
#include "Scene/GameScene/Field/FieldTapDispatch.h"
#include "Scene/GameScene/Field/FieldTouchInput.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/AnimationEvent.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"

namespace {

using FieldTouch = FieldShownOnServerTest;

TEST_F(FieldTouch, TouchesBeforeHalfASecondAreDroppedWhole) {
    const struct {
        int64_t afterOpening;
        bool handled;
    } cases[] = {{16, false}, {496, false}, {512, true}};
    for (const auto& c : cases) {
        Field().TouchInput().SetLastTouchTimeMs(-1);
        while (now < openedMs + c.afterOpening) Step();
        Tap({20, 20});
        EXPECT_EQ(Field().TouchInput().LastTouchTimeMs() != -1, c.handled) << c.afterOpening;
    }
}

TEST_F(FieldTouch, OneFingerPansOnlyOnceItHasTravelledMoreThanThirtyPoints) {
    WaitOutEntryGuard();
    Camera& camera = GetFieldCamera();
    const IntPoint start = camera.GetPosition();
    TouchInput::Main().Begin(1, 480, 320, now);
    Frame();
    TouchInput::Main().Move(1, 510, 320);  // travel 30: still a tap
    Frame();
    EXPECT_EQ(camera.GetPosition(), start);
    EXPECT_FALSE(Field().TouchInput().Dragging());

    TouchInput::Main().Move(1, 560, 320);  // travel 80: the field follows the finger by 50
    Frame();
    EXPECT_TRUE(Field().TouchInput().Dragging());
    const IntPoint panned = camera.GetPosition();
    EXPECT_EQ(panned.x, start.x + static_cast<int>(-50 * camera.GetZoom()));
    EXPECT_EQ(panned.y, start.y);
    Frame();  // the finger rests: so does the field
    EXPECT_EQ(camera.GetPosition(), panned);
    TouchInput::Main().End(1, 560, 320);
    Frame();
    EXPECT_TRUE(Field().Batches().Harvests().fieldHarvests.empty());
}

TEST_F(FieldTouch, PinchStepsAreRefusedBeyondTheirLimits) {
    const struct {
        float startZoomAboveMinimum;
        int spread;  // growth of the fingers' Manhattan distance in one move
        double expectedChange;
    } cases[] = {
        {0.5f, 40, -0.1},  // fingers apart: the zoom value falls, the field grows
        {0.5f, -40, 0.1},  // fingers together
        {0.5f, 240, 0.0},  // a step of 0.6 or more is a jump, not a pinch
        {0.05f, 40, 0.0},  // below the scene's minimum zoom
    };
    WaitOutEntryGuard();
    Camera& camera = GetFieldCamera();
    // The field camera outlives the scene: a later test would draw the town at the zoom left here.
    struct ZoomKept {
        float zoom = GetFieldCamera().GetZoom();
        ~ZoomKept() { GetFieldCamera().SetZoom(zoom); }
    };
    const ZoomKept kept;
    for (const auto& c : cases) {
        camera.SetZoom(Field().MinimumZoom() + c.startZoomAboveMinimum);
        const float before = camera.GetZoom();
        TouchInput::Main().Begin(1, 400, 320, now);
        TouchInput::Main().Begin(2, 560, 320, now);
        Frame();
        TouchInput::Main().Move(1, 400 - c.spread, 320);
        Frame();
        EXPECT_NEAR(camera.GetZoom(), before + c.expectedChange, 1e-4) << c.spread;
        Frame();  // resting fingers apply no second step
        EXPECT_NEAR(camera.GetZoom(), before + c.expectedChange, 1e-4) << c.spread;
        TouchInput::Main().End(1, 400 - c.spread, 320);
        TouchInput::Main().End(2, 560, 320);
        Frame();
    }
}

TEST_F(FieldTouch, ACancelledTouchNeverTaps) {
    WaitOutEntryGuard();
    TouchInput::Main().Begin(1, 480, 320, now);
    Frame();
    EXPECT_FALSE(Field().TouchInput().Dragging());
    TouchInput::Main().CancelAll();
    Frame();
    EXPECT_TRUE(Field().TouchInput().Dragging());
    EXPECT_NE(Field().TouchInput().LastTouchTimeMs(), -1);
}

// The tap through the production touch path is the field scenario's; here the collection itself.
TEST_F(FieldTouch, ATapOnAReadyBuildingWithABuffDropsTheRaisedGoldAndBatchesTheHarvest) {
    WaitOutEntryGuard();
    GameStateManager::Get().buffs.push_back({"harvest week",
                                             {{"harvest_acquire_gold_rate_up", 30}},
                                             0,
                                             GetServerTimeSeconds() + 3600,
                                             0,
                                             0,
                                             23,
                                             59});
    FieldObjectData* building = nullptr;
    for (const auto& [number, record] : OwnTown().fieldObjects) {
        if (record && record->harvestState != -1 && record->IsHarvestReady()) building = record.get();
    }
    ASSERT_NE(building, nullptr) << "the login town has a ready harvest";
    building->harvestCaps = {{0, 100}};

    Field().Taps().OnBuildingTapped(building->number);
    ASSERT_EQ(TownRewardManager::Get().Drops().size(), 1u);
    const TownRewardManager::Drop& drop = TownRewardManager::Get().Drops()[0];
    EXPECT_EQ(drop.objectNo, building->number);
    EXPECT_EQ(drop.kind, 5);
    EXPECT_EQ(drop.id, 0);
    EXPECT_EQ(drop.count, 131);  // the strongest buff: 100 + 100 x 30 / 100 + 1
    EXPECT_FALSE(building->IsHarvestReady());
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);

    // A second quick tap finds the harvest renewed: nothing more is collected.
    Field().Taps().OnBuildingTapped(building->number);
    EXPECT_EQ(TownRewardManager::Get().Drops().size(), 1u);

    StepFor(1100);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Action(), "field/harvest_batch");
    EXPECT_EQ(log[0].Field("j"),
              R"({"f":")" + std::to_string(building->number) + R"(,0","a":"","d":"","r":"","t":1})");
}

// Two producers of the login town made ready, each with the yields of the case (a small harvest
// table of its own): what their collections take, in the order tapped.
class FieldCollections : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        WaitOutEntryGuard();
        // The yields are paid as the case gives them, without the login's harvest buff.
        GameStateManager::Get().buffs.clear();
        for (const auto& [number, record] : OwnTown().fieldObjects) {
            if (record && record->insideUnlockedArea &&
                record->harvestState != FieldObjectData::kHarvestNone && producers.size() < 2)
                producers.push_back(record.get());
        }
        ASSERT_EQ(producers.size(), 2u) << "the login town has two producers";
    }
    // Makes both ready with their yields, and taps them in turn: what each tap floated of `currency`.
    std::vector<int32_t> Collect(const std::map<int32_t, int32_t>& first,
                                 const std::map<int32_t, int32_t>& second, int32_t currency) {
        TownRewardManager::Get().ClearRewards();
        Field().Batches().Clear();
        std::vector<int32_t> floated;
        const std::map<int32_t, int32_t>* yields[] = {&first, &second};
        for (size_t i = 0; i < producers.size(); ++i) {
            FieldObjectData& producer = *producers[i];
            producer.harvestState = FieldObjectData::kHarvestOnCooldown;
            producer.lastHarvestMs = 0;
            producer.harvestCaps = *yields[i];
            Field().Taps().OnBuildingTapped(producer.number);
            int32_t count = 0;
            for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
                count += drop.objectNo == producer.number && drop.kind == 5 && drop.id == currency
                             ? drop.count
                             : 0;
            floated.push_back(count);
        }
        return floated;
    }
    std::vector<FieldObjectData*> producers;
};

// Level 2 needs 250 XP and holds 35 energy, level 3 holds 40. A collection's energy is held to the cap
// of the level the town's XP reaches when it is booked, as the server books it (a collection's own XP
// comes after its energy): where an earlier collection of the batch carries the XP to the need, the
// energy is judged against level 3's cap, where it had been held to level 2's while the server
// booked it to level 3's.
TEST_F(FieldCollections, EnergyIsHeldToTheCapOfTheLevelTheTownsXpReaches) {
    const struct {
        const char* label;
        int32_t xp;
        std::map<int32_t, int32_t> first;
        int32_t energyTaken;
    } cases[] = {
        {"an earlier collection's XP reaches the need", 245, {{HARVEST_TOWN_XP, 5}}, 10},
        {"its XP stays short of the need", 240, {{HARVEST_TOWN_XP, 5}}, 5},
        {"the XP had reached the need before", 250, {{CURRENCY_GOLD, 5}}, 10},
        {"the collection's own XP comes after its energy", 245, {{CURRENCY_GOLD, 5}}, 5},
    };
    TownObject& own = OwnTown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        own.level = 2;
        own.townXp = c.xp;
        own.energy = 30;
        own.nextEnergyTimeMs = -1;
        const std::vector<int32_t> floated =
            Collect(c.first, {{CURRENCY_ENERGY, 10}, {HARVEST_TOWN_XP, 5}}, CURRENCY_ENERGY);
        EXPECT_EQ(floated, (std::vector<int32_t>{0, c.energyTaken}));
        EXPECT_EQ(own.energy, 30 + c.energyTaken) << "the purse shows what was floated";
        EXPECT_EQ(own.level, 2) << "the level comes with the reply";
    }
}

// A collection's gold reaches the purse only with its batch's reply: a second collection before it
// has room only beside the first one's gold, where both floated the room the purse had before either.
TEST_F(FieldCollections, GoldIsJudgedBesideTheGoldOfCollectionsAwaitingTheirReply) {
    const struct {
        const char* label;
        int32_t gold;
        std::vector<int32_t> floated;
    } cases[] = {
        {"room for both", 10000, {100, 100}},
        {"room for one and a half", kMaxGold - 150, {100, 50}},
        {"room for part of the first", kMaxGold - 30, {30, 0}},
    };
    TownObject& own = OwnTown();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        own.gold = c.gold;
        EXPECT_EQ(Collect({{CURRENCY_GOLD, 100}}, {{CURRENCY_GOLD, 100}}, CURRENCY_GOLD), c.floated);
        EXPECT_EQ(own.gold, c.gold) << "the gold comes with the reply";
        EXPECT_EQ(Field().Batches().HarvestGoldAwaitingReply(), c.floated[0] + c.floated[1]);
    }
}

TEST_F(FieldTouch, AnEndedResearchOffItsTrailIsStillCollected) {
    WaitOutEntryGuard();
    TownObject& own = OwnTown();
    ASSERT_FALSE(own.dragons.empty());
    DragonData& dragon = *own.dragons.begin()->second;
    dragon.receiptCount = 0;
    dragon.researchId = 1;
    dragon.researchEndMs = GetServerTimeMs() - 1000;
    Field().Taps().OnOwnDragonTapped(dragon.number);
    EXPECT_EQ(dragon.researchId, -1);
    ASSERT_EQ(Field().Batches().Harvests().researchResults.size(), 1u);
    EXPECT_EQ(Field().Batches().Harvests().researchResults.begin()->second, dragon.number);
}

TEST(FieldTouchGeometry, OffsetOutsideTheRectanglePerAxis) {
    const UIRect rect{96, 64, 768, 512};  // (96, 64) to (864, 576)
    const struct {
        UIPoint point;
        UIPoint offset;
    } cases[] = {{{500, 300}, {0, 0}}, {{900, 300}, {36, 0}}, {{10, 600}, {-86, 24}}, {{864, 64}, {0, 0}}};
    for (const auto& c : cases) {
        EXPECT_EQ(FieldTouchInput::GetOffsetOutsideRect(rect, c.point), c.offset)
            << c.point.x << "," << c.point.y;
    }
}

}  // namespace

namespace {

// A panel that notes the clicks of its buttons.
class ClickNotes : public UIPanel {
public:
    explicit ClickNotes(std::string_view name) : UIPanel(name) {}
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) override {
        if (event == kEventClick) clicks.push_back(name);
        return 0;
    }
    std::vector<std::string> clicks;
};

}  // namespace

// The 30-point rule of a click holds for the widgets hung on the field's objects as for any other:
// a finger that wandered 120 points off a balloon's button (the field following it) and came back
// to it clicks nothing; one that stayed clicks.
TEST_F(FieldTouch, AFingerThatWanderedOffABalloonButtonAndCameBackClicksNothing) {
    WaitOutEntryGuard();
    RanchOnTileObjectInstance* mine = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    auto notes = std::make_unique<ClickNotes>("ProbeBalloon");
    auto button = std::make_unique<UIPanel>("ProbeButton");
    button->SetPosition(-60, -20);
    button->SetSize(120, 40);
    notes->AddChild(std::move(button));
    ClickNotes* shown = notes.get();
    std::unique_ptr<UIElement> child = std::move(notes);
    ASSERT_TRUE(mine->AddChildElement(child));
    Field().Objects().RebuildDrawOrder(Field().Selection().ObjectId());  // as the frame draws the field
    StepFor(kDoubleTapIntervalMs);
    struct Case {
        const char* name;
        int32_t wander;  // how far the finger goes right and back, 10 points a frame
        size_t clicks;
    };
    for (const Case& c : {Case{"wandered 60 points off and back", 60, 0}, Case{"stayed", 0, 1}}) {
        SCOPED_TRACE(c.name);
        shown->clicks.clear();
        // Where the probe is drawn: it stands clear of the mine's own balloon, as any mark does.
        const UIPoint at = mine->ChildAnchor(*shown, mine->GetBalloonAnchor());
        TouchInput::Main().Begin(1, at.x, at.y, now);
        Frame();
        for (int32_t step = 10; step <= c.wander; step += 10) {
            TouchInput::Main().Move(1, at.x + step, at.y);
            Frame();
        }
        for (int32_t step = c.wander - 10; step >= 0; step -= 10) {
            TouchInput::Main().Move(1, at.x + step, at.y);
            Frame();
        }
        // The field follows the finger once it has travelled 30 points, so the button is back within
        // 30 points of where it was pressed: still under the finger.
        const UIPoint back = mine->ChildAnchor(*shown, mine->GetBalloonAnchor());
        ASSERT_TRUE((UIRect{back.x - 60, back.y - 20, 120, 40}.Contains(at)))
            << "the button is under the finger";
        TouchInput::Main().End(1, at.x, at.y);
        Frame();
        EXPECT_EQ(shown->clicks.size(), c.clicks);
    }
}

// A dragon's menu opened beside a balloon that bobs up into its place: the menu stays where it
// opened, frame after frame, as the balloon comes and goes under it (its buttons never move from
// under the player's finger). Opened again, it is placed clear of that balloon's whole bob, and
// stays there too.
TEST_F(FieldTouch, AnOpenMenuStaysPutBesideABobbingBalloonAndOpensAgainClearOfTheWholeBob) {
    WaitOutEntryGuard();
    SceneMainField& field = Field();
    ASSERT_FALSE(field.DragonSprites().All().empty());
    const int32_t dragonNo = field.DragonSprites().All().begin()->first;
    RanchOnTileObjectInstance* dragon = field.Objects().GetObjectById(field.DragonSprites().IdOf(dragonNo));
    ASSERT_NE(dragon, nullptr);
    const auto openMenu = [&] {
        field.SelectObject(dragon->id);
        field.DragonMenu().Show(dragonNo);
        return dragon->GetChildElement(SceneMainField::kDragonBalloonName);
    };
    UIElement* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const auto drawn = [&](const RanchOnTileObjectInstance& object, const UIElement& child) {
        const UIPoint at = object.ChildAnchor(child, object.GetBalloonAnchor());
        const UIRect extent = child.ShownBounds();
        return UIRect{at.x + extent.x, at.y + extent.y, extent.width, extent.height};
    };
    const UIRect opened = drawn(*dragon, *menu);
    ASSERT_FALSE(opened.IsEmpty());

    // The mine's balloon hangs 4 points below the menu's frame and bobs 12 points up into it.
    RanchOnTileObjectInstance* mine = Field().Objects().FindObjectByRecordNo(4);
    ASSERT_NE(mine, nullptr);
    std::unique_ptr<UIElement> probe = std::make_unique<UIPanel>("ProbeBalloon");
    UIElement* balloon = probe.get();
    ASSERT_TRUE(mine->AddChildElement(probe));
    balloon->SetSize(64, 64);
    const UIPoint anchor = mine->GetBalloonAnchor();
    balloon->SetPosition(opened.x + opened.width / 2 - 32 - anchor.x,
                         opened.y + opened.height + 4 - anchor.y);
    auto bob = std::make_unique<AnimationEvent>(AnimationKind::PingPong, 0, 320);
    bob->SetDelta(0, -12);
    bob->SetRepeat(-1);
    balloon->AddAnimation(std::move(bob));
    Field().Objects().RebuildDrawOrder(Field().Selection().ObjectId());  // as the frame draws the field
    const UIRect atRest = drawn(*mine, *balloon);
    ASSERT_FALSE(MenuPlacement::Overlap(atRest, opened)) << "the balloon starts clear of it";

    bool bobbedUnder = false;
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        ASSERT_EQ(dragon->GetChildElement(SceneMainField::kDragonBalloonName), menu) << "the menu stays open";
        EXPECT_EQ(drawn(*dragon, *menu), opened) << "frame " << frame;
        bobbedUnder = bobbedUnder || MenuPlacement::Overlap(drawn(*mine, *balloon), opened);
    }
    EXPECT_TRUE(bobbedUnder) << "the balloon's bob reaches under the open menu";

    // Opened again while the balloon rests at the foot of its bob, clear of the place it had.
    field.Balloons().CloseDragonMenu();
    for (int frame = 0; frame < 60 && drawn(*mine, *balloon) != atRest; ++frame) Frame();
    ASSERT_EQ(drawn(*mine, *balloon), atRest);
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const UIRect reopened = drawn(*dragon, *menu);
    for (int frame = 0; frame < 60; ++frame) {
        Frame();
        ASSERT_EQ(dragon->GetChildElement(SceneMainField::kDragonBalloonName), menu) << "the menu stays open";
        const UIRect shown = drawn(*dragon, *menu);
        EXPECT_EQ(shown, reopened) << "frame " << frame;
        EXPECT_FALSE(MenuPlacement::Overlap(shown, drawn(*mine, *balloon))) << "frame " << frame;
    }
}
