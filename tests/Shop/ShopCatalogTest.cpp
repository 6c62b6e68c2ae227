// The shop catalog over the sample bundle on the fixed-step clock: the first-build wait, which rows
// each tab lists and in what order, the units' contents (locks, harvests, buffs), the focus on a
// path word, the day rollover, the info overlay, the exit, the scroll save and the limit table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "Shop/BuffRowBoxes.h"
#include "Shop/ShopCatalogTestSupport.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIGeometry.h"
#include "UI/UIPanel.h"
#include "UI/UIScrollablePanel.h"

namespace {

// The wait is counted per tab in buildDelay. The opening makes the first call, the two taps below
// bring the count to 3, and from the fourth call on only the missing limit list holds the build
// back. Both conditions are checked apart: first the count with no list, then the list with the
// count already full.
TEST_F(ShopCatalogTest, FirstBuildWaitsThreeCallsThenBuildsOnceTheLimitListIsIn) {
    Open(0);
    ASSERT_NE(LoadingText(), nullptr);
    // The sample has a limited row, so the opening asked for the list.
    ASSERT_EQ(NetworkUnit::Get().Queued().size(), 1u);
    EXPECT_EQ(NetworkUnit::Get().Queued().front().messageId, 5005);
    EXPECT_TRUE(LoadingText()->IsRender()) << "first call (the opening)";
    shop->SelectTab(0);
    shop->SelectTab(0);
    // The count stands at 3 after the opening and two calls, which is why OpenBuilt fills the
    // array with 3 to skip the wait.
    EXPECT_EQ(shop->buildDelay[0], 3);
    EXPECT_EQ(shop->GetTabPanel(0), nullptr) << "three calls only wait";
    shop->SelectTab(0);
    EXPECT_EQ(shop->GetTabPanel(0), nullptr) << "the fourth call waits for the limit list";
    EXPECT_TRUE(LoadingText()->IsRender());
    shop->SetLimitList(nullptr);  // a refused list ends the wait with an empty table
    // The list's arrival alone is not taken as the build here; the panel is looked for after one
    // more SelectTab call.
    shop->SelectTab(0);
    ASSERT_NE(shop->GetTabPanel(0), nullptr);
    EXPECT_FALSE(LoadingText()->IsRender());
    // A later opening builds at once and asks for no list again.
    NetworkUnit::Get().Clear();
    // ReplaceScene is followed by ProcessCommands here as in Open. The shop has to be left first,
    // so that the next Open is a real second opening and not a tab change within the first.
    SceneManager::Get().ReplaceScene("MainField");
    SceneManager::Get().ProcessCommands();
    Open(1);
    EXPECT_EQ(shop->GetTabPanel(1), nullptr) << "tab 1 has its own first-build wait";
    // Tab 0 was built on the first visit and its panel is found again, because the scene object
    // and its built tabs outlive the change to the main field.
    Open(0);
    EXPECT_NE(shop->GetTabPanel(0), nullptr);
    // The queue was emptied before the second visit, so anything in it now would come from one of
    // the two later openings.
    EXPECT_TRUE(NetworkUnit::Get().Queued().empty());
}

// The expected names are compared as whole vectors, so an extra unit, a missing one or a wrong
// order each fail the test.
TEST_F(ShopCatalogTest, UnitsFollowSortThenShopId) {
    OpenBuilt(0);
    EXPECT_EQ(UnitNames(0), (std::vector<std::string>{"Slot_ShopCatalog_2001", "Slot_ShopCatalog_2002",
                                                      "Slot_ShopCatalog_2022"}));
    // The sort value has to change before tab 2 is built, since the order is fixed when the units
    // are laid out. With sort 0 the row 2026 goes ahead of 2005 and 2025, although its id is the
    // highest of the three.
    Store().shopItems.at(2026).sort = 0;
    shop->SelectTab(2);
    shop->SelectTab(2);
    EXPECT_EQ(UnitNames(2), (std::vector<std::string>{"Slot_ShopCatalog_2026", "Slot_ShopCatalog_2005",
                                                      "Slot_ShopCatalog_2025"}));
    // Short units fill a column's two rows before the next column.
    const UIElement* first = Unit(2, 2026);
    const UIElement* second = Unit(2, 2005);
    const UIElement* third = Unit(2, 2025);
    // The list starts 12 from the left. The first unit takes y 0, the second y 218 in the same
    // column, and the third returns to y 0 one card width further right.
    EXPECT_EQ(first->GetPosition(), (UIPoint{12, 0}));
    EXPECT_EQ(second->GetPosition(), (UIPoint{12, 218}));
    EXPECT_EQ(third->GetPosition(), (UIPoint{12 + first->GetSize().width, 0}));
}

// Each filter is tried on both sides of its limit where the test can move it: the end date by one
// second, the gold slots by one slot. The rows are edited before the tab is built, because a built
// list does not follow later edits by itself.
TEST_F(ShopCatalogTest, SaleWindowVersionAndGoldSlotCapDecideWhatIsListed) {
    const int64_t seconds = now / 1000;
    // The end date is stored as local time text with whole seconds, so the clock's milliseconds
    // are divided by 1000 first. For 1700049600000 that is 1700049600 for the row still on sale
    // and 1700049599 for the one that has ended.
    Store().shopItems.at(2007).end_date = LocalDate(seconds);
    Store().shopItems.at(2008).end_date = LocalDate(seconds - 1);
    OpenBuilt(3);
    EXPECT_NE(Unit(3, 2007), nullptr) << "an end equal to now is still on sale";
    EXPECT_EQ(Unit(3, 2008), nullptr) << "a second past its end it is not";
    EXPECT_EQ(Unit(3, 2028), nullptr) << "an offer that ended long ago";
    shop->SelectTab(4);
    EXPECT_EQ(Unit(4, 2027), nullptr) << "an offer for a later app version";
    EXPECT_NE(Unit(4, 2030), nullptr);

    // The cap is compared with the slots the town already has: 2 of 3 leaves the offer listed, 3
    // of 3 removes it.
    State().constants.MAX_DRAGON_SLOT_TYPE_GOLD_CNT = 3;
    town->goldDragonSlotCount = 2;
    shop->SelectTab(5);
    EXPECT_NE(Unit(5, 2015), nullptr);
    town->goldDragonSlotCount = 3;
    // SelectTab would keep the list built a moment ago on the same day, so the tab is built
    // directly to make it read the new slot count.
    shop->BuildCatalogTab(5);
    EXPECT_EQ(Unit(5, 2015), nullptr) << "every gold slot bought";
}

// The fixture's town is level 5. Row 2023 asks for level 30 and is locked, while the store product
// 2012 is given level 99 to show that the level has no effect on it.
TEST_F(ShopCatalogTest, LockedRowsCarryTheirOverlayAndStoreRowsNever) {
    Store().shopItems.at(2012).required_town_level = 99;
    OpenBuilt(1);
    EXPECT_EQ(Unit(1, 2023), nullptr);
    // A locked unit carries the suffix "_d" in its name, so the plain name finds nothing and the
    // suffixed one does.
    const UIPanel* locked = Unit(1, 2023, "_d");
    ASSERT_NE(locked, nullptr);
    std::vector<UIElement*> children;
    shop->GetTabPanel(1)->GetChildren(children);
    // The overlay is a child of the list beside the unit, not inside it, and its name holds no
    // shop id. It is tied to its unit by position alone, and the first one found has to be the one
    // for row 2023.
    const auto overlay = std::find_if(children.begin(), children.end(),
                                      [](UIElement* c) { return c->GetName() == "DisableUnit_ShopCatalog"; });
    ASSERT_NE(overlay, children.end());
    EXPECT_EQ((*overlay)->GetPosition(), locked->GetPosition());
    EXPECT_EQ(Child(*overlay, "req_level")->GetText(), "-  30");
    shop->SelectTab(6);
    EXPECT_NE(Unit(6, 2012), nullptr) << "a store product is never locked";
    EXPECT_EQ(Child(Unit(6, 2012), "cash_given")->GetText(), "%+60");
    EXPECT_EQ(Child(Unit(6, 2012), "unit_price")->GetText(), "¥6");
    EXPECT_EQ(Child(Unit(6, 2009), "gold_given")->GetText(), "^+10000");
}

TEST_F(ShopCatalogTest, ALockedUnitsRequirementStandsClearOfItsPicture) {
    // The loop takes each row by reference so that the level is written into the store itself.
    // Level 99 is above the town's level 5, which locks the rows of the three tabs looked at
    // below.
    for (auto& [id, row] : Store().shopItems) row.required_town_level = 99;
    for (const int32_t tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        OpenBuilt(tab);
        std::vector<UIElement*> children;
        shop->GetTabPanel(tab)->GetChildren(children);
        int32_t checked = 0;
        for (const UIElement* overlay : children) {
            // The list holds units and overlays side by side, so whatever is not an overlay is
            // passed over and its unit is looked up from the overlay's side.
            if (overlay->GetName().find("DisableUnit_ShopCatalog") == std::string::npos) continue;
            // The partner is the other child at exactly the same position. The overlay has to be
            // excluded from the search, or it could be found as its own partner.
            const auto unit = std::find_if(children.begin(), children.end(), [&](const UIElement* c) {
                return c != overlay && c->GetPosition() == overlay->GetPosition();
            });
            ASSERT_NE(unit, children.end());
            SCOPED_TRACE((*unit)->GetName());
            EXPECT_EQ(Child(overlay, "req_level")->GetText(), "-  99");
            // The lowest edge of the pictures on show is collected as y plus height. A card may
            // lack one of the three pictures or keep it hidden, and such a picture takes no part
            // in the maximum.
            int32_t pictureBottom = 0;
            for (const char* picture : {"unit_image", "unit_classid", "unit_dragon"}) {
                const UIElement* shown = Child(*unit, picture);
                if (shown == nullptr || !shown->IsRender()) continue;
                pictureBottom =
                    std::max(pictureBottom, BoxIn(*unit, picture).y + BoxIn(*unit, picture).height);
            }
            // A value of 0 would mean that no picture was found, and the comparison with the
            // plate's top below would then pass without proving anything.
            ASSERT_GT(pictureBottom, 0) << "a locked unit still shows what it sells";
            const UIRect plate = BoxInUnit(overlay, "req_plate");
            EXPECT_GE(plate.y, pictureBottom) << "the requirement's plate leaves the picture free";
            EXPECT_LE(plate.y + plate.height, overlay->GetSize().height);
            // Both texts have to lie inside the plate on all four sides; touching an edge is
            // allowed, since the comparisons include equality.
            for (const char* text : {"txt_locked", "req_level"}) {
                const UIRect box = BoxInUnit(overlay, text);
                EXPECT_GE(box.y, plate.y) << text;
                EXPECT_LE(box.y + box.height, plate.y + plate.height) << text;
                EXPECT_GE(box.x, plate.x) << text;
                EXPECT_LE(box.x + box.width, plate.x + plate.width) << text;
            }
            ++checked;
        }
        // Without this count a tab on which no overlay was found would pass, because the checks
        // above would never run.
        EXPECT_GT(checked, 0) << "every row of the tab is locked";
    }
}

TEST_F(ShopCatalogTest, HarvestTimesInWholeHoursMinutesOrSeconds) {
    struct Case {
        int32_t cooltime;
        const char* text;
    };
    // The largest unit that fits is used and the rest is dropped: 59 stays in seconds, 3599 / 60
    // gives 59 minutes, and 5400 / 3600 gives 1 hour with the half hour left out. 60 and 3600 are
    // the first values of their units.
    const Case cases[] = {
        {59, "每59秒"}, {60, "每1分钟"}, {3599, "每59分钟"}, {3600, "每1小时"}, {5400, "每1小时"}};
    OpenBuilt(1);
    for (const Case& c : cases) {
        Store().harvests.at(1002).cooltime = c.cooltime;
        // A new build is needed for each cooltime, and the unit is looked up again afterwards
        // because the build replaces the panel that held the old one.
        shop->BuildCatalogTab(1);
        const UIPanel* mine = Unit(1, 2004);
        ASSERT_NE(mine, nullptr);
        EXPECT_EQ(Child(mine, "harvest_time")->GetText(), c.text) << c.cooltime;
        // The amount is the same in every case: the length of the cycle changes the time text and
        // not the yield.
        EXPECT_EQ(Child(mine, "harvest_amount")->GetText(), "200");
        EXPECT_TRUE(Child(mine, "harvest_icon")->IsRender());
        EXPECT_FALSE(Child(mine, "harvest_icon_ruby")->IsRender());
    }
    // No harvest cycle: the mine would fill all the time, which nothing collects, so no yield.
    Store().harvests.at(1002).cooltime = 0;
    // With a cooltime of 0 the harvest row still exists, yet the four harvest elements are hidden.
    // The lair below reaches the same result for its time text by having no harvest row.
    shop->BuildCatalogTab(1);
    for (const char* name : {"harvest_time", "harvest_amount", "harvest_icon", "harvest_icon_ruby"})
        EXPECT_FALSE(Child(Unit(1, 2004), name)->IsRender()) << name;
    const UIPanel* lair = Unit(1, 2003);
    EXPECT_FALSE(Child(lair, "harvest_time")->IsRender()) << "no harvest row";
    EXPECT_EQ(Child(lair, "unit_price")->GetText(), "1,000");
}

// Positions are checked against fixed numbers for the captions and against the untouched template
// for the icons, so a shift shows as a difference from where the template puts the element.
TEST_F(ShopCatalogTest, DragonBuffsShiftWithTheirCountAndTheRubyPrice) {
    OpenBuilt(0);
    // The template is created separately and owned by the test, so it keeps its original
    // positions. It must stay alive until the last comparison with it further down.
    const std::unique_ptr<UIElement> pattern =
        SceneManager::Get().CreateUIElement("ShopCatalog", "DragonUnit_ShopCatalog");
    const int32_t buffX = pattern->GetChild("Buff1Unit_ShopCatalog")->GetPosition().x;
    // 2001: two buffs, ruby price; 2002: two buffs, gold price; 2022: none, gold price.
    const UIPanel* ruby = Unit(0, 2001);
    // The ruby card's two captions stand at 73 and 104, the gold card's at 50 and 81. Each pair is
    // 31 apart, and the ruby pair lies 23 further right than the gold pair.
    EXPECT_EQ(Child(ruby, "BuffDescUnit_ShopCatalog")->GetPosition().x, 73);
    EXPECT_EQ(Child(ruby, "BuffUpDescUnit_ShopCatalog")->GetPosition().x, 104);
    EXPECT_EQ(Child(ruby, "BuffHarvestDescUnit_ShopCatalog")->GetPosition().x, 36);
    EXPECT_TRUE(Child(ruby, "BuffHarvestDescUnit_ShopCatalog")->IsRender());
    // With two buffs the ruby card's first icon moves 23 left of its template place, while the
    // gold card's second icon moves 46 left of its own. The third icon stays hidden on the ruby
    // card because only two parts are marked.
    EXPECT_EQ(Child(ruby, "Buff1Unit_ShopCatalog")->GetPosition().x, buffX - 23);
    EXPECT_FALSE(Child(ruby, "Buff3Unit_ShopCatalog")->IsRender());
    const UIPanel* gold = Unit(0, 2002);
    EXPECT_EQ(Child(gold, "BuffDescUnit_ShopCatalog")->GetPosition().x, 50);
    EXPECT_EQ(Child(gold, "BuffUpDescUnit_ShopCatalog")->GetPosition().x, 81);
    EXPECT_FALSE(Child(gold, "BuffHarvestDescUnit_ShopCatalog")->IsRender());
    EXPECT_EQ(Child(gold, "Buff2Unit_ShopCatalog")->GetPosition().x,
              pattern->GetChild("Buff2Unit_ShopCatalog")->GetPosition().x - 46);
    const UIPanel* plain = Unit(0, 2022);
    // With no buffs the captions are hidden along with the icon, so no heading is left standing
    // over an empty row.
    for (const char* name : {"BuffDescUnit_ShopCatalog", "BuffUpDescUnit_ShopCatalog",
                             "BuffHarvestDescUnit_ShopCatalog", "Buff1Unit_ShopCatalog"}) {
        EXPECT_FALSE(Child(plain, name)->IsRender()) << name;
    }
    EXPECT_EQ(Child(plain, "unit_classid"), nullptr) << "a dragon unit drops the field-object icon";
    EXPECT_FALSE(Child(plain, "InfoButton_ShopCatalog_2022")->IsRender());
}

TEST_F(ShopCatalogTest, AGoldDragonsCaptionsSitOnTheRubyCardsRowsWithoutOverlap) {
    OpenBuilt(0);
    // One to three marked parts: with four, the row is wider than a card.
    for (const std::set<int32_t>& marked :
         {std::set<int32_t>{1}, std::set<int32_t>{1, 4}, std::set<int32_t>{1, 4, 6}}) {
        // The set's size is the number of marked parts and so of icons in the row; it is handed to
        // the helpers, which need it to know how many to look at.
        const auto count = static_cast<int32_t>(marked.size());
        SCOPED_TRACE(count);
        // Both cards get the same marks, so the price's currency is the difference the comparison
        // of their layouts is about.
        Store().shopItems.at(2001).mating_buff = marked;  // ruby price
        Store().shopItems.at(2002).mating_buff = marked;  // gold price
        shop->BuildCatalogTab(0);
        const UIPanel* ruby = Unit(0, 2001);
        const UIPanel* gold = Unit(0, 2002);
        ASSERT_NE(ruby, nullptr);
        ASSERT_NE(gold, nullptr);
        for (const UIPanel* unit : {ruby, gold}) ExpectBuffRowApart(unit, count);
        ExpectHarvestCaptionUnderItsIcon(ruby, count);
        EXPECT_FALSE(Child(gold, "BuffHarvestDescUnit_ShopCatalog")->IsRender())
            << "no harvest bonus for gold";
        // The same rows as the ruby card: name, captions and price at the same heights.
        for (const char* name : {"unit_name", "BuffDescUnit_ShopCatalog", "BuffUpDescUnit_ShopCatalog",
                                 "unit_price", "price_icon_gold"})
            EXPECT_EQ(BoxIn(gold, name).y, BoxIn(ruby, name).y) << name;
        // Whole boxes are compared for the name and the price, but only heights for the captions
        // above, since the harvest caption on the ruby card changes how the row is spread
        // sideways.
        EXPECT_EQ(BoxIn(gold, "unit_name"), BoxIn(ruby, "unit_name"));
        EXPECT_EQ(BoxIn(gold, "unit_price"), BoxIn(ruby, "unit_price"));
        // Each card shows the icon of its own currency, and the two different icons have to fill
        // the same box.
        EXPECT_EQ(BoxIn(gold, "price_icon_gold"), BoxIn(ruby, "price_icon_cash"));
    }
    // The two marked parts of the sample's dragons: "交配 提升" is centred under them on both cards.
    for (const int32_t id : {2001, 2002}) {
        Store().shopItems.at(id).mating_buff = {1, 4};
    }
    shop->BuildCatalogTab(0);
    for (const UIPanel* unit : {Unit(0, 2001), Unit(0, 2002)}) ExpectCaptionPairCentredUnderIcons(unit);
}

TEST_F(ShopCatalogTest, PathWordScrollsToItsFirstRowLessTheMarginAndIsDropped) {
    // The extra rows make the list wide enough to scroll. Without enough width the offset expected
    // below could not be reached.
    AddFillerRows(5, 6);
    OpenBuilt(5, "/heart/");
    const UIElement* heart = Unit(5, 2011);
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->GetPosition().x, 200) << "second unit of the energy tab's narrower cards";
    // The target is the unit's x less a margin of 25, so 200 gives an offset of 175 and the card
    // does not stick to the left edge.
    EXPECT_EQ(shop->GetTabPanel(5)->GetScrollOffset().x, 200 - 25);
    // The word is used up by the scroll. If it stayed, a later selection of the tab would move the
    // list again under the player's hand.
    EXPECT_TRUE(shop->pathWord.empty());
    // Inside the shop the same answer scrolls the built tab at once.
    shop->GetTabPanel(5)->SetScrollOffset(0, 0);
    // The command is answered with 1 and moves the list to row 2014. The offset was set back to 0
    // just before, so the new value can only come from this call.
    EXPECT_EQ(shop->HandlePopupCommand("GotoBuildShop"), 1);
    EXPECT_EQ(shop->GetTabPanel(5)->GetScrollOffset().x, Unit(5, 2014)->GetPosition().x - 25);
    // A word that no row carries leaves the list where it is and is dropped too.
    shop->pathWord = "/nothing/";
    shop->SelectTab(5);
    EXPECT_TRUE(shop->pathWord.empty());
}

