// The field's deferred events: which one plays, which wait while the player visits, the bound on
// the queue, the level-up de-duplication and what the played events leave behind.
#include <algorithm>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Shop/SceneEventRewardNoIcon.h"
#include "State/FieldEvent.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"

namespace {

class FieldEvents : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        AddTown(7007);
        State().visitedAccountNo = 7007;
        Field().EventQueue().Clear();
        Field().Hud().BuildUI();
        ShowField();
        RemoveUserSetting("levelup");
        SceneLevelUp::Get().level = 0;
    }

    void TearDown() override {
        State().visiting = false;
        Field().EventQueue().Clear();
        FieldSceneTest::TearDown();
    }

    std::vector<std::string> Queue() {
        std::vector<std::string> texts;
        for (const FieldEvent& event : Field().EventQueue().Events()) texts.push_back(event.Text());
        return texts;
    }

    TownObject* own_ = nullptr;
};

TEST_F(FieldEvents, VisitingKeepsHomeEventsInOrderAndPlaysTheOthers) {
    Field().EventQueue().Add({"quest", {"4001"}});
    Field().EventQueue().Add({"levelup", {"9"}});
    Field().EventQueue().Add({"reward", {"12", "0", "-5", "3"}});
    Field().EventQueue().Add({"popupmsg", {"hello"}});
    State().visiting = true;
    Field().EventRunner().Run();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"quest;4001", "levelup;9", "reward;12;0;-5;3"}));
    // Every remaining event waits: a call moves each back once and plays nothing.
    Field().EventRunner().Run();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"quest;4001", "levelup;9", "reward;12;0;-5;3"}));
    State().visiting = false;
    Field().EventRunner().Run();
    EXPECT_EQ(Queue(), (std::vector<std::string>{"levelup;9", "reward;12;0;-5;3"}));
    EXPECT_EQ(GetUserSettingIndexed("quest", 4001), "n");
}

TEST_F(FieldEvents, TownEditPlaysNothingAndEachCallPlaysOneEvent) {
    Field().EventQueue().Add({"levelup", {"10"}});
    Field().EventQueue().Add({"levelup", {"11"}});
    SetFieldSelection(Field(), {.mode = kFieldEditTown});
    Field().EventRunner().Run();
    EXPECT_EQ(Queue().size(), 2u);
    EXPECT_EQ(SceneLevelUp::Get().level, 0);
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    Field().EventRunner().Run();
    EXPECT_EQ(SceneLevelUp::Get().level, 10);
    EXPECT_EQ(Queue(), (std::vector<std::string>{"levelup;11"}));
}

TEST_F(FieldEvents, ALevelAlreadyCelebratedIsNotCelebratedAgain) {
    // Two replies carrying the same "U" queue the same level twice.
    Field().EventQueue().Add({"levelup", {"10"}});
    Field().EventQueue().Add({"levelup", {"10"}});
    Field().EventRunner().Run();
    EXPECT_EQ(SceneLevelUp::Get().level, 10);
    SceneLevelUp::Get().level = 0;
    Field().EventRunner().Run();
    EXPECT_EQ(SceneLevelUp::Get().level, 0);
    EXPECT_TRUE(Field().EventQueue().Empty());
}

