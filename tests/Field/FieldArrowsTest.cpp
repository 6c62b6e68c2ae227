// The tutorial's arrows on the field's dragons and objects.
#include <gtest/gtest.h>

#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/TutorialManager.h"
#include "UI/UIElement.h"

namespace {

// Loads a one-phase tutorial script, puts dragons or objects on the field, and checks which of
// them carries a "TutorialArrow" child after an arrow update. Dragon arrows are refreshed by
// UpdateDragonArrows and the others by UpdateObjectArrows; the tests call these by hand, so a
// change of town data, selection or mode is followed by another call before the arrows are read
// again. The tutorial manager is shared by the whole process, so the set-up gives it quest answers
// and the tear-down clears them.
class FieldArrowsTest : public FieldSceneTest {
protected:
    static constexpr int32_t kTutorial = 1001;
    static constexpr int32_t kDragonClass = 500;

    void SetUp() override {
        FieldSceneTest::SetUp();
        own_ = &AddOwnTown();
        // Any quest id counts as both master and open and has an empty mark, so no quest data has
        // to be set up for a script to run.
        TutorialManager::QuestSource quests;
        quests.isMasterQuest = [](int32_t) { return true; };
        quests.isOpenQuest = [](int32_t) { return true; };
        quests.questMark = [](int32_t) { return std::string(); };
        TutorialManager::Get().SetQuestSource(std::move(quests));
    }

    void TearDown() override {
        TutorialManager::Get().Clear();
        TutorialManager::Get().SetQuestSource({});
        FieldSceneTest::TearDown();
    }

    // One phase with one action of the type and subtype.
    void Phase(const std::string& type, const std::string& subtype) {
        const std::string script = R"({")" + std::to_string(kTutorial) +
                                   R"(": {"phases": [ {"actions": [ {"scene": "MainField", "type": ")" +
                                   type + R"(", "subtype": ")" + subtype +
                                   R"(", "offsetX": 4, "offsetY": -30} ]} ]}})";
        // A failed ASSERT in a helper returns from the helper only: the tutorial is then not set,
        // and the calling test runs on with the failure recorded.
        ASSERT_TRUE(TutorialManager::Get().LoadFromText(script));
        TutorialManager::Get().SetTutorial(kTutorial);
    }

    // A dragon of the own town standing on the field as an object of its own.
    RanchOnTileObjectInstance* AddDragon(int32_t number, int32_t race) {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->race = race;
        dragon->birthdayMs = 1000 + number;
        own_->dragons[number] = std::move(dragon);
        RanchOnTileObjectInstance* object = Place(kDragonClass, {number, number});
        // The binding ties the dragon's number in the town to this object's id; without an object
        // there is nothing to bind, and the null goes back for the test to assert on.
        if (object != nullptr) Field().DragonSprites().Bind(number, object->id);
        return object;
    }

    static bool HasArrow(const RanchOnTileObjectInstance* object) {
        return HasKeptChild(object, "TutorialArrow");
    }

    TownObject* own_ = nullptr;
};

TEST_F(FieldArrowsTest, DragonArrowPointsAtAnIdleDragonOfTheRace) {
    RanchOnTileObjectInstance* eastern3 = AddDragon(3, 1);
    RanchOnTileObjectInstance* western7 = AddDragon(7, 0);
    ASSERT_TRUE(eastern3 && western7);
    Phase("DragonArrow", "western");
    Field().Arrows().UpdateDragonArrows();
    EXPECT_TRUE(HasArrow(western7));
    EXPECT_FALSE(HasArrow(eastern3));
    const UIElement* arrow = Child(western7, "TutorialArrow");
    EXPECT_EQ(arrow->GetPosition().x, 4);
    EXPECT_EQ(arrow->GetPosition().y, -30);
    EXPECT_FALSE(arrow->IsTouchable());

    // The first arrow is cleared by hand, so what is found next comes from the new phase.
    western7->DeleteAllChildren();
    Phase("DragonArrow", "eastern");
    Field().Arrows().UpdateDragonArrows();
    EXPECT_TRUE(HasArrow(eastern3));
    EXPECT_FALSE(HasArrow(western7));

    eastern3->DeleteAllChildren();
    Phase("DragonArrow", "western");
    Field().Arrows().UpdateDragonArrows();
    own_->dragons[7]->researchId = 12;  // dragon 7 leaves for a research: the other one is pointed at
    // No western dragon is at home now, so the arrow falls to dragon 3 although its race is 1;
    // dragon 7 keeps the arrow it got before it left.
    Field().Arrows().UpdateDragonArrows();
    EXPECT_TRUE(HasArrow(eastern3));
    EXPECT_TRUE(HasArrow(western7));
}

