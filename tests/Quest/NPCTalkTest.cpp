// The NPC dialogue over the sample bundle: the pages a quest or a locked land tells, the speaker
// panels while the speaker changes, one page per touch, and what the end of a start or a finish
// dialogue leaves behind.
#include "App/LocalizedTextTable.h"
#include "App/UserSettingsStore.h"
#include "Quest/QuestTestSupport.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

namespace {

// Opens the dialogue scene as the game does, for a quest or for a locked land, and reads names,
// texts and panels from its widgets. Opening and closing scenes are commands that take effect in
// ProcessCommands, so tests call it before checking which scene is on top. A touch, by contrast,
// changes the page at once. Past the last page the dialogue ends and its follow-up depends on the
// mode: a started quest is marked as told, a finished one is removed and hands over to the reward,
// and a land just closes.
class NPCTalkTest : public QuestSceneTest {
protected:
    void SetUp() override {
        QuestSceneTest::SetUp();
        Store().questNpcs[3] = {3, "老三", "npc/chief_talk", "", ""};
        Store().questNpcs[5] = {5, "老五", "npc/gardener_talk", "", ""};
    }

    // A start of true tells the quest's opening dialogue, false the one for its completion.
    void OpenQuest(int32_t questId, bool start) {
        SceneNPCTalk::OpenQuestTalk(questId, start);
        SceneManager::Get().ProcessCommands();
    }

    // The scene reads these fields when it opens, so they have to be set before Open.
    void OpenTile(int32_t group, int32_t before, int32_t reason) {
        talk->mode = SceneNPCTalk::kTileMode;
        talk->tileGroupKey = group;
        talk->blockingGroupKey = before;
        talk->lockReason = reason;
        Open(SceneNPCTalk::kSceneName);
    }

    void Touch() { talk->OnTouchRelease(0, {480, 320}, 0); }

