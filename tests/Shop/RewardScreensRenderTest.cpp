// The reward screens drawn headless: the treasure box's opening motion and its hand-over, and the
// treasure popup, the daily calendar and the discount offer as committed golden frames, each frame
// also saved to build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/SystemFontText.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldObjectIcon.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/SceneLottoBoxGroupItems.h"
#include "Scene/GameScene/Shop/SceneShopDragonSelect.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "Scene/GameScene/Shop/SceneTreasureCompletePopup.h"
#include "Scene/GameScene/Shop/SceneTreasurePopup.h"
#include "Shop/RewardScreensTestSupport.h"
#include "Shop/ShopRenderSupport.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/AnimationLibrary.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIItemBox.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStatic.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/WidgetBoxes.h"

namespace reward_render_test {

class RewardRenderTest : public TreasurePopupTest {
protected:
    void SetUp() override {
        TreasurePopupTest::SetUp();
        REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight);
        PrepareShopScreen();
    }

    void TearDown() override {
        ReleaseShopScreen();
        TreasurePopupTest::TearDown();
    }

    static RgbaImage Shot() {
        SceneManager::Get().Update();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return GlTestContext::DrawSceneStack(std::string("RewardRenderTest.") + info->name());
    }

    UISpriteBox* OpeningSprite() {
        return dynamic_cast<UISpriteBox*>(Widget(SceneTreasurePopup::kName, "ani_box"));
    }

