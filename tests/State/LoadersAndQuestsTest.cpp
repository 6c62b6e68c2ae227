#include <string_view>

#include "App/FileUtil.h"
#include "App/UserSettingsStore.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "StateTestSupport.h"

namespace {

using LoadersTest = StateTest;

TEST_F(LoadersTest, LoadTownWithClearAllKeepsOnlyTheRowsTown) {
    AddTown(1);
    AddTown(2);
    AddTown(3);
    State().LoadTown(*Json(R"({"NO":2,"T":[4,0,0,0,0,0,0,0,0]})"), true);
    ASSERT_EQ(State().towns.size(), 1u);
    EXPECT_EQ(State().GetTown(2)->level, 4);
}

TEST_F(LoadersTest, DragonsLoadedTwiceUnderOneNumber) {
    AddTown(5001);
    State().LoadDragons(*Json(R"({"DRAGON":[{"NO":3,"NAME":"A","LEVEL":4},{"NO":3,"LEVEL":6}],
        "DRAGON_IN_INVENTORY":[{"NO":8,"LEVEL":1}]})"),
                        5001, true);
    const TownObject& town = *State().GetTown(5001);
    ASSERT_EQ(town.dragons.size(), 1u);
    EXPECT_EQ(town.GetDragonData(3)->level, 6);
    EXPECT_EQ(town.GetDragonData(3)->name, "");
    EXPECT_NE(town.GetInventoryDragonData(8), nullptr);
    EXPECT_EQ(town.GetDragonData(8), nullptr);
    State().LoadDragons(*Json(R"({"DRAGON":[{"NO":9}]})"), 4242, true);  // no such town: skipped
}

TEST_F(LoadersTest, ResearchBuildingsRegisterOnlyWhenCreated) {
    Store().fieldObjects[20].stringid = "/research/";
    AddTown(5001);
    const auto rows =
        Json(R"({"FOBJECT":[{"NO":4,"MASTER_FOBJECT_ID":20},{"NO":5,"MASTER_FOBJECT_ID":21}]})");
    State().LoadFieldObjects(*rows, 5001, true);
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    EXPECT_EQ(trail.AddBuilding(4, 0), 0);  // already registered by the loader
    EXPECT_EQ(trail.AddBuilding(5, 0), 1);
    trail.ClearTown(0);
    State().LoadFieldObjects(*rows, 5001, false);
    EXPECT_EQ(trail.AddBuilding(4, 0), 1);  // updated in place: not registered again
    State().visiting = true;
    State().LoadFieldObjects(*rows, 5001, true);
    EXPECT_EQ(trail.AddBuilding(4, 1), 0);  // the slot follows the visiting flag
}

TEST_F(LoadersTest, SocialTowns) {
    State().ownAccountNo = 5001;
    State().LoadSocialTowns(*Json(R"({
        "VORO":{"ACCOUNT_NO":5001,"TANDREL_INFO":{"NickName":"x"}},
        "NPCS":[{"ACCOUNT_NO":900}],
        "FRIEND_LIST":[{"ACCOUNT_NO":5001},{"ACCOUNT_NO":7002}],
        "VISIT_LIST":[{"ACCOUNT_NO":7002},{"ACCOUNT_NO":8003},{"ACCOUNT_NO":5001}]})"));
    EXPECT_EQ(State().GetTown(5001)->nickname, "敏特");  // the NPC town row is not compared
    EXPECT_EQ(State().npcTowns, (std::set<int32_t>{900, 5001}));
    EXPECT_NE(State().GetTown(7002), nullptr);
    ASSERT_EQ(State().visitorTowns.size(), 2u);
    EXPECT_TRUE(State().visitorTowns[0]->isFriend);
    EXPECT_FALSE(State().visitorTowns[1]->isFriend);
    State().LoadSocialTowns(*Json(R"({"VISIT_LIST":[]})"));
    EXPECT_TRUE(State().visitorTowns.empty());
}

