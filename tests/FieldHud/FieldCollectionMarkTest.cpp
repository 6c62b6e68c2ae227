// The collection building's mark as collection items come and go.
#include <string>
#include <string_view>

#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIPanelImage.h"

namespace {

// These tests check when the collection building carries a balloon and what the user settings
// COLLECTION_COUNT and COLLECTION_NEW hold. The town's add and use calls change the item count,
// which moves the stored count and queues or removes the balloon. RefreshCollectionBalloon then
// decides from the balloon, the setting and whether a friend's town is visited. Balloons are
// queued first, so the checks go through a helper that runs the field's update steps before it
// looks.
constexpr int32_t kItem = 8001;

class FieldCollectionMark : public FieldSceneTest {
protected:
    void SetUp() override {
        FieldSceneTest::SetUp();
        // One collection needing one of the item in each of its three slots.
        for (CollectionRequirement& slot : Store().collections[50].items) slot = {4, kItem, 1};
        Store().collectionItems[kItem] = {};
        GameStateManager::Get().constants.MAX_ITEM_CNT_COLLECTION = 99;
        town_ = &AddOwnTown();
        building_ = Place(30, {5, 5});
        Field().Landmarks().collectionBuildingId = building_->id;
        // Settings outlive a single test, so both keys are cleared here; a leftover "YES" or count
        // would change the first expectation.
        RemoveUserSetting("COLLECTION_COUNT");
        RemoveUserSetting("COLLECTION_NEW");
    }

    // The landmark id is cleared before the objects go, so the field is not left pointing at a
    // removed building.
    void TearDown() override {
        Field().Landmarks().collectionBuildingId = kNoObjectId;
        RemoveFieldObjects(Field());
        FieldSceneTest::TearDown();
    }

    // The balloon once the field's steps have hung up what was queued.
    const UIElement* Balloon() {
        for (int step = 0; step < 3; ++step) Field().Objects().UpdateObjects();
        return HasKeptChild(building_, "CollectionBalloon") ? Child(building_, "CollectionBalloon") : nullptr;
    }

    // "" without a balloon, else its picture: the plain or the animated look.
    std::string Look() {
        // The cast gives null for a missing balloon as well as for a child of another type, so
        // both read as "".
        const auto* balloon = dynamic_cast<const UIPanelImage*>(Balloon());
        return balloon ? balloon->GetImageName() : std::string();
    }

    TownObject* town_ = nullptr;
    RanchOnTileObjectInstance* building_ = nullptr;
};

constexpr const char* kPlain = "balloon_bubble";
constexpr const char* kAnimated = "balloon_bubble_new";

TEST_F(FieldCollectionMark, AddingAndUsingItemsMoveTheMarkAndTheStoredCount) {
    struct Step {
        const char* name;
        bool add;  // else use
        const char* count;
        const char* isNew;
        bool balloon;
    };
    // The rows build on one another: the town holds 1, 2, 1 and then 0 items. One item fills all
    // three slots, so the stored count equals the number held. The last row loses the balloon
    // while COLLECTION_NEW stays "YES".
    const Step steps[] = {
        {"first completable collection", true, "1", "YES", true},
        {"a second one, the mark is owed already", true, "2", "YES", true},
        {"one used: still one left", false, "1", "YES", true},
        {"none left", false, "0", "YES", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.add ? town_->AddCollectionData(kItem) : town_->UseCollectionData(kItem));
        EXPECT_EQ(GetUserSetting("COLLECTION_COUNT"), step.count);
        EXPECT_EQ(GetUserSetting("COLLECTION_NEW"), step.isNew);
        EXPECT_EQ(Balloon() != nullptr, step.balloon);
    }
}

TEST_F(FieldCollectionMark, TheStoredCountIsKeptWithoutABuildingAndDamagedTextCountsAsNone) {
    Field().Landmarks().collectionBuildingId = kNoObjectId;
    // The leading 2 must not count: after one add the stored text is "1", not "3".
    SetUserSetting("COLLECTION_COUNT", "2x");
    ASSERT_TRUE(town_->AddCollectionData(kItem));
    EXPECT_EQ(GetUserSetting("COLLECTION_COUNT"), "1");
    EXPECT_EQ(GetUserSetting("COLLECTION_NEW"), "YES");
    EXPECT_EQ(Balloon(), nullptr);
}

TEST_F(FieldCollectionMark, OpeningTheBookTurnsAnOwedNewMarkPlainAndDropsAMarkWithNothingToComplete) {
    struct Case {
        const char* name;
        bool completable;
        const char* startLook;  // "" none, else plain or animated
        const char* isNew;      // "" unset
        bool friendTown;
        const char* look;
        const char* isNewAfter;
        bool sameWidget;  // the balloon there is kept, not rebuilt
    };
    const Case cases[] = {
        {"nothing to complete: the mark goes", false, kAnimated, "YES", false, "", "YES", false},
        {"nothing to complete, no mark", false, "", "", false, "", "", false},
        {"an owed new mark turns plain", true, kAnimated, "YES", false, kPlain, "", false},
        {"owed without a mark: a plain one", true, "", "YES", false, kPlain, "", false},
        {"a mark already there stays", true, kAnimated, "", false, kAnimated, "", true},
        {"no mark yet: a plain one", true, "", "", false, kPlain, "", false},
        {"a friend's town: nothing changes", true, kAnimated, "YES", true, kAnimated, "YES", true},
    };
    // Tracks whether the town holds the item, so a row adds or uses one just when its need differs
    // from the row before. As the rows stand, one add happens, ahead of the third.
    bool held = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (held != c.completable) {
            ASSERT_TRUE(c.completable ? town_->AddCollectionData(kItem) : town_->UseCollectionData(kItem));
            held = c.completable;
        }
        // This must follow the add, which can hang a balloon and set COLLECTION_NEW itself; the
        // row's own start state then replaces both.
        building_->DeleteChildElement("CollectionBalloon");
        if (*c.startLook != '\0')
            Field().Balloons().PutUpCollectionBalloon(*building_, std::string_view(c.startLook) == kAnimated);
        ASSERT_EQ(Look(), c.startLook);
        SetUserSetting("COLLECTION_NEW", c.isNew);
        if (*c.isNew == '\0') RemoveUserSetting("COLLECTION_NEW");
        // Kept for comparing addresses and never dereferenced, since the refresh may delete this
        // widget.
        const UIElement* before = Balloon();
        GameStateManager::Get().visiting = c.friendTown;

        Field().Balloons().RefreshCollectionBalloon();

        GameStateManager::Get().visiting = false;
        EXPECT_EQ(Look(), c.look);
        EXPECT_EQ(GetUserSetting("COLLECTION_NEW"), c.isNewAfter);
        if (c.sameWidget) {
            EXPECT_EQ(Balloon(), before);
        }
    }
}

TEST_F(FieldCollectionMark, OpeningTheBookWithoutACollectionBuildingChangesNothing) {
    ASSERT_TRUE(town_->AddCollectionData(kItem));
    // The add has already stored "YES". With a building the refresh would clear it, as in the
    // table's third row; without one it must stay.
    Field().Landmarks().collectionBuildingId = kNoObjectId;
    Field().Balloons().RefreshCollectionBalloon();
    EXPECT_EQ(GetUserSetting("COLLECTION_NEW"), "YES");
}

}  // namespace