    // The box of the pixels that change on the screen when the widgets are hidden: what they draw.
    static UIRect PaintedBy(const std::vector<UIElement*>& widgets, const UIRect& within) {
        const RgbaImage with = DrawnStack();
        std::vector<UIElement*> hidden;
        for (UIElement* widget : widgets) {
            if (widget == nullptr || !widget->IsRender()) continue;
            widget->SetRender(false);
            hidden.push_back(widget);
        }
        const RgbaImage without = DrawnStack();
        for (UIElement* widget : hidden) widget->SetRender(true);
        int32_t left = within.x + within.width, top = within.y + within.height, right = within.x - 1,
                bottom = within.y - 1;
        for (int32_t y = std::max(within.y, 0); y < std::min(within.y + within.height, with.height); ++y) {
            for (int32_t x = std::max(within.x, 0); x < std::min(within.x + within.width, with.width); ++x) {
                if (GlTestContext::PixelAt(with, x, y) == GlTestContext::PixelAt(without, x, y)) continue;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
        return right < left ? UIRect{} : UIRect{left, top, right - left + 1, bottom - top + 1};
    }

    static RgbaImage DrawnStack() {
        GlTestContext::ClearFrame();
        SceneManager::Get().DrawStack();
        QuadBatch::Get().Flush();
        return GlTestContext::ReadFrame();
    }

    // In the box's contents, each reward's picture stands in the middle of its card across, and at
    // one height in every card of a size: a coin, a tree, a ball and a dragon level with each other.
    static void ExpectContentsPicturesLevelAndCentred() {
        const UIElement* list = Widget(SceneLottoBoxGroupItems::kName, "ScrollPanel_ItemList");
        ASSERT_NE(list, nullptr);
        std::vector<UIElement*> units;
        list->GetChildren(units);
        ASSERT_FALSE(units.empty());
        std::map<int32_t, std::vector<int32_t>> middles;  // picture middles (y in the card) by card height
        size_t checked = 0;
        for (UIElement* unit : units) {
            const UIElement* card = SceneManager::FindChildByName(unit, "ImageBaseType_Building", true);
            ASSERT_NE(card, nullptr);
            const UIRect cardBox = ScreenBox(*card);
            if (!BoxInside(cardBox, ScreenBox(*list), 0)) continue;  // scrolled out of the list's view
            std::vector<UIElement*> pictures;
            for (const char* name : {"unit_image", "unit_classid", "unit_dragon"})
                pictures.push_back(SceneManager::FindChildByName(unit, name, true));
            const UIRect drawn = PaintedBy(pictures, cardBox);
            ASSERT_GT(drawn.width, 0) << unit->GetName() << " shows no picture";
            // A grown dragon stands aside by its race's own shift from where a hatchling stands.
            if (unit->GetName().find("成龙") == std::string::npos) {
                EXPECT_NEAR(drawn.x + drawn.width / 2, cardBox.x + cardBox.width / 2, 3)
                    << unit->GetName() << ": the picture stands off the card's middle";
            }
            EXPECT_TRUE(BoxInside(drawn, cardBox, 0)) << unit->GetName() << ": the picture leaves its card";
            middles[cardBox.height].push_back(drawn.y + drawn.height / 2 - cardBox.y);
            ++checked;
        }
        EXPECT_GT(checked, 0u) << "no card in the list's view";
        for (const auto& [height, ys] : middles) {
            const auto [low, high] = std::minmax_element(ys.begin(), ys.end());
            EXPECT_LE(*high - *low, 12) << "pictures at different heights in cards " << height << " tall";
        }
    }

    // The cards are as tall as what the fullest of them shows: under the lowest picture, caption or
    // harvest line of the fullest card the card ends within a margin, not a blank third further down.
    static void ExpectCardsFitWhatTheyShow() {
        const UIElement* list = Widget(SceneLottoBoxGroupItems::kName, "ScrollPanel_ItemList");
        ASSERT_NE(list, nullptr);
        std::vector<UIElement*> units;
        list->GetChildren(units);
        int32_t slack = 1 << 20;
        for (UIElement* unit : units) {
            std::vector<UIElement*> shown;
            unit->GetChildren(shown);
            const UIElement* card = SceneManager::FindChildByName(unit, "ImageBaseType_Building", true);
            ASSERT_NE(card, nullptr);
            std::erase_if(
                shown, [](const UIElement* part) { return part->GetName().starts_with("ImageBaseType_"); });
            const UIRect cardBox = ScreenBox(*card);
            const UIRect drawn = PaintedBy(shown, cardBox);
            if (drawn.height > 0)
                slack = std::min(slack, cardBox.y + cardBox.height - (drawn.y + drawn.height));
        }
        EXPECT_LE(slack, 16) << "every card runs on empty under what it shows";
    }

    // The line a text widget drew last, in screen points; empty when it is hidden or drew nothing.
    static UIRect DrawnText(const char* scene, const char* name) {
        const auto* text = dynamic_cast<const UIStatic*>(Widget(scene, name));
        if (text == nullptr || !text->IsRender() || text->GetDrawnLines().empty()) return {};
        return text->GetDrawnLines().front();
    }

    // The offer's figures as one group: the regular figure, struck through end to end, next to the
    // offer's own on one line; the percentage centred under the pair; the ruby tile beside them,
    // level with the group's middle.
    static void ExpectOfferFiguresAligned(const char* beforeName, const char* afterName) {
        const char* offer = SceneSpotDiscount::kName;
        const UIRect before = DrawnText(offer, beforeName);
        const UIRect after = DrawnText(offer, afterName);
        const UIRect percent = DrawnText(offer, "discount_percent");
        ASSERT_GT(before.width, 0);
        ASSERT_GT(after.width, 0);
        ASSERT_GT(percent.width, 0);
        const auto middleY = [](const UIRect& r) { return r.y + r.height / 2; };
        EXPECT_NEAR(middleY(before), middleY(after), 4) << "the two figures on one line";
        const int32_t gap = after.x - (before.x + before.width);
        EXPECT_GE(gap, 8) << "the two figures apart";
        EXPECT_LE(gap, 40) << "the two figures read as a pair";
        EXPECT_NEAR((before.x + after.x + after.width) / 2, percent.x + percent.width / 2, 16)
            << "the percentage under the pair";
        const UIRect strike = OnScreen(offer, "strike_before");
        EXPECT_LE(strike.x, before.x) << "the strike covers the regular figure";
        EXPECT_GE(strike.x + strike.width, before.x + before.width);
        EXPECT_LE(strike.width - before.width, 10) << "the strike stays on the regular figure";
        EXPECT_GT(strike.y, before.y);
        EXPECT_LT(strike.y + strike.height, before.y + before.height);
        const UIRect tile = OnScreen(offer, "item_image");
        EXPECT_LT(tile.x + tile.width, before.x) << "the tile beside the figures";
        const int32_t groupMiddle = (std::min(before.y, after.y) + percent.y + percent.height) / 2;
        EXPECT_NEAR(middleY(tile), groupMiddle, 20) << "the tile level with the figures";
    }

    // A widget's box on the screen, as drawn; empty when the scene lacks it.
    // A missing widget fails the test: an empty box would pass every comparison with another one.
    static UIRect OnScreen(const char* scene, const char* name) {
        const UIElement* widget = Widget(scene, name);
        if (widget == nullptr) {
            ADD_FAILURE() << scene << " has no " << name;
            return {};
        }
        return ScreenBox(*widget);
    }
};

TEST_F(RewardRenderTest, TheKeylessOpeningPlaysAndHandsOverAtItsEnd) {
    RewardItemList::Get().Add(13, 1, 1);
    OpenBox(3003, -1);
    UISpriteBox* sprite = OpeningSprite();
    ASSERT_NE(sprite, nullptr);
    popup().OnAnimationEnd(&sprite->GetSprite());
    Settle();
    EXPECT_TRUE(Shown(SceneTreasurePopup::kName)) << "an end before the opening changes nothing";
    now += 300;
    popup().StartOpenAnimation();
    EXPECT_EQ(popup().CurrentStep(), SceneTreasurePopup::kOpen)
        << "a reply before the shake's end opens at once";
    EXPECT_TRUE(Visible(SceneTreasurePopup::kName, "reward_sprite"));
    EXPECT_EQ(sprite->GetSprite().GetCurrentMotion().name, "dragon_levelup2");
    EXPECT_EQ(sprite->GetSprite().GetFrame(), 0.0f);
    Shot();
    Sprite other;
    other.SetSpriteSet("effect_general");
    other.SetMotion("leaf_01");
    popup().OnAnimationEnd(&other);
    Settle();
    EXPECT_TRUE(Shown(SceneTreasurePopup::kName)) << "a motion of another name is ignored";
    popup().OnAnimationEnd(&sprite->GetSprite());
    Settle();
    EXPECT_FALSE(Shown(SceneTreasurePopup::kName));
    ASSERT_TRUE(Shown(SceneTreasureCompletePopup::kName));
    EXPECT_EQ(TextOf(SceneTreasureCompletePopup::kName, "txt_message"),
              GetText("SceneTreasureCompletePopup.0001"));
}

// Nothing here plays "box_02"; its end hands over all the same.
TEST_F(RewardRenderTest, TheBoxMotionsEndAlsoHandsOver) {
    OpenBox(3003, -1);
    popup().StartOpenAnimation();
    UISpriteBox* sprite = OpeningSprite();
    ASSERT_NE(sprite, nullptr);
    sprite->GetSprite().SetMotion("box_02");
    ASSERT_EQ(sprite->GetSprite().GetCurrentMotion().name, "box_02");
    popup().OnAnimationEnd(&sprite->GetSprite());
    Settle();
    EXPECT_TRUE(Shown(SceneTreasureCompletePopup::kName));
    EXPECT_TRUE(SceneTreasureCompletePopup::Get().openedWithoutKey);
}

TEST_F(RewardRenderTest, TreasurePopupGolden) {
    OpenBox(3007, 3004);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/treasure_popup.png"));
}

TEST_F(RewardRenderTest, DailyEventPopupGolden) {
    SceneDailyEventPopup& calendar = SceneDailyEventPopup::Get();
    calendar.ClearDayRewards();
    for (int i = 0; i < 7; ++i) calendar.AddDayReward(99, -1, -1);
    calendar.SetDayReward(0, 5, 0, 100);
    calendar.SetDayReward(1, 5, 1, 50);
    calendar.SetDayReward(2, 6, 3005, 1);
    calendar.SetDayReward(4, 5, 0, 2000);
    calendar.SetDayReward(6, 5, 1, 300);
    calendar.data.focusDay = 2;
    Open(SceneDailyEventPopup::kName);
    now += SceneDailyEventPopup::kBlinkHalfMs;
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/daily_event_popup.png"));

    // The seven days stand centred in the frame, and the portrait stands beside the buttons, its
    // foot on their line, not under the first of them.
    const char* popup = SceneDailyEventPopup::kName;
    const UIRect frame = OnScreen(popup, "pnl_bg");
    const UIRect first = OnScreen(popup, "pnl_item_0");
    const UIRect last = OnScreen(popup, "pnl_item_6");
    EXPECT_NEAR(first.x - frame.x, frame.x + frame.width - (last.x + last.width), 1) << "days off centre";
    // Each amount keeps clear of its card's edges, four figures included.
    bool fourFigures = false;
    for (int day = 0; day < 7; ++day) {
        const UIElement* card = Widget(popup, ("pnl_item_" + std::to_string(day)).c_str());
        const auto* amount = dynamic_cast<const UIStatic*>(
            card != nullptr ? SceneManager::FindChildByName(card, "txt_currency", true) : nullptr);
        if (amount == nullptr || !amount->IsRender() || amount->GetText().empty()) continue;
        EXPECT_LE(amount->GetTextWidth(), card->GetSize().width - 8)
            << "day " << day + 1 << ": " << amount->GetText();
        fourFigures = fourFigures || amount->GetText().find("2000") != std::string::npos;
    }
    EXPECT_TRUE(fourFigures) << "the 2000 of day 5 was not among the amounts measured";
    const UIRect npc = OnScreen(popup, "img_npc");
    for (const char* button : {"btn_reward", "btn_postpone", "btn_exit"}) {
        const UIRect box = OnScreen(popup, button);
        EXPECT_FALSE(BoxesMeet(npc, box)) << button << " lies on the portrait";
        EXPECT_EQ(box.y + box.height, npc.y + npc.height) << button;
    }
}

TEST_F(RewardRenderTest, SpotDiscountGolden) {
    SceneSpotDiscount& offer = SceneSpotDiscount::Get();
    offer.title = "限时特价";
    offer.text = "仅限今天！";
    offer.rubyBefore = 100;
    offer.rubySold = 150;
    offer.storePriceBefore.clear();
    offer.discountRate = 50;
    offer.eventBillingItemId = 1;
    Open(SceneSpotDiscount::kName);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/spot_discount.png"));
    ExpectOfferFiguresAligned("ruby_before", "ruby_after");
}

// Compared as store prices, the offer also says how many rubies it holds, under the percentage.
TEST_F(RewardRenderTest, TheOfferComparedByStorePrices) {
    SceneSpotDiscount& offer = SceneSpotDiscount::Get();
    offer.title = "红宝石特卖";
    offer.text = "今日半价";
    offer.rubySold = 150;
    offer.storePriceBefore = "¥30";
    offer.discountRate = 50;
    offer.eventBillingItemId = 1;
    Open(SceneSpotDiscount::kName);
    Shot();
    ExpectOfferFiguresAligned("price_before", "price_after");
    const UIRect percent = DrawnText(SceneSpotDiscount::kName, "discount_percent");
    const UIRect rubies = DrawnText(SceneSpotDiscount::kName, "ruby_count");
    ASSERT_GT(rubies.width, 0);
    EXPECT_NEAR(rubies.x + rubies.width / 2, percent.x + percent.width / 2, 2)
        << "the rubies under the percentage";
    EXPECT_GT(rubies.y, percent.y + percent.height / 2);
    offer.storePriceBefore.clear();
}

TEST_F(RewardRenderTest, ShopDragonSelectGolden) {
    for (const int32_t number : {11, 12}) {
        auto& dragon = town->dragons[number];
        dragon = std::make_unique<DragonData>();
        dragon->number = number;
        dragon->name = number == 11 ? "赤焰" : "疾风";
        dragon->race = number == 11 ? 0 : 1;
        dragon->level = 8;
    }
    SceneShopDragonSelect::Get().SetOpener("ShopCatalog", 2016, -1);
    Open(SceneShopDragonSelect::kName);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/shop_dragon_select.png"));
    // The two answers stand side by side as one row: the same top, the same height.
    const UIRect buy = OnScreen(SceneShopDragonSelect::kName, "BuyButton_ShopDragonSelect");
    const UIRect cancel = OnScreen(SceneShopDragonSelect::kName, "CancelButton_ShopDragonSelect");
    EXPECT_EQ(buy.y, cancel.y);
    EXPECT_EQ(buy.height, cancel.height);
    SceneShopDragonSelect::Get().SetOpener("", -1, -1);
}

TEST_F(RewardRenderTest, LottoBoxGroupItemsGolden) {
    RegisterFieldObjectIcons();  // the buildings' units show the class icon as in the game
    SceneLottoBoxGroupItems::Get().SetOpener(SceneLottoBoxGroupItems::kDefaultBackPanel, 2008, -1);
    Open(SceneLottoBoxGroupItems::kName);
    EXPECT_TRUE(MatchesGoldenImage(Shot(), "shop/lotto_box_group_items.png"));
    ExpectContentsPicturesLevelAndCentred();
    ExpectCardsFitWhatTheyShow();
    UIItemBox::SetIconFactory(nullptr);
}

// A dragon in an item tile (a present, a reward) stands in the tile's middle: a grown western
// dragon and the hatchlings of both races; a grown eastern dragon stands aside by its race's shift.
TEST_F(RewardRenderTest, ADragonStandsInTheMiddleOfItsItemTile) {
    for (const auto& [race, level] : {std::pair{0, 5}, std::pair{0, 1}, std::pair{1, 1}}) {
        SCOPED_TRACE("race " + std::to_string(race) + " level " + std::to_string(level));
        std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement("UtilityUI3", "pnl_item");
        auto* tile = dynamic_cast<UIPanel*>(made.get());
        ASSERT_NE(tile, nullptr);
        const RewardItemList::Costume costume{};
        RewardItemList::Get().SetItemBoxImage(tile, RewardItemList::kDragon, 0, 1, false, false, true,
                                              &costume, race, level, 1.0f);
        auto* sprite = dynamic_cast<UISpriteBox*>(tile->GetChild("ani_item"));
        ASSERT_NE(sprite, nullptr);
        const UIRect drawn = DrawnSpriteBox(*sprite);
        ASSERT_GT(drawn.width, 0);
        const UIRect box = ScreenBox(*tile);
        EXPECT_TRUE(BoxInside(drawn, box, 4)) << "the dragon leaves its tile";
        EXPECT_NEAR(drawn.x + drawn.width / 2, box.x + box.width / 2, 6);
        EXPECT_NEAR(drawn.y + drawn.height / 2, box.y + box.height / 2, 8);
    }
}

// Every kind of reward and every dragon look, in the one-row and the two-row cards.
TEST_F(RewardRenderTest, TheContentsPicturesStandLevelAndCentredForEveryKind) {
    RegisterFieldObjectIcons();
    const auto dragon = [](int32_t group, int32_t race, bool hatchling) {
        TreasureBoxRewardGroupMasterRecord row = BoxRewardEntry(group, 13, 0);
        row.dragon_name = (hatchling ? "幼龙" : "成龙") + std::to_string(group);
        row.dragon.race = race;
        row.dragon.hatchling = hatchling;
        row.mating_buffs = {1, 4};
        return row;
    };
    constexpr int32_t kBoxType = 1;  // the type box 2008 sells
    const auto coin = BoxRewardEntry(1, 5, 0, "1000金币|item\\gold_bag.png");
    const auto tree = BoxRewardEntry(2, 1, 1004);
    const auto ball = BoxRewardEntry(3, 3, 7001);
    const auto book = BoxRewardEntry(4, 4, 8001);
    const auto pack = BoxRewardEntry(5, 6, 3001);
    const auto potion = BoxRewardEntry(6, 6, 3005);
    const struct {
        int32_t rows;
        std::vector<TreasureBoxRewardGroupMasterRecord> entries;  // as many as the screen shows
    } boxes[] = {
        {1, {coin, tree, pack, BoxRewardEntry(7, 6, 3003)}},  // the box item on its tile
        {1, {ball, dragon(8, 0, false), dragon(9, 1, false), potion}},
        {1, {dragon(10, 0, true), dragon(11, 1, true), book, coin}},
        {2, {coin, tree, ball, book, pack, potion, BoxRewardEntry(7, 6, 3003)}},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.rows == 1 ? "one row" : "two rows");
        Store().treasureBoxes[kBoxType].row_count = box.rows;
        Store().treasureBoxRewardGroups[kBoxType] = box.entries;
        SceneLottoBoxGroupItems::Get().SetOpener(SceneLottoBoxGroupItems::kDefaultBackPanel, 2008, -1);
        Open(SceneLottoBoxGroupItems::kName);
        Shot();
        ExpectContentsPicturesLevelAndCentred();
        SceneManager::Get().CloseScene(SceneLottoBoxGroupItems::kName, true);
        Settle();
    }
    UIItemBox::SetIconFactory(nullptr);
}

}  // namespace reward_render_test
