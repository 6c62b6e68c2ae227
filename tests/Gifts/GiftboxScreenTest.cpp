// The gift box on the town field against the local test server: first pages, paging on, taking,
// deleting and friend gifts, the accept popup, and what a login forgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Gifts/GiftboxTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/GameStateManager.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "support/GiftsLogin.h"

namespace giftbox_screen_test {

// The sample server's presents: numbered from 11 in steps of 3, ten to a page.
std::vector<int32_t> PresentRange(int32_t first, int32_t last) {
    // Both ends are included when last lies on a step: PresentRange(11, 38) gives 11, 14, ... 38,
    // ten numbers or one full page, and PresentRange(11, 50) gives fourteen. A last between two
    // steps stops at the number below it.
    std::vector<int32_t> numbers;
    for (int32_t no = first; no <= last; no += 3) numbers.push_back(no);
    return numbers;
}

// Drives the box by clicks and pulls, then reads back what the server was asked. Answer() returns
// the requests as a log, so an empty log proves that a step sent nothing, and the number in a
// request's body tells which row the page should follow, with 0 for the first page.
class GiftboxScreen : public GiftboxServerTest {
protected:
    // Works while the presents are not loaded: with rows in the cache the box asks for the page
    // after its last row and the check for 0 fails, so tests that open the box repeatedly call
    // ResetGiftLists() first. An ASSERT in here leaves this helper alone; the calling test runs
    // on.
    void OpenBox() {
        Show(SceneGiftbox::kName);
        ASSERT_TRUE(LoadingShown()) << "the first page is asked for";
        const std::vector<ServerLogEntry> log = Answer();
        ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_list"});
        ASSERT_EQ(BodyNumber(log[0]), 0);
    }
    void PullList(UIScrollablePanel& panel, int32_t points) { PullPanel(panel, points, Box()); }
    // False for a missing slot or a missing child as well as for a hidden one, so an EXPECT_FALSE
    // on it cannot tell a hidden button from a slot that is gone. The tests pair it with a check
    // that the other button of the slot shows.
    bool Shows(UIElement* unit, const char* child) {
        UIElement* widget = unit != nullptr ? unit->GetChild(child) : nullptr;
        return widget != nullptr && widget->IsRender();
    }
    // The newest message box still waiting for an answer, or null without one. The pointer leads
    // into the popup scene's own list, so take what is needed from it before that list changes.
    const PopupRequest* ShownBox() {
        ScenePopup* popup = SceneManager::Get().GetScenePopup();
        return popup != nullptr && !popup->Pending().empty() ? &popup->Pending().back() : nullptr;
    }
    // Meant for comparing before and after a click. Answers are given straight to
    // Box().OnPopupResult, past the popup scene, so an earlier question may still be counted here
    // and zero is no useful baseline.
    size_t PendingBoxes() {
        ScenePopup* popup = SceneManager::Get().GetScenePopup();
        return popup != nullptr ? popup->Pending().size() : 0;
    }
};

// Covers the three ways a tab can come up: with nothing loaded it asks from 0, switched to while
// loaded it asks nothing, and rebuilt on opening it shows its rows and asks for those after them.
TEST_F(GiftboxScreen, FirstOpeningsAskEachTabsFirstPageAndARebuildAppendsTheNextOnce) {
    OpenBox();
    EXPECT_FALSE(LoadingShown());
    // One full page, 11 to 38; the page size matters below, where the next request has to start
    // from 38.
    EXPECT_EQ(PresentNumbers(), PresentRange(11, 38));
    ASSERT_NE(Unit(Box().presentPanel, "Unit_Giftbox_11"), nullptr);
    EXPECT_TRUE(Shows(Unit(Box().presentPanel, "Unit_Giftbox_11"), "AcceptGift"));
    EXPECT_FALSE(Shows(Unit(Box().presentPanel, "Unit_Giftbox_26"), "AcceptGift"))
        << "taken before: delete only";
    EXPECT_TRUE(Shows(Unit(Box().presentPanel, "Unit_Giftbox_26"), "DeleteGift"));

    Click(Box(), "KakaoGiftTabBottom");
    EXPECT_EQ(Box().currentTab, SceneGiftbox::kFriendGiftTab);
    std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/kakao_list"});
    EXPECT_EQ(BodyNumber(log[0]), 0);
    EXPECT_EQ(FriendGiftNumbers(), (std::vector<int32_t>{5, 6, 7, 8, 9}));
    EXPECT_FALSE(Box().presentPanel->IsRender()) << "one tab shown at a time";

    // Back on the presents, the tab shows the panel it has, asking nothing.
    Click(Box(), "GiftTabBottom");
    EXPECT_TRUE(Box().presentPanel->IsRender());
    EXPECT_FALSE(Box().friendGiftPanel->IsRender());
    EXPECT_TRUE(Answer().empty());

    // Opened again, the tab is rebuilt from the cache and goes on after its last row.
    Hide(SceneGiftbox::kName);
    Show(SceneGiftbox::kName);
    EXPECT_TRUE(LoadingShown());
    EXPECT_TRUE(Box().presentsRequesting) << "the rebuild's request is in flight";
    log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_list"});
    // The last cached row's number serves as the cursor, not a page index or a row count.
    EXPECT_EQ(BodyNumber(log[0]), 38);
    // The second page brings 41, 44, 47 and 50, making fourteen rows. Comparing the whole list
    // also catches a page added twice or rows out of order.
    EXPECT_EQ(PresentNumbers(), PresentRange(11, 50)) << "its page is appended, once";
    EXPECT_NE(Unit(Box().presentPanel, "Unit_Giftbox_50"), nullptr);
    EXPECT_FALSE(LoadingShown());
}

TEST_F(GiftboxScreen, PullingPastTheEndAsksTheNextPageAfterTheLastRowAndAShortPageEndsTheList) {
    OpenBox();
    UIScrollablePanel& panel = *Box().presentPanel;
    // The scroll offset at which ten rows ask for more, worked out by the scene's own function
    // from the row and panel heights, so the test follows a change of layout.
    const int32_t threshold =
        SceneGiftbox::NextPageOffset(10, Box().presentUnitHeight, panel.GetSize().height);
    // Twenty points past the end is an ordinary overscroll and stays under the threshold; the
    // check on the offset makes sure the missing request is due to the distance and not to a pull
    // that failed to move the panel.
    PullList(panel, panel.GetMaxScrollY() + 20);
    EXPECT_LT(panel.GetScrollOffset().y, threshold);
    EXPECT_FALSE(Box().presentsRequesting) << "not pulled far enough";
    PullList(panel, 400);
    // The flag is read before Answer(), while the request is still out; once the reply is handled
    // there would be nothing left to see.
    ASSERT_TRUE(Box().presentsRequesting);
    std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_list"});
    EXPECT_EQ(BodyNumber(log[0]), 38);
    // Ten rows and the four of the second page. Four rows are fewer than a page, yet the list is
    // not taken as complete here: the reopening below still asks after 50.
    EXPECT_EQ(PresentNumbers().size(), 14u);

    // The server's page after the last row has no list: the list is complete, reopening asks nothing.
    Hide(SceneGiftbox::kName);
    Show(SceneGiftbox::kName);
    log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_list"});
    EXPECT_EQ(BodyNumber(log[0]), 50);
    EXPECT_TRUE(Box().presentsComplete);
    Hide(SceneGiftbox::kName);
    Show(SceneGiftbox::kName);
    EXPECT_FALSE(LoadingShown());
    EXPECT_TRUE(Answer().empty()) << "a complete list is shown from the cache";
    EXPECT_EQ(PresentNumbers().size(), 14u);
}

// Guards the row bound against endless requests: without a check before asking, a full tab would
// fetch a page at each pull and throw its rows away.
TEST_F(GiftboxScreen, ATabHoldingAllTheRowsItKeepsAsksNoFurtherPageAtEachPull) {
    OpenBox();
    // The cache grown to five rows short of the bound; shown again, the rebuild asks the page after
    // its last row, of which five rows are kept.
    std::vector<GiftboxEntry>& presents = Box().presents;
    // A copy, not a reference, because push_back may move the vector's storage. Its number goes on
    // in steps of 3, so the added rows stay distinct and in order.
    GiftboxEntry row = presents.back();
    while (static_cast<int32_t>(presents.size()) < gift_rows::kMaxCachedRows - 5) {
        row.no += 3;
        presents.push_back(row);
    }
    Hide(SceneGiftbox::kName);
    // Twenty rows numbered 900000 to 900019, far from the grown cache's own numbers, so the rows
    // that were kept can be recognised by number.
    std::string page;
    for (int32_t i = 0; i < 20; ++i)
        page += (i == 0 ? "" : ",") + std::string(R"({"NO":)") + std::to_string(900000 + i) +
                R"(,"REWARD_TYPE":1})";
    // Has to be queued before the box is shown, since showing it sends the request that this reply
    // answers.
    server.QueueReply("inven", "present_list", R"({"S":0,"D":{"PRESENTS":[)" + page + "]}}");
    Show(SceneGiftbox::kName);
    ASSERT_EQ(Actions(Answer()), std::vector<std::string>{"inven/present_list"});
    ASSERT_EQ(static_cast<int32_t>(Box().presents.size()), gift_rows::kMaxCachedRows);
    // Five places were free, so 900000 to 900004 stay and the other fifteen rows of the page are
    // dropped.
    EXPECT_EQ(Box().presents.back().no, 900004);
    // Rules out the other reason for silence: the list is not marked complete, so it must be the
    // bound that stops the pull below from asking.
    EXPECT_FALSE(Box().presentsComplete);
    UIScrollablePanel& panel = *Box().presentPanel;
    PullList(panel, panel.GetMaxScrollY() + 400);
    EXPECT_FALSE(Box().presentsRequesting);
    EXPECT_TRUE(Answer().empty()) << "no page is asked only to be dropped";
}

// A list too short to scroll could hardly be pulled to its next page, so the box settles the
// matter itself when two rows leave the panel unfilled.
TEST_F(GiftboxScreen, AFirstPageThatDoesNotFillThePanelCompletesTheList) {
    server.QueueReply("inven", "present_list",
                      R"({"S":0,"D":{"PRESENTS":[{"NO":3,"REWARD_TYPE":1},{"NO":4,"REWARD_TYPE":1}]}})");
    OpenBox();
    // The reply alone does not complete the list; the decision falls in OnUpdate, which the test
    // therefore calls by hand.
    EXPECT_FALSE(Box().presentsComplete);
    Box().OnUpdate();
    EXPECT_TRUE(Box().presentsComplete);
    PullList(*Box().presentPanel, 300);
    EXPECT_FALSE(Box().presentsRequesting);
    EXPECT_TRUE(Answer().empty());
}

// Follows one present through the whole exchange: the click fills the reward list and opens the
// popup, OK sends the number carried in the popup's command, and the reply changes both the slot
// and the town.
TEST_F(GiftboxScreen, TakingAPresentConfirmsFirstThenSendsItsNumberOnceAndShowsItTaken) {
    OpenBox();
    const int32_t cashBefore = OwnTown().cash;
    // The click leaves two things for the popup: the reward to draw, and the command that comes
    // back to the box on OK. The present's number travels inside that command.
    Click(Box(), "AcceptGift_11");
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->kind, RewardItemList::kCurrency);
    EXPECT_EQ(RewardItemList::Get().Get(0)->id, 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 50);
    EXPECT_EQ(SceneGiftPopup::Get().command, "Accept_Gift_11");
    EXPECT_TRUE(Answer().empty()) << "nothing goes out before OK";

