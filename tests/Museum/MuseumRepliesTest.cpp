// The museum's two reward replies against the local test server, each queued as a one-shot reply
// (the server's own answers come from its store, whose town no dragon of this test completes): the
// server's sample replies for the successes, the statuses the handlers tell themselves, hidden
// kinds, damaged lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/LogObserver.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Museum/MuseumTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/RequestBuilders.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "State/FieldEvent.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanel.h"
#include "support/TempFolders.h"

namespace {

constexpr int32_t kReadyEntry = 101;  // asks for 赤焰's body once the set-up widens it
constexpr const char* kReason = "龙博物馆获得";

class MuseumReplies : public MuseumServerTest {
protected:
    void SetUp() override {
        MuseumServerTest::SetUp();
        if (HasFatalFailure()) return;
        RegisterMuseumReplyHandlers();
        // The sample entry asks for an eye no sample dragon has; with the body alone 赤焰 fits.
        store.museums.at(kReadyEntry).costume_requirements = {{0, {1, 2}}};
        RewardItemList::Get().Clear();
        AnalyticsLog::Get().Clear();
        SceneMuseumReward::Get().ClearRewards();
    }
    void TearDown() override {
        SceneMuseumReward::Get().ClearRewards();
        RewardItemList::Get().Clear();
        MuseumServerTest::TearDown();
    }

    // Asks for the entry's reward (with a one-shot reply when one is given); the server's log.
    std::vector<ServerLogEntry> TakeEntry(int32_t museumId,
                                          const std::string& reply = SampleReply("museum")) {
        Forget();
        server.QueueReply("museum", "reward_museum", reply);
        EXPECT_EQ(RequestMuseumRewardMuseum(museumId), 1);
        return SendQueued();
    }
    std::vector<ServerLogEntry> TakeChapter(int32_t chapterId, int32_t count,
                                            const std::string& reply = SampleReply("chapter")) {
        Forget();
        server.QueueReply("museum", "reward_chapter", reply);
        EXPECT_EQ(RequestMuseumRewardChapter(chapterId, count), 1);
        return SendQueued();
    }
    // The server's sample reply of museum/reward_museum or museum/reward_chapter.
    static std::string SampleReply(const std::string& reward) {
        return ReadWholeFile(SourcePath("tools/testserver/data/replies/museum_reward_" + reward + ".json"));
    }
    void Forget() {
        recorder.calls.clear();
        recorder.popups.clear();
    }
    bool Called(const std::string& call) const {
        return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
    }
    static int Reports(const std::string& event, const std::string& text) {
        const std::vector<std::string> lines = AnalyticsLog::Get().Lines();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(event) != std::string::npos && line.find(text) != std::string::npos;
        }));
    }
    static std::vector<int32_t> ShownKinds() {
        std::vector<int32_t> kinds;
        for (const auto& item : SceneMuseumReward::Get().Rewards()) kinds.push_back(item->kind);
        return kinds;
    }
};

TEST_F(MuseumReplies, AnEntryRewardAppliesTheReplyAndOpensItsPopup) {
    ASSERT_TRUE(store.HasDragonForMuseum(kReadyEntry));
    const std::vector<ServerLogEntry> log = TakeEntry(kReadyEntry);
    ASSERT_EQ(Actions(log), std::vector<std::string>{"museum/reward_museum"});
    EXPECT_EQ(log[0].Field("j"), R"({"m":101})");
    EXPECT_EQ(OwnTown().cash, 80) << "the status array inside D";
    EXPECT_EQ(OwnTown().townXp, 620);
    EXPECT_TRUE(store.museums.at(kReadyEntry).rewarded) << "the progress M replaced";
    EXPECT_EQ(ShownKinds(), (std::vector<int32_t>{5, 11}));
    EXPECT_EQ(Reports("reward", kReason), 1) << "rubies (id 1) reported once, town XP (id 0) not";
    EXPECT_EQ(Reports(kReason, R"("amount":"30.00")"), 1) << "the count is the amount";
    EXPECT_EQ(RewardItemList::Get().Size(), 0) << "the shared list is the chapter popup's";
    EXPECT_TRUE(Called("open MuseumReward"));
    EXPECT_TRUE(Called("close Loading"));
    EXPECT_TRUE(recorder.popups.empty());
    // The museum is not open: its refresh builds nothing on the closed scene.
    const Scene* museum = SceneManager::Get().FindScene(SceneMuseum::kName);
    ASSERT_NE(museum, nullptr);
    EXPECT_EQ(museum->GetChild("ScrollPanel_MuseumList"), nullptr);
}

