// The lair replies against the local test server: the hatchery's list, placing a hatched dragon
// from the field's order, dropping and hatching an egg, the expansion, their own statuses and the
// replies that lack what they promise.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Breeding/ServerMessageHandlerHatchery.h"
#include "Scene/GameScene/Common/HatcheryExpansion.h"
#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerLair.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Museum/ScenePartsTransfer.h"
#include "State/AccountReset.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"
#include "support/TempFolders.h"
#include "support/TestServer.h"
#include "support/TownNumbers.h"

namespace {

constexpr int32_t kHatchingLair = 301;  // hatches 1800 s after the list (the fixture's HATCH_IN)
constexpr int32_t kReadyLair = 302;

// The town field is shown from the test server's login, with the lair and hatchery reply handlers
// registered. A test queues a request, SendQueued carries it to the server and delivers the reply,
// and the recorder then holds the scene calls, popups and alerts it caused. The login's town has
// two lairs on the server, and a lair count of 2 before any list was asked for.
class LairReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        // A fatal assertion in the base setup only returns from that function, so without this
        // check the lines below would go on with a field that was not shown.
        if (HasFatalFailure()) return;
        AnswerEntryRequests();
        Field().Objects().RebuildDrawOrder();
        RegisterLairReplyHandlers(TestAllFieldViews());
        RegisterHatcheryReplyHandlers(TestAllFieldViews());
        // The hatchery is handed the field as the game's registration hands it.
        SceneMatingResult::Register(TestAllFieldViews());
        // Sets the server clock to the fixture's time, so that hatch times from a reply can be
        // compared with it.
        SetServerTimeMs(now);
        // The hatchery and the analytics log are singletons that outlive a test: pages or purchase
        // lines left by an earlier one would otherwise be counted here.
        SceneMatingResult::Get().Reset();
        AnalyticsLog::Get().Clear();
    }
    void TearDown() override {
        SceneMatingResult::Get().Reset();
        ScenePartsTransfer::Get().Reset();
        FieldShownOnServerTest::TearDown();
    }

    // Called before the step under test, because the setup and the opening of screens leave
    // records of their own that would satisfy or spoil the checks.
    void ClearRecords() {
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.alerts.clear();
    }
    // Compares the whole recorded text, so the verb and the scene name must both match, as in
    // "close Loading".
    bool Called(const std::string& call) const {
        return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
    }
    // Gives the latest popup's message, or an empty text when none was shown.
    std::string Popup() const {
        return recorder.popups.empty() ? std::string() : recorder.popups.back().message;
    }
    // Item and price must stand in the same purchase line. Both are looked for as substrings, so
    // an empty price matches whatever price the item was reported with.
    static bool Reported(const std::string& item, const std::string& price) {
        for (const std::string& line : AnalyticsLog::Get().Lines()) {
            if (line.find("itemPurchase") != std::string::npos && line.find(item) != std::string::npos &&
                line.find(price) != std::string::npos)
                return true;
        }
        return false;
    }
    // The hatchery open on its first page, its lair list asked for and answered.
    void OpenHatchery() {
        // The screen is shown first and the records cleared after it, so what a test finds
        // recorded comes from the list reply. The request always names page 1; a test that needs
        // another page sets the hatchery's own pageIndex beforehand. A reply queued before this
        // call takes the place of the server's list.
        SceneMatingResult::Get().Show();
        ClearRecords();
        ASSERT_EQ(RequestLairList(1, "all"), 1);
        SendQueued();
    }
    // A hatched dragon of the lair waiting on the field for the player's confirmation.
    void OrderHatchedDragon(int32_t lairNo, const std::string& name) {
        // A lair number of -1 makes an order that belongs to no lair. The cell {15, 2} has to be
        // free for a dragon of 1 by 2; the mode check at the end proves that the preview stands
        // and waits for ConfirmPendingPlacement.
        PendingPlacement order;
        order.kind = 1;
        order.masterObjectId = FieldObjectData::kDragonMasterObjectId;
        order.width = 1;
        order.height = 2;
        order.lairNo = lairNo;
        order.name = name;
        Field().Placement().SetPendingPlacement(order);
        Field().Placement().PlacePendingObject({15, 2}, 3);
        ASSERT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    }
    // Seconds of hatch time left on the lair, as the server counts them.
    int64_t SecondsLeft(int32_t lairNo) {
        // The lair must be in the town, since at() throws for a missing one. The division drops
        // the milliseconds, which puts the completion time in the same unit as the server clock.
        return OwnTown().lairs.at(lairNo).completeTimeMs / 1000 - ServerClockSeconds();
    }
};