// A full queue drops the oldest event of the kind it holds most of: a login's flood of quest
// moments pushed out its own welcome reward and quest start, queued among them.
TEST_F(FieldEvents, AFullQueueDropsTheOldestOfItsMostRepeatedKind) {
    const auto fill = [](const std::vector<std::string>& front, const std::string& kind) {
        std::vector<FieldEvent> events;
        for (const std::string& text : front) events.push_back({text, {}});
        for (size_t i = events.size(); i < FieldEventQueue::kMaxEvents; ++i)
            events.push_back({kind.empty() ? "kind" + std::to_string(i) : kind, {std::to_string(i)}});
        return events;
    };
    struct Case {
        const char* label;
        std::vector<FieldEvent> queued;
        FieldEvent added;
        const char* front;  // afterwards
        const char* back;
    };
    const Case cases[] = {
        {"a reward after a flood",
         fill({}, "questcomplete"),
         {"event_reward_no_icon", {"welcome"}},
         "questcomplete;1",
         "event_reward_no_icon;welcome"},
        {"a reward and a quest start among a flood",
         fill({"event_reward_no_icon", "quest"}, "questcomplete"),
         {"questcomplete", {"new"}},
         "event_reward_no_icon",
         "questcomplete;new"},
        {"no kind repeats", fill({}, ""), {"popupmsg", {"one too many"}}, "kind0;0", "kind199;199"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FieldEventQueue& queue = Field().EventQueue();
        queue.Clear();
        for (const FieldEvent& event : c.queued) queue.Add(event);
        queue.Add(c.added);
        ASSERT_EQ(queue.Size(), FieldEventQueue::kMaxEvents);
        EXPECT_EQ(queue.Events().front().Text(), c.front);
        EXPECT_EQ(queue.Events().back().Text(), c.back);
        const std::vector<std::string> texts = Queue();
        for (const FieldEvent& kept : c.queued) {
            if (kept.kind == "event_reward_no_icon" || kept.kind == "quest") {
                EXPECT_NE(std::find(texts.begin(), texts.end(), kept.Text()), texts.end()) << kept.Text();
            }
        }
    }
}

// A quest's complete moment played again (its mark already "c") writes nothing more.
TEST_F(FieldEvents, AQuestMomentFindingItsMarkWritesNoSettings) {
    SetUserSettingIndexed("quest", 4001, "c");
    int32_t writes = 0;
    SetAtomicWriteObserver([&writes](const std::string&) { ++writes; });
    Field().EventQueue().Add({"questcomplete", {"4001"}});
    Field().EventRunner().Run();
    SetAtomicWriteObserver({});
    EXPECT_TRUE(Field().EventQueue().Empty());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(GetUserSettingIndexed("quest", 4001), "c");
}

TEST_F(FieldEvents, LevelUpPricesTheFeedButtonByTheSelectedDragonsLevel) {
    Store().dragonLevels[3] = {.heart_eat_cnt = 5, .heart_earn_xp = 1};
    Store().dragonLevels[10] = {.heart_eat_cnt = 99, .heart_earn_xp = 1};
    Store().dragonLevels[20] = {};
    Store().maxDragonLevel = 20;
    auto dragon = std::make_unique<DragonData>();
    dragon->level = 3;
    own_->dragons[41] = std::move(dragon);
    own_->hearts = 4;
    SetFieldSelection(Field(), {.dragon = 41});
    Field().EventQueue().Add({"levelup", {"10"}});
    Field().EventRunner().Run();
    const UIElement* button = Field().Hud().FindHudWidget("FeedButton_MainField");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(SceneManager::FindChildByName(button, "heart_count", true)->GetText(), "-5");
    // Four hearts do not reach the price of five: the button is greyed.
    EXPECT_EQ(button->GetColor(), (UIColor{50, 50, 50, 50}));
    SetFieldSelection(Field(), {.dragon = -1});
}

// How far an object's foot lies below the top of its picture, where its balloons hang from.
int32_t FootBelowTop(const RanchOnTileObjectInstance& object) {
    const UIRect picture = object.PictureOnScreen();
    return picture.y + picture.height - object.GetBalloonAnchor().y;
}

TEST_F(FieldEvents, RewardFiguresHangOnTheirObjectOrInTheResourcePanel) {
    RanchOnTileObjectInstance* building = Place(30, {5, 5}, &AddRecord(*own_, 17, 30, {5, 5}));
    ASSERT_NE(building, nullptr);
    Field().EventQueue().Add({"reward", {"5", "0", "-120", "17"}});
    Field().EventQueue().Add({"reward", {"5", "0", "-120", "18"}});
    Field().EventRunner().Run();
    // Named after the gain template with a number, so several figures can hang on one object.
    std::vector<UIElement*> hung;
    for (int i = 0; i < 10000 && hung.empty(); ++i) {
        if (UIElement* found = building->GetChildElement("EffTownGoldReward" + std::to_string(i)))
            hung.push_back(found);
    }
    ASSERT_EQ(hung.size(), 1u);
    EXPECT_EQ(hung[0]->GetChild("text")->GetText(), "-120");
    // Centred on the building, 65 above its foot (positions are from the top of its picture).
    EXPECT_EQ(hung[0]->GetPosition().x, -hung[0]->GetSize().width / 2);
    EXPECT_EQ(hung[0]->GetPosition().y, FootBelowTop(*building) - 65);
    Field().EventRunner().Run();
    const UIElement* panel = Field().Hud().FindHudWidget("ResourcePanel_MainField");
    ASSERT_NE(panel, nullptr);
    const UIElement* figure = panel->GetChild("EffTownGoldUse");
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->GetChild("text")->GetText(), "-120");
}

