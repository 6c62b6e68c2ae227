// The collection building's mark as collection items come and go.
#include <string>

#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "State/GameStateManager.h"

namespace {

constexpr int32_t kItem = 8001;

// Drives the mark through the town's own add and use calls, then reads the outcome in two places:
// the stored user settings and the balloon hung on the building.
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
        Field().collectionBuildingId = building_->id;
        // Clears both settings so the first add counts from nothing; a count left behind would
        // shift the expected numbers.
        RemoveUserSetting("COLLECTION_COUNT");
        RemoveUserSetting("COLLECTION_NEW");
    }

    void TearDown() override {
        Field().collectionBuildingId = kNoObjectId;
        Field().objects.RemoveAllObjects();
        FieldSceneTest::TearDown();
    }

    // The balloon once the field's steps have hung up what was queued.
    const UIElement* Balloon() {
        for (int step = 0; step < 3; ++step) Field().objects.UpdateObjects();
        // Asks whether the child is kept before fetching it, so a missing balloon comes back as
        // nullptr.
        return HasKeptChild(building_, "CollectionBalloon") ? Child(building_, "CollectionBalloon") : nullptr;
    }

    TownObject* town_ = nullptr;
    RanchOnTileObjectInstance* building_ = nullptr;
};

TEST_F(FieldCollectionMark, AddingAndUsingItemsMoveTheMarkAndTheStoredCount) {
    struct Step {
        const char* name;
        bool add;  // else use
        const char* count;
        const char* isNew;
        bool balloon;
    };
    // The rows build on one another: the amount held runs 1, 2, 1, 0. One item fills all three
    // slots at once, so it already makes a count of 1. At zero the balloon goes, but
    // COLLECTION_NEW stays YES.
    const Step steps[] = {
        {"first completable collection", true, "1", "YES", true},
        {"a second one, the mark is owed already", true, "2", "YES", true},
        {"one used: still one left", false, "1", "YES", true},
        {"none left", false, "0", "YES", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Stops at the first refused change, because later rows rely on the amount this one
        // leaves.
        ASSERT_TRUE(step.add ? town_->AddCollectionData(kItem) : town_->UseCollectionData(kItem));
        EXPECT_EQ(GetUserSetting("COLLECTION_COUNT"), step.count);
        EXPECT_EQ(GetUserSetting("COLLECTION_NEW"), step.isNew);
        EXPECT_EQ(Balloon() != nullptr, step.balloon);
    }
}

TEST_F(FieldCollectionMark, TheStoredCountIsKeptWithoutABuildingAndDamagedTextCountsAsNone) {
    Field().collectionBuildingId = kNoObjectId;
    // The text is not read as 2: the add starts from zero and stores 1, not 3.
    SetUserSetting("COLLECTION_COUNT", "2x");
    ASSERT_TRUE(town_->AddCollectionData(kItem));
    EXPECT_EQ(GetUserSetting("COLLECTION_COUNT"), "1");
    EXPECT_EQ(GetUserSetting("COLLECTION_NEW"), "YES");
    // The building still stands in the field, but its id is no longer the collection building's,
    // so no balloon may appear on it.
    EXPECT_EQ(Balloon(), nullptr);
}

}  // namespace
