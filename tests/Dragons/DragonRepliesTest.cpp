// The dragon replies against the local test server: its fixtures (and its shop desk's answers to
// what was asked) for the successes, one-shot replies for the statuses each handler answers itself
// and for damaged successes. The dragon screens are the real ones, registered beside the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Field/FieldTestSupport.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Dragons/DragonRename.h"
#include "Scene/GameScene/Dragons/DragonScenes.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Dragons/ServerMessageHandlerDragon.h"
#include "Scene/GameScene/Field/FieldFeatureLinks.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/PendingPlacement.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/ServerMessageHandlerField.h"
#include "Scene/GameScene/FieldCore/FieldBatchBook.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"
#include "support/AllFieldViewsForTests.h"
#include "support/StoreSession.h"
#include "support/TownNumbers.h"

namespace {

class DragonReplies : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SceneManager::Get().Shutdown();
        RegisterDragonScenes(TestAllFieldViews());
        SceneManager::Get().Init();
        SceneManager::Get().OpenScene(SceneMainField::kSceneName);
        SceneManager::Get().ProcessCommands();
        ASSERT_EQ(SceneManager::Get().GetTopScene(), &Field());
        AnswerEntryRequests();
        RegisterDragonReplyHandlers(TestAllFieldViews());
        list = SceneDragonList::Find();
        info = SceneDragonInfo::Find();
        ASSERT_NE(list, nullptr);
        ASSERT_NE(info, nullptr);
    }

    void Forget() {
        recorder.calls.clear();
        recorder.popups.clear();
        recorder.alerts.clear();
    }
    bool Called(const std::string& call) const {
        return std::find(recorder.calls.begin(), recorder.calls.end(), call) != recorder.calls.end();
    }
    // The empty units of the dragon list's inventory tab.
    int EmptyInventoryUnits() const {
        std::vector<UIElement*> units;
        if (list->InventoryListPanel() == nullptr) return -1;
        list->InventoryListPanel()->GetChildren(units);
        return static_cast<int>(std::count_if(units.begin(), units.end(), [](const UIElement* u) {
            return u->GetTag() == "EmptyUnit_DragonList";
        }));
    }
    int32_t Held(int32_t ballId) {
        const auto found = OwnTown().dragonBalls.find(ballId);
        return found != OwnTown().dragonBalls.end() && found->second ? found->second->count : 0;
    }
    // The place of a ball kind in the held list, as the ball units are numbered.
    int32_t Position(int32_t ballId) {
        const std::vector<int32_t>& kinds = OwnTown().dragonBallIdList;
        return static_cast<int32_t>(std::find(kinds.begin(), kinds.end(), ballId) - kinds.begin());
    }
    // The stored dragon handed to the field, its preview standing at a free cell.
    void OrderStoredDragon(int32_t dragonNo) {
        PendingPlacement order;
        order.kind = 4;
        order.masterObjectId = FieldObjectData::kDragonMasterObjectId;
        order.width = 1;
        order.height = 2;
        order.dragonNo = dragonNo;
        Field().Placement().SetPendingPlacement(order);
        Field().Placement().PlacePendingObject({15, 2}, 3);
        ASSERT_EQ(Field().Selection().Mode(), kFieldMoveOne);
    }

    SceneDragonList* list = nullptr;
    SceneDragonInfo* info = nullptr;
};

TEST_F(DragonReplies, TheMasterMovesToTheChosenDragonAndTheListOpensAnew) {
    struct Case {
        int32_t chosen;
        int32_t named;  // the dragon the reply names: the chosen one, or one the town lacks
    };
    // 11 comes home from the sample's tournament: a dragon away is made no master.
    StoreSession collector{server};
    ASSERT_NE(LogIn(collector, kSampleMember), nullptr);
    ASSERT_TRUE(CollectSampleTournamentUnpaid(collector));
    // 15 takes the mark from 11; 11 chosen again keeps it (cleared, then set); a reply naming a
    // dragon the town lacks takes the mark from 11 and gives it to none.
    for (const Case c : {Case{15, 15}, Case{11, 11}, Case{15, 987654}}) {
        SCOPED_TRACE(c.named);
        for (auto& [number, dragon] : OwnTown().dragons) dragon->isMaster = number == 11;
        Forget();
        if (c.named != c.chosen)
            server.QueueReply("dragon", "master",
                              R"({"S":0,"D":{"DRAGON_NO":)" + std::to_string(c.named) + "}}");
        ASSERT_EQ(RequestDragonMaster(c.chosen), 1);
        SendQueued();
        for (const auto& [number, dragon] : OwnTown().dragons)
            EXPECT_EQ(dragon->isMaster, number == c.named) << number;
        const std::vector<std::string> order{"close Loading", "close DragonInfo", "close DragonList",
                                             "open DragonList"};
        auto at = std::search(recorder.calls.begin(), recorder.calls.end(), order.begin(), order.end());
        EXPECT_NE(at, recorder.calls.end()) << "closed, then opened anew in this order";
        ASSERT_EQ(recorder.popups.size(), 1u);
        EXPECT_EQ(recorder.popups.back().message, GetText("ServerMessageHandlerDragon.0002"));
    }
}

