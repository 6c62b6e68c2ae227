// The preview of a treasure box's contents: its units and their names, the one- and two-row
// layouts, the back panel from the shop and from the inventory, harvest texts, the hatchery gate
// and what closing forgets, on the sample templates with reward groups the test writes.
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Shop/BuffRowBoxes.h"
#include "Shop/RewardScreensTestSupport.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace {

// These tests drive the box preview scene as the game does. A test writes reward entries for box
// type 1 into the template store, names the opener (a shop row or a held box), opens the scene,
// then reads its widgets by name or clicks Confirm. The preview, the treasure popup, the store and
// the network queue are singletons, so values set by one step are still there for the next and
// TearDown puts the two screens' ids back. The opener has to be set before the scene opens, and
// Settle has to run before a scene change is checked.
constexpr int32_t kBoxShopRow = 2008;  // sells usable item 3003, box type 1, for 30 cash
constexpr int32_t kBox = 3003;
constexpr int32_t kBoxType = 1;

// Builds an entry of kind 13, a dragon, with id 0. Since the id is the same for each dragon built
// here, the group and the dragon's name tell the units apart; the hatchling flag does not, so two
// entries that differ only in it count as a repeat.
TreasureBoxRewardGroupMasterRecord DragonEntry(int32_t group, std::string name, bool hatchling) {
    TreasureBoxRewardGroupMasterRecord entry = BoxRewardEntry(group, 13, 0);
    entry.dragon_name = std::move(name);
    entry.dragon.race = 1;
    entry.dragon.hatchling = hatchling;
    return entry;
}

class LottoBoxGroupItemsTest : public RewardScreensTest {
protected:
    void SetUp() override {
        RewardScreensTest::SetUp();
        // With no expansion bought, the town holds 2 dragons. The hatchery tests build on this:
        // capacity is 2 at step 0, 3 at step 1 and 5 at step 2.
        GameStateManager::Get().constants.MAX_LAIR_CNT_IN_TOWN = 2;
        // Without this flag the list panel is made but gets no units, so the tests that count
        // units would find none.
        Store().treasureBoxes[kBoxType].is_display_list = true;
        Store().treasureBoxes[kBoxType].row_count = 1;
    }
    // The preview outlives the test, so its opener goes back to "no shop row, no held box" and the
    // popup's box and key to -1. Otherwise a later test that opens a screen without naming an
    // opener would see this test's box.
    void TearDown() override {
        list().SetOpener(SceneLottoBoxGroupItems::kDefaultBackPanel, -1, -1);
        SceneTreasurePopup::Get().SetTreasureBox(-1, -1);
        RewardScreensTest::TearDown();
    }

    static SceneLottoBoxGroupItems& list() { return SceneLottoBoxGroupItems::Get(); }
    // Replaces the whole entry list of the box type, so references to the old entries must not be
    // used after it. Call it before opening the scene.
    void Group(std::vector<TreasureBoxRewardGroupMasterRecord> entries) {
        Store().treasureBoxRewardGroups[kBoxType] = std::move(entries);
    }
    // Gives the shop row and leaves the held box at -1. Which of the two ids is set decides
    // between a price and an opening text.
    static void OpenFromShop(const std::string& backPanel = SceneLottoBoxGroupItems::kDefaultBackPanel) {
        list().SetOpener(backPanel, kBoxShopRow, -1);
        Open(SceneLottoBoxGroupItems::kName);
    }
    // The counterpart for a held box: the item id is set and the shop row is -1, so no price is
    // shown.
    static void OpenFromInventory(const std::string& backPanel = SceneLottoBoxGroupItems::kDefaultBackPanel) {
        list().SetOpener(backPanel, -1, kBox);
        Open(SceneLottoBoxGroupItems::kName);
    }
    // Needed between two openings in one test: the scene has to be shut and settled before the
    // next opener and entries are set.
    static void Close() {
        SceneManager::Get().CloseScene(SceneLottoBoxGroupItems::kName, true);
        Settle();
    }
    // The list's units in draw order.
    static std::vector<UIElement*> Units() {
        std::vector<UIElement*> units;
        // Before an opener is known, and after closing, there is no list panel. The result is then
        // an empty vector, so check its size before indexing it.
        if (list().ListPanel() != nullptr) list().ListPanel()->GetChildren(units);
        return units;
    }
    static std::string ListText(const char* name) { return TextOf(SceneLottoBoxGroupItems::kName, name); }
    // A result of 1 says only that the scene took the click, not that it led anywhere: with both
    // ids at -1 Confirm gives 1 too and nothing follows.
    static int32_t ClickConfirm() { return Click(SceneLottoBoxGroupItems::kName, "ConfirmBuy"); }
};