// Follows one list from the request body to the town and on to the hatchery's pages, with the
// server's own answer and no queued reply.
TEST_F(LairReplies, TheListFillsTheTownAndThePagesAndEndsTheWait) {
    OpenHatchery();
    const std::vector<ServerLogEntry> log = server.Log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Action(), "lair/list");
    PropertyTree body;
    ASSERT_TRUE(body.Parse(log.back().Field("j")));
    EXPECT_EQ(body.GetInt("p"), 1);
    EXPECT_EQ(body.GetString("c"), "all");
    // The order matters as well as the content: the page list is compared with this list, and page
    // 0 shows its first lair.
    EXPECT_EQ(OwnTown().lairNoList, (std::vector<int32_t>{kHatchingLair, kReadyLair}));
    EXPECT_EQ(OwnTown().lairCount, 2);
    EXPECT_EQ(OwnTown().matings.count(kReadyLair), 1u) << "the mating is filed under both its lairs";
    const SceneMatingResult& hatchery = SceneMatingResult::Get();
    EXPECT_EQ(hatchery.total, 2);
    EXPECT_EQ(hatchery.pageList, OwnTown().lairNoList);
    EXPECT_TRUE(hatchery.updateFlag);
    EXPECT_EQ(hatchery.GetCurrentLairNo(), kHatchingLair);
    EXPECT_TRUE(Called("close Loading"));
    EXPECT_TRUE(recorder.alerts.empty());
}

// Both cases send the same request and get the same answer. Only the hatchery's pageIndex differs,
// so it is that index which decides between replacing and merging.
TEST_F(LairReplies, TheFirstPageReplacesTheLairsAndALaterPageMergesThem) {
    struct Case {
        int32_t pageIndex;
        bool oldLairKept;
    };
    for (const Case c : {Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.pageIndex);
        OwnTown().lairs.clear();
        OwnTown().lairNoList.clear();
        // Lair 999 is unknown to the server, so its presence after the reply can only mean that
        // the town's old lairs were kept.
        OwnTown().GetOrAddLair(999).lairNo = 999;
        OwnTown().lairNoList.push_back(999);
        SceneMatingResult::Get().pageIndex = c.pageIndex;
        OpenHatchery();
        EXPECT_EQ(OwnTown().lairs.count(999), c.oldLairKept ? 1u : 0u);
        EXPECT_EQ(OwnTown().lairs.count(kHatchingLair), 1u);
    }
}

// A success without "D" is no error for the list: no alert is raised, yet the wait must still be
// closed. Lair 999 and the count are there to show that the town was left as it was.
TEST_F(LairReplies, AListWithoutDataEndsTheWaitAndChangesNothing) {
    OwnTown().GetOrAddLair(999).lairNo = 999;
    OwnTown().lairNoList = {999};
    const int32_t count = OwnTown().lairCount;
    server.QueueReply("lair", "list", R"({"S":0})");
    OpenHatchery();
    EXPECT_TRUE(Called("close Loading")) << "the hatchery does not wait for good";
    EXPECT_TRUE(recorder.alerts.empty());
    EXPECT_EQ(OwnTown().lairNoList, std::vector<int32_t>{999});
    EXPECT_EQ(OwnTown().lairCount, count);
}

TEST_F(LairReplies, AListLongerThanAnyHatcheryIsADamagedReply) {
    // The first row is written outside the loop so that the others can each start with a comma.
    // With rows 2 to 1001 added, the list holds 1001 lairs and TOTAL agrees with it, so the length
    // alone makes the reply damaged.
    std::string rows = R"({"LAIR_NO":1})";
    for (int i = 2; i <= 1001; ++i) rows += R"(,{"LAIR_NO":)" + std::to_string(i) + "}";
    server.QueueReply("lair", "list", R"({"S":0,"D":{"TOTAL":1001,"LAIR_LIST":[)" + rows + "]}}");
    OpenHatchery();
    EXPECT_EQ(recorder.alerts.size(), 1u);
    EXPECT_TRUE(Called("close Loading"));
    // The reply is turned down as a whole: not even the first rows reach the town.
    EXPECT_TRUE(OwnTown().lairs.empty());
    EXPECT_EQ(OwnTown().lairCount, 2) << "the login's count stands";
    EXPECT_TRUE(SceneMatingResult::Get().pageList.empty());
}