TEST_F(DragonReplies, OneMoreSlotAddsAnEmptyUnitWithRetireModeOffAndSpendsItsRubies) {
    Show(SceneDragonList::kSceneName);
    list->SelectTab(1);
    list->MsgProc("RemoveFromDragonInven", kEventClick, nullptr);
    ASSERT_TRUE(list->IsRemoveMode());
    const int before = EmptyInventoryUnits();
    const int32_t size = OwnTown().dragonInventoryCount;
    const int32_t cash = OwnTown().cash;
    list->OnPopupResult("ConfirmExpandInven");
    SendQueued();
    EXPECT_EQ(OwnTown().dragonInventoryCount, size + 1);
    EXPECT_EQ(EmptyInventoryUnits(), before + 1);
    EXPECT_FALSE(list->IsRemoveMode());
    EXPECT_EQ(OwnTown().cash, cash - 10) << "the status array the desk answered with";
    EXPECT_TRUE(Called("close Loading"));
}

TEST_F(DragonReplies, RefusedSlotShowsItsOwnPopupFirstAndChangesNothing) {
    const int32_t size = OwnTown().dragonInventoryCount;
    const struct {
        std::string reply;
        size_t popups;
        size_t alerts;
    } cases[] = {
        {R"({"S":-1})", 1, 1},  // its own popup, then the dispatcher's for -1
        {R"({"S":-5})", 0, 1},
        {R"({"S":0})", 0, 0},  // a success without "D" only closes "Loading"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        Forget();
        server.QueueReply("dragon", "add_dragoninven", c.reply);
        ASSERT_EQ(RequestDragonAddDragonInven(), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        ASSERT_EQ(recorder.popups.size(), c.popups);
        if (c.popups == 1) {
            EXPECT_EQ(recorder.popups.front().message, GetText("ServerMessageHandlerDragon.0005"));
        }
        EXPECT_EQ(recorder.alerts.size() + (c.popups > 0 ? recorder.popups.size() - c.popups : 0), c.alerts);
        EXPECT_EQ(OwnTown().dragonInventoryCount, size);
    }
}

TEST_F(DragonReplies, RetiringAStoredDragonRemovesTheOneTheRequestNamedEvenWithThePopupGone) {
    ASSERT_NE(OwnTown().GetInventoryDragonData(14), nullptr);
    Show(SceneDragonList::kSceneName);
    list->SelectTab(1);
    SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup();
    popup->kind = "DragonRetireFromDragonInven";
    popup->argument = "14";
    Show(SceneCustomPopup::kName);
    EXPECT_NE(SceneManager::FindChildByName(popup, "msg", true)->GetText().find("青苔"), std::string::npos);
    popup->MsgProc("OKButton_Popup", kEventClick, nullptr);
    popup->MsgProc("OKButton_Popup", kEventClick, nullptr);  // the second tap while the first is out
    // The popup is gone by the time the reply comes (another screen closed it).
    Hide(SceneCustomPopup::kName);
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_EQ(std::count_if(log.begin(), log.end(),
                            [](const ServerLogEntry& e) { return e.Action() == "dragon/sell_dragoninven"; }),
              1);
    EXPECT_EQ(OwnTown().GetInventoryDragonData(14), nullptr);
    EXPECT_EQ(list->InventoryListPanel()->GetChild("InvenSlot_DragonList_14"), nullptr)
        << "the list was rebuilt";
    EXPECT_EQ(list->saleDragonNo, -1);

    // A refused sale keeps the dragon and lets the next one go out.
    auto moss = std::make_unique<DragonData>();
    moss->number = 14;
    OwnTown().inventoryDragons[14] = std::move(moss);
    server.QueueReply("dragon", "sell_dragoninven", R"({"S":-1})");
    Show(SceneCustomPopup::kName);
    popup->MsgProc("OKButton_Popup", kEventClick, nullptr);
    SendQueued();
    EXPECT_NE(OwnTown().GetInventoryDragonData(14), nullptr);
    EXPECT_EQ(list->saleDragonNo, -1);
}

TEST_F(DragonReplies, PlacingAStoredDragonMovesItsRecordAndCreditsOnlyTheXpTheReplyNames) {
    const DragonData* stored = OwnTown().GetInventoryDragonData(14);
    ASSERT_NE(stored, nullptr);
    OrderStoredDragon(14);
    const GridCell cell = Field().Objects().GetObjectById(Field().Placement().Order().previewObjectId)->cell;
    const int32_t xp = OwnTown().townXp;
    const std::set<int32_t> spots = FieldObjectNumbers();
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().GetDragonData(14), stored) << "the same record, moved";
    EXPECT_EQ(OwnTown().GetInventoryDragonData(14), nullptr);
    const FieldObjectData* spot = OwnTown().GetFieldObjectData(NewNumber(spots, FieldObjectNumbers()));
    ASSERT_NE(spot, nullptr) << "the server numbered the dragon's spot anew";
    EXPECT_EQ(spot->masterObjectId, FieldObjectData::kDragonMasterObjectId);
    EXPECT_EQ(spot->dragonNo, 14);
    EXPECT_EQ(spot->posX, cell.x);
    EXPECT_EQ(spot->posY, cell.y);
    EXPECT_EQ(OwnTown().townXp, xp) << "no REWARD_TOWN_XP: nothing credited";
    EXPECT_EQ(Field().Selection().Mode(), kFieldNormal);

    // With the key the field credits it.
    auto jet = std::make_unique<DragonData>();
    jet->number = 16;
    OwnTown().inventoryDragons[16] = std::move(jet);
    OrderStoredDragon(16);
    server.QueueReply("dragon", "get_dragoninven",
                      R"({"S":0,"D":{"REWARD_TOWN_XP":7,"DRAGON_INFO":{"NO":16,"NAME":"Jet"},)"
                      R"("FOBJECT_INFO":{"NO":61,"MASTER_FOBJECT_ID":100,"DRAGON_NO":16}}})");
    ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
    SendQueued();
    EXPECT_EQ(OwnTown().townXp, xp + 7);
    EXPECT_EQ(OwnTown().GetDragonData(16)->name, "") << "a moved record is not refilled from the reply";
}