TEST_F(MuseumReplies, AChapterRewardFillsTheSharedListAndOpensTheCompletePopup) {
    const std::vector<ServerLogEntry> log = TakeChapter(1, 1);
    ASSERT_EQ(Actions(log), std::vector<std::string>{"museum/reward_chapter"});
    EXPECT_EQ(log[0].Field("j"), R"({"c":1,"n":1})");
    ASSERT_EQ(RewardItemList::Get().Size(), 1);
    EXPECT_EQ(RewardItemList::Get().Get(0)->count, 1000);
    EXPECT_TRUE(store.museumChapters.at(1).rewards.at(1).rewarded);
    EXPECT_EQ(store.GetFirstUnclaimedChapterClearCount(1), 3);
    EXPECT_TRUE(SceneMuseumReward::Get().Rewards().empty());
    EXPECT_TRUE(Called("open MuseumCompletePopup"));
}

// Kinds 98 and 99 are granted and reported but never shown; spendings of rubies are purchases,
// reported as such, and no reward: a negative count is shown as nothing won (and so is a count of
// 0), but floats over the field as a spending.
TEST_F(MuseumReplies, HiddenKindsAndSpendings) {
    TakeEntry(kReadyEntry, R"({"S":0,"D":{"T":[5,120,5000,40,20,100,-1,1,0],"REWARD_OBJECT_KINDS":[
        {"OBJECT_KIND":98,"REF_ID":1,"CNT":4},{"OBJECT_KIND":6,"REF_ID":3001,"CNT":2},
        {"OBJECT_KIND":99,"REF_ID":0,"CNT":1},{"OBJECT_KIND":5,"REF_ID":1,"CNT":-7},
        {"OBJECT_KIND":5,"REF_ID":1,"CNT":0}]}})");
    EXPECT_EQ(ShownKinds(), (std::vector<int32_t>{6})) << "the 3001s; no \"+0\" rubies";
    EXPECT_EQ(Reports("reward", kReason), 1) << "the hidden kind 98 with id 1 still counts";
    EXPECT_EQ(Reports("itemPurchase", "龙图册加速完成"), 1);
    EXPECT_FALSE(store.museums.at(kReadyEntry).rewarded) << "no M: the progress stays";
    std::vector<std::string> floats;
    for (const FieldEvent& event : Field().EventQueue().Events())
        if (event.kind == "reward") floats.push_back(event.Text());
    EXPECT_EQ(floats, (std::vector<std::string>{"reward;5;1;-7;-1"})) << "the spending floats over the field";
}

// A spending in a reward list floats as a spending and is not offered to the purse as a reward as
// well: nothing is logged as refused, and the purse, on the town and on the field, holds the status
// array's figures. Each currency, a spending of 1, and one beside a reward of the same currency.
TEST_F(MuseumReplies, ASpendingIsNoRefusedReward) {
    const struct {
        const char* label;
        std::string kinds;
        std::vector<std::string> floats;
        std::vector<int32_t> won;  // the counts the reward popup shows
    } rows[] = {
        {"7 rubies", R"({"OBJECT_KIND":5,"REF_ID":1,"CNT":-7})", {"reward;5;1;-7;-1"}, {}},
        {"1 ruby", R"({"OBJECT_KIND":5,"REF_ID":1,"CNT":-1})", {"reward;5;1;-1;-1"}, {}},
        {"300 gold", R"({"OBJECT_KIND":5,"REF_ID":0,"CNT":-300})", {"reward;5;0;-300;-1"}, {}},
        {"5 energy", R"({"OBJECT_KIND":5,"REF_ID":2,"CNT":-5})", {"reward;5;2;-5;-1"}, {}},
        {"9 hearts", R"({"OBJECT_KIND":5,"REF_ID":3,"CNT":-9})", {"reward;5;3;-9;-1"}, {}},
        {"7 rubies beside 30 won",
         R"({"OBJECT_KIND":5,"REF_ID":1,"CNT":-7},{"OBJECT_KIND":5,"REF_ID":1,"CNT":30})",
         {"reward;5;1;-7;-1"},
         {30}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.label);
        Field().EventQueue().Clear();
        SceneMuseumReward::Get().ClearRewards();
        std::string logged;
        SetLogObserver([&logged](std::string_view text) { logged += text; });
        TakeEntry(kReadyEntry, R"({"S":0,"D":{"T":[5,120,4700,33,11,91,-1,1,0],"REWARD_OBJECT_KINDS":[)" +
                                   row.kinds + "]}}");
        SetLogObserver({});
        EXPECT_EQ(logged.find("refused"), std::string::npos) << logged;
        std::vector<std::string> floats;
        for (const FieldEvent& event : Field().EventQueue().Events())
            if (event.kind == "reward") floats.push_back(event.Text());
        EXPECT_EQ(floats, row.floats);
        std::vector<int32_t> won;
        for (const auto& item : SceneMuseumReward::Get().Rewards()) won.push_back(item->count);
        EXPECT_EQ(won, row.won) << "a spending is nothing won";
        const TownObject& own = OwnTown();
        EXPECT_EQ(own.gold, 4700);
        EXPECT_EQ(own.cash, 33);
        EXPECT_EQ(own.hearts, 91);
        const UIPanel* bar = Field().Hud().GetSubPanel(EUGTaskbar);
        const UIElement* panel = bar != nullptr ? bar->GetChild("ResourcePanel_MainField") : nullptr;
        ASSERT_NE(panel, nullptr);
        for (const auto& [name, held] :
             {std::pair{"money", own.gold}, {"cash_count", own.cash}, {"food_count", own.hearts}}) {
            const UIElement* figure = SceneManager::FindChildByName(panel, name, true);
            ASSERT_NE(figure, nullptr) << name;
            EXPECT_EQ(figure->GetText(), FormatNumberWithCommas(held, kNumberPlain)) << name;
        }
    }
}