    Click(SceneGiftPopup::Get(), "btn_ok");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    EXPECT_EQ(RewardItemList::Get().Size(), 0) << "closing empties the reward list";
    std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_accept"});
    EXPECT_EQ(BodyNumber(log[0]), 11);
    EXPECT_FALSE(Shows(Unit(Box().presentPanel, "Unit_Giftbox_11"), "AcceptGift"));
    EXPECT_TRUE(Shows(Unit(Box().presentPanel, "Unit_Giftbox_11"), "DeleteGift"));
    EXPECT_TRUE(Box().presents.front().accepted);
    // Checks that the 50 is counted once. The reply holds both the new purse and the present, and
    // adding the present's count on top of the purse would give 100 more than before.
    EXPECT_EQ(OwnTown().cash, cashBefore + 50) << "the status array of the reply";
    EXPECT_FALSE(LoadingShown());

    // Taken twice: the server refuses, the box shows it taken and the town gets nothing more.
    Box().pendingPresentNo = 11;
    // A taken slot has no accept button left to click, so the test puts the number in place and
    // delivers the popup's command itself. The server remembers 11 as taken and refuses it.
    Box().OnPopupResult("Accept_Gift_11");
    Answer();
    EXPECT_EQ(Popup(), ::GetText("ServerMessageHandlerGiftbox", 1));
    EXPECT_EQ(OwnTown().cash, cashBefore + 50);
}

