// The money-tree history board against the local test server: pages of ten asked as the list is
// pulled past its end, rows numbered from 0, the rows kept across openings, and what failed or
// damaged replies leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Gifts/GiftboxTestSupport.h"
#include "Scene/GameScene/Gifts/GiftboxEntry.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace money_tree_board_test {

// A history page of `rows` rows numbered from `first`, the server holding `total`.
std::string HistoryPage(int32_t first, int32_t rows, int32_t total) {
    std::string list;
    // Every value follows from the row's index: row 2 is account 30002, "Town2", "note 2" and an
    // amount of 22. A wrong or shifted row therefore shows up in its text.
    for (int32_t i = first; i < first + rows; ++i) {
        if (!list.empty()) list += ",";
        list += R"({"ACCOUNT_NO":)" + std::to_string(30000 + i) + R"(,"TOWN_NAME":"Town)" +
                std::to_string(i) + R"(","MESSAGE":"note )" + std::to_string(i) + R"(","CURRENCY_AMOUNT":)" +
                std::to_string(20 + i) + "}";
    }
    // The total is independent of the rows sent, so a page can announce more than it holds.
    return R"({"S":0,"D":{"TOTAL":)" + std::to_string(total) + R"(,"LIST":[)" + list + "]}}";
}

// The board is one shared object that keeps its rows when it closes, and with rows in hand it may
// open without asking anything. Forgetting them around each test makes every first opening ask for
// page 1.
class MoneyTreeBoardScreen : public GiftboxServerTest {
protected:
    void SetUp() override {
        GiftboxServerTest::SetUp();
        Board().ForgetRows();
    }
    void TearDown() override {
        Board().ForgetRows();
        GiftboxServerTest::TearDown();
    }
    SceneMoneyTreeBoard& Board() { return SceneMoneyTreeBoard::Get(); }
    // Opens the board with the server answering its first request by `reply`; the pages asked.
    std::vector<int32_t> OpenWith(const std::string& reply) {
        // Queued before the board is shown, since it asks as it opens and the reply must be ready
        // by then.
        server.QueueReply("moneytree", "history", reply);
        Show(SceneMoneyTreeBoard::kName);
        return PagesAsked();
    }
    std::vector<int32_t> PagesAsked() {
        std::vector<int32_t> pages;
        // Any other request fails the test here, so the returned pages are known to be history
        // pages and nothing else went out.
        for (const ServerLogEntry& entry : Answer()) {
            EXPECT_EQ(entry.Action(), "moneytree/history");
            pages.push_back(BodyNumber(entry, "p"));
        }
        return pages;
    }
    UIElement* Row(int32_t i) {
        // Null stands for a closed board, which has no panel, as well as for a row that was not
        // built.
        return Board().listPanel != nullptr
                   ? Board().listPanel->GetChild("Unit_MoneyTreeBoard_" + std::to_string(i))
                   : nullptr;
    }
    // Scrolls to the end of the list, pulls it well past that and answers what that asked with `reply`.
    std::vector<int32_t> PullWith(const std::string& reply) {
        // The reply is queued even when the caller expects the pull to ask nothing; the empty list
        // of pages then shows that it was not fetched.
        server.QueueReply("moneytree", "history", reply);
        Board().listPanel->SetScrollOffset(0, Board().listPanel->GetMaxScrollY());
        PullPanel(*Board().listPanel, 400, Board());
        // One more update after the finger is lifted, in case the request is made only then.
        Board().OnUpdate();
        return PagesAsked();
    }
};

TEST_F(MoneyTreeBoardScreen, PagesOfTenAreAskedAsTheListIsPulledUntilTheServersTotal) {
    // 25 rows make two full pages and one of five, so the board should ask for pages 1, 2 and 3
    // and then stop.
    ASSERT_EQ(OpenWith(HistoryPage(0, 10, 25)), std::vector<int32_t>{1});
    EXPECT_FALSE(LoadingShown());
    EXPECT_FALSE(Board().isRequesting);
    ASSERT_NE(Row(0), nullptr);
    const int32_t h = Row(0)->GetSize().height;
    for (int32_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Row(i), nullptr);
        EXPECT_EQ(Row(i)->GetPosition(), (UIPoint{0, i * h + 10}));
    }
    EXPECT_EQ(Row(2)->GetChild("town_name")->GetText(), "2. Town2") << "rows count from 0";
    EXPECT_EQ(Row(2)->GetChild("text")->GetText(), "note 2");
    EXPECT_EQ(Row(2)->GetChild("cash_count")->GetText(), "22");
    EXPECT_EQ(Row(10), nullptr);

    // Scrolled only to the end of the rows, nothing is asked yet.
    Board().listPanel->SetScrollOffset(0, Board().listPanel->GetMaxScrollY());
    Board().OnUpdate();
    EXPECT_FALSE(Board().isRequesting);
    EXPECT_TRUE(PagesAsked().empty());

    EXPECT_EQ(PullWith(HistoryPage(10, 10, 25)), std::vector<int32_t>{2})
        << "asked once, however long the pull";
    EXPECT_EQ(Board().builtCount, 20);
    EXPECT_EQ(PullWith(HistoryPage(20, 5, 25)), std::vector<int32_t>{3});
    EXPECT_EQ(Board().builtCount, 25);
    // Row 24 is the last of the 25, counted from 0 across all pages.
    ASSERT_NE(Row(24), nullptr);
    EXPECT_EQ(Row(24)->GetPosition().y, 24 * h + 10) << "pages go on below the earlier units";
    // The reply on offer holds one more row and a total of 26, but the board goes by the 25 it was
    // last told and does not ask.
    EXPECT_TRUE(PullWith(HistoryPage(25, 1, 26)).empty()) << "all the server holds is shown";

    // Reopened, the rows are shown at once and nothing is asked; the panel is in the scene once.
    Hide(SceneMoneyTreeBoard::kName);
    // Closing drops the panel but not the rows, so the next opening has to build all 25 units from
    // what is kept.
    EXPECT_EQ(Board().listPanel, nullptr);
    Show(SceneMoneyTreeBoard::kName);
    EXPECT_TRUE(PagesAsked().empty());
    EXPECT_FALSE(LoadingShown());
    ASSERT_NE(Row(24), nullptr);
    std::vector<UIElement*> children;
    Board().GetChildren(children);
    // Children with the panel's name are counted, because a panel added a second time on reopening
    // would go unnoticed when it is looked up by name.
    int32_t panels = 0;
    for (const UIElement* child : children)
        panels += child->GetName() == Board().listPanel->GetName() ? 1 : 0;
    EXPECT_EQ(panels, 1);

    // Another account's board starts empty.
    ForgetAccountState();
    EXPECT_TRUE(Board().entries.empty());
    EXPECT_EQ(Board().totalCount, 0);
}