    // Helpers that read the widgets rather than the scene's own state, so the checks cover what
    // the player would see.
    std::string Name() const { return Widget(*talk, "TalkPanel_NPCTalk", "npc_name")->GetText(); }
    std::string Text() const { return Widget(*talk, "TalkPanel_NPCTalk", "text")->GetText(); }
    bool PreviousShown() const { return Widget(*talk, "PrevNPCPanel_NPCTalk")->IsRender(); }
    bool CurrentShown() const { return Widget(*talk, "NPCPanel_NPCTalk", "npc")->IsRender(); }
};

// What one page is expected to show. An empty name stands for a page without a speaker or one
// whose speaker has no row.
struct PageView {
    const char* name;
    const char* text;
    bool current;   // the speaker's portrait is shown
    bool previous;  // the leaving speaker's panel is shown
};

struct TalkCase {
    const char* label;
    const char* script;
    const char* flags;
    std::vector<PageView> pages;
};

// The leaving speaker's panel appears only on a page where the speaker differs from the page
// before. With "3:l|5:r" the second page shows 5 and, beside it, the panel of 3. With "3:l|:f"
// nobody follows, so the portrait is hidden while the panel of 3 still leaves. Speaker 77 has no
// row: the portrait widget is shown but the name stays empty.
TEST_F(NPCTalkTest, EachTouchShowsTheNextPageWithItsSpeakers) {
    const TalkCase cases[] = {
        {"one speaker throughout",
         "A|B|C",
         "3:f",
         {{"老三", "A", true, false}, {"老三", "B", true, false}, {"老三", "C", true, false}}},
        {"the speaker changes", "A|B", "3:l|5:r", {{"老三", "A", true, false}, {"老五", "B", true, true}}},
        {"nobody speaks on the second page",
         "A|B",
         "3:l|:f",
         {{"老三", "A", true, false}, {"", "B", false, true}}},
        {"a speaker without a row has no name", "A", "77:l", {{"", "A", true, false}}},
    };
    for (const TalkCase& c : cases) {
        SCOPED_TRACE(c.label);
        QuestMasterRecord& quest = AddQuest(7001, "", "1", "", 5);
        quest.start_npc_script = c.script;
        quest.start_npc_script_flag = c.flags;
        // The quest has to be open again for each case, as the previous round has already told it.
        State().questProgress = {{7001, {0, 0}}};
        OpenQuest(7001, true);
        ASSERT_EQ(Top(), SceneNPCTalk::kSceneName);
        for (size_t i = 0; i < c.pages.size(); ++i) {
            SCOPED_TRACE(i);
            // The first page is there as soon as the dialogue opens, so the touches start with the
            // second.
            if (i > 0) Touch();
            EXPECT_EQ(talk->pageIndex, static_cast<int32_t>(i));
            EXPECT_EQ(Name(), c.pages[i].name);
            EXPECT_EQ(Text(), c.pages[i].text);
            EXPECT_EQ(CurrentShown(), c.pages[i].current);
            EXPECT_EQ(PreviousShown(), c.pages[i].previous);
        }
        // The panel with the land's name and level belongs to locked lands and stays hidden for a
        // quest.
        EXPECT_FALSE(Widget(*talk, "TileUnlockPanel_NPCTalk")->IsRender());
        // This touch moves pageIndex one past the last page, to 3 for three pages. The scene is
        // still open until the commands run, so the second touch must not count further or end the
        // dialogue twice.
        Touch();
        Touch();  // a second touch in the same frame finds the dialogue ended
        EXPECT_EQ(talk->pageIndex, static_cast<int32_t>(c.pages.size()));
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(Top(), kBase) << "a touch after the last page ends the dialogue";
    }
}

// The sample town's nickname replaces both marks, while the land mark is left as written because a
// quest has no land to name.
TEST_F(NPCTalkTest, TheNicknameStandsInTwiceAndTheLandPlaceholderStaysInAQuest) {
    AddQuest(7001, "", "1", "", 5).start_npc_script = "[%tn]，[%tn]！[%ln]";
    OpenQuest(7001, true);
    EXPECT_EQ(Text(), "龙之镇，龙之镇！[%ln]");
}

// A locked land, the reason it is locked, and what the dialogue should tell. A before of -1 means
// that no other land stands in the way.
struct TileCase {
    const char* label;
    int32_t group;
    int32_t before;
    int32_t reason;
    const char* text;  // nullptr: no pages, the dialogue closes
    const char* land;
    const char* level;
};

// The text and the panel may name different lands: for land 101 blocked by land 1 the text asks to
// unlock 东边草原, which is land 1, while the panel shows 101's own name and level 4. Land 100 takes
// text, name and level from 101. Reason 1 has nothing to tell, so no dialogue stays open.
TEST_F(NPCTalkTest, ALockedLandTellsWhyByItsReason) {
    // Land 100 has no level text and refers to land 101: its story is told through 101.
    const TileCase cases[] = {
        {"town level too low", 1, -1, 2, "等级不够", "东边草原", "-  2"},
        {"a land before it is locked", 101, 1, 3, "先解锁东边草原吧", "东南湖泊", "-  4"},
        {"too far", 1, -1, 4, "太远了", "东边草原", "-  2"},
        {"redirected to the land it refers to", 100, -1, 2, "需要等级4", "东南湖泊", "-  4"},
        {"no reason to tell", 1, -1, 1, nullptr, "", ""},
    };
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.label);
        OpenTile(c.group, c.before, c.reason);
        // Gives a dialogue that found no pages the chance to be closed before the top scene is
        // checked.
        SceneManager::Get().ProcessCommands();
        if (c.text == nullptr) {
            EXPECT_EQ(Top(), kBase);
            continue;
        }
        ASSERT_EQ(Top(), SceneNPCTalk::kSceneName);
        EXPECT_EQ(Text(), c.text);
        UIElement* panel = Widget(*talk, "TileUnlockPanel_NPCTalk");
        EXPECT_TRUE(panel->IsRender());
        EXPECT_EQ(Widget(*talk, "TileUnlockPanel_NPCTalk", "land_name")->GetText(), c.land);
        EXPECT_EQ(Widget(*talk, "TileUnlockPanel_NPCTalk", "req_level")->GetText(), c.level);
        Touch();
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(Top(), kBase);
    }
}

TEST_F(NPCTalkTest, TheEndOfAStartDialogueMarksTheQuestToldAndShowsItsInformation) {
    AddQuest(7001, "", "1", "", 5).start_npc_script = "A";
    State().questProgress = {{7001, {0, 0}}};
    // "n" marks a quest not told yet; the end of the dialogue turns it into "1".
    SetUserSettingIndexed("quest", 7001, "n");
    OpenQuest(7001, true);
    Touch();
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), kBase);
    EXPECT_EQ(GetUserSettingIndexed("quest", 7001), "1");
    EXPECT_EQ(SceneMainField::Get().QuestInfo().OpenQuestId(), 7001);
    EXPECT_TRUE(State().questProgress.contains(7001)) << "a told quest stays open";
}