// Two presents of 50 rubies (11 and 32) 70 rubies below the cap: the list offers 50 of each; once
// the first is taken the second is counted again, offering the 20 the purse still has room for, and
// taking it asks first that the rest will be lost; at the cap the list offers nothing and taking it
// asks the same. The list read "50" after the purse filled, and a present taken at the cap opened an
// empty confirmation and was used up without a word.
TEST_F(GiftboxScreen, PresentsAreCountedAgainAfterEachTakingAndWarnBeforeALoss) {
    TownObject& own = OwnTown();
    // Room for one whole present and a part of the next: 70 - 50 leaves 20, and taking the second
    // present fills the purse exactly to the cap.
    own.cash = kMaxCash - 70;
    OpenBox();
    // Reads the text on the screen, not the cached count, so a recount that fails to redraw the
    // slot is caught. "none" means the slot has no reward box, "?" that the box has no amount
    // label.
    const auto offered = [this](int32_t no) -> std::string {
        UIElement* unit = Unit(Box().presentPanel, "Unit_Giftbox_" + std::to_string(no));
        UIElement* box =
            unit != nullptr ? SceneManager::FindChildByName(unit, "giftbox_reward", true) : nullptr;
        if (box == nullptr) return "none";
        const UIElement* amount = SceneManager::FindChildByName(box, "txt_currency", true);
        return amount != nullptr ? amount->GetText() : "?";
    };
    // Each present is measured alone against the 70 of room, not against what the one above would
    // use up, so both 50s are offered in full.
    EXPECT_EQ(offered(32), "50");
    const auto accept = [&](int32_t no, int32_t cashAfter) {
        // The fourth number of T is the ruby purse after the taking, and CNT stays the full 50
        // even when less fitted. The purse must come from T: adding CNT would pass the cap on the
        // second taking.
        server.QueueReply("inven", "present_accept",
                          R"({"S":0,"D":{"T":[5,120,5000,)" + std::to_string(cashAfter) +
                              R"(,20,100,-1,1,0],"PRESENT":{"NO":)" + std::to_string(no) +
                              R"(,"OBJECT_KIND":{"OBJECT_KIND":5,"REF_ID":1,"CNT":50}}}})");
    };
    Click(Box(), "AcceptGift_11");
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName)) << "all of it fits: no warning";
    // Queued before OK is clicked, because that click sends the request.
    accept(11, kMaxCash - 20);
    Click(SceneGiftPopup::Get(), "btn_ok");
    Answer();
    EXPECT_EQ(own.cash, kMaxCash - 20);
    EXPECT_EQ(offered(32), "20") << "counted again after the taking";

    const std::string rubies = GetDataManager()->GetObjectName(OBJECT_KIND_CURRENCY, CURRENCY_CASH);
    ASSERT_FALSE(rubies.empty());
    // The text takes the currency's name in two places, hence the same argument twice.
    const std::string warning = FormatText(::GetText("SceneMainField.0066"), rubies, rubies);
    // With 20 of room for 50 the loss warning comes instead of the reward popup, not before it;
    // one question is asked, not two.
    Click(Box(), "AcceptGift_32");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    const PopupRequest* asked = ShownBox();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->message, warning);
    EXPECT_TRUE(Answer().empty()) << "nothing goes out before the answer";
    accept(32, kMaxCash);
    // Copied out of the request before it is acted on, so the command does not depend on the
    // pending list staying as it is while the box handles it.
    const std::string command = asked->buttons.at(0).command;
    EXPECT_EQ(command, "Accept_Gift_32");
    Box().OnPopupResult(command);
    std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_accept"});
    EXPECT_EQ(BodyNumber(log[0]), 32);
    EXPECT_EQ(own.cash, kMaxCash);

    // At the cap a ruby present offers nothing, and asks before it is taken.
    Box().presents.push_back(Box().presents.front());
    // The copy comes from present 11, taken by now, so it needs its own number and its accepted
    // flag cleared to count as a fresh ruby present.
    Box().presents.back().no = 99;
    Box().presents.back().accepted = false;
    // The row was added behind the scene's back, so the recount that follows a taking has to be
    // started by hand.
    Box().RecountRewards();
    EXPECT_EQ(offered(35), "1000") << "gold far below its cap keeps its count";
    Click(Box(), "AcceptGift_99");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    asked = ShownBox();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->message, warning);
}

