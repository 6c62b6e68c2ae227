// Buying from the catalog without a server: the client's refusals (slots, caps, costumes, unique
// and counted buildings), the not-enough offers and the tab their answer opens, the usable-item
// confirmation and the request it sends, the building handed to the town field, the store
// confirmation and the dragon buy tap.
#include <gtest/gtest.h>

#include <functional>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Shop/ShopCatalogTestSupport.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"

namespace {

class ShopPurchaseTest : public ShopCatalogTest {
protected:
    void SetUp() override {
        ShopCatalogTest::SetUp();
        OpenBuilt(5);
        NetworkUnit::Get().Clear();
    }

    // The popup on show: its message and its first button's command ("" for a one-button box).
    std::pair<std::string, std::string> Shown() const {
        const PopupRequest* popup = Popup();
        if (popup == nullptr) return {};
        const std::string command = popup->buttons.size() > 1 ? popup->buttons[0].command : std::string();
        return {popup->message, command};
    }

    void ClearPopups() {
        SceneManager::Get().Shutdown();
        SceneManager::Get().Init();
        shop = &SceneShopCatalog::Get();
        OpenBuilt(shop->startTab);
        NetworkUnit::Get().Clear();
    }
};

TEST_F(ShopPurchaseTest, RefusalsSayWhyAndSendNothing) {
    struct Case {
        const char* what;
        int32_t shopId;
        std::function<void(TownObject&, GameStateManager&)> arrange;
        const char* key;
    };
    const Case cases[] = {
        {"dragon slots at the most", 2014,
         [](TownObject& t, GameStateManager& s) { t.maxDragon = s.constants.MAX_DRAGON_CNT; },
         "SceneShopCatalog.0020"},
        {"every gold slot bought", 2015,
         [](TownObject& t, GameStateManager& s) {
             t.goldDragonSlotCount = s.constants.MAX_DRAGON_SLOT_TYPE_GOLD_CNT;
         },
         "SceneShopCatalog.0021"},
        {"cash past its cap", 2012, [](TownObject& t, GameStateManager&) { t.cash = 99999 - 60 + 1; },
         "SceneShopCatalog.0017"},
        {"hearts bought past their cap", 2011,
         [](TownObject& t, GameStateManager&) {
             t.cash = 1000;
             t.hearts = 9999999 - 100 + 1;
         },
         "SceneShopCatalog.0017"},
        // A usable item's currency yield, read as the server reads it: a gold pack's gold and a box's
        // richest row (宝箱's 1,000 gold), asked before the question and refused with nothing sent.
        {"一袋金币's 10,000 gold past the cap", 2009,
         [](TownObject& t, GameStateManager&) {
             t.cash = 1000;
             t.gold = 999999999 - 10000 + 1;
         },
         "SceneShopCatalog.0017"},
        {"一箱金币's 50,000 gold past the cap", 2010,
         [](TownObject& t, GameStateManager&) {
             t.cash = 1000;
             t.gold = 999999999 - 50000 + 1;
         },
         "SceneShopCatalog.0017"},
        {"每周金币 at the gold cap", 2030,
         [](TownObject& t, GameStateManager&) {
             t.cash = 1000;
             t.gold = 999999999;
         },
         "SceneShopCatalog.0017"},
        {"宝箱 whose 1,000 gold would pass the cap", 2008,
         [](TownObject& t, GameStateManager&) {
             t.cash = 1000;
             t.gold = 999999999 - 1000 + 1;
         },
         "SceneShopCatalog.0017"},
        {"a unique object owned", 2024,
         [](TownObject& t, GameStateManager&) {
             auto record = std::make_unique<FieldObjectData>();
             record->masterObjectId = 1009;
             t.fieldObjects[1] = std::move(record);
             t.unlockedTileGroups.insert(GetTileGroupKey(0, 0));
             t.cash = 1000;
         },
         "SceneShopCatalog.0016"},
    };
    for (const Case& c : cases) {
        ClearPopups();
        AddOwnTown();
        TownObject& own = *State().GetMyTown();
        own.level = 5;
        own.maxDragon = 10;
        c.arrange(own, State());
        if (c.shopId == 2024) Store().fieldObjects.at(1009).is_unique = true;
        shop->TryPurchase(c.shopId);
        EXPECT_EQ(Shown().first, ::GetText(c.key)) << c.what;
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << c.what;
        EXPECT_EQ(SceneMainField::Get().Placement().Order().kind, -1) << c.what;
    }
}

// A gold pack or a box whose yield fits the purse exactly is asked for and, once confirmed, sent:
// the refusal holds only past the cap.
TEST_F(ShopPurchaseTest, AYieldThatFitsThePurseExactlyIsAskedForAndSent) {
    const struct {
        int32_t shopId;
        int32_t gold;
    } cases[] = {{2009, 999999999 - 10000},
                 {2010, 999999999 - 50000},
                 {2030, 999999999 - 10000},
                 {2008, 999999999 - 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shopId);
        ClearPopups();
        AddOwnTown();
        TownObject& own = *State().GetMyTown();
        own.level = 5;
        own.cash = 1000;
        own.gold = c.gold;
        shop->TryPurchase(c.shopId);
        EXPECT_NE(Shown().first, ::GetText("SceneShopCatalog.0017"));
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "asked first";
        shop->BuyItem(c.shopId);
        EXPECT_EQ(NetworkUnit::Get().Queued().size(), 1u) << "confirmed: sent";
    }
}

// A row above the town's level is refused for its level before any other check, where the card's
// plate says the same; at the row's level the purchase goes on (the lab to its placement), and a gold
// pack, which no level locks, is offered whatever the level.
TEST_F(ShopPurchaseTest, ARowAboveTheTownsLevelIsRefusedForItsLevel) {
    constexpr int32_t kLab = 2023;       // a unique building
    constexpr int32_t kGoldPack = 2009;  // /cash_item/gold/
    const std::string refusal = FormatText(::GetText("SceneShopCatalog.0032"), 30);
    struct Case {
        int32_t shopId;
        int32_t townLevel;
        bool refused;
    } cases[] = {{kLab, 1, true}, {kLab, 29, true}, {kLab, 30, false}, {kGoldPack, 1, false}};
    Store().shopItems.at(kLab).required_town_level = 30;
    Store().shopItems.at(kGoldPack).required_town_level = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shopId) + " at level " + std::to_string(c.townLevel));
        ClearPopups();
        AddOwnTown();
        TownObject& own = *State().GetMyTown();
        own.level = c.townLevel;
        own.gold = 100000;
        own.cash = 1000;
        own.unlockedTileGroups.insert(GetTileGroupKey(0, 0));
        SceneMainField::Get().Placement().Clear();
        shop->TryPurchase(c.shopId);
        EXPECT_EQ(Shown().first == refusal, c.refused) << Shown().first;
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
        if (c.shopId == kLab) {
            EXPECT_EQ(SceneMainField::Get().Placement().Order().kind, c.refused ? -1 : 0)
                << "the lab goes to its placement only at its level";
        } else {
            EXPECT_EQ(Shown().second, "PurchaseConfirm_" + std::to_string(kGoldPack))
                << "the pack is offered";
        }
    }
}