// Eleven entries give six units. Left out are group 15 (nothing after the bar), group 16 (kind 7),
// group 18 (item 99999), the second group 12 entry, and the second dragon, which has the group and
// name of the first.
TEST_F(LottoBoxGroupItemsTest, UnitsAreNamedByEntryAndRepeatsAndUnlistableEntriesAreLeftOut) {
    // The text of a currency entry is a name and an image with a bar between them:
    // "1000金币|item/gold" puts "1000金币" on the unit.
    Group({BoxRewardEntry(11, 5, 0, "1000金币|item/gold"), BoxRewardEntry(15, 5, 0, "空图|"),
           BoxRewardEntry(12, 1, 1004), BoxRewardEntry(16, 7, 1), BoxRewardEntry(17, 6, 3001),
           BoxRewardEntry(18, 6, 99999), BoxRewardEntry(12, 1, 1004), BoxRewardEntry(13, 3, 7001),
           BoxRewardEntry(19, 4, 8001), DragonEntry(14, "宝箱龙", false), DragonEntry(14, "宝箱龙", true)});
    OpenFromShop();
    // A unit's name is kind, id and group, followed by the dragon's name for a dragon, so group
    // 17's item 3001 of kind 6 becomes 6_3001_17. Units come in entry order, not by group number:
    // 17 stands before 13.
    const std::vector<std::string> expected = {"Unit_ItemList_5_0_11",    "Unit_ItemList_1_1004_12",
                                               "Unit_ItemList_6_3001_17", "Unit_ItemList_3_7001_13",
                                               "Unit_ItemList_4_8001_19", "Unit_ItemList_13_0_14_宝箱龙"};
    const std::vector<UIElement*> units = Units();
    // The loop below and the fixed indexes after it read past the end if a unit is missing, so the
    // test must stop here.
    ASSERT_EQ(units.size(), expected.size());
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->GetName(), expected[i]);
        EXPECT_EQ(units[i]->GetTag(), expected[i]);
        // Units stand side by side without a gap: the third one starts at twice the width.
        EXPECT_EQ(units[i]->GetPosition().x, units[i]->GetSize().width * static_cast<int32_t>(i))
            << expected[i];
        EXPECT_EQ(units[i]->GetPosition().y, 0) << "one row";
    }
    const auto* names = SceneManager::FindChildByName(units[0], "unit_name", true);
    EXPECT_EQ(names->GetText(), "1000金币");
    EXPECT_EQ(SceneManager::FindChildByName(units[1], "unit_name", true)->GetText(), "樱花树");
    EXPECT_EQ(SceneManager::FindChildByName(units[3], "unit_name", true)->GetText(), "火焰珠");
    EXPECT_EQ(SceneManager::FindChildByName(units[5], "unit_classid", true), nullptr)
        << "a dragon has no class box";
    EXPECT_TRUE(list().HasDragon());
    EXPECT_EQ(list().ListPanel()->GetScrollOffset().x, 0);
}

// With two rows, unit i goes to column i / 2 and row i % 2. Unit 3 is therefore at (w, h), and the
// fifth unit starts a third column at (2w, 0).
TEST_F(LottoBoxGroupItemsTest, ATwoRowBoxFillsColumnByColumn) {
    Store().treasureBoxes[kBoxType].row_count = 2;
    Group({BoxRewardEntry(1, 6, 3001), BoxRewardEntry(2, 6, 3005), BoxRewardEntry(3, 3, 7001),
           BoxRewardEntry(4, 4, 8001), BoxRewardEntry(5, 1, 1004)});
    OpenFromInventory();
    const std::vector<UIElement*> units = Units();
    ASSERT_EQ(units.size(), 5u);
    const int32_t w = units[0]->GetSize().width;
    const int32_t h = units[0]->GetSize().height;
    const std::vector<UIPoint> places = {{0, 0}, {0, h}, {w, 0}, {w, h}, {2 * w, 0}};
    for (size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(units[i]->GetPosition().x, places[i].x) << i;
        EXPECT_EQ(units[i]->GetPosition().y, places[i].y) << i;
    }
    EXPECT_FALSE(list().HasDragon());
    // Five units in two rows need three columns, so the content must be at least three units wide
    // for the last one to be reached by scrolling.
    EXPECT_GE(list().ListPanel()->GetContentBounds().width, 3 * w) << "the list grows to hold its units";
}

