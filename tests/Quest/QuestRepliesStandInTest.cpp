// The quest replies handed stand-in views of the town field instead of the field itself: what they
// ask of the field, and when, is read off the stand-ins, and the real field (which keeps another
// quest) is not asked.
#include <string>
#include <vector>

#include "App/UserSettingsStore.h"
#include "Network/ServerMessageHandler.h"
#include "Quest/QuestTestSupport.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldHudSubPanels.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldCore/QuestInfoView.h"
#include "Scene/GameScene/FieldCore/QuestStripView.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerQuest.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

// One object answering every view the quest replies name, writing down each call.
class StandInField final : public QuestInfoView,
                           public QuestStripView,
                           public FieldHudSubPanels,
                           public FieldObjectBalloons {
public:
    bool held = true;
    int32_t openQuest = -1;
    int lookups = 0;  // how often a view other than "held" was looked up
    // Compared whole and in order with a case's list, so an extra, missing or reordered call
    // fails. Reading or setting the open quest and asking IsSubPanelShown leave no entry.
    std::vector<std::string> calls;

    void OpenQuestInfo(int32_t questId) override {
        calls.push_back("OpenQuestInfo " + std::to_string(questId));
    }
    int32_t OpenQuestId() const override { return openQuest; }
    void SetOpenQuestId(int32_t questId) override { openQuest = questId; }
    void OpenDragonNewNameAfterTalk() override { calls.emplace_back("OpenDragonNewNameAfterTalk"); }
    void BuildQuestScrollPanel() override { calls.emplace_back("BuildQuestScrollPanel"); }
    void ShowSubPanel(int32_t index, bool show, bool /*animate*/) override {
        calls.push_back("ShowSubPanel " + std::to_string(index) + (show ? " shown" : " hidden"));
    }
    bool IsSubPanelShown(int32_t /*index*/) const override { return false; }
    void RefreshLairBalloon() override { calls.emplace_back("RefreshLairBalloon"); }
    void RefreshRecordBalloons() override { calls.emplace_back("RefreshRecordBalloons"); }
    void RefreshTournamentBalloon() override { calls.emplace_back("RefreshTournamentBalloon"); }
    void RefreshCollectionBalloon() override { calls.emplace_back("RefreshCollectionBalloon"); }
    void CloseDragonMenu() override { calls.emplace_back("CloseDragonMenu"); }

    // One static instance, because the functions in Views() capture nothing and still have to
    // reach the object the fixture sets up. It outlives a single test, so its state must be reset.
    static StandInField& Get() {
        static StandInField field;
        return field;
    }
    // Counts before handing out the same object as the requested base, so a view that is fetched
    // but never called still shows in lookups.
    template <class View>
    static View& Lookup() {
        ++Get().lookups;
        return Get();
    }

    // The held answer reads the object directly, so asking whether the field is held leaves
    // lookups at 0; the other four views go through Lookup and are counted.
    static QuestReplyViews Views() {
        return {{.held = [] { return Get().held; }},
                {.subPanels = Lookup<FieldHudSubPanels>},
                {.balloons = Lookup<FieldObjectBalloons>},
                {.questStrip = Lookup<QuestStripView>},
                {.questInfo = Lookup<QuestInfoView>}};
    }
};

class QuestRepliesStandInTest : public QuestSceneTest {
protected:
    // Assigning a default object resets the shared instance in place: an earlier test's calls and
    // lookups go, while the address used by Views() and this pointer stays the same.
    void SetUp() override {
        QuestSceneTest::SetUp();
        field = &StandInField::Get();
        *field = {};
    }

    StandInField* field = nullptr;
};

// talkOpened drives two checks: true expects the talk scene to hold quest 4002 and its setting to
// read "unlock"; false expects -1 and the setting still at "1".
struct UnlockCase {
    const char* label;
    const char* reply;
    bool held;
    int32_t openQuest;
    std::vector<std::string> calls;  // what the reply asks of the field, in order
    bool talkOpened;
    int32_t cash;  // after the reply (100 before)
};

