// A ruby gift as a player tries it while visiting a friend: the friend field's gift button opens the
// pack list, a pack is chosen, a message typed and sent, and the confirmation's OK tapped twice. The
// store of this system sells no gifts: the one purchase it is asked for ends in its failure popup,
// nothing reaches the game server, and the server's store credits nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "App/PropertyTree.h"
#include "Graphics/RgbaImage.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/WidgetBoxes.h"

namespace ruby_gift_scenario {

constexpr int32_t kFriend = 20013;  // the last friend of the fixture's list, whom the visit reply shows

// The relative luminance of a colour's channel and the contrast of two colours, as the usual
// legibility rule for text measures them (4.5 and more reads well at small sizes).
double Linear(uint8_t channel) {
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const UIColor& colour) {
    return 0.2126 * Linear(colour.r) + 0.7152 * Linear(colour.g) + 0.0722 * Linear(colour.b);
}

double ContrastRatio(const UIColor& a, const UIColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(RubyGiftScenario, APackChosenForAFriendWithAMessageEndsInTheStoresFailureOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(VisitLastFriend(game));
    ASSERT_EQ(GameStateManager::Get().GetCurrentTown()->accountNo, kFriend);
    // The field takes touches half a second after it opened again with the friend's town.
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_FALSE(game.SaveShot("RubyGiftScenario.FriendField").empty());
    const size_t requestsBefore = game.Server()->Log().size();
    const int64_t cashBefore = GameStateManager::Get().GetMyTown()->cash;

    ASSERT_TRUE(game.Tap("RubyGiftButton_FriendField"));
    ASSERT_TRUE(game.WaitForScene(SceneRubyGiftList::kName));
    SceneRubyGiftList& list = SceneRubyGiftList::Get();
    ASSERT_NE(list.listPanel, nullptr);
    const UIElement* first = list.listPanel->GetChild("Slot_RubyGiftList_2012");
    const UIElement* second = list.listPanel->GetChild("Slot_RubyGiftList_2013");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPosition().y, first->GetSize().height);
    // The sample gift icon is 64 x 64: 44 x 44 once scaled, centred on its 120 x 100 frame.
    const UIElement* icon = second->GetChild("unit_image");
    EXPECT_EQ(icon->GetSize().width, 44);
    EXPECT_EQ(icon->GetSize().height, 44);
    EXPECT_EQ(icon->GetPosition(), (UIPoint{60, 46}));
    // The frame closes up to the two packs: no empty band under the last one, and it keeps off the
    // visited town's name bar above it and the field's buttons below it.
    const UIElement* frame = game.FindWidget(SceneRubyGiftList::kFrame);
    const UIElement* close = game.FindWidget(SceneRubyGiftList::kCloseButton);
    const UIElement* nameBar =
        SceneManager::FindChildByName(GetSceneMainField(), "TownName_FriendField", true);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(close, nullptr);
    ASSERT_NE(nameBar, nullptr);
    const UIRect frameBox = ScreenBox(*frame);
    const UIRect closeBox = ScreenBox(*close);
    const UIRect lastPack = ScreenBox(*second);
    EXPECT_EQ(ScreenBox(*list.listPanel).height, 2 * first->GetSize().height) << "the list ends at its packs";
    EXPECT_LE(closeBox.y - (lastPack.y + lastPack.height), 24) << "a bare band under the last pack";
    EXPECT_TRUE(BoxInside(closeBox, frameBox, 8));
    EXPECT_LE(frameBox.y + frameBox.height - (closeBox.y + closeBox.height), 24)
        << "a bare band under the button";
    EXPECT_FALSE(BoxesMeet(frameBox, ScreenBox(*nameBar))) << "the frame covers the name bar";
    const UIElement* giftButton =
        SceneManager::FindChildByName(GetSceneMainField(), "RubyGiftButton_FriendField", true);
    ASSERT_NE(giftButton, nullptr);
    EXPECT_FALSE(BoxesMeet(frameBox, ScreenBox(*giftButton))) << "the frame covers the field's buttons";
    ASSERT_TRUE(game.StepFrames(2));
    const std::string listShot = game.SaveShot("RubyGiftScenario.List");
    ASSERT_FALSE(listShot.empty());
    const RgbaImage listFrame = DecodeImage(ReadWholeFile(listShot), listShot);
    EXPECT_TRUE(MatchesGoldenImage(listFrame, "gifts/ruby_gift_list.png"));
    // The pack's name, amount and price read against their card: the letters' colour stands well
    // apart from the card's at the free end of each box.
    for (const char* name : {"name", "amount", "price"}) {
        const UIElement* text = first->GetChild(name);
        ASSERT_NE(text, nullptr) << name;
        const UIPoint at = text->GetAbsolutePosition();
        const uint32_t card = GlTestContext::PixelAt(listFrame, at.x + text->GetSize().width - 4,
                                                     at.y + text->GetSize().height / 2);
        const UIColor letters = text->GetColor();
        const UIColor back{static_cast<uint8_t>(card & 0xFFu), static_cast<uint8_t>((card >> 8) & 0xFFu),
                           static_cast<uint8_t>((card >> 16) & 0xFFu), 255};
        EXPECT_GE(ContrastRatio(letters, back), 4.5) << name << " on its card";
    }

    ASSERT_TRUE(game.Tap("BuyButton_RubyGiftList_2013"));
    ASSERT_TRUE(game.WaitForScene(SceneRubyGiftMessage::kName));
    EXPECT_EQ(SceneRubyGiftMessage::Get().shopId, 2013);
    ASSERT_TRUE(game.TypeText("谢谢你的龙蛋"));
    ASSERT_TRUE(game.TypeText("&"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("RubyGiftScenario.Message").empty());

    ASSERT_TRUE(game.Tap("SendButton_RubyGiftMessage"));
    ASSERT_TRUE(game.WaitForScene(SceneCustomPopup::kName));
    EXPECT_EQ(SceneRubyGiftMessage::Get().messageText, "谢谢你的龙蛋") << "a typed \"&\" is refused";
    EXPECT_EQ(SceneManager::Get().GetSceneCustomPopup()->kind, SceneRubyGiftMessage::kPopupKind);
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("RubyGiftScenario.Confirmation").empty());

    ASSERT_TRUE(TapWidgetTwice(game, "OKButton_Popup"));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName));
    ASSERT_TRUE(game.StepFrames(10));
    const PopupRequest* failure = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(failure, nullptr);
    EXPECT_NE(failure->message.find("\n(-2002)purchaseByProductID: 礼物赠送， Product Id="),
              std::string::npos)
        << failure->message;
    EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneCustomPopup::kName))
        << "the confirmation stays behind the failure";
    EXPECT_EQ(RubyGiftStoreFailures("town.gift.300"), 1) << "two taps, one purchase asked for";
    EXPECT_FALSE(TandrelPlatformIOS::sharedInstance().PurchaseUnderWay());
    EXPECT_EQ(game.Server()->Log().size(), requestsBefore) << "no gift reaches the game server";
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->cash, cashBefore);
    PropertyTree billing;
    ASSERT_TRUE(billing.Parse(game.Server()->BillingState()));
    std::vector<std::string> credited;
    billing.GetObject("orders")->GetKeys(credited);
    EXPECT_TRUE(credited.empty()) << "no order is credited";
    billing.GetObject("cash")->GetKeys(credited);
    EXPECT_TRUE(credited.empty()) << "no account, the friend's included, is credited rubies";
    EXPECT_FALSE(game.SaveShot("RubyGiftScenario.Failure").empty());
}

}  // namespace ruby_gift_scenario