// The tutorial's phase decides where a start dialogue hands over: with a "JumpToChangeDragonName"
// action the first dragon's rename opens (and no quest information), otherwise the quest's
// information. The action counts only once the quest is marked told, which the end does first.
TEST_F(NPCTalkTest, TheEndOfAStartDialogueOpensTheFirstDragonsRenameWhenTheTutorialAsks) {
    constexpr int32_t kQuest = 7002;
    TutorialManager::QuestSource quests;
    // The callbacks read the test's own store and state through this, so the source has to be
    // taken back before the fixture is gone.
    quests.isMasterQuest = [this](int32_t id) { return Store().quests.contains(id); };
    quests.isOpenQuest = [this](int32_t id) { return State().questProgress.contains(id); };
    quests.questMark = [](int32_t id) { return GetUserSettingIndexed("quest", id); };
    TutorialManager::Get().SetQuestSource(std::move(quests));
    const struct {
        const char* action;
        bool rename;
    } cases[] = {{"JumpToChangeDragonName", true}, {"AutoAdvanceQuest", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        // Both places a dialogue can hand over to are cleared, so a result from the previous round
        // cannot pass for this one's.
        SceneDragonNewName::Get().Reset();
        SceneMainField::Get().QuestInfo().SetOpenQuestId(-1);
        AddQuest(kQuest, "", "1", "", 5).start_npc_script = "A|B";
        State().questProgress = {{kQuest, {0, 0}}};
        SetUserSettingIndexed("quest", kQuest, "n");
        // One tutorial for the quest, with a single phase and a single action of the type under
        // test.
        ASSERT_TRUE(TutorialManager::Get().LoadFromText(R"({")" + std::to_string(kQuest) +
                                                        R"(": {"phases": [{"actions": [{"type": ")" +
                                                        c.action + R"("}]}]}})"));
        TutorialManager::Get().SetTutorial(kQuest);
        ASSERT_FALSE(TutorialManager::Get().HasActionType(c.action))
            << "a new quest's phase waits for its mark";
        OpenQuest(kQuest, true);
        Touch();
        EXPECT_EQ(Top(), SceneNPCTalk::kSceneName) << "two pages: the first touch shows the second";
        Touch();
        SceneManager::Get().ProcessCommands();
        EXPECT_EQ(GetUserSettingIndexed("quest", kQuest), "1");
        // The two outcomes exclude each other: either the rename scene is on top and no quest
        // information is open, or the field is on top with the information of this quest.
        EXPECT_EQ(Top(), c.rename ? "DragonNewName" : kBase);
        EXPECT_EQ(SceneDragonNewName::Get().mode,
                  c.rename ? SceneDragonNewName::kRenameFirstDragonMode : SceneDragonNewName::kNoMode);
        EXPECT_EQ(SceneMainField::Get().QuestInfo().OpenQuestId(), c.rename ? -1 : kQuest)
            << "the quest information";
        // The rename scene does not close by itself and would cover the next round's dialogue.
        if (Top() != kBase) {
            SceneManager::Get().CloseScene(Top());
            SceneManager::Get().ProcessCommands();
        }
    }
    TutorialManager::Get().Clear();
    // An empty source replaces the callbacks that hold a pointer to this test.
    TutorialManager::Get().SetQuestSource({});
    SceneDragonNewName::Get().Reset();
}

TEST_F(NPCTalkTest, TheEndOfAFinishDialogueClosesTheQuestAndHandsOverToTheReward) {
    // The sample's quest 4003 follows 4002 from town level 2 on; the sample town is at level 5.
    State().questProgress = {{4001, {3, 0}}, {4002, {1, 2}}};
    // The list is showing the quest about to finish; its end must reset this to -1, since the
    // quest is no longer open.
    list->shownQuestId = 4002;
    OpenQuest(4002, false);
    EXPECT_EQ(Text(), "谢谢");
    Touch();
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), "QuestReward");
    EXPECT_FALSE(State().questProgress.contains(4002));
    // Only the finished quest goes; the other open one keeps its place.
    EXPECT_TRUE(State().questProgress.contains(4001));
    EXPECT_EQ(list->shownQuestId, -1);
    EXPECT_EQ(SceneQuestReward::Get().questId, 4002) << "the popup pays the finished quest";
}

TEST_F(NPCTalkTest, AQuestWithoutARowHasNoPagesAndEndsAtOnce) {
    State().questProgress = {{4001, {3, 0}}};
    OpenQuest(9999, true);
    // The dialogue without pages asks for its own end while opening, and this pass lets that close
    // take effect.
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(Top(), kBase);
    EXPECT_TRUE(talk->pages.empty());
}

}  // namespace
