// The field's answers to its popups: the request each answer queues (with the price it computes),
// the screen it opens and the inputs it leaves for that screen, its shop offers when the player is
// short, and the timed lab unlocks before and after their cool-down ends on the fixed-step clock.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "App/AppConfig.h"
#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Field/FieldTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldPopupAnswers.h"
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"
#include "Scene/GameScene/FieldPanels/FieldQuestInfo.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"

namespace {

constexpr int32_t kAnswerDragon = 7;
constexpr int32_t kProducer = 12;  // a building with a harvest
constexpr int32_t kLab = 13;       // the parts-transfer laboratory
constexpr int32_t kTree = 31;      // a money tree
constexpr int32_t kFriend = 20002;
constexpr int32_t kNpcTown = 20003;
constexpr int32_t kQuest = 501;
constexpr int32_t kCheapLand = 101;  // 500 gold or 40 cash
constexpr int32_t kDearLand = 102;   // 5000 gold or 60 cash

// Fixture for every popup answer test: a field scene over an own town with 1,000 gold and 50 cash,
// a frozen clock, and one dragon, building, lab, tree, friend and quest whose numbers are picked
// so that each price comes out as a distinct, checkable value. A test gives a command to Answer
// and then reads the packet queue, the scene stack and the popup through the static helpers below.
class PopupAnswers : public FieldSceneTest {
protected:
    std::vector<std::string> StandInScenes() const override {
        // These are the screens the table opens besides MainField, Loading and Popup. Review is
        // the odd one: no answer opens it, a case puts it on top so that the answer has something
        // to close.
        return {"ShopCatalog", "DragonNewName", "MoneyTreeList", "NPCTalk", "Review"};
    }

    void SetUp() override {
        FieldSceneTest::SetUp();
        NetworkUnit::Get().Clear();
        // The clock reads the member on each call, so a test moves time just by changing now.
        // Until it does, every price is computed at the same instant.
        SetTimeSource([this] { return now; });
        SetServerTimeMs(now);
        own_ = &AddOwnTown();
        own_->gold = 1000;
        own_->cash = 50;
        // The player's settings file outlives one case of a table.
        for (const char* key : {"review_delay", "review_delay_time"}) RemoveUserSetting(key);
        RemoveUserSettingIndexed("quest", kQuest);
        // The weights are the lengths of one priced period, and their units differ: research and
        // harvest count in seconds (900 and 600), the lab counts in minutes (30). One unit of cash
        // buys each started period.
        State().constants.researchUnlockWeight = 900;
        State().constants.harvestUnlockWeight = 600;
        State().constants.spreadLabUnlockWeight = 30;
        AddFixtureRecords();
        AddFixtureRows();
        // Opening only queues a scene command, and ProcessCommands carries it out. The town, its
        // records and the master rows are filled in beforehand, so the field is shown with all of
        // them in place.
        SceneManager::Get().OpenScene(SceneMainField::kSceneName);
        SceneManager::Get().ProcessCommands();
        NetworkUnit::Get().Clear();  // the friend list the showing asked for is not an answer's
        Field().QuestInfo().SetOpenQuestId(kQuest);  // entering forgets the quest picked last
    }

    void TearDown() override {
        // The screens and managers are singletons, so the inputs one case leaves in them would
        // still be there for the next. The field's own lists are cleared before the base fixture's
        // teardown runs.
        NetworkUnit::Get().Clear();
        SceneMuseumInfo::Get().labObjectNo = -1;
        SceneShopCatalog::Get().Reset();
        SceneMoneyTreeList::Get().treeObjectNo = -1;
        SceneDragonNewName::Get().Reset();
        SceneNPCTalk::Get().Reset();
        Field().FriendList().ForgetFriendLists();
        Field().QuestInfo().SetOpenQuestId(-1);
        FieldSceneTest::TearDown();
    }