// Each case opens the hatchery anew, answers its list with made-up lairs and reads the title. The
// title counts pages from 1 while pageIndex counts from 0.
TEST_F(LairReplies, ListsOfSeveralPagesTitleTheHatcheryAndAnEmptyOneClosesIt) {
    // The hatchery opened through the scene manager, so its template holds the title.
    ReopenFieldWith([] { SceneMatingResult::Register(TestAllFieldViews()); });
    struct Case {
        int32_t total;
        std::vector<int32_t> lairs;
        int32_t pageIndex;  // the page the hatchery asks for
        const char* title;  // null: no lair on show
    };
    const Case cases[] = {
        {3, {401, 402, 403}, 1, "孵化场 ( 2 / 3 )"},
        {3, {401, 402, 403}, 2, "孵化场 ( 3 / 3 )"},
        {4, {401, 402, 403, 404}, 0, "孵化场 ( 1 / 4 )"},
        // A total beyond the pages held: the page list bounds the index.
        {5, {401, 402}, 3, nullptr},
        // No lair at all: the wait and the hatchery close instead of waiting for good.
        {0, {}, 0, nullptr},
    };
    for (const Case& c : cases) {
        // A case without a title is named by its total in the trace, as a null pointer cannot be
        // streamed as text.
        SCOPED_TRACE(c.title ? c.title : std::to_string(c.total));
        OwnTown().lairs.clear();
        OwnTown().lairNoList.clear();
        // Without the reset, the pages and index of the previous case would carry over into this
        // opening.
        SceneMatingResult::Get().Reset();
        SceneMatingResult::Get().listAsked = true;  // as the lair tap opens it, its list on the way
        SceneManager::Get().OpenScene(SceneMatingResult::kSceneName);
        SceneManager::Get().ProcessCommands();
        SceneMatingResult& hatchery = SceneMatingResult::Get();
        ASSERT_TRUE(SceneManager::Get().IsOnStack(SceneMatingResult::kSceneName));
        std::string rows;
        for (const int32_t lairNo : c.lairs) {
            if (!rows.empty()) rows += ",";
            rows += R"({"LAIR_NO":)" + std::to_string(lairNo) + R"(,"HATCH_IN":3600,"RACE":0,"LEVEL":1})";
        }
        server.QueueReply("lair", "list",
                          R"({"S":0,"D":{"TOTAL":)" + std::to_string(c.total) + R"(,"LAIR_LIST":[)" + rows +
                              R"(],"MATING_LIST":[]}})");
        // Set once the screen is open and before the reply arrives, because the reply is shown at
        // the page the hatchery holds at that moment.
        hatchery.pageIndex = c.pageIndex;
        ClearRecords();
        ASSERT_EQ(RequestLairList(1, "all"), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_TRUE(recorder.alerts.empty());
        EXPECT_EQ(OwnTown().lairNoList, c.lairs);
        // The hatchery is closed by the reply exactly when the list is empty; a page index out of
        // range, as in the case with a total of 5, leaves it open.
        EXPECT_EQ(Called("close MatingResult"), c.lairs.empty());
        // The checks below read the open hatchery's pages and title, which the empty list has just
        // closed.
        if (c.lairs.empty()) continue;
        EXPECT_EQ(hatchery.total, c.total);
        EXPECT_EQ(hatchery.pageList, c.lairs);
        // For three lairs and pageIndex 1 this is 402, titled "( 2 / 3 )". With two lairs and
        // pageIndex 3 there is nothing at that place, so the hatchery must answer -1 although the
        // total says 5.
        const int32_t onShow = c.title ? c.lairs[static_cast<size_t>(c.pageIndex)] : -1;
        EXPECT_EQ(hatchery.GetCurrentLairNo(), onShow);
        const UIElement* title =
            SceneManager::FindChildByName(hatchery.GetChild("Background_MatingResult"), "result_index", true);
        ASSERT_NE(title, nullptr);
        if (c.title) {
            EXPECT_EQ(title->GetText(), c.title);
        }
        // Takes the screen off again, so that the next case goes through a real opening.
        SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
        SceneManager::Get().ProcessCommands();
    }
}

// A first opening whose list fails shows no page, and a hatchery without a page takes no click,
// its close button's included: it gives way as for an empty list. Once a page shows, a failed
// reload leaves it open.
TEST_F(LairReplies, AFailedFirstListClosesTheHatcheryThatCouldNotBeClosedOtherwise) {
    ReopenFieldWith([] { SceneMatingResult::Register(TestAllFieldViews()); });
    struct Case {
        const char* label;
        std::string reply;
    };
    std::string tooMany;
    // Rows 0 to 1000 make 1001 lairs, numbered 500 to 1500. Lair 501 is among them, as it is in
    // the three cases with a wrong total, so one check on 501 covers every reply that carries
    // rows.
    for (int row = 0; row <= 1000; ++row) {
        tooMany += std::string(row ? "," : "") + R"({"LAIR_NO":)" + std::to_string(500 + row) + "}";
    }
    const Case cases[] = {
        {"refused", R"({"S":-1})"},
        {"no data", R"({"S":0})"},
        {"damaged", R"({"S":0,"D":{"TOTAL":1,"LAIR_LIST":[)" + tooMany + R"(],"MATING_LIST":[]}})"},
        {"total of -2^31",
         R"({"S":0,"D":{"TOTAL":-2147483648,"LAIR_LIST":[{"LAIR_NO":501}],"MATING_LIST":[]}})"},
        {"total past any list",
         R"({"S":0,"D":{"TOTAL":1001,"LAIR_LIST":[{"LAIR_NO":501}],"MATING_LIST":[]}})"},
        {"total missing", R"({"S":0,"D":{"LAIR_LIST":[{"LAIR_NO":501}],"MATING_LIST":[]}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SceneMatingResult::Get().Reset();
        // Marks the list as already on its way, as the opening by a lair tap does; the request is
        // sent by the test below.
        SceneMatingResult::Get().listAsked = true;
        SceneManager::Get().OpenScene(SceneMatingResult::kSceneName);
        SceneManager::Get().ProcessCommands();
        ASSERT_TRUE(SceneManager::Get().IsOnStack(SceneMatingResult::kSceneName));
        server.QueueReply("lair", "list", c.reply);
        ClearRecords();
        ASSERT_EQ(RequestLairList(1, "all"), 1);
        SendQueued();
        EXPECT_TRUE(Called("close MatingResult"));
        EXPECT_EQ(OwnTown().lairs.count(501), 0u) << "nothing of a damaged list is kept";
        // A total of -2^31 must not be taken over. The hatchery keeps a count of zero or more.
        EXPECT_GE(SceneMatingResult::Get().total, 0);
        SceneManager::Get().CloseScene(SceneMatingResult::kSceneName, true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(LairReplies, PlacingAHatchedDragonFilesItAtThePreviewAndTakesItsLair) {
    OpenHatchery();
    // The numbers held before the placement are noted because the server chooses the new ones;
    // comparing the sets afterwards finds them without fixing a value here.
    const std::set<int32_t> dragons = DragonNumbers();
    const std::set<int32_t> objects = FieldObjectNumbers();
    OrderHatchedDragon(kReadyLair, "Sample1");
    // Read before the confirmation, while the order still names its preview object. The request
    // and the filed record must both carry this cell.
    const GridCell at = Field().Objects().GetObjectById(Field().Placement().Order().previewObjectId)->cell;
    const int32_t xp = OwnTown().townXp;
    ClearRecords();
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Action(), "lair/place");
    PropertyTree body;
    ASSERT_TRUE(body.Parse(log.back().Field("j")));
    // The request names the lair, the name and the cell, but no dragon number: that comes only
    // with the reply.
    EXPECT_EQ(body.GetInt("n"), kReadyLair);
    EXPECT_EQ(body.GetString("m"), "Sample1");
    EXPECT_EQ(body.GetInt("x"), at.x);

    // The server numbers the hatchling and its spot: numbers the town did not hold.
    const int32_t dragonNo = NewNumber(dragons, DragonNumbers());
    const int32_t spotNo = NewNumber(objects, FieldObjectNumbers());
    const DragonData* dragon = OwnTown().GetDragonData(dragonNo);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->name, "Sample1");
    EXPECT_EQ(dragon->race, 1) << "the egg's race";
    const FieldObjectData* record = OwnTown().GetFieldObjectData(spotNo);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->masterObjectId, FieldObjectData::kDragonMasterObjectId);
    EXPECT_EQ(record->dragonNo, dragonNo);
    EXPECT_EQ(record->posX, at.x);
    EXPECT_EQ(record->posY, at.y);
    EXPECT_EQ(record->harvestState, -1);
    EXPECT_EQ(OwnTown().townXp, xp + 5) << "a hatchling set down brings 5 town XP";
    // The lair has to leave four places together: the map, the ordered number list, the matings
    // and the count. A lair left in one of them would still be offered or counted.
    EXPECT_EQ(OwnTown().lairs.count(kReadyLair), 0u);
    EXPECT_EQ(OwnTown().lairNoList, std::vector<int32_t>{kHatchingLair});
    EXPECT_EQ(OwnTown().matings.count(kReadyLair), 0u);
    EXPECT_EQ(OwnTown().lairCount, 1);
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);
    EXPECT_NE(Field().Objects().FindObjectByRecordNo(spotNo), nullptr) << "the preview became the dragon";
    EXPECT_TRUE(Called("close Loading"));
}

// The key's presence decides, not its value: without REWARD_TOWN_XP the placement brings 5, while
// an explicit 0 brings nothing.
TEST_F(LairReplies, TheTownXpOfAPlacementIsTheRepliesOrFive) {
    struct Case {
        const char* extra;
        int32_t credited;
    };
    const Case cases[] = {{"", 5}, {R"(,"REWARD_TOWN_XP":12)", 12}, {R"(,"REWARD_TOWN_XP":0)", 0}};
    // Each case uses two unused numbers, 60 and 61, then 62 and 63, then 64 and 65. A reply naming
    // a field object the town already holds is refused, so repeated numbers would fail for another
    // reason.
    int32_t number = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        const std::string dragonNo = std::to_string(number), objectNo = std::to_string(number + 1);
        server.QueueReply("lair", "place",
                          R"({"S":0,"D":{"DRAGON_INFO":{"NO":)" + dragonNo +
                              R"(,"NAME":"Kit","LEVEL":1},)"
                              R"("FOBJECT_INFO":{"NO":)" +
                              objectNo + R"(,"MASTER_FOBJECT_ID":100})" + c.extra + "}}");
        // No lair is named, so the cases need no hatchery list and leave the lairs alone.
        OrderHatchedDragon(-1, "Kit");
        const int32_t xp = OwnTown().townXp;
        ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
        SendQueued();
        ASSERT_NE(OwnTown().GetDragonData(number), nullptr);
        EXPECT_EQ(OwnTown().townXp, xp + c.credited);
        number += 2;
    }
}