// A key is used as it is bought, so it is refused before it is paid for while the bag lacks its box,
// and a keyed box while the bag lacks its key; with the other half held, or for a box that needs no
// key, the purchase is confirmed as any other item's.
TEST_F(ShopPurchaseTest, AKeyOrAKeyedBoxWithoutItsOtherHalfIsRefusedBeforeItIsPaid) {
    struct Case {
        const char* what;
        int32_t soldItem;
        int32_t heldItem;     // -1: nothing held
        std::string message;  // empty: the confirmation opens
    };
    const Case cases[] = {
        {"a key, no box", 3004, -1, "金钥匙要和金宝箱一起使用。"},
        {"a key, a key held", 3004, 3004, "金钥匙要和金宝箱一起使用。"},
        {"a key, its box held", 3004, 3007, ""},
        {"a keyed box, no key", 3007, -1, "需要金钥匙才能打开这个宝箱。"},
        {"a keyed box, its key held", 3007, 3004, ""},
        {"a box that needs no key", 3003, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearPopups();
        TownObject& own = *State().GetMyTown();
        own.items.clear();
        own.cash = 1000;
        if (c.heldItem != -1)
            own.items[c.heldItem] = std::make_unique<InventoryItem>(InventoryItem{c.heldItem, 6, 1, false});
        Store().shopItems.at(2021).object_id = c.soldItem;
        shop->TryPurchase(2021);
        const PopupRequest* popup = Popup();
        ASSERT_NE(popup, nullptr);
        if (c.message.empty()) {
            EXPECT_EQ(Shown().second, "PurchaseConfirm_2021");
        } else {
            EXPECT_EQ(popup->message, c.message);
            ASSERT_EQ(popup->buttons.size(), 1u) << "nothing to confirm";
            EXPECT_TRUE(popup->buttons[0].command.empty());
        }
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
        EXPECT_EQ(own.cash, 1000);
    }
}

TEST_F(ShopPurchaseTest, ItemsPastACapAndCostumeLockedOffersAreRefused) {
    // The package gives 5,000 gold, which would pass the gold cap; an energy pack skips the test.
    town->gold = 999999999;
    shop->BuyItem(2007);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog.0013"));
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    ClearPopups();
    State().GetMyTown()->energy = 10000;
    shop->BuyItem(2006);
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u) << "energy packs are bought past the cap";
    EXPECT_EQ(NetworkUnit::Get().Queued().front().body, R"({"s":2006,"a1":"","a2":""})");
    ClearPopups();
    // A building that asks for a costume none of the player's dragons wears.
    Store().shopItems.at(2004).required_costumes[0] = {99};
    shop->BuyItem(2004);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog.0014"));
    EXPECT_EQ(SceneMainField::Get().Placement().Order().kind, -1);
}