// Figures that rise together stack one row apart, and each is gone once its fade has played.
TEST_F(FieldEvents, RewardFiguresStackAndEndWithTheirFade) {
    RanchOnTileObjectInstance* building = Place(30, {5, 5}, &AddRecord(*own_, 17, 30, {5, 5}));
    ASSERT_NE(building, nullptr);
    for (const char* amount : {"241", "5"}) Field().EventQueue().Add({"reward", {"5", "0", amount, "17"}});
    Field().EventQueue().Add({"reward", {"5", "0", "241", "-1"}});
    Field().EventQueue().Add({"reward", {"5", "1", "5", "-1"}});
    for (int i = 0; i < 4; ++i) Field().EventRunner().Run();

    std::vector<UIElement*> figures;
    std::vector<int32_t> objectRows;
    for (const auto& [name, child] : building->Children()) {
        if (name.rfind("EffTown", 0) != 0) continue;
        objectRows.push_back(child->GetPosition().y);
        figures.push_back(child.get());
    }
    std::sort(objectRows.begin(), objectRows.end());
    const int32_t foot = FootBelowTop(*building);
    EXPECT_EQ(objectRows, (std::vector<int32_t>{foot - 65 - 28, foot - 65}));

    const UIElement* hud = Field().Hud().FindHudWidget("ResourcePanel_MainField");
    ASSERT_NE(hud, nullptr);
    std::vector<UIElement*> hudChildren;
    hud->GetChildren(hudChildren);
    std::vector<int32_t> hudRows;
    for (UIElement* child : hudChildren) {
        if (child->GetName().rfind("EffTown", 0) != 0) continue;
        hudRows.push_back(child->GetPosition().y);
        child->Load();  // as a shown HUD loads what it is given
        figures.push_back(child);
    }
    std::sort(hudRows.begin(), hudRows.end());
    EXPECT_EQ(hudRows, (std::vector<int32_t>{-40 - 28, -40}));

    // The fade takes 1.5 s, 94 steps of 16 ms: a few steps more and every figure has had its life.
    ASSERT_EQ(figures.size(), 4u);
    for (UIElement* figure : figures) {
        for (int step = 0; step < 100; ++step) figure->Update();
        EXPECT_TRUE(figure->IsLifeOver()) << figure->GetName();
    }
}

TEST_F(FieldEvents, EventRewardsReadOnlyTheRewardsTheTextHolds) {
    // The count claims five rewards; one is present (a field object the town took with its reply:
    // playing the event shows it and takes nothing again).
    Store().fieldObjects[2001].name = "Gate";
    const size_t kinds = own_->items.size();
    Field().EventQueue().Add({"event_reward_no_icon", {"Spring", "5", "1", "2001", "1"}});
    Field().EventRunner().Run();
    EXPECT_EQ(own_->items.size(), kinds);
    EXPECT_EQ(SceneEventRewardNoIcon::Get().title, "Spring");
    EXPECT_EQ(SceneEventRewardNoIcon::Get().rewardNames.size(), 1u);
    EXPECT_TRUE(Field().EventQueue().Empty());
}

// A server popup's text turns each "\n" escape into a line break, in one pass over the text (it
// was replaced in place, one escape at a time: a 3 MB text froze the game for 20 s).
TEST_F(FieldEvents, AServerPopupTurnsEachEscapeIntoALineBreak) {
    const struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"hello", "hello"},
        {"first\\nsecond", "first\nsecond"},
        {"\\n\\n\\nafter three", "\n\n\nafter three"},
        {"ends in one\\n", "ends in one\n"},
        {"a lone \\ stays", "a lone \\ stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScenePopup& popups = *SceneManager::Get().GetScenePopup();
        const size_t before = popups.PendingCount();
        Field().EventQueue().Add({"popupmsg", {c.text}});
        Field().EventRunner().Run();
        ASSERT_EQ(popups.PendingCount(), before + 1);
        EXPECT_EQ(popups.Pending().back().message, c.shown);
    }
}

}  // namespace