    void AddFixtureRecords() {
        auto dragon = std::make_unique<DragonData>();
        dragon->number = kAnswerDragon;
        // The extra millisecond is the point: 3,600,001 ms is four full periods of 900,000 ms and
        // a bit, and a started period is charged in full, so UnlockResearch must ask for 5 and not
        // 4.
        dragon->researchEndMs = now + 3600001;  // five started periods of 900 s
        own_->dragons[kAnswerDragon] = std::move(dragon);
        producer_ = &AddRecord(*own_, kProducer, 300, {2, 2});
        // The 3,600 s left divide evenly by the 600 s weight, so the expected price is exactly 6
        // and a price that always added one period would show up as 7.
        producer_->lastHarvestMs = now - 3600000;  // 3,600 s of a 7,200 s cool-down left
        lab_ = &AddRecord(*own_, kLab, 301, {4, 4});
        // The lab keeps its end in seconds while the harvest and the research keep milliseconds.
        // One hour left is two periods of 30 minutes, hence the price of 2 in the table.
        lab_->labCooldownEndSec = now / 1000 + 3600;
        AddRecord(*own_, kTree, 302, {6, 6});
        // Each record is also placed on the field, because a selection names the placed object and
        // not the record. The placed objects are kept by record number for Select.
        for (int32_t no : {kProducer, kLab, kTree}) {
            FieldObjectData* record = own_->GetFieldObjectData(no);
            placed_[no] = Place(record->masterObjectId, {record->posX, record->posY}, record);
        }
        AddTown(kFriend).nickname = "米娅";
        AddTown(kNpcTown).nickname = "NPC";
        State().npcTowns.insert(kNpcTown);
        TandrelManager::Get().memberNo = 5001;
        TandrelManager::Get().nickname = "Sample";
    }

    void AddFixtureRows() {
        Store().harvests[300] = HarvestMasterRecord{.master_fobject_id = 300, .cooltime = 7200};
        // With 1,000 gold and 50 cash the cheap land can be paid either way (500 or 40) and the
        // dear one neither way (5,000 or 60), so each currency has a paying case and a short one.
        for (const auto& [land, gold, cash] :
             {std::tuple{kCheapLand, 500, 40}, std::tuple{kDearLand, 5000, 60}}) {
            TileGroupMasterRecord& row = Store().tileGroups[land] = TileGroupMasterRecord();
            row.currency_amount = gold;
            row.cash_unlock_amount = cash;
        }
        // Assigning a fresh record, rather than changing the old one, also drops the reward_gold
        // that some table cases set on this quest.
        QuestMasterRecord& quest = Store().quests[kQuest] = QuestMasterRecord();
        quest.condition_type[0] = "harvest";
        quest.condition_type[1] = "feed";
        quest.condition_param1[0] = "3";
        quest.condition_param1[1] = "5";
        // The odd amount shows the rounding: one of two conditions is still unmet, half of 101 is
        // 50.5, and the price sent is 50. That is also exactly the cash the town holds, so an
        // equal balance must be enough.
        quest.unlock_currency_amount = 101;
        State().questProgress[kQuest] = {3, 4};  // one of two conditions met
    }

    // The selection takes the placed object's id, not the record number. at() throws for a number
    // the fixture has not placed, so a mistyped case fails at once instead of selecting nothing.
    void Select(int32_t objectNo) { SetFieldSelection(Field(), {.object = placed_.at(objectNo)->id}); }

    // The request the answer queued, "category/action body"; "" when none.
    static std::string Sent() {
        // Only the last packet queued is looked at, so a test that expects several must walk the
        // queue itself. A packet with an empty body leaves a trailing space in the result, as the
        // ConfirmExpandInven row shows.
        const auto& queued = NetworkUnit::Get().Queued();
        if (queued.empty()) return {};
        const QueuedPacket& packet = queued.back();
        return packet.category + "/" + packet.action + " " + packet.body;
    }

    // The scene on top once the frame's commands ran.
    static std::string Top() {
        // This is not a plain read: it runs the queued scene commands first, since an answer's
        // opening or closing of a screen shows on the stack only after that.
        SceneManager::Get().ProcessCommands();
        return SceneManager::Get().GetSceneNameFromTop(0);
    }

    // The popup waiting: "message | first button -> its command"; "" when none.
    static std::string Asked() {
        // A popup without buttons counts as no popup, which also keeps front() from being called
        // on an empty list.
        const PopupRequest* popup = SceneManager::Get().GetScenePopup()->Current();
        if (popup == nullptr || popup->buttons.empty()) return {};
        const PopupButton& first = popup->buttons.front();
        return popup->message + " | " + first.text + " -> " + first.target + ":" + first.command;
    }

    // Builds the text that Asked returns for a shop offer, with MainField as the target: the
    // button's command comes back to the field as another answer, such as GotoGoldShop.
    static std::string Offer(const char* message, const char* button, const char* command) {
        return GetText(message) + " | " + GetText(button) + " -> MainField:" + command;
    }

    static std::string ShopInputs() {
        return SceneShopCatalog::Get().pathWord + " tab " + std::to_string(SceneShopCatalog::Get().startTab);
    }