TEST_F(LairReplies, APlacementWithoutALairLeavesTheOccupiedCount) {
    OpenHatchery();
    // An order that names no lair, answered with a dragon as a damaged server might.
    server.QueueReply("lair", "place",
                      ReadWholeFile(SourcePath("tools/testserver/data/replies/lair_place.json")));
    OrderHatchedDragon(-1, "Sample1");
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    SendQueued();
    ASSERT_NE(OwnTown().GetDragonData(51), nullptr);
    EXPECT_EQ(OwnTown().lairCount, 2) << "no lair left the town";
    EXPECT_EQ(OwnTown().lairNoList.size(), 2u);
}

// One reply to lair/place that must place nothing, with the way the player is told: a popup of the
// handler's own or the dispatcher's alert.
struct LairRefusalCase {
    const char* reply;
    const char* popupKey;  // the handler's own popup, or null: the dispatcher's alert
    bool alert;
};

// The replies go from plain refusals to successes that lack a part, name no spot number, carry a
// town XP beyond what can be added, or name a spot already in use. In each case the dragons, the
// field objects, the XP and the lairs must be untouched, since a dragon filed by half could not be
// taken back.
TEST_F(LairReplies, PlaceRefusalsAndDamagedRepliesChangeNothingAndEndTheWait) {
    const LairRefusalCase cases[] = {
        {R"({"S":-9})", "ServerMessageHandlerDragon.0000", false},
        {R"({"S":-1})", nullptr, true},
        {R"({"S":-5})", nullptr, true},
        {R"({"S":0})", nullptr, true},
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":77,"NAME":"Half"}}})", nullptr, true},
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":77,"NAME":"Half"},"FOBJECT_INFO":{"MASTER_FOBJECT_ID":100}}})",
         nullptr, true},
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":77,"NAME":"Half"},"FOBJECT_INFO":{"NO":78,"MASTER_FOBJECT_ID":100},)"
         R"("REWARD_TOWN_XP":2147483647}})",
         nullptr, true},
        // Object 4 is a mine the town holds: filing the dragon's home over it would free its record.
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":77,"NAME":"Half"},"FOBJECT_INFO":{"NO":4,"MASTER_FOBJECT_ID":100}}})",
         nullptr, true},
    };
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    OpenHatchery();
    for (const LairRefusalCase& c : cases) {
        SCOPED_TRACE(c.reply);
        // The order names a lair the town holds, so a handler that removed the lair before
        // checking the reply would be caught by the count below.
        OrderHatchedDragon(kHatchingLair, "Half");
        // Sizes are taken after the order stands and before the reply, so that only the reply's
        // effect is measured.
        const size_t dragons = OwnTown().dragons.size();
        const size_t objects = OwnTown().fieldObjects.size();
        const int32_t xp = OwnTown().townXp;
        ClearRecords();
        server.QueueReply("lair", "place", c.reply);
        ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        if (c.popupKey != nullptr) {
            ASSERT_EQ(recorder.popups.size(), 1u);
            EXPECT_EQ(Popup(), GetText(c.popupKey));
            EXPECT_EQ(Field().Selection().Mode(), kFieldNormal) << "-9 ends the placement";
        }
        // The popup for -9 replaces the alert; the player is not told twice.
        EXPECT_EQ(recorder.alerts.size(), c.alert ? 1u : 0u);
        EXPECT_EQ(OwnTown().dragons.size(), dragons);
        EXPECT_EQ(OwnTown().fieldObjects.size(), objects);
        EXPECT_EQ(OwnTown().townXp, xp);
        EXPECT_EQ(OwnTown().lairCount, 2);
        EXPECT_EQ(OwnTown().lairs.count(kHatchingLair), 1u);
        // The same address means that the mine's record was neither freed nor replaced.
        EXPECT_EQ(OwnTown().GetFieldObjectData(4), mine);
        // Only -9 is checked to end the placement by itself. Ending it here lets the next case
        // hand over a new order whatever the last reply left standing.
        Field().Placement().EndPlacement();
    }
}

