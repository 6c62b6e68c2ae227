// The reward screens drawn headless: the treasure box's opening motion and its hand-over, and the
// treasure popup, the daily calendar and the discount offer as committed golden frames, each frame
// also saved to build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include "App/AppConfig.h"
#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsPreload.h"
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

    // A widget's box on the screen, as drawn; empty when the scene lacks it.
    static UIRect OnScreen(const char* scene, const char* name) {
        const UIElement* widget = Widget(scene, name);
        return widget != nullptr ? ScreenBox(*widget) : UIRect{};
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
    for (int day = 0; day < 7; ++day) {
        const UIElement* card = Widget(popup, ("pnl_item_" + std::to_string(day)).c_str());
        const auto* amount = dynamic_cast<const UIStatic*>(
            card != nullptr ? SceneManager::FindChildByName(card, "txt_currency", true) : nullptr);
        if (amount == nullptr || !amount->IsRender() || amount->GetText().empty()) continue;
        EXPECT_LE(amount->GetTextWidth(), card->GetSize().width - 8)
            << "day " << day + 1 << ": " << amount->GetText();
    }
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
    UIItemBox::SetIconFactory(nullptr);
}

}  // namespace reward_render_test