TEST_F(FieldArrowsTest, ResearchFinishArrowWaitsForAnEndedResearch) {
    RanchOnTileObjectInstance* away = AddDragon(3, 0);
    RanchOnTileObjectInstance* home = AddDragon(7, 0);
    ASSERT_TRUE(away && home);
    own_->dragons[3]->researchId = 12;
    // One second short of the end: neither the dragon still away nor the one with no research gets
    // the arrow.
    own_->dragons[3]->researchEndMs = kNowMs + 1000;
    Phase("DragonArrow", "research_finish");
    Field().Arrows().UpdateDragonArrows();
    EXPECT_FALSE(HasArrow(away));
    EXPECT_FALSE(HasArrow(home));
    // An end equal to the current time already counts as ended.
    own_->dragons[3]->researchEndMs = kNowMs;
    Field().Arrows().UpdateDragonArrows();
    EXPECT_TRUE(HasArrow(away));
}

TEST_F(FieldArrowsTest, SelectingADragonTakesEveryDragonArrowAway) {
    RanchOnTileObjectInstance* dragon = AddDragon(3, 0);
    ASSERT_NE(dragon, nullptr);
    Phase("DragonArrow", "western");
    Field().Arrows().UpdateDragonArrows();
    ASSERT_TRUE(HasArrow(dragon));
    SetFieldSelection(Field(), {.dragon = 3});
    Field().Arrows().UpdateDragonArrows();
    EXPECT_FALSE(HasArrow(dragon));
}

TEST_F(FieldArrowsTest, DragonArrowOfTheOwnTownIsIgnoredInAFriendsTown) {
    AddTown(7002);
    State().visiting = true;
    State().visitedAccountNo = 7002;
    RanchOnTileObjectInstance* dragon = AddDragon(3, 0);
    // The friend's town holds a copy under the same number 3, so the missing arrow cannot be put
    // down to a dragon number unknown in the visited town.
    State().towns[7002]->dragons[3] = std::make_unique<DragonData>(*own_->dragons[3]);
    Phase("DragonArrow", "not_master");
    Field().Arrows().UpdateDragonArrows();
    EXPECT_FALSE(HasArrow(dragon));
}

TEST_F(FieldArrowsTest, HarvestArrowFollowsTheProducersReadiness) {
    FieldObjectData& record = AddRecord(*own_, 4, 300);
    record.harvestState = 2;
    record.harvestCooldownSec = 60;
    // 60000 ms since the last harvest is exactly the 60 s cooldown, so the producer is ready at
    // the boundary.
    record.lastHarvestMs = kNowMs - 60000;
    RanchOnTileObjectInstance* producer = Place(300, {4, 4}, &record);
    ASSERT_NE(producer, nullptr);
    Phase("HarvestArrow", "");
    Field().Arrows().UpdateObjectArrows();
    EXPECT_TRUE(HasArrow(producer));
    record.lastHarvestMs = kNowMs;  // harvested
    Field().Arrows().UpdateObjectArrows();
    EXPECT_FALSE(HasArrow(producer));
}

TEST_F(FieldArrowsTest, ObjectArrowPointsAtTheLowestNumberedTaggedObject) {
    AddTaggedClass(600, "/lair/");
    // Number 12 is added and placed before number 4, so taking the first one placed would point at
    // the wrong object.
    FieldObjectData& later = AddRecord(*own_, 12, 600, {2, 2});
    FieldObjectData& first = AddRecord(*own_, 4, 600, {6, 6});
    RanchOnTileObjectInstance* laterObject = Place(600, {2, 2}, &later);
    RanchOnTileObjectInstance* firstObject = Place(600, {6, 6}, &first);
    ASSERT_TRUE(laterObject && firstObject);
    Phase("ObjectArrow", "/lair/");
    Field().Arrows().UpdateObjectArrows();
    EXPECT_TRUE(HasArrow(firstObject));
    EXPECT_FALSE(HasArrow(laterObject));

    Field().Arrows().RemoveObjectArrows();  // the tutorial moved on
    EXPECT_FALSE(HasArrow(firstObject));
}

TEST_F(FieldArrowsTest, EditModeArrowLeavesWithTheTownEditMode) {
    AddTaggedClass(600, "/lair/");
    FieldObjectData& record = AddRecord(*own_, 4, 600, {6, 6});
    RanchOnTileObjectInstance* object = Place(600, {6, 6}, &record);
    ASSERT_NE(object, nullptr);
    Phase("ObjectEditModeArrow", "/lair/");
    SetFieldSelection(Field(), {.mode = kFieldEditTown});
    Field().Arrows().UpdateObjectArrows();
    EXPECT_TRUE(HasArrow(object));
    // Only the mode changes: the phase still names the edit-mode arrow, and the same update that
    // added it takes it away.
    SetFieldSelection(Field(), {.mode = kFieldNormal});
    Field().Arrows().UpdateObjectArrows();
    EXPECT_FALSE(HasArrow(object));
}

}  // namespace