TEST_F(LairReplies, DroppingTheEggOnTheLastOfThreePagesReopensOnThePreviousPage) {
    OpenHatchery();
    // A third page the stored hatchery lacks: its drop is answered as the server answers one.
    server.QueueReply("lair", "drop", R"({"S":0,"D":{}})");
    // The third lair is added by hand to the town's map, list and count and to the hatchery's
    // pages and total. All of them have to agree, as the drop lowers the count and the total by
    // one.
    OwnTown().GetOrAddLair(303).lairNo = 303;
    OwnTown().lairNoList.push_back(303);
    OwnTown().lairCount = 3;
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    hatchery.pageList = OwnTown().lairNoList;
    hatchery.total = 3;
    // The last page, index 2 of 3. After the drop two pages remain, so index 2 would point past
    // the end and the hatchery has to step back to 1.
    hatchery.pageIndex = 2;
    ClearRecords();
    // The current page is lair 303, the one without an egg on the server, hence the queued answer.
    ASSERT_EQ(RequestLairDrop(hatchery.GetCurrentLairNo()), 1);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Action(), "lair/drop");
    EXPECT_EQ(OwnTown().lairs.count(303), 0u);
    EXPECT_EQ(OwnTown().lairCount, 2);
    EXPECT_EQ(hatchery.total, 2);
    EXPECT_EQ(hatchery.pageIndex, 1);
    EXPECT_TRUE(hatchery.reloadFlag);
    const auto closed = std::find(recorder.calls.begin(), recorder.calls.end(), "close MatingResult");
    const auto opened = std::find(recorder.calls.begin(), recorder.calls.end(), "open MatingResult");
    ASSERT_NE(closed, recorder.calls.end());
    EXPECT_GT(opened, closed) << "closed, then opened again from the town state";
    EXPECT_TRUE(Called("close Loading"));
}