TEST_F(ShopPurchaseTest, CashHeldPlusTheGrantEqualToTheCapStillBuys) {
    town->cash = 99999 - 60;
    shop->TryPurchase(2012);
    EXPECT_EQ(Shown().first,
              FormatTextLimited(299, ::GetText("SceneShopCatalog.0018"), std::string("60红宝石")));
    EXPECT_EQ(Shown().second, "PurchaseCash;town.ruby.60");
}

TEST_F(ShopPurchaseTest, NotEnoughOffersTheCurrencysTabWhichTheAnswerOpens) {
    struct Case {
        int32_t shopId;
        int32_t currency;
        const char* command;
        int32_t tab;
        const char* word;  // the row the tab then scrolls to carries it
    };
    const Case cases[] = {{2004, 0, "GotoGoldShop", 6, "/gold/"},
                          {2007, 1, "GotoRubyShop", 6, "/ruby/"},
                          {2021, 2, "GotoEnergyShop", 5, "/energy/"},
                          {2030, 3, "GotoHeartShop", 5, "/heart/"}};
    // The key is offered only with its box in the bag.
    town->items[3007] = std::make_unique<InventoryItem>(InventoryItem{3007, 6, 1, false});
    for (const Case& c : cases) {
        ClearPopups();
        Store().shopItems.at(c.shopId).currency_type = c.currency;
        Store().shopItems.at(c.shopId).currency_amount = 1000000;
        shop->TryPurchase(c.shopId);
        EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog", 24 + 2 * c.currency)) << c.command;
        ASSERT_EQ(Shown().second, c.command);
        EXPECT_EQ(Popup()->buttons[0].target, "ShopCatalog");
        EXPECT_EQ(shop->HandlePopupCommand(c.command), 1);
        EXPECT_EQ(shop->startTab, c.tab) << c.command;
        EXPECT_TRUE(shop->pathWord.empty()) << "the built tab focused at once";
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    }
}