// Server object numbers are 1 and above; a row with any other number is damaged and skipped. A
// filed INT32_MIN made the next client-made number overflow.
TEST_F(LoadersTest, FieldObjectRowsWithoutAServerNumberAreSkipped) {
    struct Case {
        const char* number;
        bool filed;
    };
    const Case cases[] = {{"-2147483648", false}, {"-2", false},   {"-1", false},    {"0", false},
                          {"4294967297", false},  {"1e20", false}, {"\"x\"", false}, {"1", true},
                          {"2147483647", true},   {"\"12\"", true}};
    TownObject& own = AddOwnTown();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        State().LoadFieldObjects(
            *Json(std::string(R"({"FOBJECT":[{"NO":)") + c.number + R"(,"MASTER_FOBJECT_ID":3}]})"),
            own.accountNo, true);
        EXPECT_EQ(own.fieldObjects.size(), c.filed ? 1u : 0u);
        for (const auto& [number, record] : own.fieldObjects) EXPECT_EQ(record->number, number);
        EXPECT_EQ(own.AddClientFieldObject(std::make_unique<FieldObjectData>()), -2);
    }
}

// A reply listing more friends, NPC towns or visitors than the game ever shows is damaged: none
// of its towns are read (12,000 friends took seconds at every opening of the field).
TEST_F(LoadersTest, SocialListsPastTheirBoundAreRefusedWhole) {
    State().ownAccountNo = 5001;
    auto rows = [](int32_t count, int32_t firstAccount) {
        std::string text;
        for (int32_t i = 0; i < count; ++i)
            text +=
                (i ? "," : "") + std::string(R"({"ACCOUNT_NO":)") + std::to_string(firstAccount + i) + "}";
        return "[" + text + "]";
    };
    struct Case {
        const char* key;
        int32_t bound;
    };
    const Case cases[] = {{"FRIEND_LIST", GameStateManager::kMaxFriendRows},
                          {"NPCS", GameStateManager::kMaxNpcRows},
                          {"VISIT_LIST", GameStateManager::kMaxVisitorRows}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        State().towns.clear();
        State().npcTowns.clear();
        State().visitorTowns.clear();
        const std::string others = R"("VORO":{"ACCOUNT_NO":9})";
        EXPECT_FALSE(State().LoadSocialTowns(
            *Json("{" + others + R"(,")" + c.key + R"(":)" + rows(c.bound + 1, 10000) + "}")));
        EXPECT_TRUE(State().towns.empty());
        EXPECT_TRUE(State().visitorTowns.empty());
        EXPECT_TRUE(State().LoadSocialTowns(
            *Json("{" + others + R"(,")" + c.key + R"(":)" + rows(c.bound, 10000) + "}")));
        const size_t listed =
            std::string_view(c.key) == "VISIT_LIST" ? State().visitorTowns.size() : State().towns.size() - 1;
        EXPECT_EQ(listed, static_cast<size_t>(c.bound));
    }
}

class QuestTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        Store().quests[7].condition_param1[0] = "3";
        Store().quests[9].condition_param1[0] = "2";
        Store().quests[9].condition_param1[1] = "1";
        Store().quests[12].condition_param1[0] = "1";
        AddOwnTown();
        SceneCalls::Get().removeTutorialArrows = [this](int32_t id) {
            tutorialCalls_.push_back("arrows " + std::to_string(id));
        };
        SceneCalls::Get().setTutorialPhase = [this](int phase, bool) {
            tutorialCalls_.push_back("phase " + std::to_string(phase));
        };
    }
    std::vector<std::string> tutorialCalls_;
};

TEST_F(QuestTest, FullFormRebuildsAndAnnouncesCompleteQuests) {
    State().questProgress[99] = {1, 1};
    SetUserSettingIndexed("quest", 7, "c");
    State().LoadQuests(*Json(R"({"D":{"QUEST":{"7":[3,0],"9":[2,0],"12":[0,0]}}})"), true);
    EXPECT_EQ(State().questProgress.size(), 3u);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"questcomplete;7"}));
    EXPECT_EQ(tutorialCalls_, (std::vector<std::string>{"arrows 7", "phase 0"}));
    EXPECT_EQ(GetUserSettingIndexed("quest", 7), "c");
    EXPECT_EQ(GetUserSettingIndexed("quest", 9), "n");
}