// In the first case the reply's status array takes the cash from 100 to 30, sub-panel 6 is hidden,
// and then the scroll panel is built. With openQuest at -1 the cash still becomes 30, but no call
// is recorded and no talk opens.
TEST_F(QuestRepliesStandInTest, AnUnlockAsksTheFieldOnlyForTheQuestItKeptAndOnlyWhenItIsHeld) {
    const UnlockCase cases[] = {
        {"paid for the field's quest",
         R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0]}})",
         true,
         4002,
         {"ShowSubPanel 6 hidden", "BuildQuestScrollPanel"},
         true,
         30},
        {"paid, no data",
         R"({"S":0})",
         true,
         4002,
         {"ShowSubPanel 6 hidden", "BuildQuestScrollPanel"},
         true,
         100},
        {"refused", R"({"S":-1,"D":{"T":[5,120,5000,30,20,100,-1,1,0]}})", true, 4002, {}, false, 100},
        // The server charged for the quest it unlocked: its figures stand though the field no longer
        // keeps that quest, or is not held.
        {"the field keeps no quest",
         R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0]}})",
         true,
         -1,
         {},
         false,
         30},
        {"the field is not held",
         R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0]}})",
         false,
         4002,
         {},
         false,
         30},
    };
    SceneMainField::Get().QuestInfo().SetOpenQuestId(4003);
    for (const UnlockCase& c : cases) {
        SCOPED_TRACE(c.label);
        *field = {};
        field->held = c.held;
        field->openQuest = c.openQuest;
        // Drops the quest an earlier case left in the talk scene; otherwise a case expecting -1
        // could see 4002.
        talk->Reset();
        town->cash = 100;
        SetUserSettingIndexed("quest", 4002, "1");
        HandleQuestUnlock(StandInField::Views(), ServerMessageHandler::Get(), *Json(c.reply));
        // Scene changes are queued, so they are carried out before the talk scene is examined.
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(field->calls, c.calls);
        if (!c.held) {
            EXPECT_EQ(field->lookups, 0) << "nothing of a field that is not held is looked up";
        }
        EXPECT_EQ(town->cash, c.cash);
        EXPECT_EQ(talk->questId, c.talkOpened ? 4002 : -1);
        EXPECT_EQ(GetUserSettingIndexed("quest", 4002), c.talkOpened ? "unlock" : "1");
    }
    EXPECT_EQ(GetUserSettingIndexed("quest", 4003), "") << "the real field's quest is not the one paid";
}

TEST_F(QuestRepliesStandInTest, ARewardRefreshesTheLairBalloonOfAHeldFieldOnce) {
    std::string oversized = R"({"S":0,"D":{"REWARD":{"REWARD_FOBJECT_IDS":[)";
    // The index is 0 for the first id, which gets no comma; the other 64 get one in front, giving
    // a well-formed array of 65 equal ids.
    for (int i = 0; i < 65; ++i) oversized += i ? ",\"1005\"" : "\"1005\"";
    oversized += "]}}}";
    const struct {
        const char* label;
        // Points into oversized for the last case, so that string must stay alive and unchanged
        // while the cases run.
        const char* reply;
        bool held;
        int refreshes;
    } cases[] = {
        {"paid, field held", R"({"S":0,"D":{"T":[5,120,6000,50,20,100,-1,1,0]}})", true, 1},
        {"paid, field not held", R"({"S":0,"D":{"T":[5,120,6000,50,20,100,-1,1,0]}})", false, 0},
        {"refused", R"({"S":-3,"D":{"T":[5,120,6000,50,20,100,-1,1,0]}})", true, 0},
        {"a list past its bound", oversized.c_str(), true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        *field = {};
        field->held = c.held;
        HandleQuestReward(StandInField::Views(), ServerMessageHandler::Get(), *Json(c.reply));
        // The parentheses pick the count-and-value constructor: 1 gives a list holding one
        // "RefreshLairBalloon", 0 an empty list. Any other recorded call fails the comparison too.
        EXPECT_EQ(field->calls, std::vector<std::string>(c.refreshes, "RefreshLairBalloon"));
        if (!c.held) {
            EXPECT_EQ(field->lookups, 0) << "nothing of a field that is not held is looked up";
        }
    }
}

}  // namespace