TEST_F(ShopPurchaseTest, GoldSlotWithoutAKnownPriceIsNotAffordable) {
    State().constants.MAX_DRAGON_SLOT_TYPE_GOLD_CNT = 6;
    town->goldDragonSlotCount = 3;  // the price table ends at the third slot
    town->gold = 0;
    ASSERT_EQ(State().GetShopItemPrice(2015), -1);
    shop->TryPurchase(2015);
    EXPECT_EQ(Shown().second, "GotoGoldShop");
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

TEST_F(ShopPurchaseTest, AUsableItemIsConfirmedThenBoughtBehindTheLoadingOverlay) {
    town->cash = 20;  // exactly the price
    shop->TryPurchase(2007);
    const std::string expected = FormatTextLimited(127, ::GetText("SceneShopCatalog.0022"), std::string("20"),
                                                   GetDataManager()->GetCurrencyName(1));
    EXPECT_EQ(Shown().first, expected);
    ASSERT_EQ(Shown().second, "PurchaseConfirm_2007");
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "nothing before the answer";
    EXPECT_EQ(shop->HandlePopupCommand("PurchaseConfirm_2007"), 1);
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    EXPECT_EQ(NetworkUnit::Get().Queued().front().messageId, 5004);
    EXPECT_EQ(NetworkUnit::Get().Queued().front().body, R"({"s":2007,"a1":"","a2":""})");
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Loading");
}

// A reply that lands under the price question (a slow paid finish) may leave too little: 购买 judges
// the purse again, and offers the currency's tab as the first tap would, sending nothing.
TEST_F(ShopPurchaseTest, BuyAtTheQuestionChecksThePurseAgain) {
    town->cash = 20;  // exactly the price
    shop->TryPurchase(2007);
    ASSERT_EQ(Shown().second, "PurchaseConfirm_2007");
    town->cash = 19;
    ClearPopups();
    EXPECT_EQ(shop->HandlePopupCommand("PurchaseConfirm_2007"), 1);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog", 26));
    EXPECT_EQ(Shown().second, "GotoRubyShop");
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "sent with too few rubies";
}

TEST_F(ShopPurchaseTest, ABoxBoughtFromItsContentsListOpensInTheTreasurePopupInsteadOfLoading) {
    for (const char* name : {"LottoBoxGroupItems", "TreasurePopup"}) {
        SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    }
    const auto bought = [] {
        return NetworkUnit::Get().Queued().size() == 1 &&
               NetworkUnit::Get().Queued().front().body == R"({"s":2008,"a1":"","a2":""})";
    };
    // From the catalog itself the box waits behind the overlay.
    shop->BuyItem(2008);
    EXPECT_TRUE(bought());
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Loading");
    EXPECT_EQ(SceneTreasurePopup::Get().boxItemId, -1);

    ClearPopups();
    SceneManager::Get().OpenScene("LottoBoxGroupItems");
    SceneManager::Get().ProcessCommands();
    shop->BuyItem(2008);
    EXPECT_TRUE(bought());
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "TreasurePopup");
    EXPECT_FALSE(SceneManager::Get().IsOnStack("LottoBoxGroupItems"));
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading"));
    EXPECT_EQ(SceneTreasurePopup::Get().boxItemId, 3003);
    EXPECT_EQ(SceneTreasurePopup::Get().keyItemId, -1) << "a box bought opens without a key";
    SceneTreasurePopup::Get().SetTreasureBox(-1, -1);
}

TEST_F(ShopPurchaseTest, ABoxWithAListedContentsGroupOpensTheListInsteadOfBuying) {
    // Without the list's screen the box is bought like any usable item: confirmation first.
    shop->MsgProc("BuyButton_ShopCatalog_2008", kEventClick, nullptr);
    EXPECT_EQ(Shown().second, "PurchaseConfirm_2008");
    SceneManager::RegisterScene("LottoBoxGroupItems",
                                [] { return std::make_unique<Scene>("LottoBoxGroupItems"); });
    ClearPopups();
    SceneLottoBoxGroupItems::Get().SetOpener(SceneLottoBoxGroupItems::kDefaultBackPanel, -1, -1);
    shop->MsgProc("BuyButton_ShopCatalog_2008", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "LottoBoxGroupItems");
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "the list buys, not the tap";
    const SceneLottoBoxGroupItems& list = SceneLottoBoxGroupItems::Get();
    EXPECT_EQ(list.shopId, 2008);
    EXPECT_EQ(list.boxItemId, -1) << "the box is the shop row's own item";
    EXPECT_EQ(list.backPanelName, "lotto/bg_wood");
    EXPECT_EQ(shop->pendingShopId, 2008);
    SceneLottoBoxGroupItems::Get().SetOpener(SceneLottoBoxGroupItems::kDefaultBackPanel, -1, -1);
}