// The friend-gift tab as the presents tab: hearts gifts of 10, 20 and 30 (5, 7, 9) 25 hearts below
// the cap offer "+10", "+20", "+25"; each taking counts the tab again, a gift the purse would take a
// part of asks first and goes out only on "领取", and at the cap a gift offers nothing and still asks.
// The tab kept the counts it was built with, and a gift at the cap was used up without a word.
TEST_F(GiftboxScreen, FriendGiftsAreCountedAgainAfterEachTakingAndWarnBeforeALoss) {
    TownObject& own = OwnTown();
    // Room for 25: the gifts of 10 and 20 fit when measured alone, and the 30 is cut to 25.
    own.hearts = kMaxHeart - 25;
    OpenBox();
    Click(Box(), "KakaoGiftTabTop");
    Answer();
    const auto offered = [this](int32_t no) -> std::string {
        UIElement* unit = Unit(Box().friendGiftPanel, "Unit_KakaoGiftbox_" + std::to_string(no));
        UIElement* count = unit != nullptr ? unit->GetChild("count") : nullptr;
        return count != nullptr ? count->GetText() : "?";
    };
    // The server's answer: the gift whole, and the purse as it took it.
    const auto accept = [&](int32_t no, int32_t count, int32_t heartsAfter) {
        // Built from the town's present values so that the hearts are the one number that changes;
        // fixed numbers would alter the other currencies along the way and disturb the counts of
        // gifts such as 6.
        const std::string status = "[" + std::to_string(own.level) + "," + std::to_string(own.townXp) + "," +
                                   std::to_string(own.gold) + "," + std::to_string(own.cash) + "," +
                                   std::to_string(own.energy) + "," + std::to_string(heartsAfter) +
                                   ",-1,1,0]";
        // CNT is the whole gift while the status holds the purse after the cap. For gift 7 that is
        // 20 against a rise of 15.
        server.QueueReply("inven", "kakao_accept",
                          R"({"S":0,"D":{"T":)" + status + R"(,"REWARD":{"NO":)" + std::to_string(no) +
                              R"(,"OBJECT_KIND":{"OBJECT_KIND":5,"REF_ID":3,"CNT":)" + std::to_string(count) +
                              "}}}}");
    };
    const std::string hearts = GetDataManager()->GetObjectName(OBJECT_KIND_CURRENCY, CURRENCY_HEART);
    ASSERT_FALSE(hearts.empty());
    const std::string warning = FormatText(::GetText("SceneMainField.0066"), hearts, hearts);
    // One taking: the gift, whether it must ask first, the hearts afterwards, and the texts the
    // remaining gifts should then show.
    struct Step {
        int32_t no;
        bool warns;
        int32_t heartsAfter;
        std::vector<std::pair<int32_t, std::string>> shownAfter;
    };
    // Taking 5 uses 10 of the 25, leaving 15, so 7 and 9 both drop to "+15". Taking 7 then loses 5
    // of its 20 and reaches the cap, where 9 shows an empty text and is lost whole. Gift 6 reads
    // "+15" throughout: the hearts purse does not touch it, so it shows that a recount leaves
    // other gifts alone.
    const Step steps[] = {{5, false, kMaxHeart - 15, {{6, "+15"}, {7, "+15"}, {9, "+15"}}},
                          {7, true, kMaxHeart, {{6, "+15"}, {9, ""}}},
                          {9, true, kMaxHeart, {{6, "+15"}}}};
    EXPECT_EQ(offered(7), "+20");
    EXPECT_EQ(offered(9), "+25");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.no);
        const int32_t count = step.no == 5 ? 10 : step.no == 7 ? 20 : 30;
        const size_t asksBefore = PendingBoxes();
        // Without a warning the tap itself sends the request, so the reply must be waiting
        // already. With a warning it is queued further down, after the check that nothing has gone
        // out.
        if (!step.warns) accept(step.no, count, step.heartsAfter);
        Click(Box(), "Unit_KakaoGiftbox_" + std::to_string(step.no));
        // Checked in both directions: a gift that fits adds no question, and one that does not
        // adds exactly one.
        ASSERT_EQ(PendingBoxes(), asksBefore + (step.warns ? 1 : 0));
        if (step.warns) {
            const PopupRequest* asked = ShownBox();
            ASSERT_NE(asked, nullptr);
            EXPECT_EQ(asked->message, warning);
            EXPECT_FALSE(LoadingShown());
            EXPECT_TRUE(Answer().empty()) << "nothing goes out before the answer";
            accept(step.no, count, step.heartsAfter);
            Box().OnPopupResult(asked->buttons.at(0).command);
        }
        std::vector<ServerLogEntry> log = Answer();
        ASSERT_FALSE(log.empty());
        // The first entry is enough here, since the rebuilt tab may follow the taking with a
        // request for its next page.
        EXPECT_EQ(Actions(log)[0], "inven/kakao_accept");
        EXPECT_EQ(BodyNumber(log[0]), step.no);
        EXPECT_EQ(own.hearts, step.heartsAfter);
        for (const auto& [no, text] : step.shownAfter) EXPECT_EQ(offered(no), text) << no;
    }
}