TEST_F(ShopCatalogTest, ATabIsRebuiltOnANewDayOrAfterALimitChangeOnlyOnce) {
    OpenBuilt(1);
    shop->SelectTab(6);
    shop->SelectTab(6);
    // A kept list is recognised by its panel pointer staying the same, and a rebuilt one by a
    // different panel in the tab's place.
    const UIScrollablePanel* before = shop->GetTabPanel(1);
    shop->SelectTab(1);
    EXPECT_EQ(shop->GetTabPanel(1), before) << "same day: kept";
    // The clock and the server time are moved to the same value, so both name the same new day.
    // Starting from midday, one whole day later is again midday, well away from a day's edge.
    now += SceneShopCatalog::kDayMs;
    SetServerTimeMs(now);
    shop->SelectTab(1);
    EXPECT_NE(shop->GetTabPanel(1), before) << "next day: rebuilt";
    // The stamp is the day number of the build, the time divided by the length of a day. It is
    // kept per tab, so a tab not yet visited on the new day is still seen as old.
    EXPECT_EQ(shop->dayStamps[1], now / SceneShopCatalog::kDayMs);

    shop->rebuildFlag = true;
    // The panel is noted after the day's rebuild, so the next change can be put down to the flag
    // alone.
    const UIScrollablePanel* flagged = shop->GetTabPanel(1);
    shop->SelectTab(1);
    EXPECT_NE(shop->GetTabPanel(1), flagged);
    EXPECT_FALSE(shop->rebuildFlag) << "one rebuild answers the flag";
    const UIScrollablePanel* after = shop->GetTabPanel(1);
    shop->SelectTab(1);
    // The flag is down and the day is the same, so nothing is left to ask for a rebuild and the
    // second selection keeps the panel.
    EXPECT_EQ(shop->GetTabPanel(1), after);
}