    int64_t now = 1700000000000LL;
    // These pointers are set anew by each SetUp and belong to the town and the field. The table's
    // lambdas capture this and read them when they run, so they reach the current case's records
    // and not those of the case before.
    TownObject* own_ = nullptr;
    FieldObjectData* producer_ = nullptr;
    FieldObjectData* lab_ = nullptr;
    std::map<int32_t, RanchOnTileObjectInstance*> placed_;
};

// One row of the answer table. The last two members have defaults, so a row that has nothing
// further to check stops after the top scene.
struct AnswerCase {
    const char* command;
    std::function<void()> arrange;                  // null: the fixture as it stands
    std::string request;                            // "category/action body"; "" when nothing may be sent
    const char* top;                                // the scene on top afterwards
    std::function<std::string()> inputs = nullptr;  // null: nothing more to look at
    std::string expectedInputs = {};
};

// Covers the answers one by one, each on a fresh fixture: what is queued, which scene ends on top
// and what that scene was handed. Several commands have more than one row, such as UnlockQuest,
// which has four: paid, short of cash, free, and held back by a full purse.
TEST_F(PopupAnswers, EachAnswerQueuesItsRequestAndOpensItsScreen) {
    const std::string nowSec = std::to_string(now / 1000);
    const auto shop = [] { return ShopInputs(); };
    const AnswerCase cases[] = {
        {"SetMasterDragon", [this] { SetFieldSelection(Field(), {.dragon = kAnswerDragon}); },
         R"(dragon/master {"n":7})", "Loading"},
        {"GotoEnergyShop", nullptr, "", "ShopCatalog", shop, "/energy/ tab 5"},
        {"GotoHeartShop", nullptr, "", "ShopCatalog", shop, "/heart/ tab 5"},
        {"GotoCashShop", nullptr, "", "ShopCatalog", shop, "/ruby/ tab 6"},
        {"GotoGoldShop", nullptr, "", "ShopCatalog", shop, "/gold/ tab 6"},
        {"GotoBuildingShop", [] { SceneShopCatalog::Get().pathWord = "/gold/"; }, "", "ShopCatalog", shop,
         "/gold/ tab 1"},
        {"GotoShopLair", nullptr, "", "ShopCatalog", shop, "/dragon_slot_up/ tab 5"},
        {"NewNameFirstError", nullptr, "", "DragonNewName",
         [] { return std::to_string(SceneDragonNewName::Get().mode); }, "3"},
        {"ShowMoneyTreeList", [this] { Select(kTree); }, "", "MoneyTreeList",
         [] { return std::to_string(SceneMoneyTreeList::Get().treeObjectNo); }, "31"},
        {"UnlockResearch", [this] { SetFieldSelection(Field(), {.dragon = kAnswerDragon}); },
         R"(research/unlock {"dn":7,"c":5})", "Loading"},
        // The question names its building: the choice on the field is not read.
        {"UnlockHarvest;12", nullptr, R"(field/harvest_unlock {"n":12,"c":6})", "MainField"},
        {"UnlockTransfer;13", nullptr, R"(spread/unlock {"f":13,"c":2})", "MainField"},
        {"UnlockTransferMuseumInfo",
         [this] {
             // This command carries no number, so the building comes from the museum screen's
             // labObjectNo. The cool-down is stretched to 5,400 s, three periods of 30 minutes, to
             // give a price different from the 2 of the row before.
             SceneMuseumInfo::Get().labObjectNo = kLab;
             lab_->labCooldownEndSec = now / 1000 + 5400;
         },
         R"(spread/unlock {"f":13,"c":3})", "MainField"},
        {"TileUnlock;101", nullptr, R"(tile_group/unlock {"i":101,"ct":0,"ca":500})", "Loading"},
        {"TileUnlock;102", nullptr, "", "Popup", Asked,
         Offer("SceneMainField.0096", "SceneMainField.0097", "GotoGoldShop")},
        {"TileCashUnlock;101", nullptr, R"(tile_group/unlock {"i":101,"ct":1,"ca":40})", "Loading"},
        {"TileCashUnlock;102", nullptr, "", "Popup", Asked,
         Offer("SceneMainField.0098", "SceneMainField.0099", "GotoCashShop")},
        {"SellFieldObject_13", [this] { AddPanelChild(*placed_.at(kLab), "EditModePanel_MainField"); },
         R"(shop/sell {"n":13})", "Loading",
         [this] { return std::to_string(HasKeptChild(placed_.at(kLab), "EditModePanel_MainField")); }, "0"},
        {"RemoveFriend;20002", nullptr, R"(friend/remove {"a":20002})", "Loading",
         [this] {
             // The size is checked before front(), so an empty list, or one holding more than the
             // single removal, gives an empty string and fails against 20002.
             return Field().FriendList().PendingRemovals().size() == 1
                        ? std::to_string(Field().FriendList().PendingRemovals().front())
                        : "";
         },
         "20002"},
        {"UnlockQuest", nullptr, R"(quest/unlock {"n":501,"t":1,"a":50})", "Loading"},
        {"UnlockQuest", [this] { own_->cash = 49; }, "", "Popup", Asked,
         Offer("SceneMainField.0100", "SceneMainField.0101", "GotoCashShop")},
        {"UnlockQuest",
         [this] {
             // Progress of 3 and 5 meets both conditions, so no part of the price is left. The
             // request still goes out, with an amount of 0.
             State().questProgress[kQuest] = {3, 5};
         },
         R"(quest/unlock {"n":501,"t":1,"a":0})", "Loading"},
        {"UnlockQuest",
         [this] {
             // With the gold already at its maximum, even 1 gold of reward would not fit. Nothing
             // is sent; the popup asks first, and its button carries UnlockQuestEx.
             Store().quests[kQuest].reward_gold = 1;
             own_->gold = kMaxGold;
         },
         "", "Popup", Asked,
         FormatText(GetText("SceneMainField.0102"), "金币", "金币") + " | " + GetText("SceneMainField.0103") +
             " -> MainField:UnlockQuestEx"},
        {"UnlockQuestEx",
         [this] {
             // The same full purse as in the row before, but the player has now confirmed:
             // UnlockQuestEx passes over the question about the gold and sends the usual price of
             // 50. It still checks the cash, as the next row shows.
             Store().quests[kQuest].reward_gold = 1;
             own_->gold = kMaxGold;
         },
         R"(quest/unlock {"n":501,"t":1,"a":50})", "Loading"},
        {"UnlockQuestEx", [this] { own_->cash = 0; }, "", "Popup", Asked,
         Offer("SceneMainField.0104", "SceneMainField.0105", "GotoCashShop")},
        {"GetQuestReward", [] { SetUserSettingIndexed("quest", kQuest, "c"); }, "", "NPCTalk",
         [] {
             // The stored quest setting is read back together with the talk's inputs. The case
             // sets it to "c" beforehand, so the empty brackets prove that the answer removed it.
             const SceneNPCTalk& talk = SceneNPCTalk::Get();
             return std::to_string(talk.mode) + " " + std::to_string(talk.questId) + " " +
                    std::to_string(talk.start) + " [" + GetUserSettingIndexed("quest", kQuest) + "]";
         },
         "0 501 0 []"},
        {"GotoReview",
         [] {
             // Review is opened for real so that MainField on top afterwards means the answer
             // closed it. Both delay settings are filled so that their removal can be seen.
             SetUserSetting("review_delay", "2");
             SetUserSetting("review_delay_time", "1699000000");
             SceneManager::Get().OpenScene("Review");
             SceneManager::Get().ProcessCommands();
         },
         "", "MainField",
         [] {
             // The opened address is compared with the configured one, and both settings must read
             // back empty.
             return TandrelManager::Get().lastOpenedUrl + " [" + GetUserSetting("review_delay") + "][" +
                    GetUserSetting("review_delay_time") + "]";
         },
         AppConfig::Get().GetString("store_review_url") + " [][]"},
        {"DelayReview", nullptr, "", "MainField",
         [] { return GetUserSetting("review_delay") + " " + GetUserSetting("review_delay_time"); },
         "1 " + nowSec},
        {"DelayReview", [] { SetUserSetting("review_delay", "2"); }, "", "MainField",
         [] { return GetUserSetting("review_delay"); }, "3"},
        {"AddButton_ArbeitMenuExtended;20002", nullptr, R"(friend/add {"a":20002})", "Loading"},
        {"Slot_FriendList_20002", nullptr, R"(friend/visit {"a":20002})", "Loading",
         [] { return std::to_string(SceneManager::Get().GetSceneLoading()->visit); }, "1"},
        {"Slot_FriendList_20002", [this] { Field().FriendList().SetFriendListEditMode(true); }, "", "Popup",
         Asked,
         FormatText(GetText("SceneMainField.0106"), "米娅") + " | 确定 -> MainField:RemoveFriend;20002"},
        {"Slot_FriendList_20003", [this] { Field().FriendList().SetFriendListEditMode(true); }, "",
         "MainField", Asked, ""},
        {"Slot_FriendList_20002",
         [this] {
             // Already visiting a town, a tap on a friend's slot sends no second visit and leaves
             // the field on top.
             State().visitedAccountNo = kFriend;
             State().visiting = true;
         },
         "", "MainField"},
        {"ConfirmExpandInven", nullptr, "dragon/add_dragoninven ", "Loading"},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.command + (" -> " + c.request));
        // GoogleTest has already run SetUp once and will run TearDown once more after the body, so
        // tearing down first and setting up second keeps the calls in pairs and gives each row a
        // clean fixture.
        TearDown();
        SetUp();
        if (c.arrange) c.arrange();
        EXPECT_TRUE(Field().PopupAnswers().Answer(c.command));
        // The request is read before Top runs the scene commands, and the inputs after it, once
        // the opened screen is in place.
        EXPECT_EQ(Sent(), c.request);
        EXPECT_EQ(Top(), c.top);
        if (c.inputs) {
            EXPECT_EQ(c.inputs(), c.expectedInputs);
        }
    }
}

