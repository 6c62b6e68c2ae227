// The quest reward popup over the town field: which panels show what the quest pays and how far
// they shift, the fly-outs and the analytics report of OK, and the request with the next quest on
// the first frame at least 401 ms after OK.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Field/FieldTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

constexpr int32_t kRewardQuest = 9101;
constexpr int32_t kPanelWidth = 140;
constexpr int32_t kPanelX[] = {270, 410, 550};  // the template's places of panels 1 to 3

class QuestRewardPopup : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        ReopenFieldWith([] { SceneQuestReward::Register(TestAllFieldViews()); });
        RegisterQuestReplyHandlers(TestAllFieldViews());
    }
    void TearDown() override {
        RewardItemList::Get().Clear();
        FieldShownOnServerTest::TearDown();
    }

    static SceneQuestReward& Popup() { return SceneQuestReward::Get(); }
    QuestMasterRecord& Quest(int32_t id) {
        QuestMasterRecord& quest = store.quests[id];
        quest = QuestMasterRecord();
        quest.quest_title = "Quest " + std::to_string(id);
        return quest;
    }
    void Open(int32_t questId) {
        Popup().questId = questId;
        SceneManager::Get().OpenScene(SceneQuestReward::kName);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsSceneShown(SceneQuestReward::kName));
    }
    void Close() {
        SceneManager::Get().CloseScene(SceneQuestReward::kName, true);
        SceneManager::Get().ProcessCommands();
    }
    static const UIElement* Panel(int32_t i) {
        return SceneManager::FindChildByName(&Popup(), "Reward" + std::to_string(i) + "Panel_QuestReward",
                                             true);
    }
    static int Queued(int32_t messageId) {
        int found = 0;
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            found += packet.messageId == messageId ? 1 : 0;
        return found;
    }
};