// The login's new marks are written once, a mark already there stays as it is, and an id the
// quest table lacks leaves no mark: each of those was a write of the whole settings file for good.
TEST_F(QuestTest, TheFullFormMarksItsQuestsInOneWriteAndSkipsUnknownIds) {
    SetUserSettingIndexed("quest", 9, "unlock");
    int32_t settingsWrites = 0;
    SetAtomicWriteObserver([&settingsWrites](const std::string& target) {
        settingsWrites += target.ends_with(UserSettingsStore::FileNameOf(5001));
    });
    State().LoadQuests(*Json(R"({"D":{"QUEST":{"7":[3,0],"9":[2,1],"12":[0,0],"404":[0,0],"405":[5,5]}}})"),
                       true);
    SetAtomicWriteObserver({});
    EXPECT_EQ(settingsWrites, 1);
    EXPECT_EQ(State().questProgress.size(), 3u);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"questcomplete;7", "questcomplete;9"}));
    const auto marks = UserSettingsStore::ParseRecords(
        ReadWholeFile(folders_.Documents() + "/" + UserSettingsStore::FileNameOf(5001)));
    // The login writes only "n"; the field's moment moves a complete quest on to "c".
    EXPECT_EQ(marks.at("quest_7"), "n");
    EXPECT_EQ(marks.at("quest_9"), "unlock");
    EXPECT_EQ(marks.at("quest_12"), "n");
    EXPECT_EQ(marks.count("quest_404") + marks.count("quest_405"), 0u);
}

TEST_F(QuestTest, NotificationsProgressInKeyTextOrder) {
    Store().quests[8];
    State().questProgress[9] = {2, 0};
    State().questProgress[12] = {0, 0};
    SetUserSettingIndexed("quest", 9, "n");
    SetUserSettingIndexed("quest", 12, "n");
    State().LoadQuests(
        *Json(R"({"N":[7,8],"P":{"9":{"COND1":2,"COND2":1},"12":{"COND1":1,"COND2":0}},"E":{}})"), false);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"quest;7", "questprogress;12", "questcomplete;12",
                                                        "questprogress;9", "questcomplete;9"}));
    EXPECT_EQ(State().questProgress.at(8), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(GetUserSettingIndexed("quest", 8), "n");
    EXPECT_EQ(GetUserSettingIndexed("quest", 9), "c");
}