TEST_F(LairReplies, DroppingTheLastEggClosesTheHatcheryForGood) {
    OpenHatchery();
    // Brings the login's two lairs down to one. RemoveLair takes the lair's record, while the
    // count, page list and total are set separately to match.
    ASSERT_TRUE(OwnTown().RemoveLair(kReadyLair));
    OwnTown().lairCount = 1;
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    hatchery.pageList = {kHatchingLair};
    hatchery.total = 1;
    ClearRecords();
    ASSERT_EQ(RequestLairDrop(kHatchingLair), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().lairCount, 0);
    EXPECT_TRUE(OwnTown().lairs.empty());
    EXPECT_TRUE(Called("close MatingResult"));
    // With no lair left there is no page to reopen on, unlike after a drop that leaves others.
    EXPECT_FALSE(Called("open MatingResult"));
}

// The reply is applied to the lair on show, not to the one the request named. The request here
// names a lair the town holds, yet with no page on show neither the count nor the total may go
// down.
TEST_F(LairReplies, DroppingWithNoLairOnShowChangesNeitherCountNorTotal) {
    OpenHatchery();
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    hatchery.pageIndex = 5;  // past the pages: no lair on show
    ASSERT_EQ(hatchery.GetCurrentLairNo(), -1);
    ClearRecords();
    ASSERT_EQ(RequestLairDrop(kHatchingLair), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().lairCount, 2);
    EXPECT_EQ(hatchery.total, 2);
    EXPECT_EQ(OwnTown().lairNoList.size(), 2u);
    EXPECT_TRUE(Called("close Loading"));
}

// For a drop, -9 has no popup of its own as it has for a placement: all three statuses end in one
// alert from the dispatcher.
TEST_F(LairReplies, DropRefusalsCloseTheWaitAndKeepTheLair) {
    OpenHatchery();
    for (const char* reply : {R"({"S":-1})", R"({"S":-5})", R"({"S":-9})"}) {
        SCOPED_TRACE(reply);
        ClearRecords();
        server.QueueReply("lair", "drop", reply);
        ASSERT_EQ(RequestLairDrop(kHatchingLair), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_EQ(recorder.alerts.size(), 1u);
        EXPECT_EQ(OwnTown().lairCount, 2);
        EXPECT_EQ(SceneMatingResult::Get().total, 2);
    }
}

TEST_F(LairReplies, HatchingAtOnceCostsThePriceTheServerWorksOutAndOnlyOnce) {
    OpenHatchery();
    const int64_t left = SecondsLeft(kHatchingLair);
    // Guards the fixture's hatch time: the price is worked out from the seconds left, and the test
    // needs an egg that is still far from hatching.
    ASSERT_GT(left, 1700);
    // One ruby for each started 180 seconds, rounded up: 1800 seconds left give 1799 / 180 + 1 =
    // 10, and 1801 would give 11. The server has to reach the same price from its own clock, or it
    // refuses.
    const int32_t price = static_cast<int32_t>((left - 1) / 180 + 1);
    const int32_t cash = OwnTown().cash;
    // A price the server does not work out is refused, and nothing hatches.
    ClearRecords();
    ASSERT_EQ(RequestLairUnlock(kHatchingLair, price - 3), 1);
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u);
    // The egg still has its time to run; a refused price must not hatch it even though the request
    // named the right lair.
    EXPECT_GT(OwnTown().lairs.at(kHatchingLair).completeTimeMs, now);
    EXPECT_EQ(OwnTown().cash, cash);

    ClearRecords();
    ASSERT_EQ(RequestLairUnlock(kHatchingLair, price), 1);
    SendQueued();
    EXPECT_TRUE(recorder.alerts.empty());
    // The completion time is set to the present server time, which makes the lair ready without
    // waiting for another list.
    EXPECT_EQ(OwnTown().lairs.at(kHatchingLair).completeTimeMs, GetServerTimeMs()) << "ready now";
    EXPECT_EQ(OwnTown().cash, cash - price) << "the server's status array";
    EXPECT_TRUE(Reported("立即孵化龙蛋", std::to_string(price)));
    EXPECT_TRUE(Called("close Loading"));

    // Tapped again: the egg has hatched, the server refuses and takes nothing more.
    ClearRecords();
    ASSERT_EQ(RequestLairUnlock(kHatchingLair, price), 1);
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u);
    // The rubies were taken once; the refused second tap leaves the balance of the first.
    EXPECT_EQ(OwnTown().cash, cash - price);
}

