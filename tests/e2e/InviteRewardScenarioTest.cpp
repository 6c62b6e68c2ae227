// The invitation event's reward as a player earns it: the friend screen open over the field, an
// invitation that brings the event's count to its first milestone, the invitation's own reward
// shown, then the event's reward screen with its item's icon and count; the server keeps both
// rewards once, and the same friend invited again the same day is refused with nothing added.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/ScreenMetrics.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "e2e/StoredTownSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TextLayoutCheck.h"

namespace {

// master_kakao_invite_reward.csv of the local server: every invitation pays 10 rubies, the 15th
// three energy packs.
constexpr int kRubiesPerInvite = 10;
constexpr int kEnergyPack = 3001;
constexpr int kPacksAtFifteen = 3;
constexpr size_t kCashSlot = 3;

std::string TextOf(ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    return widget != nullptr ? widget->GetText() : "?";
}

// The top screen's texts stand inside their boxes, on the screen, none over another.
void ExpectCleanTexts() {
    const Scene* top = SceneManager::Get().GetTopScene();
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(ShownTexts(*top).empty()) << top->GetName() << " shows no text: the check would see nothing";
    for (const std::string& fault : TextLayoutFaults(*top, ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << top->GetName() << ": " << fault;
}

TEST(InviteRewardScenario, TheInvitationReachingTheEventsCountShowsTheEventRewardTheServerKeepsOnce) {
    const StoreDataFolder kept;
    ScenarioDriver game({.keptFolder = kept.path});
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const int64_t account = GameStateManager::Get().GetMyTown()->accountNo;
    // Fourteen invitations counted on earlier days: the next one is the event's fifteenth.
    SetAccountValue(kept.path + "/server", account, "EVENT_INVITE_COUNT", 14);
    ASSERT_FALSE(HasFatalFailure());
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(OpenFriendScreen(game));

    // The platform lists no invitation candidates, so the invitation tab never shows a friend to
    // tap: the request goes out for a candidate as that tab's invite question answers it.
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    screen.OnPopupResult("Invite_g-ren");
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 600));
    EXPECT_EQ(CountRequests(game, "friend/kakao_invite"), 1);
    EXPECT_EQ(screen.eventInviteCount, 15);
    ASSERT_NE(game.FindWidget("pnl_item_0"), nullptr) << "the invitation's rubies";
    ASSERT_TRUE(game.Tap("btn_ok"));

    // The event's reward comes next: one box, the energy pack's icon and its count.
    ASSERT_TRUE(game.WaitForScene("EventReward", 600));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_EQ(game.FindWidget("pnl_item_1"), nullptr) << "one reward, one box";
    const UIElement* box = game.FindWidget("pnl_item_0");
    ASSERT_NE(box, nullptr);
    const auto* icon = dynamic_cast<const UIPanelImage*>(box->GetChild("img_item"));
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->IsRender());
    EXPECT_EQ(icon->GetImageName(), "item/energy.png");
    const UIElement* count = box->GetChild("txt_count");
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsRender());
    EXPECT_EQ(count->GetText(), std::to_string(kPacksAtFifteen));
    EXPECT_EQ(TextOf(game, "txt_message"), ::GetText("SceneEventReward.0001"));
    ExpectCleanTexts();
    EXPECT_FALSE(game.SaveShot("EventReward.InvitationEvent").empty());

    // The server delivered both rewards once.
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Held(*after, 6, kEnergyPack), Held(*before, 6, kEnergyPack) + kPacksAtFifteen);
    EXPECT_EQ(after->GetInt("T", kCashSlot), before->GetInt("T", kCashSlot) + kRubiesPerInvite);

    // The same friend again today: refused with its message, the count and the stock as they were.
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene(SceneKakaoFriend::kName, 300));
    screen.OnPopupResult("Invite_g-ren");
    ASSERT_TRUE(game.WaitForScene("Popup", 600));
    EXPECT_EQ(CountRequests(game, "friend/kakao_invite"), 2);
    const PopupRequest* told = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->message, ::GetText("ServerMessageHandlerFriend", 9));
    const std::unique_ptr<PropertyTree> refused = StoredOwnTown(game);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(Held(*refused, 6, kEnergyPack), Held(*after, 6, kEnergyPack));
    EXPECT_EQ(refused->GetInt("T", kCashSlot), after->GetInt("T", kCashSlot));
    EXPECT_EQ(screen.eventInviteCount, 15);
}

}  // namespace