// Up to three rewards sit in the template's panels, the row shifted to the middle; more take more
// panels, in rows centred on the popup, so the popup lists everything the server grants (each
// field object and collection item of the lists; an id named twice is one box of two).
TEST_F(QuestRewardPopup, PanelsShowEveryRewardTheQuestPays) {
    struct Case {
        const char* what;
        void (*pays)(QuestMasterRecord&);
        std::vector<std::string> listed;  // kind/id/count, in panel order
        std::vector<UIPoint> places;      // of the panels shown
    };
    const int32_t y = 240;
    const Case cases[] = {
        {"town XP and gold",
         [](QuestMasterRecord& q) { q.reward_town_xp = 30, q.reward_gold = 100; },
         {"11/-1/30", "5/0/100"},
         {{kPanelX[0] + kPanelWidth / 2, y}, {kPanelX[1] + kPanelWidth / 2, y}}},
        {"a collection item alone",
         [](QuestMasterRecord& q) { q.reward_collection_item_id = 8001; },
         {"4/8001/1"},
         {{kPanelX[0] + kPanelWidth, y}}},
        {"XP, gold and rubies",
         [](QuestMasterRecord& q) { q.reward_town_xp = 10, q.reward_gold = 20, q.reward_cash = 3; },
         {"11/-1/10", "5/0/20", "5/1/3"},
         {{kPanelX[0], y}, {kPanelX[1], y}, {kPanelX[2], y}}},
        {"XP, gold, energy and a tree (the sample's first quest)",
         [](QuestMasterRecord& q) {
             q.reward_town_xp = 50, q.reward_gold = 500, q.reward_energy = 5,
             q.reward_fobject_id_list = "1004";
         },
         {"11/-1/50", "5/0/500", "5/2/5", "1/1004/1"},
         {{265, y}, {375, y}, {485, y}, {595, y}}},
        {"seven things, a bush named twice (the sample's second quest)",
         [](QuestMasterRecord& q) {
             q.reward_town_xp = 120, q.reward_gold = 1000, q.reward_cash = 2, q.reward_heart = 10;
             q.reward_fobject_id_list = "1005,1005", q.reward_collection_item_id_list = "8001,8003";
             q.reward_dragon_ball_id = 7001;
         },
         {"11/-1/120", "5/0/1000", "5/1/2", "5/3/10", "1/1005/2", "4/8001/1", "4/8003/1", "3/7001/1"},
         {{265, 215}, {375, 215}, {485, 215}, {595, 215}, {265, 330}, {375, 330}, {485, 330}, {595, 330}}},
        {"nothing", [](QuestMasterRecord&) {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.pays(Quest(kRewardQuest));
        Open(kRewardQuest);
        std::vector<std::string> listed;
        for (int32_t i = 0; i < RewardItemList::Get().Size(); ++i) {
            const RewardItem* item = RewardItemList::Get().Get(i);
            listed.push_back(std::to_string(item->kind) + "/" + std::to_string(item->id) + "/" +
                             std::to_string(item->count));
        }
        EXPECT_EQ(listed, c.listed);
        const size_t panels = std::max<size_t>(3, c.listed.size());
        for (size_t i = 1; i <= panels; ++i) {
            const UIElement* panel = Panel(static_cast<int32_t>(i));
            ASSERT_NE(panel, nullptr) << "panel " << i;
            const bool shown = i <= c.listed.size();
            EXPECT_EQ(panel->IsRender(), shown) << "panel " << i;
            if (shown) {
                EXPECT_EQ(panel->GetPosition().x, c.places[i - 1].x) << "panel " << i;
                EXPECT_EQ(panel->GetPosition().y, c.places[i - 1].y) << "panel " << i;
            }
            EXPECT_NE(SceneManager::FindChildByName(panel, "pnl_item", true), nullptr);
            EXPECT_EQ(SceneManager::FindChildByName(panel, "item_back", true), nullptr);
        }
        EXPECT_EQ(Panel(static_cast<int32_t>(panels) + 1), nullptr);
        Close();
        EXPECT_EQ(RewardItemList::Get().Size(), 0) << "hiding empties the list";
    }
}

// OK counts once: the XP flies from its panel, and nothing is asked of the server before the first
// frame 401 ms on; the rubies fly from theirs and are reported once, when the reply says the purse
// took them.
TEST_F(QuestRewardPopup, OkSendsTheRewardsOffOnceAndAsksForThemAfterTheDelay) {
    QuestMasterRecord& quest = Quest(kRewardQuest);
    quest.reward_town_xp = 30;
    quest.reward_cash = 50;
    Open(kRewardQuest);
    Popup().OnDraw({});
    EXPECT_EQ(Queued(ProtocolId::QuestReward), 0) << "a popup left open asks for nothing";
    const int64_t pressed = now;
    EXPECT_EQ(Popup().MsgProc("OKButton_QuestReward", 2, nullptr), 1);
    EXPECT_EQ(Popup().MsgProc("OKButton_QuestReward", 2, nullptr), 1);
    const std::vector<TownRewardManager::Drop>& flying = TownRewardManager::Get().QueuedRewards();
    ASSERT_EQ(flying.size(), 1u) << "the rubies wait for the reply";
    // Where each reward's panel stood while the popup was up.
    const UIPoint panels[] = {Panel(1)->GetAbsolutePosition(), Panel(2)->GetAbsolutePosition()};
    const auto expectFrom = [&](size_t entry, int32_t panel) {
        const UIPoint at = panels[panel - 1];
        EXPECT_EQ(flying[entry].at, (UIPoint{at.x + 58, at.y + 58}));
        EXPECT_EQ(flying[entry].flag, 1);
    };
    expectFrom(0, 1);
    const auto reports = [] {
        int found = 0;
        for (const std::string& line : AnalyticsLog::Get().Lines())
            found += line.find("完成任务：" + std::to_string(kRewardQuest)) != std::string::npos ? 1 : 0;
        return found;
    };
    EXPECT_EQ(reports(), 0);

    now = pressed + SceneQuestReward::kRequestDelayMs - 1;
    Popup().OnDraw({});
    EXPECT_EQ(Queued(ProtocolId::QuestReward), 0);
    now = pressed + SceneQuestReward::kRequestDelayMs;
    Popup().OnDraw({});
    Popup().OnDraw({});
    EXPECT_EQ(Queued(ProtocolId::QuestReward), 1) << "one request however many frames pass before the close";
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneQuestReward::kName));
    const TownObject& own = OwnTown();
    server.QueueReply("quest", "reward",
                      R"({"S":0,"D":{"T":[)" + std::to_string(own.level) + ",0," + std::to_string(own.gold) +
                          "," + std::to_string(own.cash + 50) + R"(,20,100,-1,1,0]}})");
    SendQueued();
    ASSERT_EQ(flying.size(), 2u);
    EXPECT_EQ(flying[1].id, CURRENCY_CASH);
    EXPECT_EQ(flying[1].count, 50);
    expectFrom(1, 2);
    EXPECT_EQ(reports(), 1);
}