TEST_F(PopupAnswers, ReloginSendsThePlatformMemberAndWaitsOnLoading) {
    EXPECT_TRUE(Field().PopupAnswers().Answer("Relogin"));
    const std::string sent = Sent();
    EXPECT_TRUE(sent.starts_with("auth/relogin ")) << sent;
    // Only this part of the body is compared, along with the category and action, so the test does
    // not depend on the rest. The number and name are those the fixture gave TandrelManager.
    EXPECT_NE(sent.find(R"("m":5001,"s":"","n":"Sample")"), std::string::npos) << sent;
    EXPECT_EQ(Top(), "Loading");
}

TEST_F(PopupAnswers, CommandsMatchWholeWordsOrAPrefixWithAnySeparator) {
    struct Case {
        const char* command;
        bool known;
        std::string request;
    };
    // The separator may be a colon as well as a semicolon, and a number that cannot be read
    // becomes 0: for the land this finds no row and sends nothing, for the friend it is sent as it
    // is. A command without an argument must match to its end, so one extra letter or a trailing
    // space makes it unknown.
    const Case cases[] = {
        {"TileUnlock:101", true, R"(tile_group/unlock {"i":101,"ct":0,"ca":500})"},
        {"TileUnlock;", true, ""},  // land 0 has no row
        {"RemoveFriend;abc", true, R"(friend/remove {"a":0})"},
        {"UnlockTransferMuseumInfoX", false, ""},
        {"GotoCashShop ", false, ""},
        {"Unknown", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Only the queue is emptied between these cases. Without it Sent would return the packet
        // of an earlier case wherever nothing is expected.
        NetworkUnit::Get().Clear();
        EXPECT_EQ(Field().PopupAnswers().Answer(c.command), c.known);
        EXPECT_EQ(Sent(), c.request);
    }
}

TEST_F(PopupAnswers, AMissingSelectionDoesNothing) {
    SceneMuseumInfo::Get().labObjectNo = 99;  // not in the town on show
    SetFieldSelection(Field(), {.object = kNoObjectId, .dragon = 99});
    for (const char* command : {"UnlockTransferMuseumInfo", "UnlockTransfer;99", "UnlockHarvest;99",
                                "UnlockTransfer", "UnlockHarvest", "UnlockResearch", "ShowMoneyTreeList"}) {
        SCOPED_TRACE(command);
        // True means that the command was recognised, not that it did something. The bare words
        // without a number are recognised too, and like the unknown numbers they must neither send
        // nor open a screen.
        EXPECT_TRUE(Field().PopupAnswers().Answer(command));
        EXPECT_EQ(Sent(), "");
        EXPECT_EQ(Top(), "MainField");
    }
}

// The laboratory's cool-down ends 2 s from now; the answers are given at steps of the 16 ms clock.
// Before the end each sends the price of the started 30-minute period; from the end on, neither sends.
TEST_F(PopupAnswers, LabUnlocksSendNothingOnceTheCoolDownHasEnded) {
    // The start is a whole second, so the end falls exactly 2,000 ms later, which is a step of the
    // 16 ms clock (125 x 16).
    lab_->labCooldownEndSec = now / 1000 + 2;
    SceneMuseumInfo::Get().labObjectNo = kLab;
    Select(kLab);
    const int64_t start = now;
    struct Case {
        int64_t atMs;  // since the start
        bool sends;
    };
    // 992 and 1008 lie on either side of the first whole second, and 1984 and 2000 on either side
    // of the end. With 16 ms left the price is still 1, and at the end itself nothing is sent.
    const Case cases[] = {{0, true},     {992, true},   {1008, true},    {1984, true},
                          {2000, false}, {2016, false}, {1800000, false}};
    for (const Case& c : cases) {
        // The clock stops at the first step at or past the wanted time. The long steps begin at
        // 3,008 ms, so the last case is reached at 1,800,008 ms, 8 ms late, which makes no
        // difference to an expected silence.
        while (now < start + c.atMs) {
            // Well past the end the clock moves in whole seconds: there only silence is looked for,
            // and 16 ms steps to the 30th minute took most of the test program's time.
            now += now - start > 3000 ? 1000 : 16;
            Field().OnUpdate();
        }
        for (const char* command : {"UnlockTransfer;13", "UnlockTransferMuseumInfo"}) {
            SCOPED_TRACE(std::string(command) + " at " + std::to_string(c.atMs) + " ms");
            NetworkUnit::Get().Clear();
            EXPECT_TRUE(Field().PopupAnswers().Answer(command));
            EXPECT_EQ(Sent(), c.sends ? R"(spread/unlock {"f":13,"c":1})" : "");
        }
    }
}

// The same for a harvest that comes due, and a research that ends, 1 s from now.
TEST_F(PopupAnswers, HarvestAndResearchUnlocksSendNothingOnceDue) {
    // Placed so that the 7,200 s cool-down runs out 1,000 ms from now, the same moment at which
    // the research ends.
    producer_->lastHarvestMs = now + 1000 - 7200 * 1000LL;
    own_->GetDragonData(kAnswerDragon)->researchEndMs = now + 1000;
    Select(kProducer);
    SetFieldSelection(Field(), {.dragon = kAnswerDragon});
    const int64_t end = now + 1000;
    // The wanted times are no multiples of 16 ms from the start, so the clock lands a little past
    // them: at 992, 1,008 and 1,024 ms, which is 8 ms before the end and 8 and 24 ms after it.
    for (const int64_t at : {end - 16, end, end + 16}) {
        while (now < at) {
            now += 16;
            Field().OnUpdate();
        }
        // Decided from the time really reached and not from the one wanted, since the two differ
        // by up to 8 ms.
        const bool due = now >= end;
        NetworkUnit::Get().Clear();
        Field().PopupAnswers().Answer("UnlockHarvest;12");
        EXPECT_EQ(Sent(), due ? "" : R"(field/harvest_unlock {"n":12,"c":1})") << now - end;
        NetworkUnit::Get().Clear();
        Field().PopupAnswers().Answer("UnlockResearch");
        EXPECT_EQ(Sent(), due ? "" : R"(research/unlock {"dn":7,"c":1})") << now - end;
    }
}

}  // namespace