// One overlay serves the whole list, under a fixed name. shownInfoId remembers whose it is: a tap
// on the same item closes it, and a tap on another item shows it there.
TEST_F(ShopCatalogTest, InfoButtonShowsThenHidesTheOverlayAndASecondItemMovesIt) {
    OpenBuilt(1);
    UIScrollablePanel* panel = shop->GetTabPanel(1);
    shop->MsgProc("InfoButton_ShopCatalog_2004", kEventClick, nullptr);
    UIElement* info = panel->GetChild("InfoUnit_ShopCatalog");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(shop->shownInfoId, 2004);
    // The overlay is laid exactly on the card it explains, so the card's position is also the
    // proof of which item it belongs to.
    EXPECT_EQ(info->GetPosition(), Unit(1, 2004)->GetPosition());
    EXPECT_EQ(Child(info, "unit_price")->GetText(), "800");
    // The buy button's name ends in the shop id, which ties a tap on it to the row that the
    // overlay shows.
    EXPECT_NE(Child(info, "BuyButton_ShopCatalog_2004"), nullptr);
    shop->MsgProc("InfoButton_ShopCatalog_2003", kEventClick, nullptr);
    ASSERT_NE(panel->GetChild("InfoUnit_ShopCatalog"), nullptr);
    EXPECT_EQ(panel->GetChild("InfoUnit_ShopCatalog")->GetPosition(), Unit(1, 2003)->GetPosition());
    shop->MsgProc("InfoButton_ShopCatalog_2003", kEventClick, nullptr);
    EXPECT_EQ(panel->GetChild("InfoUnit_ShopCatalog"), nullptr);
    // -1 stands for no overlay, and it has to return with the overlay's removal, or the next tap
    // on that item would count as a closing one.
    EXPECT_EQ(shop->shownInfoId, -1);
}