// One test opens the list twice, first from the shop on the default panel and then from the
// inventory on the dragon panel. The second opening needs a look that the first one took out, so a
// reopened scene has to have it back.
TEST_F(LottoBoxGroupItemsTest, TheBackPanelShowsThePriceFromTheShopAndTheOpeningFromTheInventory) {
    Group({BoxRewardEntry(1, 6, 3001)});
    OpenFromShop("lotto/bg_wood");
    EXPECT_EQ(list().backPanelName, SceneLottoBoxGroupItems::kDefaultBackPanel)
        << "an unknown panel falls back";
    const Scene* scene = Find(SceneLottoBoxGroupItems::kName);
    EXPECT_EQ(scene->GetChild("DragonBackPanel_ItemList"), nullptr) << "the other looks are taken out";
    EXPECT_TRUE(Visible(SceneLottoBoxGroupItems::kName, "Background_BackScreen"));
    // The shop row costs 30 cash, so of the two currency icons only the cash one may show.
    EXPECT_TRUE(Visible(SceneLottoBoxGroupItems::kName, "cash"));
    EXPECT_FALSE(Visible(SceneLottoBoxGroupItems::kName, "gold"));
    EXPECT_EQ(ListText("txt_amount"), FormatText(::GetText("SceneLottoBoxGroupItems.0000"), "30"));
    // The price says what paying it does, as the inventory's 打开 does for a box already held.
    EXPECT_NE(ListText("txt_amount").find("购买"), std::string::npos) << ListText("txt_amount");
    EXPECT_EQ(ListText("txt_message"), FormatText(::GetText("SceneLottoBoxGroupItems.0001"), "宝箱"));
    // Kept from the priced opening, because the unpriced one is checked relative to it.
    const int32_t shopAmountX = Widget(SceneLottoBoxGroupItems::kName, "txt_amount")->GetPosition().x;
    // The entry is the same plain item in both openings, yet the base image behind it changes from
    // the building one to the dragon one. The base therefore does not follow the entry's own kind.
    EXPECT_TRUE(SceneManager::FindChildByName(Units()[0], "ImageBaseType_Building", true)->IsRender());
    EXPECT_FALSE(SceneManager::FindChildByName(Units()[0], "ImageBaseType_Dragon", true)->IsRender());
    Close();

    OpenFromInventory("DragonBackPanel_ItemList");
    EXPECT_EQ(Find(SceneLottoBoxGroupItems::kName)->GetChild(SceneLottoBoxGroupItems::kDefaultBackPanel),
              nullptr);
    // A held box has no price, so neither currency icon is shown.
    EXPECT_FALSE(Visible(SceneLottoBoxGroupItems::kName, "cash"));
    EXPECT_FALSE(Visible(SceneLottoBoxGroupItems::kName, "gold"));
    EXPECT_EQ(ListText("txt_amount"), ::GetText("SceneLottoBoxGroupItems.0003"));
    EXPECT_EQ(ListText("txt_message"), ::GetText("SceneLottoBoxGroupItems.0002"));
    // With no currency icon beside it, the text moves 18 pixels left of its place in the shop.
    // Measuring from the earlier opening also shows that the shift starts from the template's
    // place.
    EXPECT_EQ(Widget(SceneLottoBoxGroupItems::kName, "txt_amount")->GetPosition().x, shopAmountX - 18);
    EXPECT_TRUE(SceneManager::FindChildByName(Units()[0], "ImageBaseType_Dragon", true)->IsRender());
    EXPECT_FALSE(SceneManager::FindChildByName(Units()[0], "ImageBaseType_Building", true)->IsRender());
}

