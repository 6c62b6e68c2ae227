// The dragon chooser for shop items: which dragons it offers, paging, the request each button
// sends, the hatchling preview and the empty list, on the sample templates and tables.
#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Shop/RewardScreensTestSupport.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UISpriteBox.h"

namespace {

constexpr int32_t kHatchlingRow = 2016;  // "/force_hatchling/"
constexpr int32_t kRenameRow = 2017;     // "/change_dragon_name/"
constexpr int32_t kPotion = 3005;        // force_hatchling
constexpr int32_t kRenameCard = 3901;    // change_dragon_name, added by the fixture
constexpr int32_t kPlainRow = 3902;      // a dragon-select row of neither kind, added by the fixture

// Runs the chooser with a plain scene in place of the naming screen and with two added table rows,
// so each kind of item can be opened from the shop and from the inventory. The chooser and the
// naming screen are shared objects, so their state is cleared around each test.
class ShopDragonSelectTest : public RewardScreensTest {
protected:
    void SetUp() override {
        RewardScreensTest::SetUp();
        // The base class has already started the manager. It is shut down and started again so
        // that the naming screen registered in between is taken up.
        SceneManager::Get().Shutdown();
        SceneManager::RegisterScene("DragonNewName", [] { return std::make_unique<Scene>("DragonNewName"); });
        SceneManager::Get().Init();
        Store().usableItems[kRenameCard].name = "改名卡";
        Store().usableItems[kRenameCard].effect_type_string = "change_dragon_name";
        // The hatchling row is copied and then given another id and other words, so the rest, such
        // as its price, stays that of the original while the row is of neither special kind.
        ShopMasterRecord plain = Store().shopItems.at(kHatchlingRow);
        plain.shop_id = kPlainRow;
        plain.string_id = "/cash_item//dragon_select/";
        plain.currency_type = 0;
        plain.script = "普通道具";
        Store().shopItems[kPlainRow] = plain;
        SceneDragonNewName::Get().Reset();
    }
    void TearDown() override {
        // An empty opener and -1 for both ids leave nothing chosen for the next test. This happens
        // before the base class takes its own things down.
        chooser().SetOpener("", -1, -1);
        SceneDragonNewName::Get().Reset();
        RewardScreensTest::TearDown();
    }

    static SceneShopDragonSelect& chooser() { return SceneShopDragonSelect::Get(); }