// Every card that shows a "?", on every tab, opens its own row's information whole inside the list,
// and the row's description tells what the thing does in lines that stay inside the card.
TEST_F(ShopCatalogTest, EveryCardsInfoButtonOpensItsRowsDescriptionWhole) {
    OpenBuilt(0);
    int opened = 0;
    for (int32_t tab = 0; tab < SceneShopCatalog::kTabCount; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        shop->SelectTab(tab);
        UIScrollablePanel* panel = shop->GetTabPanel(tab);
        ASSERT_NE(panel, nullptr);
        // The names are copied before the first tap. Opening and closing the overlay changes the
        // list's children, and a loop over the children themselves would be disturbed by that.
        for (const std::string& name : UnitNames(tab)) {
            // "Slot_ShopCatalog_" is 17 characters long, so the rest of the name starts with the
            // id. Reading only the leading digits also copes with a locked unit, whose name ends
            // in "_d": "2023_d" gives 2023.
            const int32_t shopId = SceneShopCatalog::LeadingNumber(std::string_view(name).substr(17));
            const std::string button = "InfoButton_ShopCatalog_" + std::to_string(shopId);
            const UIElement* info = Child(panel->GetChild(name), button.c_str());
            const ShopMasterRecord& row = Store().shopItems.at(shopId);
            // Dragon offers are left before the count goes up; for them it is enough that the
            // button is absent or hidden.
            if (row.object_kind == ShopMasterRecord::kDragonOffer) {
                EXPECT_TRUE(info == nullptr || !info->IsRender()) << name << ": a dragon's card has no \"?\"";
                continue;
            }
            ASSERT_NE(info, nullptr) << name << " names its \"?\" after its row";
            EXPECT_TRUE(info->IsRender()) << name;
            shop->MsgProc(button, kEventClick, nullptr);
            const UIElement* card = panel->GetChild("InfoUnit_ShopCatalog");
            ASSERT_NE(card, nullptr) << name;
            ++opened;
            EXPECT_EQ(Child(card, "unit_name")->GetText(), row.script);
            const UIElement* desc = Child(card, "desc_text");
            EXPECT_EQ(desc->GetText(), row.desc);
            EXPECT_EQ(row.desc.find("说明"), std::string::npos) << row.desc;
            // The text's measured width has to fit the element's own width, which catches a line
            // that would run out of the card.
            EXPECT_LE(desc->GetTextWidth(), desc->GetSize().width) << row.desc;
            EXPECT_GE(card->GetPosition().y, 0) << name;
            EXPECT_LE(card->GetPosition().y + card->GetSize().height, panel->GetSize().height) << name;
            // The second tap also clears the way for the next item, so each card is tested from a
            // list with no overlay open.
            shop->MsgProc(button, kEventClick, nullptr);
            EXPECT_EQ(panel->GetChild("InfoUnit_ShopCatalog"), nullptr) << name << ": a second tap closes it";
        }
    }
    // The minimum guards the loop: if tabs or units were missing, few or no checks would run and
    // the test would otherwise still pass.
    EXPECT_GE(opened, 20) << "the sample's rows but its dragons";
}

