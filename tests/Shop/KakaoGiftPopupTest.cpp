// The friend present popup over the sample bundle: where its item boxes stand, what its message
// names, which buttons each mode shows, and that only the send button answers the friend screen
// (before the popup's own close); the send mode as a committed golden frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "Shop/RewardScreensTestSupport.h"
#include "Shop/ShopRenderSupport.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace kakao_gift_popup_test {

// The friend screen as the popup sees it: the answers it was given, and whether the popup was
// still shown at each.
class FriendScreenDouble : public Scene {
public:
    // Takes the name under which the popup looks for its friend screen, so the popup's answers
    // arrive here.
    FriendScreenDouble() : Scene(SceneKakaoGiftPopup::kFriendScene) {}
    void OnPopupResult(const std::string& command) override {
        // Answers are collected, not overwritten, so a button that answered twice would fail the
        // comparison with its expected list.
        answers.push_back(command);
        // Read at the moment of the answer, because once the click has been settled the popup is
        // gone and the order could no longer be told.
        popupShownAtAnswer = SceneManager::Get().IsSceneShown(SceneKakaoGiftPopup::kName);
    }
    std::vector<std::string> answers;
    bool popupShownAtAnswer = false;
};

constexpr int32_t kUsableItem = 3005;  // a usable item of the sample tables

class KakaoGiftPopupTest : public RewardScreensTest {
protected:
    void SetUp() override {
        RewardScreensTest::SetUp();
        if (HasFatalFailure()) return;
        SceneManager::Get().Shutdown();
        SceneKakaoGiftPopup::Register();
        SceneManager::RegisterScene(SceneKakaoGiftPopup::kFriendScene,
                                    [] { return std::make_unique<FriendScreenDouble>(); });
        SceneManager::Get().Init();
        // Without a name the expected and the shown messages could agree on empty text, so the
        // sample item must have one.
        ASSERT_FALSE(Store().usableItems[kUsableItem].name.empty());
    }

    // Within this fixture the name hides the shared support's Popup(), which gives the current
    // message request instead.
    static SceneKakaoGiftPopup& Popup() { return SceneKakaoGiftPopup::Get(); }
    static FriendScreenDouble& Friends() {
        // The cast result is dereferenced unchecked, which relies on SetUp having registered the
        // double under this name.
        return *dynamic_cast<FriendScreenDouble*>(Find(SceneKakaoGiftPopup::kFriendScene));
    }
    static void OpenPopup(bool sendMode, const std::string& friendName) {
        // Mode and friend name are set before Open because the popup builds its message and
        // buttons from them.
        Popup().sendMode = sendMode;
        Popup().friendName = friendName;
        Open(SceneKakaoGiftPopup::kName);
        ASSERT_TRUE(Shown(SceneKakaoGiftPopup::kName));
    }
    // Gold, the sample usable item and rubies, the first `count` of them.
    static void FillRewards(int32_t count) {
        // The columns are kind, id and count. There are three rows, so `count` must not go above
        // 3.
        const int32_t rewards[][3] = {{5, 0, 100}, {6, kUsableItem, 5}, {5, 1, 7}};
        for (int32_t i = 0; i < count; ++i)
            RewardItemList::Get().Add(rewards[i][0], rewards[i][1], rewards[i][2]);
    }
    std::string ItemName() { return Store().usableItems[kUsableItem].name; }
    std::string GoldName() { return Store().GetObjectName(5, 0); }
    // Gives null when no such box was built, which the placement test uses to show that there is
    // no box past the expected ones.
    static const UIElement* Box(int32_t i) {
        return Find(SceneKakaoGiftPopup::kName)->GetChild("pnl_item_" + std::to_string(i));
    }
};