// Two limits are checked with a name of 1000 three-byte characters: 2047 bytes for the message and
// 127 for the name on a unit. A cut in the middle of a character would leave invalid UTF-8 at the
// end.
TEST_F(LottoBoxGroupItemsTest, LongTextsAreCutOnCharacterBoundaries) {
    std::string longName;
    while (longName.size() < 3000) longName += "龙";
    // The shop row's script is the name that goes into the message, so making it long makes the
    // message overflow.
    Store().shopItems[kBoxShopRow].script = longName;
    Group({DragonEntry(1, longName, false)});
    OpenFromShop();
    const std::string message = ListText("txt_message");
    const std::string whole = FormatText(::GetText("SceneLottoBoxGroupItems.0001"), longName);
    EXPECT_LE(message.size(), 2047u);
    // Backing up to a character start drops at most two of the 2047 bytes. Together with the check
    // that the size divides by three, only 2046 bytes, or 682 characters, can pass.
    EXPECT_GE(message.size(), 2045u);
    EXPECT_EQ(whole.substr(0, message.size()), message);
    EXPECT_EQ(message.size() % 3, 0u) << "every character of this text is three bytes: whole characters only";
    const std::string dragonName = SceneManager::FindChildByName(Units()[0], "unit_name", true)->GetText();
    EXPECT_EQ(dragonName, longName.substr(0, 126)) << "127 bytes hold 42 whole characters";
}

// The time is shown in one unit, and the remainder is dropped: 3599 seconds are 59 minutes, and
// 5400 seconds are 1 hour, not one and a half.
TEST_F(LottoBoxGroupItemsTest, HarvestTimesReadInTheLargestWholeUnit) {
    Group({BoxRewardEntry(1, 1, 1004)});
    OpenFromShop();
    // The list stays open for the whole test, so this pointer remains good while the harvest row
    // changes under it. at() throws if the list came out empty.
    UIElement* unit = Units().at(0);
    struct Case {
        int32_t cooltime;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{59, "每59秒"},
                                           {60, "每1分钟"},
                                           {3599, "每59分钟"},
                                           {3600, "每1小时"},
                                           {5400, "每1小时"},
                                           {7200, "每2小时"}}) {
        // The first pass creates harvest row 4242, and later passes rewrite it. Row 4343 is not
        // created, which is what the check further down relies on.
        Store().harvests[4242].cooltime = c.cooltime;
        Store().harvests[4242].max_gold = 150;
        EXPECT_TRUE(list().ShowHarvestInfo(unit, 4242));
        EXPECT_EQ(SceneManager::FindChildByName(unit, "harvest_time", true)->GetText(), c.text) << c.cooltime;
        EXPECT_EQ(SceneManager::FindChildByName(unit, "harvest_amount", true)->GetText(), "150");
        EXPECT_TRUE(SceneManager::FindChildByName(unit, "harvest_icon", true)->IsRender());
    }
    // A row that fills all the time is collected by nothing: the list promises it no yield.
    Store().harvests[4242].cooltime = 0;
    // The unit still shows the texts of the last case, so returning false is not enough: the call
    // also has to hide what an earlier one showed.
    EXPECT_FALSE(list().ShowHarvestInfo(unit, 4242));
    EXPECT_FALSE(SceneManager::FindChildByName(unit, "harvest_time", true)->IsRender());
    EXPECT_FALSE(SceneManager::FindChildByName(unit, "harvest_amount", true)->IsRender());
    // An id with no harvest row is refused in the same way, and its icon is hidden.
    EXPECT_FALSE(list().ShowHarvestInfo(unit, 4343));
    EXPECT_FALSE(SceneManager::FindChildByName(unit, "harvest_icon", true)->IsRender());
    EXPECT_FALSE(list().ShowHarvestInfo(nullptr, 4242));
}