TEST_F(DragonReplies, ADamagedPlacementMovesNoDragonAndEndsThePlacement) {
    const struct {
        const char* reply;
        bool alert;
    } cases[] = {
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":14}}})", true},
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":14},"FOBJECT_INFO":{"NO":-3}}})", true},
        // A town XP no placement gives: neither added (past the counter's range) nor taken away.
        {R"({"S":0,"D":{"REWARD_TOWN_XP":2147483647,"DRAGON_INFO":{"NO":14},"FOBJECT_INFO":{"NO":62}}})",
         true},
        {R"({"S":0,"D":{"REWARD_TOWN_XP":-40,"DRAGON_INFO":{"NO":14},"FOBJECT_INFO":{"NO":62}}})", true},
        // Object 4 is a mine the town holds: filing the dragon's home over it would free its record.
        {R"({"S":0,"D":{"DRAGON_INFO":{"NO":14},"FOBJECT_INFO":{"NO":4}}})", true},
        {R"({"S":-4})", true},
        {R"({"S":0})", false},
        {R"({"S":0,"D":{"FOBJECT_INFO":{"NO":62}}})", false},
    };
    const FieldObjectData* mine = OwnTown().GetFieldObjectData(4);
    ASSERT_NE(mine, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        OrderStoredDragon(14);
        Forget();
        const int32_t xp = OwnTown().townXp;
        server.QueueReply("dragon", "get_dragoninven", c.reply);
        ASSERT_EQ(Field().Placement().ConfirmPendingPlacement(), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_EQ(recorder.alerts.size(), c.alert ? 1u : 0u);
        EXPECT_NE(OwnTown().GetInventoryDragonData(14), nullptr);
        EXPECT_EQ(OwnTown().GetDragonData(14), nullptr);
        EXPECT_EQ(OwnTown().GetFieldObjectData(62), nullptr);
        EXPECT_EQ(OwnTown().GetFieldObjectData(4), mine);
        EXPECT_EQ(OwnTown().townXp, xp);
        if (std::string_view(c.reply).find("\"D\"") != std::string_view::npos) {
            EXPECT_EQ(Field().Selection().Mode(), kFieldNormal)
                << "a success that placed nothing ends the placement";
        }
        Field().Placement().EndPlacement();
    }
}