    // An entry with the same number is replaced. The town owns the dragon, so the returned
    // reference ends when the town's dragons are cleared. A dragon below level 3 counts as a
    // hatchling by its level: 2 does, 3 does not.
    DragonData& AddDragon(int32_t number, int32_t race, bool forced, int32_t level = 10) {
        auto& slot = town->dragons[number];
        slot = std::make_unique<DragonData>();
        slot->number = number;
        slot->name = "龙" + std::to_string(number);
        slot->race = race;
        slot->level = level;
        slot->hatchlingByLevel = level < 3;
        slot->forcedHatchling = forced;
        return *slot;
    }
    void OpenFromShop(int32_t shop) {
        // 77 is a usable item id that the shop's opening must ignore, just as 88 below is a shop
        // id that the inventory's opening must ignore.
        chooser().SetOpener("ShopCatalog", shop, 77);
        Open(SceneShopDragonSelect::kName);
    }
    void OpenFromInventory(int32_t item) {
        chooser().SetOpener("Inventory", 88, item);
        Open(SceneShopDragonSelect::kName);
    }
    static int32_t ClickChooser(const char* name) { return Click(SceneShopDragonSelect::kName, name); }
    static std::string Text(const char* name) { return TextOf(SceneShopDragonSelect::kName, name); }
    static bool Seen(const char* name) { return Visible(SceneShopDragonSelect::kName, name); }
};

// Dragon 30 is a forced hatchling, 7 is grown and 12 is small by its level alone. Items that keep
// a dragon a hatchling drop only 30; the others offer all three.
TEST_F(ShopDragonSelectTest, TheListSkipsForcedHatchlingsOnlyWhenTheItemKeepsDragonsHatchlings) {
    AddDragon(30, 0, true);
    AddDragon(7, 1, false);
    AddDragon(12, 0, false, 1);  // a natural hatchling stays a candidate
    struct Case {
        const char* opener;
        int32_t id;
        std::vector<int32_t> expected;
    };
    // The dragons were added as 30, 7, 12, and the expected lists are in rising number order, so
    // the order of adding plays no part.
    const std::vector<Case> cases = {{"ShopCatalog", kHatchlingRow, {7, 12}},
                                     {"Inventory", kPotion, {7, 12}},
                                     {"ShopCatalog", kRenameRow, {7, 12, 30}},
                                     {"Inventory", kRenameCard, {7, 12, 30}},
                                     {"ShopCatalog", kPlainRow, {7, 12, 30}}};
    for (const Case& c : cases) {
        if (std::string(c.opener) == "ShopCatalog") {
            OpenFromShop(c.id);
        } else {
            OpenFromInventory(c.id);
        }
        EXPECT_EQ(chooser().Candidates(), c.expected) << c.opener << " " << c.id;
        EXPECT_EQ(chooser().Index(), 0);
        // The index starts at 0 and the title counts from 1, so the first of two reads "( 1 / 2 )"
        // and the first of three "( 1 / 3 )".
        EXPECT_EQ(Text("title"), "龙7 ( 1 / " + std::to_string(c.expected.size()) + " )");
        const bool fromShop = std::string(c.opener) == "ShopCatalog";
        // Exactly one of the two ids is set, and the other is -1. The chooser tells from them
        // whether it buys a row or uses an item.
        EXPECT_EQ(chooser().shopId, fromShop ? c.id : -1) << "the opener's other id is dropped";
        EXPECT_EQ(chooser().usableItemId, fromShop ? -1 : c.id);
        // The chooser is closed and the change carried out before the next case, so each case
        // opens it anew and rebuilds the list.
        SceneManager::Get().CloseScene(SceneShopDragonSelect::kName, true);
        Settle();
    }
}

// With three dragons a step left from index 0 goes to 2, and a step right from 2 goes to 0. With
// one dragon both steps end at 0 again, so the arrows need no case of their own for a single
// entry.
TEST_F(ShopDragonSelectTest, PagingWrapsAtBothEnds) {
    struct Case {
        int32_t dragons;
        std::vector<const char*> taps;
        std::vector<int32_t> indexes;
    };
    const std::vector<Case> cases = {
        {3,
         {"LeftButton_ShopDragonSelect", "RightButton_ShopDragonSelect", "RightButton_ShopDragonSelect",
          "RightButton_ShopDragonSelect", "RightButton_ShopDragonSelect"},
         {2, 0, 1, 2, 0}},
        {1, {"LeftButton_ShopDragonSelect", "RightButton_ShopDragonSelect"}, {0, 0}},
    };
    for (const Case& c : cases) {
        // The dragons of the case before have to go first, or the second case would still find
        // three.
        town->dragons.clear();
        for (int32_t n = 1; n <= c.dragons; ++n) AddDragon(n, 0, false);
        OpenFromShop(kRenameRow);
        for (size_t i = 0; i < c.taps.size(); ++i) {
            EXPECT_EQ(ClickChooser(c.taps[i]), 1);
            EXPECT_EQ(chooser().Index(), c.indexes[i]) << c.dragons << " dragons, tap " << i;
            // The dragons are numbered from 1 without gaps, so index plus 1 is both the number in
            // the name and the place in the list.
            EXPECT_EQ(Text("title"), "龙" + std::to_string(c.indexes[i] + 1) + " ( " +
                                         std::to_string(c.indexes[i] + 1) + " / " +
                                         std::to_string(c.dragons) + " )");
        }
        SceneManager::Get().CloseScene(SceneShopDragonSelect::kName, true);
        Settle();
    }
}

// The list is 5, 1234, and one step right puts 1234 on show. The number therefore proves that the
// request follows the paging and does not simply take the first dragon.
TEST_F(ShopDragonSelectTest, EachButtonSendsItsRequestOnceForTheDragonOnShow) {
    AddDragon(5, 0, false);
    AddDragon(1234, 1, false);
    struct Case {
        const char* opener;
        int32_t id;
        const char* button;
        int32_t messageId;
        const char* body;
    };
    // The hatchling row and the potion send the dragon's number as text in "a1". The plain row
    // goes out with the same message as the hatchling row but with "a1" empty, so the dragon on
    // show is not named in it.
    const std::vector<Case> cases = {
        {"ShopCatalog", kHatchlingRow, "BuyForceHatchling_ShopDragonSelect", ProtocolId::ShopBuyNUse,
         R"({"s":2016,"a1":"1234","a2":""})"},
        {"ShopCatalog", kPlainRow, "BuyButton_ShopDragonSelect", ProtocolId::ShopBuyNUse,
         R"({"s":3902,"a1":"","a2":""})"},
        {"Inventory", kPotion, "UseButton_ShopDragonSelect", ProtocolId::InvenUse,
         R"({"i":3005,"a1":"1234","a2":""})"},
    };
    for (const Case& c : cases) {
        NetworkUnit::Get().Clear();
        if (std::string(c.opener) == "ShopCatalog") {
            OpenFromShop(c.id);
        } else {
            OpenFromInventory(c.id);
        }
        ClickChooser("RightButton_ShopDragonSelect");
        // Both taps are answered with 1, so the second is taken and dropped, not passed on; only
        // the queue's length shows the difference.
        EXPECT_EQ(ClickChooser(c.button), 1);
        EXPECT_EQ(ClickChooser(c.button), 1);
        ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u) << c.button << ": a second tap sends nothing";
        EXPECT_EQ(NetworkUnit::Get().Queued().front().messageId, c.messageId);
        EXPECT_EQ(NetworkUnit::Get().Queued().front().body, c.body);
        Settle();
        EXPECT_TRUE(Shown("Loading"));
        // The loading screen lies over the chooser after a request, and both have to be closed for
        // the next case to start from the same stack.
        SceneManager::Get().CloseScene("Loading", true);
        SceneManager::Get().CloseScene(SceneShopDragonSelect::kName, true);
        Settle();
    }
}