TEST_F(KakaoGiftPopupTest, TwoBoxesStandSideBySideAroundThePlaceholderAndOneOnIt) {
    struct Case {
        int32_t x, width, count, index, expected;
    };
    // Two boxes move half the width plus one to either side: 80 / 2 + 1 = 41 gives 359 and 441.
    // The halving drops the remainder, so 81 also gives 359, and a width of 0 still moves by 1. A
    // count of 3 places its boxes as a count of 2 does.
    const Case cases[] = {
        {400, 80, 1, 0, 400}, {400, 80, 2, 0, 359}, {400, 80, 2, 1, 441},
        {400, 80, 3, 1, 441}, {400, 81, 2, 0, 359}, {400, 0, 2, 1, 401},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneKakaoGiftPopup::BoxX(c.x, c.width, c.count, c.index), c.expected)
            << c.count << " boxes " << c.width << " wide, box " << c.index;
}

TEST_F(KakaoGiftPopupTest, TheBuiltPopupPlacesAtMostTwoBoxesEighteenPointsAboveThePlaceholder) {
    // The template's placeholder: inside the frame at (230, 100), at (200, 110), 100 wide.
    const int32_t px = 430, py = 210, half = 100 / 2 + 1;
    struct Case {
        int32_t rewards;
        std::vector<int32_t> xs;
    };
    const Case cases[] = {{0, {}}, {1, {px}}, {2, {px - half, px + half}}, {3, {px - half, px + half}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rewards);
        FillRewards(c.rewards);
        OpenPopup(true, "米娅");
        EXPECT_EQ(Widget(SceneKakaoGiftPopup::kName, "pnl_item"), nullptr) << "the placeholder is taken out";
        for (size_t i = 0; i < c.xs.size(); ++i) {
            const UIElement* box = Box(static_cast<int32_t>(i));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->GetPosition().x, c.xs[i]);
            EXPECT_EQ(box->GetPosition().y, py - SceneKakaoGiftPopup::kBoxLift);
            EXPECT_EQ(box->GetTag(), "pnl_item_" + std::to_string(i));
        }
        // Looks one index past the expected boxes: with no rewards there is no box 0, and with
        // three rewards no box 2.
        EXPECT_EQ(Box(static_cast<int32_t>(c.xs.size())), nullptr);
        // Cancel also empties the reward list, so the next case fills it from nothing.
        Click(SceneKakaoGiftPopup::kName, "btn_cancel");
        Settle();
    }
}