TEST_F(DragonReplies, ABallChangeTakesTheBallTheRequestNamedFromTheHeldOnes) {
    ASSERT_EQ(Held(7001), 2);
    ASSERT_EQ(Held(7003), 1);
    info->dragonNo = 12;
    Show(SceneDragonInfo::kSceneName);
    info->SelectBall(Position(7001));
    info->OnPopupResult("ChangeDragonBall");
    info->SelectBall(Position(7003));  // the selection moves while the request is out
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Action(), "dragon/change_ball");
    EXPECT_EQ(Held(7001), 1);
    EXPECT_EQ(Held(7003), 1);
    const DragonData* gale = OwnTown().GetDragonData(12);
    EXPECT_EQ(gale->ballId, 7001);
    EXPECT_EQ(gale->costume[9], 1) << "the breath of the new ball";
    EXPECT_TRUE(Called("open DragonList"));

    // A ball held once leaves the list.
    info->SelectBall(Position(7003));
    info->OnPopupResult("ChangeDragonBall");
    SendQueued();
    EXPECT_EQ(OwnTown().dragonBalls.count(7003), 0u);
    EXPECT_EQ(gale->ballId, 7003);
}

TEST_F(DragonReplies, TheRenameSetsTheNameOnlyWhenTheServerTookIt) {
    DragonData& first = *OwnTown().GetDragonData(11);
    const std::string old = first.name;
    server.QueueReply("dragon", "editname", R"({"S":-9})");
    Forget();
    ASSERT_EQ(SendDragonRename(11, "Flint"), 1);
    SendQueued();
    EXPECT_EQ(first.name, old);
    ASSERT_EQ(recorder.popups.size(), 1u);
    EXPECT_EQ(recorder.popups[0].buttons.at(0).target, "MainField");
    EXPECT_EQ(recorder.popups[0].buttons.at(0).command, "NewNameFirstError");
    EXPECT_TRUE(recorder.alerts.empty());
    server.QueueReply("dragon", "editname", R"({"S":-2})");
    ASSERT_EQ(SendDragonRename(11, "Flint"), 1);
    SendQueued();
    EXPECT_EQ(first.name, old);
    ASSERT_EQ(SendDragonRename(11, "Flint"), 1);
    SendQueued();
    EXPECT_EQ(first.name, "Flint");
}

TEST_F(DragonReplies, TheBallListLoadsTheBallsAndOpensTheInformationScreen) {
    GameStateManager::Get().dragonBallListLoaded = false;
    OwnTown().ClearDragonBalls();
    Forget();
    ASSERT_EQ(RequestDragonBallList(), 1);
    SendQueued();
    EXPECT_EQ(Held(7001), 2);
    EXPECT_TRUE(Called("open DragonInfo"));
    EXPECT_TRUE(GameStateManager::Get().dragonBallListLoaded);

    // A list of more kinds than the game has is damaged: nothing read, the screen not opened.
    std::string many = R"({"S":0,"D":{"DRAGON_BALL":{)";
    for (int i = 0; i < 600; ++i) many += (i ? "," : "") + ("\"" + std::to_string(9000 + i) + "\":1");
    many += "}}}";
    GameStateManager::Get().dragonBallListLoaded = false;
    server.QueueReply("dragon", "dragon_ball_list", many);
    Forget();
    ASSERT_EQ(RequestDragonBallList(), 1);
    SendQueued();
    EXPECT_FALSE(Called("open DragonInfo"));
    EXPECT_EQ(Held(9000), 0);
    EXPECT_FALSE(GameStateManager::Get().dragonBallListLoaded);
    EXPECT_TRUE(Called("close Loading"));
}

