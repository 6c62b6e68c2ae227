// Every path that grants a reward the server, a calendar or a field object announces applies it to
// the own town first and shows only what the town took: a negative amount, a currency or item no
// table names, a count past its bound or more than the purse has room for is neither kept nor shown.
// The amounts are those a damaged or hostile reply sent: the present popup listed 2147483647 gold,
// currency 99 and item -5 the town had refused, the invitation popup showed -500 and 999,999,999
// gold as won while the purse stayed at 5,000, and a share's refused gold flew onto the field as
// "+2147483647".
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Field/FieldTestSupport.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/ServerMessageHandlerShare.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/ServerMessageHandlerBattle.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"
#include "Scene/GameScene/Inventory/ServerMessageHandlerInven.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerEvent.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerShop.h"
#include "Scene/GameScene/Shop/TreasureBoxRewards.h"
#include "Scene/GameScene/Tournament/SceneTournamentReward.h"
#include "Scene/GameScene/Tournament/ServerMessageHandlerTournament.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/ServerMessageHandlerAuth.h"
#include "State/TownObject.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "support/AllFieldViewsForTests.h"

namespace {

struct PathReward {
    int32_t kind;
    int32_t id;
    int32_t count;
    int32_t prizes = 1;  // how many times one reply carries it

    std::string Json() const {
        return R"({"OBJECT_KIND":)" + std::to_string(kind) + R"(,"REF_ID":)" + std::to_string(id) +
               R"(,"CNT":)" + std::to_string(count) + "}";
    }
    // Every prize of the reply, each wrapped as its list's element is.
    std::string Jsons(const std::string& before = "", const std::string& after = "") const {
        std::string out;
        for (int32_t i = 0; i < prizes; ++i) out += (i ? "," : "") + before + Json() + after;
        return out;
    }
    // The same as an element of a package's or a gift list's "DATA".
    std::string ListJson() const {
        return R"({"OBJECT_KIND":)" + std::to_string(kind) + R"(,"OBJECT_ID":)" + std::to_string(id) +
               R"(,"CNT":)" + std::to_string(count) + "}";
    }
};

constexpr int32_t kEnergyPack = 3001;  // a usable item of the sample bundle
constexpr int32_t kNpcPiece = 1006;    // a field object of the sample bundle, given as an NPC

// The town's status array with the purse's rubies at `cash`, as the key and value of a reply's "D".
std::string StatusJson(const TownObject& town, int32_t cash) {
    return R"("T":[)" + std::to_string(town.level) + "," + std::to_string(town.townXp) + "," +
           std::to_string(town.gold) + "," + std::to_string(cash) + "," + std::to_string(town.energy) + "," +
           std::to_string(town.hearts) + ",-1," + std::to_string(town.partsGrade) + ",0]";
}

class RewardPaths : public FieldShownOnServerTest {
protected:
    // The friend screen beside the field, and the reward popups it opens (stand-ins).
    void RegisterSceneNeighbours() override {
        SceneKakaoFriend::Register(TestAllFieldViews());
        for (const char* name : {"TreasureCompletePopup", "EventReward"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    }
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SceneKakaoFriend::Get().ClearFriendData();
        // The replies of every path, as the game registers them.
        const AllFieldViews& links = TestAllFieldViews();
        RegisterBattleReplyHandlers(links);
        RegisterTournamentReplyHandlers(links);
        RegisterMuseumReplyHandlers();
        RegisterInventoryReplyHandlers(links);
        RegisterShopReplyHandlers(links);
        RegisterShareReplyHandler();
        RegisterFriendReplyHandlers(links);
        RegisterGiftboxReplyHandlers(links);
        RegisterEventReplyHandlers();
        RegisterResearchReplyHandlers(links);
        keptDrop_ = TandrelManager::Get().dropFieldReward;
        keptEventRewards_ = FeatureScreenHandoffs::Get().shop.setEventRewards;
        TandrelManager::Get().dropFieldReward = [this](int32_t kind, int32_t id, int32_t count, int32_t,
                                                       int32_t, int32_t) {
            shareFlights_.push_back({kind, id, count});
        };
        FeatureScreenHandoffs::Get().shop.setEventRewards =
            [this](const std::string&, const std::vector<std::string>& names, int32_t, int32_t) {
                eventRewardNames_ = names;
            };
    }
    void TearDown() override {
        TandrelManager::Get().dropFieldReward = keptDrop_;
        FeatureScreenHandoffs::Get().shop.setEventRewards = keptEventRewards_;
        SceneKakaoFriend::Get().ClearFriendData();
        FieldShownOnServerTest::TearDown();
    }

    // The reply goes through the dispatcher, as the server's does.
    static void Dispatch(int32_t messageId, const std::string& json) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(json)) << json;
        ServerMessageHandler::Get().DispatchResponse(messageId, reply, json);
    }
    // Empties every list a path shows its rewards in.
    void ForgetShown() {
        RewardItemList::Get().Clear();
        TownRewardManager::Get().ClearRewards();
        SceneKakaoFriend::Get().pendingRewardEvents.clear();
        SceneMuseumReward::Get().ClearRewards();
        SceneTournamentReward::Get().ClearRewards();
        shareFlights_.clear();
        eventRewardNames_.clear();
        for (const char* scene : {SceneKakaoFriend::kName, "TreasureCompletePopup", "EventReward"})
            SceneManager::Get().CloseScene(scene, true);
        SceneManager::Get().ProcessCommands();
    }

