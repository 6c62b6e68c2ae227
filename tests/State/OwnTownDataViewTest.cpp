// The store's view of the game state's own town.
#include <gtest/gtest.h>

#include "App/Clock.h"
#include "App/ResourceFolders.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "State/GameStateManager.h"
#include "State/OwnTownDataView.h"
#include "State/TownObject.h"
#include "support/TempFolders.h"

namespace {

// Works on the real tables of the source assets and builds its state itself, with one own town
// under account 42. `town_` points into the game state's map and is valid until Reset clears it.
class OwnTownDataViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
        store_.Init();
        SetDataManager(&store_);
        GameStateManager& state = GameStateManager::Get();
        state.Reset();
        state.ownAccountNo = 42;
        auto town = std::make_unique<TownObject>();
        town->accountNo = 42;
        // The pointer is taken before the move, since `town` is null once the map owns the object.
        town_ = town.get();
        state.towns[42] = std::move(town);
    }
    void TearDown() override {
        GameStateManager::Get().Reset();
        SetDataManager(nullptr);
        // The energy test's time source refers to a local variable of that test, so it must not
        // outlive it.
        SetTimeSource(nullptr);
    }

    TempFolders folders_;
    DataManager store_;
    TownObject* town_ = nullptr;
};

TEST_F(OwnTownDataViewTest, NoTownBeforeLogin) {
    // Account 42's town is still in the map. The view is missing because the own account number
    // names no town, and the store's queries must cope with that.
    GameStateManager::Get().ownAccountNo = 7;
    EXPECT_EQ(OwnTownDataView::Current(), nullptr);
    std::string names;
    EXPECT_TRUE(store_.CheckQuestRewardOverflow(4002, names));
    EXPECT_EQ(store_.CountRewardableMuseums(), 0);
}

TEST_F(OwnTownDataViewTest, QueriesReadTheOwnTown) {
    // The two prices below pin the limit: 99990 + 9 = 99999 passes, 99990 + 10 = 100000 does not.
    town_->cash = 99990;
    auto dragon = std::make_unique<DragonData>();
    dragon->costume[0] = 2;
    town_->dragons[5] = std::move(dragon);
    town_->collectionItems[8001] = std::make_unique<ItemCount>(ItemCount{8001, 4});
    // The four pieces of 8001 already fill this cap, so quest 4002's reward no longer fits and its
    // name is reported.
    GameStateManager::Get().constants.MAX_ITEM_CNT_COLLECTION = 4;
    EXPECT_TRUE(store_.CheckShopItemCurrencyType(1, 9));
    EXPECT_FALSE(store_.CheckShopItemCurrencyType(1, 10));
    EXPECT_EQ(OwnTownDataView::Current()->HeldCurrency(CURRENCY_CASH), 99990);
    EXPECT_EQ(OwnTownDataView::Current()->HeldCurrency(4), -1) << "a code that names no currency";
    EXPECT_TRUE(store_.IsShopItemUnlocked(2001));
    std::string names;
    EXPECT_FALSE(store_.CheckQuestRewardOverflow(4002, names));
    EXPECT_EQ(names, "花瓣");
}

TEST_F(OwnTownDataViewTest, EnergyRegeneratesUpToTheLevelsMaximum) {
    int64_t now = 1000000;
    SetTimeSource([&now] { return now; });
    SetServerTimeMs(now);
    town_->level = 1;  // max energy 30
    town_->energy = 27;
    // One point fell due a millisecond ago, which makes 27 into 28. Two periods later two more are
    // due and reach the maximum of 30. Reading the currency also updates the town, as the stopped
    // timer shows.
    town_->nextEnergyTimeMs = now - 1;
    DataTownView* view = OwnTownDataView::Current();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->HeldCurrency(CURRENCY_ENERGY), 28);
    now += 2 * TownObject::kEnergyPeriodMs;
    EXPECT_EQ(view->HeldCurrency(CURRENCY_ENERGY), 30);
    EXPECT_EQ(town_->nextEnergyTimeMs, -1) << "the timer stops at the maximum";
}

}  // namespace