// In each case the number of lairs equals the capacity at that step, so a box that can give a
// dragon may not be opened. The answer depends on whether a further expansion exists and whether
// expanding is switched on.
TEST_F(LottoBoxGroupItemsTest, AFullHatcheryStopsTheConfirmWithTheMatchingOffer) {
    Group({DragonEntry(1, "宝箱龙", false)});
    struct Case {
        int32_t step;
        int32_t lairs;
        bool upgrade;
        std::string message;
        size_t buttons;
    };
    // The offer names the present and next capacity, the price, its currency and the step to buy:
    // from 2 to 3 for 5,000 gold, then from 3 to 5 for 20 rubies. At step 2 nothing is left to
    // buy, and without the switch no offer is made even at step 0; both of these give a plain
    // message with one button.
    const std::vector<Case> cases = {
        {0, 2, true,
         FormatText(::GetText("SceneLottoBoxGroupItems.0004"), 2, 3, std::string("5,000"),
                    std::string("金币"), 1),
         2},
        {1, 3, true,
         FormatText(::GetText("SceneLottoBoxGroupItems.0004"), 3, 5, std::string("20"), std::string("红宝石"),
                    2),
         2},
        {2, 5, true, ::GetText("SceneLottoBoxGroupItems.0006"), 1},
        {0, 2, false, ::GetText("SceneLottoBoxGroupItems.0007"), 1},
    };
    for (const Case& c : cases) {
        if (c.upgrade) {
            Store().constants["ENABLE_LAIR_UPGRADE"] = 1;
        } else {
            // The constant is erased rather than set to 0, so this case covers a store that lacks
            // it.
            Store().constants.erase("ENABLE_LAIR_UPGRADE");
        }
        town->lairExpandStep = c.step;
        town->lairCount = c.lairs;
        OpenFromInventory();
        EXPECT_EQ(ClickConfirm(), 1);
        Settle();
        const PopupRequest* popup = Popup();
        // The lines below read through this pointer, and the button checks index its list, so both
        // are asserted.
        ASSERT_NE(popup, nullptr) << c.step;
        EXPECT_EQ(popup->message, c.message);
        ASSERT_EQ(popup->buttons.size(), c.buttons);
        if (c.buttons == 2) {
            EXPECT_EQ(popup->buttons[0].text, ::GetText("SceneLottoBoxGroupItems.0005"));
            // The first button carries the request that buys the expansion.
            EXPECT_EQ(popup->buttons[0].target, "MatingRequest");
            EXPECT_EQ(popup->buttons[0].command, "LairExpand");
            EXPECT_EQ(popup->buttons[1].command, "");
        }
        EXPECT_TRUE(Shown(SceneLottoBoxGroupItems::kName)) << "the list stays open";
        EXPECT_FALSE(Shown(SceneTreasurePopup::kName));
        // Nothing may be sent while the offer is up, since the box would be spent with no room for
        // its dragon.
        EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
        // The message is closed before the list so that the next case finds its own popup and not
        // this one.
        SceneManager::Get().CloseScene("Popup", true);
        Close();
    }
}

// The counterpart of the full hatchery: two dragons in three places leave one free, so Confirm
// closes the list and hands the box over.
TEST_F(LottoBoxGroupItemsTest, WithRoomTheHeldBoxOpensInTheTreasurePopup) {
    Group({DragonEntry(1, "宝箱龙", false)});
    town->lairExpandStep = 1;
    town->lairCount = 2;  // capacity 3 with the first expansion counted
    OpenFromInventory();
    EXPECT_EQ(ClickConfirm(), 1);
    Settle();
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_FALSE(Shown(SceneLottoBoxGroupItems::kName));
    EXPECT_TRUE(Shown(SceneTreasurePopup::kName));
    EXPECT_EQ(SceneTreasurePopup::Get().boxItemId, kBox);
    // A key of -1 marks a box that needs none; the popup then starts without asking.
    EXPECT_EQ(SceneTreasurePopup::Get().keyItemId, -1);
}