TEST_F(DragonReplies, FeedingRepliesCloseLoadingAndHandTheirStatusOn) {
    for (const char* reply : {R"({"S":0,"D":{}})", R"({"S":-3})"}) {
        SCOPED_TRACE(reply);
        Forget();
        server.QueueReply("dragon", "heart", reply);
        ASSERT_EQ(RequestDragonHeart(11, 2), 1);
        SendQueued();
        EXPECT_TRUE(Called("close Loading"));
        EXPECT_EQ(recorder.alerts.size(), std::string(reply).find("-3") != std::string::npos ? 1u : 0u);
    }
}

// The town field's own ways into the dragon requests and screens.
TEST_F(DragonReplies, TheFieldsAnswersAndButtonsReachTheDragonRepliesAndScreens) {
    // "SetMasterDragon" from the dragon menu's question.
    SetFieldSelection(Field(), {.dragon = 15});
    Forget();
    Field().OnPopupResult("SetMasterDragon");
    SendQueued();
    EXPECT_TRUE(OwnTown().GetDragonData(15)->isMaster);
    EXPECT_FALSE(OwnTown().GetDragonData(11)->isMaster);
    EXPECT_TRUE(Called("open DragonList"));

    // "ConfirmExpandInven" from the field's own offer.
    const int32_t size = OwnTown().dragonInventoryCount;
    Field().OnPopupResult("ConfirmExpandInven");
    SendQueued();
    EXPECT_EQ(OwnTown().dragonInventoryCount, size + 1);

    // The feeding batch goes out as one dragon/heart, whose reply closes "Loading".
    Forget();
    ASSERT_TRUE(Field().Batches().AddDragonHeart(12, 3));
    Field().Batches().FlushDragonHeartBatch();
    const std::vector<ServerLogEntry> log = SendQueued();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().Action(), "dragon/heart");
    EXPECT_TRUE(Called("close Loading"));

    // A dragon sold from its information screen: the list under it opens anew.
    RegisterFieldReplyHandlers(FieldFeatureLinks::Finder());
    info->dragonNo = 12;
    Show(SceneDragonList::kSceneName);
    Show(SceneDragonInfo::kSceneName);
    Forget();
    server.QueueReply("shop", "sell", R"({"S":0,"D":{"FOBJECT_NO":19,"NEW_MASTER_DRAGON_NO":-1}})");
    ASSERT_EQ(RequestShopSell(19), 1);
    const std::vector<ServerLogEntry> sold = SendQueued();
    ASSERT_FALSE(sold.empty());
    EXPECT_EQ(sold.back().Action(), "shop/sell");
    EXPECT_TRUE(Called("close DragonInfo"));
    EXPECT_TRUE(Called("open DragonList"));
    EXPECT_EQ(OwnTown().GetDragonData(12), nullptr) << "sold with its spot";
    Hide(SceneDragonInfo::kSceneName);
    Hide(SceneDragonList::kSceneName);

    // The friend field's dragon button opens the list of the friend's dragons.
    Field().MsgProc("DragonListButton_FriendField", kEventClick, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(SceneManager::Get().IsOnStack(SceneDragonList::kSceneName));
}

// The server decides what is held: a ball it does not count for the account, or one already spent,
// is refused, and nothing changes in the town.
TEST_F(DragonReplies, ABallTheServerDoesNotCountIsRefusedAndChangesNothing) {
    if (OwnTown().dragonBalls.count(7002) == 0) OwnTown().AddDragonBallData(7002);
    info->dragonNo = 11;
    Show(SceneDragonInfo::kSceneName);
    for (const int32_t ball : {7002, 7003, 7003}) {
        SCOPED_TRACE(ball);
        if (OwnTown().dragonBalls.count(ball) == 0) OwnTown().AddDragonBallData(ball);
        const int32_t held = Held(ball);
        const int32_t carried = OwnTown().GetDragonData(11)->ballId;
        info->SelectBall(Position(ball));
        Forget();
        info->OnPopupResult("ChangeDragonBall");
        SendQueued();
        // 7002 is not among the login's balls; 7003 is held once, so its second change is refused.
        const bool accepted = ball == 7003 && carried != 7003;
        EXPECT_EQ(Held(ball), accepted ? held - 1 : held);
        EXPECT_EQ(OwnTown().GetDragonData(11)->ballId, accepted ? 7003 : carried);
        EXPECT_EQ(recorder.alerts.size(), accepted ? 0u : 1u);
        EXPECT_EQ(info->requestedBallId, -1);
        if (!SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName)) Show(SceneDragonInfo::kSceneName);
    }
}

}  // namespace