TEST_F(KakaoGiftPopupTest, EachModeNamesEveryRewardAndShowsOnlyItsOwnButtons) {
    struct Case {
        bool sendMode;
        int32_t rewards;
    };
    for (const Case c : {Case{true, 3}, Case{false, 3}, Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(std::string(c.sendMode ? "send" : "reward") + " mode, rewards " +
                     std::to_string(c.rewards));
        FillRewards(c.rewards);
        // The "%s" in the friend's name must reach the message as it stands and must not be taken
        // for a conversion when the text is put together.
        OpenPopup(c.sendMode, c.sendMode ? "米娅%s" : "");
        const std::string all =
            GoldName() + " 100个, " + ItemName() + " 5个, " + Store().GetObjectName(5, 1) + " 7个";
        // Three rewards name all of them, one names the gold alone, and none leaves the item part
        // empty.
        const std::string items = c.rewards == 3 ? all : c.rewards == 1 ? GoldName() + " 100个" : "";
        // The two modes use different texts: the send text takes the friend's name and then the
        // items, the other takes the items alone.
        const std::string expected = c.sendMode
                                         ? FormatText(GetText("SceneKakaoGiftPopup.0001"), "米娅%s", items)
                                         : FormatText(GetText("SceneKakaoGiftPopup.0002"), items);
        EXPECT_EQ(TextOf(SceneKakaoGiftPopup::kName, "txt_message"), expected);
        if (!items.empty()) {
            // Checked on the expected text itself: if the table's text had lost its conversions,
            // both sides would lack the items and still be equal.
            EXPECT_NE(expected.find(items), std::string::npos) << "the text keeps its conversions";
        }
        if (c.sendMode) {
            EXPECT_NE(expected.find("米娅%s"), std::string::npos);
        }
        EXPECT_EQ(TextOf(SceneKakaoGiftPopup::kName, "txt_title"), GetText("SceneKakaoGiftPopup.0000"));
        EXPECT_EQ(Visible(SceneKakaoGiftPopup::kName, "btn_send"), c.sendMode);
        EXPECT_EQ(Visible(SceneKakaoGiftPopup::kName, "btn_cancel"), c.sendMode);
        EXPECT_EQ(Visible(SceneKakaoGiftPopup::kName, "btn_ok"), !c.sendMode);
        Click(SceneKakaoGiftPopup::kName, c.sendMode ? "btn_cancel" : "btn_ok");
        Settle();
    }
}

TEST_F(KakaoGiftPopupTest, AnObjectTheTablesDoNotKnowKeepsItsCountWithAnEmptyName) {
    // An id without a table row has no name, so its part reads " 3个" with the space still in
    // front. The entry stays in the message and the known one follows it.
    RewardItemList::Get().Add(6, 987654, 3);
    RewardItemList::Get().Add(5, 0, 20);
    OpenPopup(false, "");
    EXPECT_EQ(TextOf(SceneKakaoGiftPopup::kName, "txt_message"),
              FormatText(GetText("SceneKakaoGiftPopup.0002"), " 3个, " + GoldName() + " 20个"));
}

TEST_F(KakaoGiftPopupTest, OnlySendAnswersTheFriendScreenBeforeClosingAndEveryButtonEmptiesTheList) {
    struct Case {
        const char* button;
        bool sendMode;
        std::vector<std::string> answers;
    };
    const Case cases[] = {
        {"btn_send", true, {"send_kakao_gift"}},
        {"btn_cancel", true, {}},
        {"btn_ok", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The double lives on through all three cases, so answers from an earlier one have to be
        // dropped.
        Friends().answers.clear();
        FillRewards(2);
        OpenPopup(c.sendMode, "米娅");
        EXPECT_EQ(Click(SceneKakaoGiftPopup::kName, c.button), 1);
        // Compared before Settle, because the answer must be given during the click and not when
        // the popup closes.
        EXPECT_EQ(Friends().answers, c.answers);
        if (!c.answers.empty()) {
            EXPECT_TRUE(Friends().popupShownAtAnswer) << "the answer comes before the close";
        }
        Settle();
        EXPECT_FALSE(Shown(SceneKakaoGiftPopup::kName));
        // The list is emptied whichever button was used, so nothing is left over for the next
        // screen that shows rewards.
        EXPECT_EQ(RewardItemList::Get().Size(), 0);
    }
}

TEST_F(KakaoGiftPopupTest, OtherWidgetsAndEventsDoNothing) {
    FillRewards(1);
    OpenPopup(true, "米娅");
    EXPECT_EQ(Click(SceneKakaoGiftPopup::kName, "pnl_TreasureCompletePopup"), 0);
    // A press on a known button is reported as handled but has no effect; the checks after Settle
    // show that the popup, the answers and the list are unchanged.
    EXPECT_EQ(Click(SceneKakaoGiftPopup::kName, "btn_send", kEventPress), 1);
    Settle();
    EXPECT_TRUE(Shown(SceneKakaoGiftPopup::kName));
    EXPECT_TRUE(Friends().answers.empty());
    EXPECT_EQ(RewardItemList::Get().Size(), 1);
}

class KakaoGiftPopupRenderTest : public KakaoGiftPopupTest {
protected:
    void SetUp() override {
        KakaoGiftPopupTest::SetUp();
        if (HasFatalFailure()) return;
        // Comes after the base SetUp and before the shop screen is prepared, since the drawing
        // needs a context of the shot's size.
        REQUIRE_GL_CONTEXT(kShopShotWidth, kShopShotHeight);
        PrepareShopScreen();
    }
    void TearDown() override {
        // The drawing state is released before the base takes down the scenes. GoogleTest runs
        // TearDown even when SetUp stopped early, so this can be reached without a prepared
        // screen.
        ReleaseShopScreen();
        KakaoGiftPopupTest::TearDown();
    }
};

TEST_F(KakaoGiftPopupRenderTest, SendModeGolden) {
    FillRewards(2);
    OpenPopup(true, "米娅");
    // One update runs before the draw so that the frame shows the opened popup in its settled
    // layout.
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawSceneStack("KakaoGiftPopupRenderTest.SendMode"),
                                   "shop/kakao_gift_popup_send.png"));
}

}  // namespace kakao_gift_popup_test
