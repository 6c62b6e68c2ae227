// The money-tree list against the local test server: the five slots, the hang request for the tree
// the field named, and what its replies do to the tree, the list and "Loading".
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "Field/GiftboxTestSupport.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace money_tree_list_test {

constexpr int32_t kTree = 8;  // the sample town's money tree

// The list scene is one shared instance, so these tests steer it through its treeObjectNo: OpenFor
// names the tree, a slot click sends that number, and TearDown clears it.
class MoneyTreeListScreen : public GiftboxServerTest {
protected:
    SceneMoneyTreeList& List() { return SceneMoneyTreeList::Get(); }
    // The number goes in before the scene is shown, so the list already has its tree when it
    // opens.
    void OpenFor(int32_t treeNo) {
        List().treeObjectNo = treeNo;
        Show(SceneMoneyTreeList::kName);
    }
    // Scene changes wait in a queue, so it is run first; otherwise a list that was just told to
    // close would still count as shown.
    bool ListShown() {
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().IsSceneShown(SceneMoneyTreeList::kName);
    }
    // Puts the number back to -1 before the base fixture goes down, because the shared instance
    // would carry this test's tree into the next one.
    void TearDown() override {
        List().treeObjectNo = -1;
        GiftboxServerTest::TearDown();
    }
};

TEST_F(MoneyTreeListScreen, ASlotHangsItsAmountOnTheNamedTreeAndTheReplyReloadsIt) {
    OpenFor(kTree);
    ASSERT_NE(List().listPanel, nullptr);
    const UIElement* first = List().listPanel->GetChild("Slot_MoneyTreeList_0");
    ASSERT_NE(first, nullptr);
    const int32_t width = first->GetSize().width;
    for (int32_t i = 0; i < 5; ++i) {
        const UIElement* slot = List().listPanel->GetChild("Slot_MoneyTreeList_" + std::to_string(i));
        ASSERT_NE(slot, nullptr) << i;
        // Slot i starts at i times the width of slot 0, plus 12: slot 0 at x 12, slot 2 at two
        // widths plus 12.
        EXPECT_EQ(slot->GetPosition(), (UIPoint{i * width + 12, 0}));
        EXPECT_EQ(slot->GetChild("cash_count")->GetText(), std::to_string(SceneMoneyTreeList::kAmounts[i]));
    }
    EXPECT_FALSE(List().GetChild("Unit_MoneyTreeList")->IsRender()) << "the sample slot stays hidden";

    // Queued before the click, so it is ready when Answer lets the request out. FOBJECT_INFO
    // carries the account the tree takes over, and the fourth entry of T, 7, becomes the town's
    // cash.
    server.QueueReply("moneytree", "hang", R"({"S":0,"D":{"FOBJECT_INFO":{"NO":8,"MASTER_FOBJECT_ID":1009,
        "MONEYTREE_ACCOUNT_NO":10001,"MONEYTREE_CURRENCY_TYPE":1,"MONEYTREE_CURRENCY_AMOUNT":100},
        "T":[5,120,5000,7,20,100,-1,2,0]}})");
    Click(List(), "Slot_MoneyTreeList_3");
    EXPECT_TRUE(LoadingShown());
    const std::vector<ServerLogEntry> log = Answer();
    ASSERT_EQ(Actions(log), std::vector<std::string>{"moneytree/hang"});
    PropertyTree body;
    ASSERT_TRUE(body.Parse(log[0].Field("j")));
    EXPECT_EQ(body.GetInt("a"), kAccount) << "the own town is on show";
    EXPECT_EQ(body.GetInt("n"), kTree);
    EXPECT_EQ(body.GetInt("t"), 1);
    EXPECT_EQ(body.GetInt("m"), 100);
    EXPECT_EQ(body.GetString("s"), SceneMoneyTreeList::HangMessage(100));
    // Matching HangMessage alone would still pass if that text had lost its number, so the amount
    // is looked for as well.
    EXPECT_NE(body.GetString("s").find("100"), std::string::npos);
    EXPECT_EQ(OwnTown().GetFieldObjectData(kTree)->moneyTreeAccount, kAccount) << "the tree reloaded";
    EXPECT_EQ(OwnTown().cash, 7) << "the status array";
    EXPECT_FALSE(ListShown());
    EXPECT_FALSE(LoadingShown());
    EXPECT_EQ(Popup(), ::GetText("ServerMessageHandlerMoneyTree", 0));
}

TEST_F(MoneyTreeListScreen, AVisitHangsOnTheFriendsTreeAndFailedRepliesLeaveTheTreeAsItWas) {
    TownObject& host = VisitFriend(20002);
    FieldObjectData& tree = FileFieldRecord(host, 31, 1009, {3, 3});
    OpenFor(31);
    // Three ways to change nothing: a refusal, a reply with full tree data but no "S", and a
    // success without "D". The second alerts like the refusal and its data is not used; the third
    // raises no alert, but has no tree to file, so the list stays open.
    const struct {
        const char* reply;
        bool alert;  // the dispatcher's failure message
    } cases[] = {{R"({"S":-1})", true}, {R"({"D":{"FOBJECT_INFO":{"NO":31,"MONEYTREE_ACCOUNT_NO":10001}}})", true},
                 {R"({"S":0})", false}};
    // One opened list serves all three cases, which works only because each reply leaves it open
    // with "Loading" gone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        recorder.alerts.clear();
        server.QueueReply("moneytree", "hang", c.reply);
        Click(List(), "Slot_MoneyTreeList_4");
        const std::vector<ServerLogEntry> log = Answer();
        ASSERT_EQ(log.size(), 1u);
        PropertyTree body;
        ASSERT_TRUE(body.Parse(log[0].Field("j")));
        EXPECT_EQ(body.GetInt("a"), 20002) << "the friend's account";
        EXPECT_EQ(body.GetInt("n"), 31);
        EXPECT_EQ(body.GetInt("m"), 200);
        EXPECT_EQ(tree.moneyTreeAccount, -1);
        EXPECT_TRUE(ListShown()) << "the list stays open";
        EXPECT_FALSE(LoadingShown()) << "nothing is left waiting";
        EXPECT_EQ(!recorder.alerts.empty(), c.alert);
    }
    Click(List(), "ExitButton_MoneyTreeList");
    EXPECT_FALSE(ListShown());
    EXPECT_TRUE(Answer().empty());
}

}  // namespace money_tree_list_test