// One reply status of a taking and what the player should see for it.
struct AcceptStatusCase {
    int32_t status;
    int textIndex;    // -1: no own popup
    bool showsTaken;  // the slot switches to its delete button
    bool reloads;     // the list is asked from its first page again
};

TEST_F(GiftboxScreen, AcceptStatusesShowTheirPopupAndMendTheList) {
    const AcceptStatusCase cases[] = {// The success last: the server remembers the present taken.
                                      {-1, 0, false, true},
                                      {-2, 1, true, false},
                                      {-3, 2, false, false},
                                      {0, -1, true, false}};
    for (const AcceptStatusCase& c : cases) {
        SCOPED_TRACE(c.status);
        // The box outlives the cases, so its rows are dropped to make OpenBox() ask from 0 again.
        Box().ResetGiftLists();
        OpenBox();
        // Clears the popups of the case before, so that Popup() can report none for the success.
        recorder.popups.clear();
        Click(Box(), "AcceptGift_17");
        // Status 0 queues nothing and leaves the answer to the test server's own handling, which
        // marks 17 as taken.
        if (c.status != 0)
            server.QueueReply("inven", "present_accept", "{\"S\":" + std::to_string(c.status) + "}");
        Click(SceneGiftPopup::Get(), "btn_ok");
        std::vector<ServerLogEntry> log = Answer();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].Action(), "inven/present_accept");
        EXPECT_EQ(BodyNumber(log[0]), 17);
        EXPECT_EQ(Popup(),
                  c.textIndex < 0 ? std::string() : ::GetText("ServerMessageHandlerGiftbox", c.textIndex));
        // A reload is a second request for the first page. The number 0 matters: a request after
        // the last row would leave the outdated rows in place.
        const bool reloaded =
            log.size() == 2 && log[1].Action() == "inven/present_list" && BodyNumber(log[1]) == 0;
        EXPECT_EQ(reloaded, c.reloads);
        EXPECT_FALSE(LoadingShown()) << "the reload's own overlay closed with its reply";
        // After a reload the slot is built from new rows, so its buttons say nothing about how the
        // refusal was handled.
        if (!c.reloads) {
            EXPECT_EQ(Shows(Unit(Box().presentPanel, "Unit_Giftbox_17"), "DeleteGift"), c.showsTaken);
        }
        Hide(SceneGiftbox::kName);
    }
}