TEST_F(MoneyTreeBoardScreen, RowsShowTheSamplePictureOnlyForATownNamedVoro) {
    // The nickname belongs to the town of account 20002, while that row's own TOWN_NAME is "a".
    // The picture therefore depends on what is known of the account, not on the name in the reply.
    VisitFriend(20002).nickname = "VORO";
    ASSERT_EQ(OpenWith(R"({"S":0,"D":{"TOTAL":3,"LIST":[{"ACCOUNT_NO":20002,"TOWN_NAME":"a"},
        {"ACCOUNT_NO":10001,"TOWN_NAME":"b"},{"ACCOUNT_NO":777,"TOWN_NAME":"c"}]}})"),
              std::vector<int32_t>{1});
    const char* expected[] = {"2_friend\\voro_sample.png", "2_friend\\picture.png", "2_friend\\picture.png"};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(Row(i), nullptr);
        // The cast gives null both for a missing picture and for a child of another type, and the
        // check below catches either.
        const auto* picture = dynamic_cast<const UIPanelImage*>(Row(i)->GetChild("profile_image"));
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->GetImageName(), expected[i]);
    }
    EXPECT_EQ(Row(1)->GetChild("cash_count")->GetText(), "0") << "an absent amount reads as 0";
}

TEST_F(MoneyTreeBoardScreen, FailedOrDamagedRepliesKeepNoRowsAndAlertTheDispatcher) {
    struct Case {
        std::string reply;
        bool alert;
        bool waiting;  // the board still counts its request as outstanding
    };
    // Only success without data ends the wait, and it does so without an alert. The second reply
    // has a row but no status, and the last has one row more than a page may hold; both are
    // dropped whole.
    const Case cases[] = {
        {R"({"S":-1})", true, true},
        {R"({"D":{"TOTAL":1,"LIST":[{"TOWN_NAME":"x"}]}})", true, true},
        {R"({"S":0})", false, false},
        {HistoryPage(0, SceneMoneyTreeBoard::kMaxPageRows + 1, 300), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 60));
        recorder.alerts.clear();
        // Page 1 is expected in every case, although the case before may have left its request
        // outstanding: reopening the board asks afresh.
        ASSERT_EQ(OpenWith(c.reply), std::vector<int32_t>{1});
        EXPECT_TRUE(Board().entries.empty());
        EXPECT_EQ(Row(0), nullptr);
        EXPECT_EQ(!recorder.alerts.empty(), c.alert);
        EXPECT_EQ(Board().isRequesting, c.waiting);
        EXPECT_FALSE(LoadingShown()) << "nothing is left covering the board";
        // The board is closed by its own button and not by the test's Hide, which shows that it
        // still takes input after a bad reply.
        Board().MsgProc("CloseButton_MoneyTreeBoard", kEventClick, nullptr);
        SceneManager::Get().ProcessCommands();
        EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneMoneyTreeBoard::kName));
    }
}

TEST_F(MoneyTreeBoardScreen, AnEmptyBoardSaysNobodyHasHungRubiesYet) {
    // The line is looked up on each use, because the board is closed and opened again in between
    // and a kept pointer could outlive its element.
    auto noneLine = [this] { return SceneManager::FindChildByName(&Board(), "txt_empty", true); };
    ASSERT_EQ(OpenWith(HistoryPage(0, 0, 0)), std::vector<int32_t>{1});
    ASSERT_NE(noneLine(), nullptr);
    EXPECT_TRUE(noneLine()->IsRender());
    EXPECT_EQ(noneLine()->GetText(), "还没有人在摇钱树上挂过红宝石");
    Hide(SceneMoneyTreeBoard::kName);
    // Makes the next opening start from nothing and ask for page 1 again.
    Board().ForgetRows();
    ASSERT_EQ(OpenWith(HistoryPage(0, 2, 2)), std::vector<int32_t>{1});
    // With rows to show, the line still exists in the scene and is only not rendered.
    ASSERT_NE(noneLine(), nullptr);
    EXPECT_FALSE(noneLine()->IsRender()) << "rows to show";
}

}  // namespace money_tree_board_test