// A quest paying 1,000 gold and 10 hearts, its reward taken far below the caps, with part of it
// below them, and at them, the reply's status array holding the purses as the server books them:
// each currency flies as the part its purse took, where "+1000" and "+10" flew while the store kept
// nothing and 9; a reward the server refuses flies no currency.
TEST_F(QuestRewardPopup, TheQuestsCurrenciesFlyAsThePursesTookThem) {
    QuestMasterRecord& quest = Quest(kRewardQuest);
    quest.reward_gold = 1000;
    quest.reward_heart = 10;
    TownObject& own = OwnTown();
    const struct {
        const char* label;
        int32_t gold;
        int32_t hearts;
        int32_t goldTaken;  // 0: no gold flies
        int32_t heartsTaken;
        int32_t status = 0;
    } cases[] = {
        {"far below the caps", 5000, 100, 1000, 10},
        {"part below the caps", kMaxGold - 1, kMaxHeart - 9, 1, 9},
        {"at the caps", kMaxGold, kMaxHeart, 0, 0},
        {"refused", 5000, 100, 0, 0, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TownRewardManager::Get().ClearRewards();
        own.gold = c.gold;
        own.hearts = c.hearts;
        Open(kRewardQuest);
        Popup().MsgProc("OKButton_QuestReward", 2, nullptr);
        now += SceneQuestReward::kRequestDelayMs;
        Popup().OnDraw({});
        SceneManager::Get().ProcessCommands();
        ASSERT_EQ(Queued(ProtocolId::QuestReward), 1);
        const std::string held = std::to_string(std::min<int64_t>(kMaxGold, int64_t{c.gold} + 1000)) + "," +
                                 std::to_string(own.cash) + ",20," +
                                 std::to_string(std::min<int64_t>(kMaxHeart, int64_t{c.hearts} + 10));
        server.QueueReply("quest", "reward",
                          c.status != 0 ? R"({"S":)" + std::to_string(c.status) + "}"
                                        : R"({"S":0,"D":{"T":[)" + std::to_string(own.level) + ",0," + held +
                                              R"(,-1,1,0]}})");
        SendQueued();
        std::vector<std::pair<int32_t, int32_t>> flown;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().QueuedRewards())
            flown.emplace_back(drop.id, drop.count);
        std::vector<std::pair<int32_t, int32_t>> expected;
        if (c.goldTaken > 0) expected.emplace_back(CURRENCY_GOLD, c.goldTaken);
        if (c.heartsTaken > 0) expected.emplace_back(CURRENCY_HEART, c.heartsTaken);
        EXPECT_EQ(flown, expected);
        SceneManager::Get().CloseScene("Popup", true);
        SceneManager::Get().ProcessCommands();
    }
}

// The follow-up is looked for at the level the quest's own XP brings: the town of level 5 at the
// top of the level table still finds quest 4002 after 4001, and a quest without one leaves the
// open quests.
TEST_F(QuestRewardPopup, TheNextQuestStartsOrTheFinishedOneLeavesTheList) {
    struct Case {
        int32_t finished;
        int32_t next;
    };
    for (const Case c : {Case{4001, 4002}, Case{9102, -1}}) {
        SCOPED_TRACE(c.finished);
        if (c.next == -1) Quest(c.finished).reward_gold = 10;
        GameStateManager::Get().questProgress[c.finished] = {0, 0};
        if (c.next != -1) SetUserSettingIndexed("quest", c.next, "");
        Open(c.finished);
        Popup().MsgProc("OKButton_QuestReward", 2, nullptr);
        now += SceneQuestReward::kRequestDelayMs;
        Popup().OnDraw({});
        SceneManager::Get().ProcessCommands();
        if (c.next != -1) {
            EXPECT_EQ(GetUserSettingIndexed("quest", c.next), "n");
        } else {
            EXPECT_EQ(GameStateManager::Get().questProgress.count(c.finished), 0u);
        }
    }
}

}  // namespace