// Rewards added before the popup is built are shown together, up to the popup's bound.
TEST_F(MuseumReplies, TwoRepliesBeforeThePopupShowOneRow) {
    TakeEntry(kReadyEntry);
    TakeEntry(kReadyEntry);
    EXPECT_EQ(ShownKinds(), (std::vector<int32_t>{5, 11, 5, 11}));
    for (size_t i = 0; i < SceneMuseumReward::kMaxRewards; ++i) SceneMuseumReward::Get().AddReward(5, 0, 1);
    EXPECT_EQ(SceneMuseumReward::Get().Rewards().size(), SceneMuseumReward::kMaxRewards);
}

struct StatusCase {
    int32_t status;
    int entryText;  // -1: no own popup
    int chapterText;
};

TEST_F(MuseumReplies, FailureStatusesShowTheirOwnPopupOrGoBack) {
    const StatusCase cases[] = {{-1, 0, 3}, {-2, 1, 4}, {-3, 2, 5}};
    for (const StatusCase& c : cases) {
        const std::string reply = R"({"S":)" + std::to_string(c.status) + "}";
        TakeEntry(kReadyEntry, reply);
        ASSERT_EQ(recorder.popups.size(), 1u) << c.status;
        EXPECT_EQ(recorder.popups[0].message, GetText(TextKey("ServerMessageHandlerMuseum", c.entryText)));
        EXPECT_FALSE(Called("open MuseumReward"));
        TakeChapter(1, 1, reply);
        ASSERT_EQ(recorder.popups.size(), 1u) << c.status;
        EXPECT_EQ(recorder.popups[0].message, GetText(TextKey("ServerMessageHandlerMuseum", c.chapterText)));
    }
    EXPECT_EQ(OwnTown().cash, 50) << "nothing applied";
    EXPECT_TRUE(SceneMuseumReward::Get().Rewards().empty());
    // Without S the status reads -1.
    TakeEntry(kReadyEntry, R"({"D":{}})");
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups[0].message, GetText("ServerMessageHandlerMuseum.0000"));
}

TEST_F(MuseumReplies, OtherStatusesAreTheDispatchersAndDamagedListsApplyNothing) {
    const ReplyHandler* handler = ReplyDispatchTable::Get().Find(ProtocolId::MuseumRewardMuseum);
    ASSERT_NE(handler, nullptr);
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(R"({"S":-4})"));
    Forget();
    EXPECT_EQ((*handler)(ServerMessageHandler::Get(), reply), -4);
    EXPECT_TRUE(recorder.popups.empty()) << "no popup of the museum's own";
    EXPECT_TRUE(Called("close Loading"));
    // A success without D: nothing applied, no popup, the overlay closed.
    ASSERT_TRUE(reply.Parse(R"({"S":0})"));
    Forget();
    EXPECT_EQ((*handler)(ServerMessageHandler::Get(), reply), 0);
    EXPECT_FALSE(Called("open MuseumReward"));
    EXPECT_TRUE(Called("close Loading"));
    // A list past its bound is a damaged reply: nothing of it is granted or shown.
    std::string many = R"({"S":0,"D":{"T":[5,120,5000,99,20,100,-1,1,0],"REWARD_OBJECT_KINDS":[)";
    for (int32_t i = 0; i <= kMaxMuseumRewards; ++i)
        many += std::string(i ? "," : "") + R"({"OBJECT_KIND":6,"REF_ID":3001,"CNT":1})";
    ASSERT_TRUE(reply.Parse(many + "]}}"));
    const int32_t held = OwnTown().items.count(3001) ? OwnTown().items.at(3001)->count : 0;
    EXPECT_NE((*handler)(ServerMessageHandler::Get(), reply), 0);
    EXPECT_EQ(OwnTown().cash, 50);
    EXPECT_EQ(OwnTown().items.count(3001) ? OwnTown().items.at(3001)->count : 0, held);
    EXPECT_TRUE(SceneMuseumReward::Get().Rewards().empty());
}

}  // namespace