namespace {

// The same unlock answer taken twice before its request is answered (two taps in one frame) pays
// once, by gold or by cash; another land's answer still goes out behind it.
TEST_F(PopupAnswers, ALandUnlockAnsweredTwiceBeforeItsReplyPaysOnce) {
    // Enough for both lands by gold (500 + 5,000), and the 50 cash covers the cheap one, so a
    // missing request can only mean it was held back and not that the player was short.
    own_->gold = 10000;
    const auto unlocksOf = [](int32_t land) {
        int count = 0;
        // The comma after the number is part of the search, so land 101 is not found in a body for
        // a land such as 1010.
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            count += packet.action == "unlock" && packet.category == "tile_group" &&
                             packet.body.find("\"i\":" + std::to_string(land) + ",") != std::string::npos
                         ? 1
                         : 0;
        return count;
    };
    // The third answer pays by cash for the same land. It is held back as well, so the rule goes
    // by land and not by currency, and all three are still reported as handled.
    for (const char* command : {"TileUnlock;101", "TileUnlock;101", "TileCashUnlock;101"})
        EXPECT_TRUE(Field().PopupAnswers().Answer(command)) << command;
    EXPECT_EQ(unlocksOf(kCheapLand), 1);
    EXPECT_TRUE(Field().PopupAnswers().Answer("TileUnlock;102"));
    EXPECT_EQ(unlocksOf(kDearLand), 1) << "another land is not held back";
    // The whole queue is counted too, so an extra request of some other kind would not slip past
    // the two counts above.
    EXPECT_EQ(NetworkUnit::Get().Queued().size(), 2u);
}

}  // namespace