TEST_F(ShopDragonSelectTest, RenamingHandsTheDragonToTheNamingScreenWithoutARequest) {
    AddDragon(9, 0, false);
    struct Case {
        const char* opener;
        int32_t id;
        const char* button;
    };
    // Both openings have to end in the same state of the naming screen, though one holds a shop
    // row and the other a usable item.
    for (const Case& c : std::vector<Case>{{"ShopCatalog", kRenameRow, "BuyButton_ShopDragonSelect"},
                                           {"Inventory", kRenameCard, "UseButton_ShopDragonSelect"}}) {
        if (std::string(c.opener) == "ShopCatalog") {
            OpenFromShop(c.id);
        } else {
            OpenFromInventory(c.id);
        }
        ClickChooser(c.button);
        Settle();
        // Nothing is sent yet, because the new name is still missing; the naming screen only
        // receives what it needs.
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
        EXPECT_TRUE(Shown("DragonNewName"));
        EXPECT_TRUE(Shown(SceneShopDragonSelect::kName)) << "the choice stays beneath until the reply";
        EXPECT_EQ(SceneDragonNewName::Get().mode, SceneDragonNewName::kRenameItemMode);
        // The same field takes the shop row's id or the item's id, depending on the opener.
        EXPECT_EQ(SceneDragonNewName::Get().itemId, c.id);
        EXPECT_EQ(SceneDragonNewName::Get().dragonNo, 9);
        SceneManager::Get().CloseScene("DragonNewName", true);
        SceneManager::Get().CloseScene(SceneShopDragonSelect::kName, true);
        Settle();
    }
}