// The refusals of deleting a present, of the friend-gift list and of taking a friend gift, each
// answered by the server: its own popup, and the tab asked again from its first page where the
// list the player saw is out of date.
TEST_F(GiftboxScreen, RefusedDeletesListsAndFriendGiftsShowTheirPopupAndReloadWhereOutOfDate) {
    struct Case {
        const char* action;  // the request the server refuses
        int32_t status;
        int textIndex;
        const char* reload;  // the list asked from its first page afterwards, or null
    };
    // The present and the friend gift refused with -1 reload their own tab. A refused list is not
    // asked for again at once, which could repeat without end, and -2 on a friend gift leaves the
    // rows as they are.
    const Case cases[] = {{"present_remove", -1, 3, "inven/present_list"},
                          {"kakao_list", -1, 4, nullptr},
                          {"kakao_accept", -1, 5, "inven/kakao_list"},
                          {"kakao_accept", -2, 6, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + std::to_string(c.status));
        Box().ResetGiftLists();
        // The chosen tab survives hiding the box. After a friend-gift case it would open on that
        // tab, and OpenBox() expects the presents to be asked for.
        Box().currentTab = SceneGiftbox::kPresentTab;
        OpenBox();
        const std::string action = std::string("inven/") + c.action;
        const std::string refusal = "{\"S\":" + std::to_string(c.status) + "}";
        // A friend gift can be tapped once its tab has loaded, so the list is fetched normally
        // first. In the kakao_list case that same fetch is the request to be refused, so it must
        // not happen here.
        if (action == "inven/kakao_accept") {
            Click(Box(), "KakaoGiftTabTop");
            Answer();
            ASSERT_FALSE(FriendGiftNumbers().empty());
        }
        const std::vector<int32_t> presentsBefore = PresentNumbers();
        const std::vector<int32_t> giftsBefore = FriendGiftNumbers();
        recorder.popups.clear();
        server.QueueReply("inven", c.action, refusal);
        if (action == "inven/present_remove") {
            // Gives the confirmed answer directly; the question before a delete has a test of its
            // own.
            Box().OnPopupResult("Delete_Gift_26");
        } else if (action == "inven/kakao_list") {
            Click(Box(), "KakaoGiftTabTop");
        } else {
            Click(Box(), "Unit_KakaoGiftbox_5");
        }
        const std::vector<ServerLogEntry> log = Answer();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log[0].Action(), action);
        EXPECT_EQ(Popup(), ::GetText("ServerMessageHandlerGiftbox", c.textIndex));
        const bool reloaded =
            log.size() == 2 && c.reload != nullptr && log[1].Action() == c.reload && BodyNumber(log[1]) == 0;
        EXPECT_EQ(reloaded, c.reload != nullptr);
        EXPECT_EQ(log.size(), c.reload != nullptr ? 2u : 1u) << "nothing else is asked";
        EXPECT_FALSE(LoadingShown());
        // Without a reload a refusal must leave both lists untouched, so a gift the server did not
        // hand over stays visible.
        if (c.reload == nullptr) {
            EXPECT_EQ(PresentNumbers(), presentsBefore) << "nothing left the lists";
            EXPECT_EQ(FriendGiftNumbers(), giftsBefore);
        }
        if (action == "inven/kakao_list") {
            // A flag left set after the refusal would make the tab look as if it were still
            // waiting.
            EXPECT_FALSE(Box().friendGiftsRequesting) << "the tab may ask again";
        }
        Hide(SceneGiftbox::kName);
    }
}