    std::vector<PathReward> shareFlights_;
    std::vector<std::string> eventRewardNames_;

private:
    decltype(TandrelManager::dropFieldReward) keptDrop_;
    decltype(FeatureScreenHandoffs::Shop::setEventRewards) keptEventRewards_;
};

TEST_F(RewardPaths, EveryPathShowsOnlyTheRewardsTheTownTook) {
    TownObject& own = OwnTown();
    ASSERT_EQ(own.gold, 5000);
    const int32_t cash = own.cash;
    // A dragon with a home on the field, where a research's extras fall, and a building whose
    // event reward a tap claims.
    int32_t dragonNo = -1;
    int32_t home = -1;
    for (const auto& [number, dragon] : own.dragons) {
        if (const FieldObjectData* object = own.GetFieldObjectOfDragon(number)) {
            dragonNo = number;
            home = object->number;
            break;
        }
    }
    ASSERT_NE(home, -1) << "the sample town has a dragon at home";
    ASSERT_NE(own.tournament, nullptr);
    ASSERT_EQ(own.items.count(kNpcPiece), 0u);

    struct Path {
        const char* label;
        // Whether the path's reply carries the status array `status` (the reply's "T", which holds
        // the rewarded currencies already).
        bool carriesStatus;
        // Sends the reward down the path; returns the counts the path shows for it (a popup's
        // boxes, a float on the field, a queued reward text), or nothing where it shows none.
        std::function<std::optional<std::vector<int32_t>>(const PathReward&, const std::string& status)>
            grant;
        // Whether one reply of the path carries several prizes (PathReward::prizes), and whether it
        // shows prizes of one kind as one figure (the field's drops at one building add up).
        bool several = false;
        bool sums = false;
    };
    const auto counts = [](const auto& list, auto count) {
        std::vector<int32_t> out;
        for (const auto& entry : list) out.push_back(count(entry));
        return out;
    };
    const auto listed = [] {
        std::vector<int32_t> out;
        for (int32_t i = 0; i < RewardItemList::Get().Size(); ++i)
            out.push_back(RewardItemList::Get().Get(i)->count);
        return out;
    };
    const auto dropsAt = [](int32_t objectNo) {
        std::vector<int32_t> out;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
            if (drop.objectNo == objectNo) out.push_back(drop.count);
        return out;
    };
    using Shown = std::optional<std::vector<int32_t>>;
    const Path paths[] = {
        {"quest notification's gift", false,
         [](const PathReward& r, const std::string&) -> Shown {
             // The notification block rides on a reply: dispatched under its own id it is read twice.
             const std::string json = R"({"S":0,"Q":{"E":{"GIFT_OBJECTS":[)" + r.Json() + "]}}}";
             PropertyTree reply;
             EXPECT_TRUE(reply.Parse(json)) << json;
             HandleAuth1001(ServerMessageHandler::Get(), reply);
             return std::nullopt;
         }},
        {"battle chest", true,
         [&own, dragonNo, home, dropsAt](const PathReward& r, const std::string& status) -> Shown {
             const DragonData& dragon = *own.GetDragonData(dragonNo);
             BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                            std::make_unique<BattleCombatant>(dragon));
             SceneMissionBattle::Get().ClearRewardItems();
             Dispatch(ProtocolId::MissionFinish, R"({"S":0,"D":{)" + status + R"(,"REWARD":{"a":)" +
                                                     r.Json() + R"(},"DRAGON_INFO":{"LEVEL":)" +
                                                     std::to_string(dragon.level) + R"(,"XP":)" +
                                                     std::to_string(dragon.xp) + "}}}");
             BattleCombatantPair::Get().Clear();
             // Each reward the town took falls at the dragon's home and is a box on the result
             // screen with the same count (experience only falls).
             const std::vector<int32_t> drops = dropsAt(home);
             std::vector<int32_t> boxes;
             for (const RewardItem& box : SceneMissionBattle::Get().rewardItems) boxes.push_back(box.count);
             const bool experience = r.kind == OBJECT_KIND_TOWN_XP || r.kind == OBJECT_KIND_DRAGON_XP;
             EXPECT_EQ(boxes, experience ? std::vector<int32_t>{} : drops);
             SceneMissionBattle::Get().ClearRewardItems();
             return drops;
         }},
        {"battle treasure", true,
         [&own, dragonNo, home, dropsAt](const PathReward& r, const std::string& status) -> Shown {
             // The treasure is taken after the reply's status array.
             const DragonData& dragon = *own.GetDragonData(dragonNo);
             BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                            std::make_unique<BattleCombatant>(dragon));
             Dispatch(ProtocolId::MissionFinish,
                      R"({"S":0,"D":{)" + status + R"(,"REWARD":{},"DRAGON_INFO":{"LEVEL":)" +
                          std::to_string(dragon.level) + R"(,"XP":)" + std::to_string(dragon.xp) +
                          R"(}},"E":{"TREASURE":[)" + r.Jsons(R"({"REWARD":)", "}") + "]}}");
             BattleCombatantPair::Get().Clear();
             EXPECT_TRUE(SceneMissionBattle::Get().rewardItems.empty());
             return dropsAt(home);
         },
         true, true},
        {"tournament", true,
         [counts](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::TournamentFinish,
                      R"({"S":0,"D":{)" + status + R"(,"REWARDS":[)" + r.Jsons() + "]}}");
             return counts(SceneTournamentReward::Get().Rewards(),
                           [](const RewardItem& i) { return i.count; });
         },
         true},
        {"museum entry", true,
         [counts](const PathReward& r, const std::string& status) -> Shown {
             // A count past the list's bound makes the reply damaged: refused whole, which shows nothing.
             Dispatch(ProtocolId::MuseumRewardMuseum,
                      R"({"S":0,"D":{)" + status + R"(,"REWARD_OBJECT_KINDS":[)" + r.Jsons() + "]}}");
             return counts(SceneMuseumReward::Get().Rewards(), [](const auto& i) { return i->count; });
         },
         true},
        {"museum entry read outside the dispatcher", true,
         [counts](const PathReward& r, const std::string& status) -> Shown {
             // The reply's own status array tells what it found, with no reply number to go by.
             const std::string json =
                 R"({"S":0,"D":{)" + status + R"(,"REWARD_OBJECT_KINDS":[)" + r.Jsons() + "]}}";
             PropertyTree reply;
             EXPECT_TRUE(reply.Parse(json)) << json;
             HandleMuseumRewardMuseum(ServerMessageHandler::Get(), reply);
             return counts(SceneMuseumReward::Get().Rewards(), [](const auto& i) { return i->count; });
         },
         true},
        {"museum chapter", true,
         [listed](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::MuseumRewardChapter,
                      R"({"S":0,"D":{)" + status + R"(,"REWARD_OBJECT_KINDS":[)" + r.Jsons() + "]}}");
             return listed();
         },
         true},
        {"treasure box from the bag", true,
         [listed](const PathReward& r, const std::string& status) -> Shown {
             // A count past the box's bound makes the reply damaged: refused whole.
             Dispatch(ProtocolId::InvenUse,
                      R"({"S":0,"D":{)" + status +
                          R"(,"USE_EFFECT":{"EFFECT_TYPE_STRING":"open_treasure_box","DATA":[{"REWARD":)" +
                          r.Json() + "}]}}}");
             return listed();
         }},
        {"package from the bag", true,
         [listed](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::InvenUse, R"({"S":0,"D":{)" + status +
                                                R"(,"USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[)" +
                                                r.ListJson() + "]}}}");
             return listed();
         }},
        {"gift list from the bag", true,
         [](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::InvenUse,
                      R"({"S":0,"D":{)" + status + R"(,"GIFT_OBJECT":[)" + r.ListJson() + "]}}");
             return std::nullopt;
         }},
        {"package bought in the shop", true,
         [](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::ShopBuyNUse,
                      R"({"S":0,"D":{)" + status +
                          R"(,"SHOP_ID":-1,"USE_EFFECT":{"EFFECT_TYPE_STRING":"package","DATA":[)" +
                          r.ListJson() + "]}}}");
             return std::nullopt;
         }},
        {"gift list bought in the shop", true,
         [](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::ShopBuyNUse,
                      R"({"S":0,"D":{)" + status + R"(,"SHOP_ID":-1,"GIFT_OBJECT":[)" + r.ListJson() + "]}}");
             return std::nullopt;
         }},
        {"share", true,
         [this](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::EventShareToWeixin, R"({"S":0,"D":{)" + status + R"(},"E":{"WEIXIN":[)" +
                                                          r.Jsons(R"({"REWARD":)", "}") + "]}}");
             std::vector<int32_t> shown;
             for (const PathReward& flight : shareFlights_) shown.push_back(flight.count);
             return shown;
         },
         true},
        {"friend present", true,
         [](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::FriendKakaoPresent,
                      R"({"S":0,"D":{)" + status + R"(,"MY_REWARDS":[{"REWARD":)" + r.Json() + "}]}}");
             // The queued text names the rewards its popup lists, with the count the town took.
             const std::vector<std::string>& texts = SceneKakaoFriend::Get().pendingRewardEvents;
             if (texts.empty()) return std::vector<int32_t>{};
             EXPECT_EQ(texts.size(), 1u);
             const std::string head =
                 "kakao_present_reward;1;" + std::to_string(r.kind) + ";" + std::to_string(r.id) + ";";
             EXPECT_EQ(texts[0].rfind(head, 0), 0u) << texts[0];
             return std::vector<int32_t>{std::stoi(texts[0].substr(head.size()))};
         }},
        {"invitation", true,
         [listed](const PathReward& r, const std::string& status) -> Shown {
             // The reward is shown at the friend screen's next update, after the reply is over.
             Dispatch(ProtocolId::FriendKakaoInvite,
                      R"({"S":0,"D":{)" + status + R"(,"INVITE_REWARD":)" + r.Json() + "}}");
             SceneManager::Get().OpenScene(SceneKakaoFriend::kName);
             SceneManager::Get().ProcessCommands();
             SceneKakaoFriend::Get().OnUpdate();  // a frame with the friend screen on top
             SceneManager::Get().ProcessCommands();
             const bool popup = SceneManager::Get().IsSceneShown("TreasureCompletePopup");
             EXPECT_EQ(popup, RewardItemList::Get().Size() == 1);
             return popup ? listed() : std::vector<int32_t>{};
         }},
        {"gift box present", true,
         [](const PathReward& r, const std::string& status) -> Shown {
             // A count past the box's bound makes the reply damaged: refused whole.
             Dispatch(ProtocolId::InvenPresentAccept,
                      R"({"S":0,"D":{)" + status + R"(,"PRESENT":{"OBJECT_KIND":)" + r.Json() + "}}}");
             return std::nullopt;
         }},
        {"daily calendar", true,
         [listed](const PathReward& r, const std::string& status) -> Shown {
             SceneDailyEventPopup& calendar = SceneDailyEventPopup::Get();
             calendar.ClearDayRewards();
             calendar.AddDayReward(r.kind, r.id, r.count);
             calendar.data.focusDay = 1;
             Dispatch(ProtocolId::EventReceiveDailyBonusStraight, R"({"S":0,"D":{)" + status + "}}");
             return listed();
         }},
        {"research extra", true,
         [dragonNo, home, dropsAt](const PathReward& r, const std::string& status) -> Shown {
             Dispatch(ProtocolId::Research7001, R"({"S":0,"D":{)" + status + R"(,"DRAGON_NO":)" +
                                                    std::to_string(dragonNo) +
                                                    R"(},"E":{"TREASURE":[{"REWARD":)" + r.Json() + "}]}}");
             return dropsAt(home);
         }},
        {"a field object's event", false,
         [&own, home, dropsAt](const PathReward& r, const std::string&) -> Shown {
             FieldObjectData& object = *own.GetFieldObjectData(home);
             object.SetEventReward(1, GetServerTimeSeconds() + 3600, r.kind, r.id, r.count);
             object.ClaimEventReward();
             return dropsAt(home);
         }},
        {"a field event's reward list", true,
         [this](const PathReward& r, const std::string& status) -> Shown {
             // A level-up's rewards ride on a reply's notification block and play later as a field
             // event, after the reply is over.
             Field().EventQueue().Clear();
             Dispatch(ProtocolId::EventShareToWeixin,
                      R"({"S":0,"D":{)" + status +
                          R"(},"E":{"TOWN_LEVEL_UP":[{"EVENT_ID":1,"NAME":"gift","REWARDS":[)" + r.Jsons() +
                          "]}]}}");
             Field().EventRunner().Run();
             // The list names what was taken; one name for one reward.
             return std::vector<int32_t>(eventRewardNames_.size(), -1);
         },
         true},
    };
    constexpr int32_t kNearTheCap = kMaxCash - 15;
    const struct {
        const char* label;
        PathReward reward;
        int32_t taken;              // the count the town takes and shows; 0: nothing
        int32_t cashBefore = -1;    // -1: the town's own
        int32_t cashInStatus = -1;  // what the reply's "T" says; -1: cashBefore
        int32_t secondTaken = 0;    // of a second prize the same reply carries
    } amounts[] = {
        {"1000 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 1000}, 1000},
        {"0 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 0}, 0},
        {"2147483647 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 2147483647}, 0},
        {"100000 rubies, more than a whole purse", {OBJECT_KIND_CURRENCY, CURRENCY_CASH, kMaxCash + 1}, 0},
        {"-500 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, -500}, 0},
        {"-999999999 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, -999999999}, 0},
        {"7 of currency 99", {OBJECT_KIND_CURRENCY, 99, 7}, 0},
        // The reply's status array already counts the prize: it is judged against the purse the
        // reply found, not against the purse with the prize in it.
        {"10 rubies beside 99984 that the status array counts",
         {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 10},
         10,
         kNearTheCap - 1,
         kNearTheCap + 9},
        {"15 rubies up to the cap", {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 15}, 15, kNearTheCap, kMaxCash},
        {"16 rubies past the cap: the 15 that fit",
         {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 16},
         15,
         kNearTheCap,
         kMaxCash},
        // Each prize is judged against the purse the reply found plus what the prizes before it took.
        {"two prizes of 10 rubies 15 below the cap: the second takes the 5 that fit",
         {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 10, 2},
         10,
         kNearTheCap,
         kMaxCash,
         5},
        {"two prizes of 7 rubies at 99985 both fit",
         {OBJECT_KIND_CURRENCY, CURRENCY_CASH, 7, 2},
         7,
         kNearTheCap,
         kNearTheCap + 14,
         7},
        {"one energy pack", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1}, 1},
        {"0 energy packs", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 0}, 0},
        {"100 energy packs: the bag keeps 99", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 100}, 99},
        {"9999 energy packs: the bag keeps 99", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 9999}, 99},
        {"2147483647 energy packs", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 2147483647}, 0},
        {"item -5", {OBJECT_KIND_USABLE_ITEM, -5, 1}, 0},
        {"-3 energy packs", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, -3}, 0},
        {"50 town XP", {OBJECT_KIND_TOWN_XP, -1, 50}, 50},
        {"2147483647 town XP", {OBJECT_KIND_TOWN_XP, -1, 2147483647}, 0},
        {"2147483647 dragon XP", {OBJECT_KIND_DRAGON_XP, -1, 2147483647}, 0},
        {"an NPC's piece", {OBJECT_KIND_NPC, kNpcPiece, 1}, 1},
        {"an NPC no table names", {OBJECT_KIND_NPC, 424242, 1}, 0},
        {"a dragon", {OBJECT_KIND_DRAGON, 0, 1}, 1},
    };
    for (const Path& path : paths) {
        for (const auto& amount : amounts) {
            if (amount.reward.prizes > 1 && !path.several) continue;
            SCOPED_TRACE(std::string(path.label) + ": " + amount.label);
            ForgetShown();
            own.items.erase(kEnergyPack);
            own.items.erase(kNpcPiece);
            const int32_t before = amount.cashBefore >= 0 ? amount.cashBefore : cash;
            const int32_t inStatus = amount.cashInStatus >= 0 ? amount.cashInStatus : before;
            own.cash = before;
            const size_t kinds = own.items.size();
            const std::optional<std::vector<int32_t>> shown =
                path.grant(amount.reward, StatusJson(own, inStatus));
            if (shown) {
                const bool named = !shown->empty() && shown->front() == -1;  // a list of names only
                std::vector<int32_t> expected;
                if (amount.taken > 0) expected.push_back(named ? -1 : amount.taken);
                if (amount.secondTaken > 0 && path.sums) {
                    expected.back() += amount.secondTaken;
                } else if (amount.secondTaken > 0) {
                    expected.push_back(named ? -1 : amount.secondTaken);
                }
                EXPECT_EQ(*shown, expected) << "shown";
            }
            // The purse moves only with a status array.
            EXPECT_EQ(own.gold, 5000);
            EXPECT_EQ(own.cash, path.carriesStatus ? inStatus : before);
            const bool item = amount.taken > 0 && (amount.reward.kind == OBJECT_KIND_USABLE_ITEM ||
                                                   amount.reward.kind == OBJECT_KIND_NPC);
            EXPECT_EQ(own.items.size(), kinds + (item ? 1 : 0));
            EXPECT_EQ(own.items.count(-5), 0u);
            EXPECT_EQ(own.items.count(424242), 0u);
            if (item && own.items.contains(amount.reward.id)) {
                EXPECT_EQ(own.items.at(amount.reward.id)->count, amount.taken);
                EXPECT_EQ(own.items.at(amount.reward.id)->kind, amount.reward.kind);
            }
        }
    }
    own.cash = cash;
    ForgetShown();
}

}  // namespace