TEST_F(LairReplies, HatchingALairGoneFromTheTownAppliesTheStatusAndFilesNoLair) {
    OpenHatchery();
    // GetCurrentLairNo now gives 404, which is in no map. The reply must look the lair up without
    // adding it, or the town would gain an empty one.
    SceneMatingResult::Get().pageList = {404};  // the page shows a lair the town no longer holds
    AnalyticsLog::Get().Clear();
    // The fourth number of "T" is the ruby balance: the 31 here is what the town must hold
    // afterwards, even though no lair was found to hatch.
    server.QueueReply("lair", "unlock", R"({"S":0,"D":{"T":[5,120,5000,31,20,100,-1,1,0],"COST_CASH":0}})");
    ASSERT_EQ(RequestLairUnlock(404, 4), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().cash, 31);
    EXPECT_EQ(OwnTown().lairs.count(-1), 0u);
    EXPECT_EQ(OwnTown().lairs.count(404), 0u);
    // The login's two lairs and nothing more: neither 404 nor -1 was filed.
    EXPECT_EQ(OwnTown().lairs.size(), 2u);
    // The empty price matches any purchase of this item, so the check rules out a report at
    // whatever price.
    EXPECT_FALSE(Reported("立即孵化龙蛋", "")) << "a price of 0 is no purchase";
}

TEST_F(LairReplies, TheExpansionShowsTheNewCapacityAndClosesTheMatingScreens) {
    // The bundle: MAX_LAIR_CNT_IN_TOWN 2, step 1 adds 1, step 2 adds 2 for 20 rubies; the town is at 1.
    ASSERT_EQ(OwnTown().lairExpandStep, 1);
    SceneMatingResult::Get().Show();
    const int32_t cash = OwnTown().cash;
    ClearRecords();
    // The first argument is the currency, 0 for gold and 1 for rubies. Step 2 is sold for rubies,
    // so the right amount in gold is still refused.
    ASSERT_EQ(RequestLairUpgrade(0, 20), 1) << "gold: not the step's currency";
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(OwnTown().lairExpandStep, 1);

    ClearRecords();
    ASSERT_EQ(RequestLairUpgrade(1, 20), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().lairExpandStep, 2);
    EXPECT_EQ(OwnTown().cash, cash - 20);
    // Step 1 holds 2 + 1 = 3 lairs and step 2 holds 3 + 2 = 5, so the message must go from 3 to 5.
    // The numbers are written out here, which checks HatcheryCapacity as well as the handler.
    EXPECT_EQ(Popup(), FormatText(GetText("ServerMessageHandlerDragon.0001"), 3, 5));
    EXPECT_NE(Popup().find('3'), std::string::npos);
    EXPECT_TRUE(Called("close MatingResult"));
    EXPECT_TRUE(Reported("孵化场扩建升级", "20"));
    EXPECT_EQ(HatcheryCapacity(2), 5);

    // Past the last step the server refuses; a reply naming a step without a row shows no message.
    ClearRecords();
    ASSERT_EQ(RequestLairUpgrade(1, 20), 1);
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u);
    ClearRecords();
    // Step 7 has no row in the table, so there is no capacity to tell. The step is still stored
    // and the hatchery still closes.
    server.QueueReply(
        "lair", "upgrade",
        R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0],"LAIR_EXPAND_STEP":7,"COST_TYPE":0,"COST_AMOUNT":9}})");
    ASSERT_EQ(RequestLairUpgrade(0, 9), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().lairExpandStep, 7);
    EXPECT_TRUE(recorder.popups.empty());
    EXPECT_TRUE(Called("close MatingResult"));
}