TEST_F(ShopDragonSelectTest, TheButtonsShowTheRowOrTheItem) {
    AddDragon(2, 0, false);
    // The plain row shows the ordinary buy button; the hatchling's button, the use button and the
    // thumbnail stay hidden, so one action is on offer.
    OpenFromShop(kPlainRow);
    EXPECT_TRUE(Seen("BuyButton_ShopDragonSelect"));
    EXPECT_FALSE(Seen("BuyForceHatchling_ShopDragonSelect"));
    EXPECT_FALSE(Seen("UseButton_ShopDragonSelect"));
    EXPECT_FALSE(Seen("Thumbnail_ShopDragonSelect"));
    EXPECT_EQ(Text("item_name"), "普通道具");
    // The price comes from the copied hatchling row, while currency type 0, set by the fixture, is
    // what brings up the gold icon.
    EXPECT_EQ(Text("price"), "15");
    EXPECT_TRUE(Seen("icon_gold"));
    EXPECT_FALSE(Seen("icon_cash"));
    SceneManager::Get().CloseScene(SceneShopDragonSelect::kName, true);
    Settle();

    OpenFromInventory(kPotion);
    EXPECT_TRUE(Seen("UseButton_ShopDragonSelect"));
    EXPECT_FALSE(Seen("BuyButton_ShopDragonSelect"));
    const UIElement* use = Widget(SceneShopDragonSelect::kName, "UseButton_ShopDragonSelect");
    ASSERT_NE(use, nullptr);
    // The search starts at the use button, so an element of the same name elsewhere on the screen
    // cannot answer for it.
    EXPECT_EQ(SceneManager::FindChildByName(use, "item_name", true)->GetText(), "幼龙药水");
}

// A change of form runs through two shines: the first ends with the hatchling appearing, the
// second ends the preview. No time passes in the test; it reports the end of each animation itself
// by calling OnAnimationEnd.
TEST_F(ShopDragonSelectTest, ThePreviewShowsTheHatchlingFormAndCompletesThroughBothShines) {
    AddDragon(4, 0, false);
    // The second dragon is level 1 and so already a hatchling; it is needed for the last step.
    AddDragon(6, 0, false, 1);
    OpenFromShop(kHatchlingRow);
    EXPECT_EQ(Text("thumbnail"), ::GetText("SceneShopDragonSelect.0002")) << "until the first change";
    EXPECT_FALSE(Seen("showing_hatchling"));
    EXPECT_FALSE(Seen("shine_effect"));
    auto* shine = dynamic_cast<UISpriteBox*>(Widget(SceneShopDragonSelect::kName, "shine_effect"));
    ASSERT_NE(shine, nullptr);

    ClickChooser("Thumbnail_ShopDragonSelect");
    // The form switches at the tap, before the shine has ended, while the hatchling's picture only
    // appears after the first shine.
    EXPECT_FALSE(chooser().ShowsCurrentForm());
    EXPECT_TRUE(chooser().PreviewRunning());
    EXPECT_TRUE(Seen("shine_effect"));
    // A looping shine would never report an end, and the preview would stay running and block
    // later taps.
    EXPECT_FALSE(shine->GetSprite().IsLoop());
    ClickChooser("Thumbnail_ShopDragonSelect");
    EXPECT_FALSE(chooser().ShowsCurrentForm()) << "a tap while the shine plays is ignored";

    auto* body = dynamic_cast<UISpriteBox*>(Widget(SceneShopDragonSelect::kName, "dragon_sprite"));
    ASSERT_NE(body, nullptr);
    // The screen tells the animations apart by the sprite it is given, so the end of the dragon's
    // own motion must not count as the end of a shine.
    Find(SceneShopDragonSelect::kName)->OnAnimationEnd(&body->GetSprite());
    EXPECT_FALSE(Seen("showing_hatchling")) << "the dragon's own motion ending moves nothing";
    Find(SceneShopDragonSelect::kName)->OnAnimationEnd(&shine->GetSprite());
    EXPECT_TRUE(chooser().PreviewRunning()) << "the second shine plays";
    // The loop has to be off for the second shine as well, since its end is what finishes the
    // preview.
    EXPECT_FALSE(shine->GetSprite().IsLoop());
    EXPECT_EQ(Text("thumbnail"), ::GetText("SceneShopDragonSelect.0005"));
    EXPECT_TRUE(Seen("showing_hatchling"));
    EXPECT_EQ(Find(SceneShopDragonSelect::kName)->OnAnimationEnd(&shine->GetSprite()), true);
    EXPECT_FALSE(chooser().PreviewRunning());

    // This tap is accepted because the preview has ended; the one made during the first shine was
    // dropped.
    ClickChooser("Thumbnail_ShopDragonSelect");
    EXPECT_TRUE(chooser().ShowsCurrentForm()) << "a second tap goes back to the current form";
    EXPECT_EQ(Text("thumbnail"), ::GetText("SceneShopDragonSelect.0004"));

    // Paging moves to dragon 6, where the same tap changes nothing and starts no shine.
    ClickChooser("RightButton_ShopDragonSelect");
    ClickChooser("Thumbnail_ShopDragonSelect");
    EXPECT_TRUE(chooser().ShowsCurrentForm()) << "a natural hatchling has no preview";
    EXPECT_FALSE(chooser().PreviewRunning());
}