// Only the list's first new quest starts on the field; a first quest the table lacks starts none,
// and the known quests after it arrive all the same (counters and mark) without a start.
TEST_F(QuestTest, OnlyTheFirstNewQuestStartsAndAnUnknownFirstStartsNone) {
    Store().quests[8];
    State().LoadQuests(*Json(R"({"N":[404,8,7],"E":{}})"), false);
    EXPECT_TRUE(QueuedEvents().empty());
    EXPECT_EQ(State().questProgress.at(8), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(GetUserSettingIndexed("quest", 8), "n");
    EXPECT_FALSE(State().questProgress.contains(404));
    State().LoadQuests(*Json(R"({"N":[9,8],"E":{}})"), false);
    EXPECT_EQ(QueuedEvents(), (std::vector<std::string>{"quest;9"}));
}

// A notification names a few quests; one naming thousands froze the field for seconds to minutes
// and left a mark per id in the settings for good. Up to the bound every quest is taken and the
// settings are written once; past it (new or progressed) the notification is damaged and nothing of
// it is applied.
TEST_F(QuestTest, ANotificationOfManyQuestsIsBoundedAndWritesTheSettingsOnce) {
    for (int32_t i = 0; i < 101; ++i) Store().quests[1000 + i];
    const auto ids = [](int32_t count, bool progress) {
        std::string text = progress ? "{" : "[";
        for (int32_t i = 0; i < count; ++i) {
            const std::string id = std::to_string(1000 + i);
            text += (i ? "," : "") + (progress ? "\"" + id + "\":{\"COND1\":1,\"COND2\":0}" : id);
        }
        return text + (progress ? "}" : "]");
    };
    int32_t settingsWrites = 0;
    SetAtomicWriteObserver([&settingsWrites](const std::string& target) {
        settingsWrites += target.ends_with(UserSettingsStore::FileNameOf(5001));
    });
    struct Case {
        const char* label;
        std::string q;
        size_t quests;     // in the progress table afterwards
        const char* mark;  // of the last quest: "n" when new, "c" when its progress completed it
    };
    const Case cases[] = {
        {"100 new quests", R"({"N":)" + ids(100, false) + "}", 100, "n"},
        {"101 new quests", R"({"N":)" + ids(101, false) + R"(,"E":{"IS_ARBEITABLE_VORO_TOWN":false}})", 0,
         ""},
        {"100 progressed quests", R"({"P":)" + ids(100, true) + "}", 100, "c"},
        {"101 progressed quests", R"({"N":[7],"P":)" + ids(101, true) + "}", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        State().questProgress.clear();
        {
            const UserSettingsStore::Batch cleared;
            for (int32_t i = 0; i < 101; ++i) RemoveUserSettingIndexed("quest", 1000 + i);
        }
        settingsWrites = 0;
        State().GetMyTown()->npcTownHelpFlag = 1;
        State().LoadQuests(*Json(c.q), false);
        EXPECT_EQ(State().questProgress.size(), c.quests);
        const bool marked = *c.mark != '\0';
        EXPECT_EQ(settingsWrites, marked ? 1 : 0) << "a hundred marks, one write";
        EXPECT_EQ(State().GetMyTown()->npcTownHelpFlag, 1) << "nothing of a damaged notification";
        EXPECT_EQ(GetUserSettingIndexed("quest", 1099), c.mark);
        EXPECT_EQ(UserSettingsStore::ParseRecords(
                      ReadWholeFile(folders_.Documents() + "/" + UserSettingsStore::FileNameOf(5001)))
                      .count("quest_1099"),
                  marked ? 1u : 0u)
            << "the marks are in the file";
    }
    SetAtomicWriteObserver({});
}

TEST_F(QuestTest, LowerOrUnlockedProgressIsStoredWithoutMoments) {
    State().questProgress[9] = {3, 1};
    State().questProgress[12] = {0, 0};
    SetUserSettingIndexed("quest", 12, "unlock");
    State().LoadQuests(*Json(R"({"P":{"9":{"COND1":2,"COND2":0},"12":{"COND1":5,"COND2":5}}})"), false);
    EXPECT_TRUE(QueuedEvents().empty());
    EXPECT_EQ(State().questProgress.at(9), (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(State().questProgress.at(12), (std::vector<int32_t>{5, 5}));
}

TEST_F(QuestTest, NotificationStateChanges) {
    Store().harvests[10].cooltime = 600;
    TownObject& own = *State().GetMyTown();
    own.npcTownHelpFlag = 0;
    own.dragons[3] = std::make_unique<DragonData>();
    own.inventoryDragons[4] = std::make_unique<DragonData>();
    own.fieldObjects[6] = std::make_unique<FieldObjectData>();
    own.fieldObjects[6]->masterObjectId = 10;
    State().LoadQuests(*Json(R"({"E":{
        "RECEIPTABLE_MATING_DRAGONS":{"a":{"DRAGON_NO":3,"FROM_ACCOUNT_NO":77,"RECEIPT_CNT":1,"EARNED_HEART":5,"EARNED_GOLD":9},
                                      "b":{"DRAGON_NO":4,"RECEIPT_CNT":1}},
        "HARVESTABLE_FIELD_OBJECT_NOS":[6,404],
        "FORCE_RESEARCH_TIMES":[{"RESEARCH_ID":2,"RESEARCH_TIME":30}]}})"),
                       false);
    EXPECT_EQ(own.GetDragonData(3)->receiptCount, 1);
    EXPECT_EQ(own.GetDragonData(3)->matingPartnerAccount, 77);
    EXPECT_EQ(own.GetInventoryDragonData(4)->receiptCount, 0);
    EXPECT_EQ(own.fieldObjects[6]->lastHarvestMs, kNowMs - 600000);
    EXPECT_EQ(ResearchTrailTable::Get().forcedResearchTimes.at(2), 30);
    EXPECT_EQ(own.npcTownHelpFlag, 1);  // absent flag means the NPC town may be helped
}

}  // namespace