// Closing must drop both ids, or a later opening without an opener would show and confirm the
// previous box. The second half opens the scene in just that state.
TEST_F(LottoBoxGroupItemsTest, ClosingForgetsTheOpenerAndBothIdsMissingShowNoListAndDoNothing) {
    Group({BoxRewardEntry(1, 6, 3001)});
    OpenFromInventory("DragonBackPanel_ItemList");
    ASSERT_NE(list().ListPanel(), nullptr);
    EXPECT_EQ(Click(SceneLottoBoxGroupItems::kName, "ExitButton_ItemList"), 1);
    Settle();
    EXPECT_FALSE(Shown(SceneLottoBoxGroupItems::kName));
    EXPECT_EQ(list().ListPanel(), nullptr);
    EXPECT_EQ(list().shopId, -1);
    EXPECT_EQ(list().boxItemId, -1);
    EXPECT_EQ(list().backPanelName, "");

    Open(SceneLottoBoxGroupItems::kName);
    EXPECT_EQ(list().ListPanel(), nullptr) << "no ids, no list";
    // No opener named a panel this time, so the scene falls back to its default look.
    EXPECT_EQ(list().backPanelName, SceneLottoBoxGroupItems::kDefaultBackPanel);
    EXPECT_EQ(ClickConfirm(), 1);
    Settle();
    EXPECT_TRUE(Shown(SceneLottoBoxGroupItems::kName)) << "Confirm with both ids -1 does nothing";
    EXPECT_FALSE(Shown(SceneTreasurePopup::kName));
    EXPECT_EQ(Popup(), nullptr);
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

// A box may keep its contents hidden. Unlike the case with no ids, the list panel exists but is
// empty, and Confirm stays so that the box can still be bought.
TEST_F(LottoBoxGroupItemsTest, AnUnlistableBoxShowsTheBackPanelWithoutUnits) {
    Group({BoxRewardEntry(1, 6, 3001)});
    Store().treasureBoxes[kBoxType].is_display_list = false;
    OpenFromShop();
    ASSERT_NE(list().ListPanel(), nullptr);
    EXPECT_TRUE(Units().empty());
    EXPECT_TRUE(Visible(SceneLottoBoxGroupItems::kName, "ConfirmBuy"));
}

// A dragon entry's marked parts: their icons shown on the unit, with "收获 交配 提升" under them, no caption
// over another or over an icon, as on the shop's dragon cards; a box sold for rubies (the shop's) and a held
// box (no price) alike.
TEST_F(LottoBoxGroupItemsTest, ADragonsMarkedPartsShowTheirIconsWithTheCaptionsApartBelow) {
    // This refers to the vector that Group replaces, so the sample dragon is read only before the
    // loop below.
    const std::vector<TreasureBoxRewardGroupMasterRecord>& sample =
        Store().treasureBoxRewardGroups.at(kBoxType);
    const auto sampleDragon =
        std::find_if(sample.begin(), sample.end(), [](const auto& e) { return e.kind == 13; });
    // Stops the test before the iterator is dereferenced if the sample has no dragon.
    ASSERT_NE(sampleDragon, sample.end());
    ASSERT_FALSE(sampleDragon->mating_buffs.empty());
    for (const int32_t position : sampleDragon->mating_buffs)
        EXPECT_STRNE(MatingBuffIcon(position), "")
            << "the sample's box dragon marks only parts that have an icon";
    // One to three marked parts: with four, the row is wider than a unit.
    for (const std::set<int32_t>& marked :
         {std::set<int32_t>{1}, std::set<int32_t>{1, 4}, std::set<int32_t>{1, 4, 6}}) {
        const auto count = static_cast<int32_t>(marked.size());
        for (const bool fromShop : {true, false}) {
            SCOPED_TRACE(testing::Message() << count << (fromShop ? " from the shop" : " held"));
            TreasureBoxRewardGroupMasterRecord dragon = DragonEntry(14, "宝箱龙", true);
            dragon.mating_buffs = marked;
            // The plain item comes first so that the dragon is unit 1, away from the list's left
            // edge.
            Group({BoxRewardEntry(1, 6, 3001), dragon});
            if (fromShop)
                OpenFromShop();
            else
                OpenFromInventory();
            ASSERT_EQ(Units().size(), 2u);
            const UIElement* unit = Units()[1];
            // Icons fill the slots from 1 without gaps, whatever parts are marked: parts 1, 4 and
            // 6 use slots 1, 2 and 3.
            for (int32_t n = 1; n <= count; ++n) {
                const std::string slot = "Buff" + std::to_string(n) + "Unit_ShopCatalog";
                const UIElement* holder = SceneManager::FindChildByName(unit, slot.c_str(), true);
                ASSERT_TRUE(holder->IsRender()) << slot;
                // The icon's box is measured within the unit, so 0 and the unit's width are its
                // left and right limits.
                const UIRect box = IconBox(unit, n);
                EXPECT_GE(box.x, 0) << slot;
                EXPECT_LE(box.x + box.width, unit->GetSize().width) << slot;
            }
            EXPECT_TRUE(SceneManager::FindChildByName(unit, "BuffDescUnit_ShopCatalog", true)->IsRender());
            EXPECT_EQ(
                SceneManager::FindChildByName(unit, "BuffHarvestDescUnit_ShopCatalog", true)->IsRender(),
                fromShop)
                << "the harvest bonus comes with a ruby price";
            ExpectBuffRowApart(unit, count);
            if (fromShop) ExpectHarvestCaptionUnderItsIcon(unit, count);
            // Centring the pair of captions is checked only where there are two icons to centre
            // them under.
            if (count == 2) ExpectCaptionPairCentredUnderIcons(unit);
            // Each pass writes a new group, so the list has to be closed and built again from it.
            Close();
        }
    }
}

}  // namespace
