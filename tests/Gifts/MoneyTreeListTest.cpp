// The money-tree list against the local test server: the five slots, the hang request for the tree
// the field named, and what its replies do to the tree, the list and "Loading".
#include <gtest/gtest.h>

#include <string>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Gifts/GiftboxTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerMessageHandler.h"
#include "Network/ServerStatus.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"

namespace money_tree_list_test {

constexpr int32_t kTree = 8;  // the sample town's money tree

class MoneyTreeListScreen : public GiftboxServerTest {
protected:
    SceneMoneyTreeList& List() { return SceneMoneyTreeList::Get(); }
    void OpenFor(int32_t treeNo) {
        List().treeObjectNo = treeNo;
        Show(SceneMoneyTreeList::kName);
    }
    bool ListShown() {
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().IsSceneShown(SceneMoneyTreeList::kName);
    }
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
        EXPECT_EQ(slot->GetPosition(), (UIPoint{i * width + 12, 0}));
        // The slot's name, the amount it hangs and its price line, each from its own source.
        ASSERT_NE(slot->GetChild("cash_count"), nullptr) << i;
        EXPECT_EQ(slot->GetChild("unit_name")->GetText(), ::GetText(TextKey("SceneMoneyTreeList", 1 + i)));
        EXPECT_EQ(slot->GetChild("cash_count")->GetText(), std::to_string(SceneMoneyTreeList::kAmounts[i]));
        EXPECT_EQ(slot->GetChild("unit_price")->GetText(), ::GetText(TextKey("SceneMoneyTreeList", 6 + i)));
        // The price line does not repeat the figure the slot shows above it.
        EXPECT_EQ(
            slot->GetChild("unit_price")->GetText().find(std::to_string(SceneMoneyTreeList::kAmounts[i])),
            std::string::npos);
    }
    EXPECT_FALSE(List().GetChild("Unit_MoneyTreeList")->IsRender()) << "the sample slot stays hidden";

    server.QueueReply("moneytree", "hang", R"({"S":0,"D":{"FOBJECT_INFO":{"NO":8,"MASTER_FOBJECT_ID":1009,
        "MONEYTREE_ACCOUNT_NO":10001,"MONEYTREE_CURRENCY_TYPE":1,"MONEYTREE_CURRENCY_AMOUNT":100},
        "T":[5,120,5000,7,20,100,-1,1,0]}})");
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
    const struct {
        const char* reply;
        bool alert;  // the dispatcher's failure message
    } cases[] = {{R"({"S":-1})", true},
                 {R"({"D":{"FOBJECT_INFO":{"NO":31,"MONEYTREE_ACCOUNT_NO":10001}}})", true},
                 {R"({"S":0})", false}};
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

// 22001 comes with no request of this client's (it would reach it only inside another reply), so
// its registered handler is called as the dispatcher calls it: a success hands its status array to
// the own town, a refusal or a reply without a status goes back to the dispatcher and changes nothing.
TEST_F(MoneyTreeListScreen, The22001ReplyAppliesOnlyASuccesssStatusArray) {
    const ReplyHandler* handler = ReplyDispatchTable::Get().Find(ProtocolId::MoneyTree22001);
    ASSERT_NE(handler, nullptr);
    struct Case {
        const char* reply;
        int result;
        bool applied;
    };
    const Case cases[] = {{R"({"S":0,"D":{"T":[5,120,4321,77,18,100,-1,1,0]}})", 0, true},
                          {R"({"S":0})", 0, false},
                          {R"({"S":-3,"D":{"T":[5,120,4321,77,18,100,-1,1,0]}})", -3, false},
                          {R"({"D":{"T":[5,120,4321,77,18,100,-1,1,0]}})",
                           static_cast<int>(ServerStatus::DamagedReply), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        OwnTown().gold = 1000;
        OwnTown().cash = 10;
        PropertyTree reply;
        ASSERT_TRUE(reply.Parse(c.reply));
        EXPECT_EQ((*handler)(ServerMessageHandler::Get(), reply), c.result);
        EXPECT_EQ(OwnTown().gold, c.applied ? 4321 : 1000);
        EXPECT_EQ(OwnTown().cash, c.applied ? 77 : 10);
    }
}

}  // namespace money_tree_list_test