TEST_F(ShopCatalogTest, TheExitWorksEvenWhileTheTabIsStillLoading) {
    Open(0);
    ASSERT_EQ(shop->GetTabPanel(0), nullptr);
    // The tab is not built yet, since Open leaves both the wait and the limit list unfinished. In
    // that state the tap on tab 3 must not even change startTab.
    shop->MsgProc("Tab_Layer_ShopCatalog_3", kEventClick, nullptr);
    EXPECT_EQ(shop->startTab, 0) << "other taps wait for the tab";
    shop->MsgProc("ExitButton_ShopCatalog", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField");
    // A stack of one shows that the main field took the shop's place and was not laid on top of
    // it.
    EXPECT_EQ(SceneManager::Get().StackSize(), 1u);
}

TEST_F(ShopCatalogTest, AMoveNamedExactlyAfterTheListTemplateSavesTheScrollThatARebuildRestores) {
    AddFillerRows(5, 6);
    OpenBuilt(5);
    UIScrollablePanel* panel = shop->GetTabPanel(5);
    // The offset is set on the panel directly, without a message, so the saved value stays 0 until
    // a move with the right name reports it.
    panel->SetScrollOffset(140, 0);
    shop->MsgProc("ScrollPanel_ShopCatalog_5", kEventMove, panel);
    EXPECT_EQ(shop->savedScroll[5], 0) << "the unit list's own name is not the one saved";
    shop->MsgProc("ScrollPanel_ShopCatalog", kEventMove, panel);
    EXPECT_EQ(shop->savedScroll[5], 140);
    shop->BuildCatalogTab(5);
    // The rebuild makes a new panel, so 140 can only have come from savedScroll.
    EXPECT_EQ(shop->GetTabPanel(5)->GetScrollOffset().x, 140);
}

TEST_F(ShopCatalogTest, TabLayersSwitchTabsAndLieOverTheNewList) {
    OpenBuilt(0);
    shop->MsgProc("Tab_Layer_ShopCatalog_4", kEventClick, nullptr);
    EXPECT_EQ(shop->startTab, 4);
    // The selected tab hides its touch layer and shows its "on" picture, so a tap cannot select it
    // a second time.
    EXPECT_FALSE(shop->GetChild("Tab_Layer_ShopCatalog_4")->IsRender());
    EXPECT_TRUE(shop->GetChild("Tab_On_ShopCatalog_4")->IsRender());
    // The selected tab is drawn as the tabs beside it (the same framed button picture), not a flat box.
    const UIElement& selected = *shop->GetChild("Tab_On_ShopCatalog_4");
    const UIElement& beside = *shop->GetChild("Tab_ShopCatalog_3");
    // typeid looks at the object's real class only through a reference to a polymorphic type,
    // which is why both are dereferenced above. With pointers it would compare the declared
    // pointer types and always agree.
    EXPECT_EQ(typeid(selected), typeid(beside));
    EXPECT_FALSE(shop->GetChild("RubyDragonCommentPanel_ShopCatalog")->IsRender());
    std::vector<UIElement*> children;
    shop->GetChildren(children);
    const auto list = std::find(children.begin(), children.end(), shop->GetTabPanel(4));
    const auto layer = std::find(children.begin(), children.end(), shop->GetChild("Tab_Layer_ShopCatalog_0"));
    // Children are drawn in their order, so the list has to come before the layer to lie under it.
    // Both iterators belong to the same vector, which makes the comparison valid, and a list that
    // was not found would be the end and fail.
    EXPECT_LT(list, layer);
    EXPECT_EQ(Child(shop->GetChild("Tab_On_ShopCatalog_1"), "building_count")->GetText(), "0/8");
}

TEST_F(ShopCatalogTest, LimitListFillsTheTableAndSoldOutRowsLeaveNoGap) {
    const int64_t seconds = now / 1000;
    // The answer maps a shop id to purchase times with their counts. The time is text and may have
    // a fraction: with ".7" added, the table still has to hold the whole second.
    const auto list = Json("{\"2030\":{\"" + std::to_string(seconds - 100) + ".7\":1},\"9999\":{\"1\":1}}");
    shop->SetLimitList(list.get());
    EXPECT_TRUE(shop->limitListReceived);
    EXPECT_EQ(shop->limits.Find(9999), nullptr) << "a shop id without a row is skipped";
    ASSERT_NE(shop->limits.Find(2030), nullptr);
    EXPECT_EQ(shop->limits.Find(2030)->front().time, seconds - 100) << "whole seconds";
    // The one purchase 100 seconds ago is enough to reach this row's limit.
    EXPECT_TRUE(shop->IsLimitReached(2030));
    OpenBuilt(4);
    EXPECT_EQ(Unit(4, 2030), nullptr);
    // The sold-out row is left out before the units are laid out, so it takes no place in the list
    // and the other row is the only unit.
    EXPECT_EQ(UnitNames(4), (std::vector<std::string>{"Slot_ShopCatalog_2017"}));
    // Seven days later the purchase no longer counts.
    now += 7 * SceneShopCatalog::kDayMs;
    SetServerTimeMs(now);
    // The entry itself is still in the table; it is its age, seven days and 100 seconds, that
    // takes it out of the count.
    EXPECT_FALSE(shop->IsLimitReached(2030));
}

TEST_F(ShopCatalogTest, APurchaseAlwaysCountsAndARowThatSellsOutIsRebuiltAway) {
    OpenBuilt(4);
    const int64_t seconds = now / 1000;
    // Only an entry older than the same-day window: the purchase starts a new entry.
    const auto list = Json("{\"2030\":{\"" + std::to_string(seconds - 3 * 86400) + "\":0}}");
    shop->SetLimitList(list.get());
    // The scene has to be on show for the rebuild checked below, which is expected at once and not
    // at the next tab selection.
    shop->Show();
    shop->RefreshLimitedItem(2030);
    // The old entry, three days or 259200 seconds back, is kept with its count of 0, and the
    // purchase is added behind it with the current second and a count of 1.
    ASSERT_EQ(shop->limits.Find(2030)->size(), 2u);
    EXPECT_EQ(shop->limits.Find(2030)->back().time, seconds);
    EXPECT_EQ(shop->limits.Find(2030)->back().count, 1);
    EXPECT_EQ(Unit(4, 2030), nullptr) << "sold out while shown: the tab is rebuilt at once";
    // The row a reply names counts, whatever the pending id says.
    shop->RefreshLimitedItem(2030);
    // The clock has not moved, so this purchase falls within the window of the newest entry and
    // raises its count from 1 to 2 instead of adding a third entry.
    EXPECT_EQ(shop->limits.Find(2030)->back().count, 2);
}

TEST_F(ShopCatalogTest, TheLimitTableBelongsToTheAccount) {
    const auto list = Json("{\"2030\":{\"100\":1}}");
    shop->SetLimitList(list.get());
    shop->rebuildFlag = true;
    // The shop is not called here. Its part of the reset was registered in the fixture's SetUp, so
    // this also fails if that registration is missing.
    ForgetAccountState();
    EXPECT_EQ(shop->limits.Find(2030), nullptr);
    EXPECT_FALSE(shop->limitListReceived) << "the next account asks for its own list";
    EXPECT_FALSE(shop->rebuildFlag);
}

TEST_F(ShopCatalogTest, TopPanelShowsTheTownAndTintsEnergyAboveItsMaximum) {
    town->nickname = "小镇";
    town->gold = 1234567;
    town->cash = 99;
    town->hearts = 3;
    // 60 is above the town's maximum, which the colour check below relies on.
    town->SetEnergy(60, true);
    OpenBuilt(0);
    const UIElement* resources = shop->GetChild("ResourcePanel_MainField");
    EXPECT_EQ(Child(resources, "money")->GetText(), "1,234,567");
    EXPECT_EQ(Child(resources, "cash_count")->GetText(), "99");
    EXPECT_EQ(Child(resources, "food_count")->GetText(), "3");
    // Above the maximum the number turns yellow; exactly at the maximum, checked at the end, it is
    // white again, so the limit itself is not yet an excess.
    EXPECT_EQ(Child(resources, "energy_count")->GetColor(), (UIColor{255, 255, 0, 255}));
    EXPECT_EQ(Child(shop->GetChild("LevelPanel_MainField"), "town_name")->GetText(), "小镇");
    town->SetEnergy(town->GetMaxEnergy(), true);
    // The town's new value reaches the text only through this call. The panel's elements are kept,
    // so the pointer taken before remains usable.
    shop->RefreshTopPanel();
    EXPECT_EQ(Child(resources, "energy_count")->GetColor(), (UIColor{255, 255, 255, 255}));
}

}  // namespace