TEST_F(GiftboxScreen, AFriendGiftIsTakenWithOneTapAndLeavesTheList) {
    OpenBox();
    Click(Box(), "KakaoGiftTabTop");
    Answer();
    const int32_t heartsBefore = OwnTown().hearts;
    Click(Box(), "Unit_KakaoGiftbox_5");
    EXPECT_TRUE(LoadingShown()) << "no confirmation";
    std::vector<ServerLogEntry> log = Answer();
    // The order counts: the gift is taken first, and the rebuild after its reply asks for the rows
    // behind the last one.
    ASSERT_EQ(Actions(log), (std::vector<std::string>{"inven/kakao_accept", "inven/kakao_list"}));
    EXPECT_EQ(BodyNumber(log[0]), 5);
    EXPECT_EQ(BodyNumber(log[1]), 9) << "the rebuilt tab goes on after its last gift";
    EXPECT_TRUE(Box().friendGiftsComplete) << "the server has no more";
    EXPECT_EQ(FriendGiftNumbers(), (std::vector<int32_t>{6, 7, 8, 9}));
    EXPECT_EQ(Unit(Box().friendGiftPanel, "Unit_KakaoGiftbox_5"), nullptr);
    ASSERT_NE(Unit(Box().friendGiftPanel, "Unit_KakaoGiftbox_6"), nullptr);
    // Gift 6 stood behind 5 and now begins the row at x 0, so the slots were laid out anew and no
    // gap was left where 5 had been.
    EXPECT_EQ(Unit(Box().friendGiftPanel, "Unit_KakaoGiftbox_6")->GetPosition().x, 0)
        << "rebuilt from the cache";
    EXPECT_EQ(OwnTown().hearts, heartsBefore + 10);
}

TEST_F(GiftboxScreen, DeletingAPresentAsksFirstAndTheListLosesIt) {
    OpenBox();
    Click(Box(), "DeleteGift_26");
    const PopupRequest* box = ShownBox();
    ASSERT_NE(box, nullptr);
    // The first button carries the command back to the box; the second has an empty one, so
    // declining gives the box nothing to act on.
    ASSERT_EQ(box->buttons.size(), 2u);
    EXPECT_EQ(box->buttons[0].target, SceneGiftbox::kName);
    EXPECT_EQ(box->buttons[0].command, "Delete_Gift_26");
    EXPECT_TRUE(box->buttons[1].command.empty());
    EXPECT_TRUE(Answer().empty());

    Box().OnPopupResult("Delete_Gift_26");
    std::vector<ServerLogEntry> log = Answer();
    // At least one, because the rebuild after the deletion sends a list request of its own.
    ASSERT_GE(log.size(), 1u);
    EXPECT_EQ(log[0].Action(), "inven/present_remove");
    EXPECT_EQ(BodyNumber(log[0]), 26);
    std::vector<int32_t> left = PresentRange(11, 50);
    // 26 lies in the range (11 + 5 * 3), so find cannot return end(), which erase must not be
    // given. Thirteen numbers remain.
    left.erase(std::find(left.begin(), left.end(), 26));
    EXPECT_EQ(PresentNumbers(), left) << "the rebuild goes on with the next page";
    EXPECT_EQ(Unit(Box().presentPanel, "Unit_Giftbox_26"), nullptr);
}

TEST_F(GiftboxScreen, AFailedPageLeavesNoRequestInFlightAndTheTabAsksAgain) {
    server.QueueReply("inven", "present_list", R"({"S":-7})");
    Show(SceneGiftbox::kName);
    Answer();
    // Both flags matter: a request still marked as running would block the retry, and a tab marked
    // as loaded would show its empty list instead of asking.
    EXPECT_FALSE(Box().presentsRequesting);
    EXPECT_FALSE(Box().presentsLoaded);
    EXPECT_FALSE(LoadingShown());
    Click(Box(), "GiftTabTop");
    const std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"inven/present_list"});
    EXPECT_EQ(PresentNumbers(), PresentRange(11, 38));
}