// Steps 0 to 1 and 1 to 2 have rows and show the capacity; step 3 has none and passes without a
// message, though the town still moves to it.
TEST_F(LairReplies, EachExpansionStepOfTheReplyShowsTheCapacityBeforeAndAfter) {
    // The reply's step is taken as it stands; the message counts from the town's step before it.
    // Every case goes one step up, as the server's expansion does.
    struct Case {
        int32_t fromStep;
        int32_t replyStep;
        bool message;  // only a step with a row of the expansion table has one
    };
    const Case cases[] = {{0, 1, true}, {1, 2, true}, {2, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fromStep) + " -> " + std::to_string(c.replyStep));
        // The town's step is written directly and not reached by earlier expansions, so each case
        // stands by itself and a failure in one does not shift the next.
        OwnTown().lairExpandStep = c.fromStep;
        SceneMatingResult::Get().Show();
        ClearRecords();
        server.QueueReply("lair", "upgrade",
                          R"({"S":0,"D":{"T":[5,120,5000,30,20,100,-1,1,0],"LAIR_EXPAND_STEP":)" +
                              std::to_string(c.replyStep) + R"(,"COST_TYPE":0,"COST_AMOUNT":5000}})");
        ASSERT_EQ(RequestLairUpgrade(0, 5000), 1);
        SendQueued();
        EXPECT_EQ(OwnTown().lairExpandStep, c.replyStep);
        EXPECT_TRUE(recorder.alerts.empty());
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_TRUE(Called("close MatingResult"));
        if (c.message) {
            // For step 0 to 1 the message goes from 2 to 3, for 1 to 2 from 3 to 5. The first
            // number must be read before the reply's step overwrites the town's, or both would be
            // the same.
            EXPECT_EQ(Popup(), FormatText(GetText("ServerMessageHandlerDragon.0001"),
                                          HatcheryCapacity(c.fromStep), HatcheryCapacity(c.replyStep)));
        } else {
            EXPECT_TRUE(recorder.popups.empty());
        }
    }
    // A negative step is a damaged reply: the town keeps its step.
    OwnTown().lairExpandStep = 1;
    ClearRecords();
    // The reply has no status array and no cost; the alert has to come from the step.
    server.QueueReply("lair", "upgrade", R"({"S":0,"D":{"LAIR_EXPAND_STEP":-2}})");
    ASSERT_EQ(RequestLairUpgrade(0, 5000), 1);
    SendQueued();
    EXPECT_EQ(recorder.alerts.size(), 1u);
    EXPECT_EQ(OwnTown().lairExpandStep, 1);
}

// Eight cases: two actions with four replies each. A success without "D" counts as damaged for
// these two actions and raises an alert, whereas the same reply to the list raises none.
TEST_F(LairReplies, UnlockAndUpgradeStatusesGoToTheDispatcherAndChangeNothing) {
    OpenHatchery();
    // The three values an accepted unlock or upgrade would change, read once before the loop:
    // since no case may alter them, they hold for all eight.
    const int64_t hatch = OwnTown().lairs.at(kHatchingLair).completeTimeMs;
    const int32_t step = OwnTown().lairExpandStep;
    const int32_t cash = OwnTown().cash;
    // Both requests are wrapped in the same type, so the loop can pick one by the action's name.
    const std::function<int()> unlock = [] { return RequestLairUnlock(kHatchingLair, 10); };
    const std::function<int()> upgrade = [] { return RequestLairUpgrade(1, 20); };
    for (const char* action : {"unlock", "upgrade"}) {
        for (const char* reply : {R"({"S":-1})", R"({"S":-5})", R"({"S":-9})", R"({"S":0})"}) {
            SCOPED_TRACE(std::string(action) + " " + reply);
            ClearRecords();
            server.QueueReply("lair", action, reply);
            ASSERT_EQ((std::string(action) == "unlock" ? unlock : upgrade)(), 1);
            SendQueued();
            EXPECT_EQ(recorder.alerts.size(), 1u);
            EXPECT_TRUE(Called("close Loading"));
            EXPECT_EQ(OwnTown().lairs.at(kHatchingLair).completeTimeMs, hatch);
            EXPECT_EQ(OwnTown().lairExpandStep, step);
            EXPECT_EQ(OwnTown().cash, cash);
        }
    }
}

// Checks state that lives outside the town: the hatchery's pages, a rename still waiting for its
// answer, and the mode of the naming screen. None of it may reach the account that logs in next.
TEST_F(LairReplies, AnotherAccountFindsNoHatcheryPagesAndNoNameWaitingForItsAnswer) {
    OpenHatchery();
    SceneDragonNewName::Get().SetRenameFirstDragonMode();
    // The rename is handed over but SendQueued is not called, so it is still unanswered when the
    // account is forgotten.
    ASSERT_EQ(SendDragonRename(11, "Nova"), 1);
    // Makes sure there are pages to lose; otherwise the checks after the reset would hold without
    // it doing anything.
    ASSERT_FALSE(SceneMatingResult::Get().pageList.empty());
    ForgetAccountState();
    EXPECT_TRUE(SceneMatingResult::Get().pageList.empty());
    EXPECT_EQ(SceneMatingResult::Get().total, 0);
    // Taking the waiting rename gives dragon number -1 when there is none.
    EXPECT_EQ(TakeDragonRename().dragonNo, -1) << "no answer renames the next account's dragon";
    EXPECT_EQ(SceneDragonNewName::Get().mode, SceneDragonNewName::kNoMode);
}

// The text comes from the language table and is filled with the capacity before and after. A text
// with other conversions than two integers would not match the arguments the handler passes, so
// the table is checked here.
TEST_F(LairReplies, TheExpansionMessageHasTwoIntegerConversions) {
    const FormatArgKind two[] = {FormatArgKind::kInt, FormatArgKind::kInt};
    EXPECT_TRUE(FormatFitsArguments(GetText("ServerMessageHandlerDragon.0001"), two));
    EXPECT_FALSE(GetText("ServerMessageHandlerDragon.0000").empty());
}

}  // namespace