TEST_F(ShopPurchaseTest, ABuildingGoesToTheTownFieldWithTheTab) {
    shop->SelectTab(1);
    shop->TryPurchase(2004);
    const PendingPlacement& order = SceneMainField::Get().Placement().Order();
    EXPECT_EQ(order.kind, 0);
    EXPECT_EQ(order.shopId, 2004);
    EXPECT_EQ(order.masterObjectId, 1002);
    EXPECT_EQ(order.extraValue, 1) << "the tab the building was bought on";
    EXPECT_EQ(order.width, 2);
    EXPECT_EQ(order.height, 2);
    EXPECT_EQ(order.dragonNo, -1);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "the field sends the request once placed";
    EXPECT_EQ(Popup(), nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField");
    EXPECT_EQ(SceneManager::Get().StackSize(), 1u);
}

TEST_F(ShopPurchaseTest, BuildingsPastTheLevelsCountAreRefused) {
    // Counted buildings are the unique offers standing on opened land.
    Store().fieldObjects.at(1002).is_unique = true;
    town->unlockedTileGroups.insert(GetTileGroupKey(0, 0));
    for (int32_t n = 1; n <= 8; ++n) {
        auto record = std::make_unique<FieldObjectData>();
        record->masterObjectId = 1002;
        town->fieldObjects[n] = std::move(record);
    }
    ASSERT_GE(town->CountShopBuildings(), 8) << "level 5 allows 8";
    town->gold = 1000000;
    shop->TryPurchase(2004);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog.0015"));
    EXPECT_EQ(SceneMainField::Get().Placement().Order().kind, -1);
}

TEST_F(ShopPurchaseTest, BuyTapOutsideTheSaleWindowIsRefusedAndKeepsThePendingId) {
    shop->pendingShopId = 7;
    Store().shopItems.at(2006).end_date = LocalDate(now / 1000 - 1);
    shop->MsgProc("BuyButton_ShopCatalog_2006", kEventClick, nullptr);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog.0001"));
    EXPECT_EQ(shop->pendingShopId, 7);
}

TEST_F(ShopPurchaseTest, DragonBuyTapNamesTheDragonOrOffersSlotsOrCurrency) {
    OpenBuilt(0);
    town->gold = 3000;
    shop->MsgProc("BuyButton_ShopCatalog_2002", kEventClick, nullptr);
    EXPECT_EQ(shop->pendingShopId, 2002);
    EXPECT_EQ(SceneDragonNewName::Get().itemId, 2002);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "DragonNewName");
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(1), "ShopCatalog");

    ClearPopups();
    OpenBuilt(0);
    State().GetMyTown()->gold = 2999;
    shop->MsgProc("BuyButton_ShopCatalog_2002", kEventClick, nullptr);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog.0002"));
    EXPECT_EQ(Shown().second, "GotoGoldShop");

    ClearPopups();
    OpenBuilt(0);
    State().GetMyTown()->maxDragon = 0;
    shop->MsgProc("BuyButton_ShopCatalog_2002", kEventClick, nullptr);
    EXPECT_EQ(Shown().first, ::GetText("SceneShopCatalog.0010"));
    EXPECT_EQ(Shown().second, "GotoBuildShop");
    SceneDragonNewName::Get().Reset();
}

TEST_F(ShopPurchaseTest, ADragonChoiceItemOpensTheChooserForTheRowAndSendsNothing) {
    town->cash = 100;
    shop->TryPurchase(2016);
    ASSERT_EQ(Shown().second, "PurchaseConfirm_2016");
    EXPECT_EQ(shop->HandlePopupCommand("PurchaseConfirm_2016"), 1);
    EXPECT_EQ(SceneShopDragonSelect::Get().openerName, "ShopCatalog");
    EXPECT_EQ(SceneShopDragonSelect::Get().shopId, 2016);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty()) << "the chooser sends the request";
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "ShopDragonSelect");
    SceneShopDragonSelect::Get().SetOpener("", -1, -1);
}

TEST_F(ShopPurchaseTest, UnknownAnswersAreNotTheShops) {
    EXPECT_EQ(shop->HandlePopupCommand("GotoNowhere"), 0);
    EXPECT_EQ(shop->startTab, 5);
}

}  // namespace