// The only dragon is a forced hatchling, which the hatchling row leaves out, so the list is empty
// though the town has a dragon.
TEST_F(ShopDragonSelectTest, AnEmptyListShowsOnlyThePopupAndNoButtonIndexesIt) {
    AddDragon(3, 0, true);
    OpenFromShop(kHatchlingRow);
    EXPECT_TRUE(chooser().Candidates().empty());
    const PopupRequest* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->message, ::GetText("SceneShopDragonSelect.0000"));
    ASSERT_EQ(popup->buttons.size(), 1u);
    // The popup's button sends its command back to the chooser, and that command is what closes it
    // further down.
    EXPECT_EQ(popup->buttons[0].target, SceneShopDragonSelect::kName);
    EXPECT_EQ(popup->buttons[0].command, SceneShopDragonSelect::kNoDragonCommand);
    // Each button is still answered with 1 but does nothing. Paging or buying without a check for
    // the empty list would reach for an entry that does not exist.
    for (const char* button :
         {"LeftButton_ShopDragonSelect", "RightButton_ShopDragonSelect", "BuyForceHatchling_ShopDragonSelect",
          "BuyButton_ShopDragonSelect", "Thumbnail_ShopDragonSelect"}) {
        EXPECT_EQ(ClickChooser(button), 1) << button;
    }
    EXPECT_EQ(chooser().Index(), 0);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    // An unknown result leaves the chooser open, so a popup raised for another reason cannot close
    // it.
    Find(SceneShopDragonSelect::kName)->OnPopupResult("Other");
    Settle();
    EXPECT_TRUE(Shown(SceneShopDragonSelect::kName));
    Find(SceneShopDragonSelect::kName)->OnPopupResult(SceneShopDragonSelect::kNoDragonCommand);
    Settle();
    EXPECT_FALSE(Shown(SceneShopDragonSelect::kName));
}

// For the plain row there is no form to preview, so a message from the thumbnail closes the
// chooser just as the cancel button does, and neither sends a request.
TEST_F(ShopDragonSelectTest, TheThumbnailOfAnotherRowAndCancelCloseTheChooser) {
    AddDragon(2, 0, false);
    for (const char* button : {"Thumbnail_ShopDragonSelect", "CancelButton_ShopDragonSelect"}) {
        OpenFromShop(kPlainRow);
        EXPECT_EQ(ClickChooser(button), 1);
        Settle();
        EXPECT_FALSE(Shown(SceneShopDragonSelect::kName)) << button;
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
    }
    OpenFromShop(kPlainRow);
    // 0 means that the name is not one of the chooser's own. The press below is answered with 1
    // because the button is known, yet nothing closes, so the answer alone does not say that
    // something was done.
    EXPECT_EQ(ClickChooser("SomethingElse"), 0);
    EXPECT_EQ(
        Find(SceneShopDragonSelect::kName)->MsgProc("CancelButton_ShopDragonSelect", kEventPress, nullptr),
        1);
    Settle();
    EXPECT_TRUE(Shown(SceneShopDragonSelect::kName)) << "only a click acts";
}

}  // namespace