TEST_F(GiftboxScreen, ALoginEmptiesBothTabs) {
    OpenBox();
    Click(Box(), "KakaoGiftTabBottom");
    Answer();
    ASSERT_FALSE(Box().friendGifts.empty());
    // Queued for the login request below; both tabs are filled by then, so the empty lists
    // afterwards are the login's doing.
    server.QueueReply("auth", "login", GiftsOnLoginReply());
    ASSERT_EQ(RequestAuthLogin(kAccount, "", "Sample"), 1);
    Answer();
    EXPECT_TRUE(Box().presents.empty());
    EXPECT_TRUE(Box().friendGifts.empty());
    EXPECT_FALSE(Box().presentsLoaded);
    EXPECT_FALSE(Box().friendGiftsLoaded);
}

// Emptying the cache at once would leave the slots on show without the rows that Accept reads, so
// the notice takes effect when the box is hidden.
TEST_F(GiftboxScreen, ANewPresentNoticeWhileTheBoxIsShownKeepsItsSlotsAndTheNextOpeningAsksAnew) {
    OpenBox();
    const std::vector<int32_t> shown = PresentNumbers();
    ASSERT_FALSE(shown.empty());
    ServerMessageHandler handler;
    PropertyTree notice;
    ASSERT_TRUE(notice.Parse(R"({"S":0,"A":{"IS_NEW_PRESENT":"Y"}})"));
    // The notice goes straight to the handler, without a request, so the box gets no reply of its
    // own that could account for a change.
    ASSERT_EQ(HandleAuth1001(handler, notice), 0);
    EXPECT_TRUE(SceneMainField::Get().Marks().IsSet(FieldMarks::kNewGift));
    EXPECT_EQ(PresentNumbers(), shown) << "the slots on show keep their presents";
    // Accept still shows the slot's reward and its sender.
    const int32_t first = shown.front();
    Click(Box(), "AcceptGift_" + std::to_string(first));
    ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    EXPECT_EQ(RewardItemList::Get().Size(), 1);
    Click(SceneGiftPopup::Get(), "btn_cancel");

    // Closed and opened again: the lists are asked afresh, so the new present comes.
    Hide(SceneGiftbox::kName);
    // Hiding is the moment the rows go. Had they stayed, the opening below would ask after the
    // last row and miss a present that belongs on the first page.
    EXPECT_TRUE(Box().presents.empty());
    EXPECT_FALSE(Box().presentsLoaded);
    OpenBox();
    EXPECT_FALSE(Box().presents.empty());
}

TEST_F(GiftboxScreen, TheAcceptPopupCentresItsBoxesAndCancelSendsNothing) {
    // Three boxes of 80 with two gaps of 2 take 244, and (960 - 244) / 2 = 358 is the first; each
    // next one lies 82 further on.
    const int32_t expected[] = {358, 440, 522};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(SceneGiftPopup::FirstBoxX(960, 3, 80) + i * (80 + SceneGiftPopup::kBoxGap), expected[i]);

    // Stands in for the gift box: the rewards, the caller and the command are set before the popup
    // is shown, as an accept click would leave them.
    for (int32_t id : {1, 0, 3}) RewardItemList::Get().Add(RewardItemList::kCurrency, id, 10);
    SceneGiftPopup::Get().senderText = "米娅";
    SceneGiftPopup::Get().callerScene = SceneGiftbox::kName;
    SceneGiftPopup::Get().command = "Accept_Gift_8";
    Show(SceneGiftPopup::kName);
    SceneGiftPopup& popup = SceneGiftPopup::Get();
    const UIElement* first = popup.GetChild("pnl_item_0");
    ASSERT_NE(first, nullptr);
    // The real box's width replaces the 80 used above, so the layout check holds for whatever size
    // the scene gives it.
    const int32_t width = first->GetSize().width;
    for (int32_t i = 0; i < 3; ++i) {
        const UIElement* box = popup.GetChild("pnl_item_" + std::to_string(i));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetPosition().x, SceneGiftPopup::FirstBoxX(960, 3, width) + i * (width + 2));
    }
    EXPECT_EQ(popup.GetChild("pnl_item"), nullptr) << "the placeholder made way";
    Click(popup, "btn_cancel");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneGiftPopup::kName));
    // Cancel has to clear the rewards and the command as OK does, or the next opening would start
    // with leftovers from this one.
    EXPECT_EQ(RewardItemList::Get().Size(), 0);
    EXPECT_TRUE(popup.command.empty());
    EXPECT_TRUE(Answer().empty());
}

}  // namespace giftbox_screen_test
