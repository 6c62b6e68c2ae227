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
#include "Data/OBJECT_KIND.h"
#include "Field/FieldTestSupport.h"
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
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "Scene/GameScene/Museum/ServerMessageHandlerMuseum.h"
#include "Scene/GameScene/Quest/ServerMessageHandlerResearch.h"
#include "Scene/GameScene/Shop/SceneDailyEventPopup.h"
#include "Scene/GameScene/Shop/ServerMessageHandlerEvent.h"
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
#include "support/FieldLinksForTests.h"

namespace {

struct PathReward {
    int32_t kind;
    int32_t id;
    int32_t count;

    std::string Json() const {
        return R"({"OBJECT_KIND":)" + std::to_string(kind) + R"(,"REF_ID":)" + std::to_string(id) +
               R"(,"CNT":)" + std::to_string(count) + "}";
    }
};

constexpr int32_t kEnergyPack = 3001;  // a usable item of the sample bundle

class RewardPaths : public FieldShownOnServerTest {
protected:
    // The friend screen beside the field, and the reward popups it opens (stand-ins).
    void RegisterSceneNeighbours() override {
        SceneKakaoFriend::Register(TestFieldLinks());
        for (const char* name : {"TreasureCompletePopup", "EventReward"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
    }
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        SceneKakaoFriend::Get().ClearFriendData();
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

    static int Handle(int (*handler)(ServerMessageHandler&, PropertyTree&), const std::string& json) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(json)) << json;
        return handler(ServerMessageHandler::Get(), reply);
    }
    static int Handle(int (*handler)(const FieldLinks&, ServerMessageHandler&, PropertyTree&),
                      const std::string& json) {
        PropertyTree reply;
        EXPECT_TRUE(reply.Parse(json)) << json;
        return handler(TestFieldLinks(), ServerMessageHandler::Get(), reply);
    }
    // How many rewards fell on the field at the object (a record's number).
    static int DropsAt(int32_t objectNo) {
        int count = 0;
        for (const TownRewardManager::Drop& drop : TownRewardManager::Get().Drops())
            count += drop.objectNo == objectNo ? 1 : 0;
        return count;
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

    struct Path {
        const char* label;
        // Sends the reward down the path; returns how many rewards the path shows for it (a popup's
        // boxes, a float on the field, a queued reward text), or nothing where it shows none.
        std::function<std::optional<int>(const PathReward&)> grant;
    };
    const Path paths[] = {
        {"quest notification's gift",
         [](const PathReward& r) -> std::optional<int> {
             Handle(HandleAuth1001, R"({"S":0,"Q":{"E":{"GIFT_OBJECTS":[)" + r.Json() + "]}}}");
             return std::nullopt;
         }},
        {"battle",
         [&own, dragonNo, home](const PathReward& r) -> std::optional<int> {
             const DragonData& dragon = *own.GetDragonData(dragonNo);
             BattleCombatantPair::Get().Set(BattleCombatantPair::kPlayerSlot,
                                            std::make_unique<BattleCombatant>(dragon));
             SceneMissionBattle::Get().ClearRewardItems();
             EXPECT_EQ(
                 Handle(HandleMissionFinish,
                        R"({"S":0,"D":{"REWARD":{"a":)" + r.Json() + R"(},"DRAGON_INFO":{"LEVEL":)" +
                            std::to_string(dragon.level) + R"(,"XP":)" + std::to_string(dragon.xp) + "}}}"),
                 0);
             BattleCombatantPair::Get().Clear();
             // Each reward the town took is a box on the result screen and falls at the dragon's home.
             const int boxes = static_cast<int>(SceneMissionBattle::Get().rewardItems.size());
             EXPECT_EQ(DropsAt(home), boxes);
             SceneMissionBattle::Get().ClearRewardItems();
             return boxes;
         }},
        {"tournament",
         [](const PathReward& r) -> std::optional<int> {
             EXPECT_EQ(Handle(HandleTournamentFinish, R"({"S":0,"D":{"REWARDS":[)" + r.Json() + "]}}"), 0);
             return static_cast<int>(SceneTournamentReward::Get().Rewards().size());
         }},
        {"museum entry",
         [](const PathReward& r) -> std::optional<int> {
             // A count past the list's bound makes the reply damaged: refused whole, which shows nothing.
             Handle(HandleMuseumRewardMuseum, R"({"S":0,"D":{"REWARD_OBJECT_KINDS":[)" + r.Json() + "]}}");
             return static_cast<int>(SceneMuseumReward::Get().Rewards().size());
         }},
        {"museum chapter",
         [](const PathReward& r) -> std::optional<int> {
             Handle(HandleMuseumRewardChapter, R"({"S":0,"D":{"REWARD_OBJECT_KINDS":[)" + r.Json() + "]}}");
             return RewardItemList::Get().Size();
         }},
        {"treasure box",
         [&own](const PathReward& r) -> std::optional<int> {
             PropertyTree effect;
             EXPECT_TRUE(effect.Parse(R"({"DATA":[{"REWARD":)" + r.Json() + "}]}"));
             treasure_box::ApplyRewards(TestFieldLinks(), own, effect, nullptr);
             return RewardItemList::Get().Size();
         }},
        {"share",
         [this](const PathReward& r) -> std::optional<int> {
             EXPECT_EQ(
                 Handle(HandleEventShareToWeixin, R"({"S":0,"E":{"WEIXIN":[{"REWARD":)" + r.Json() + "}]}}"),
                 0);
             return static_cast<int>(shareFlights_.size());
         }},
        {"friend present",
         [](const PathReward& r) -> std::optional<int> {
             EXPECT_EQ(Handle(HandleFriendKakaoPresent,
                              R"({"S":0,"D":{"MY_REWARDS":[{"REWARD":)" + r.Json() + "}]}}"),
                       0);
             // The queued text names the rewards its popup lists.
             const std::vector<std::string>& texts = SceneKakaoFriend::Get().pendingRewardEvents;
             if (texts.empty()) return 0;
             EXPECT_EQ(texts.size(), 1u);
             EXPECT_EQ(texts[0], "kakao_present_reward;1;" + std::to_string(r.kind) + ";" +
                                     std::to_string(r.id) + ";" + std::to_string(r.count) + ";");
             return 1;
         }},
        {"invitation",
         [](const PathReward& r) -> std::optional<int> {
             SceneKakaoFriend::Get().pendingRewardEvents = {"invite_reward;" + std::to_string(r.kind) + ";" +
                                                            std::to_string(r.id) + ";" +
                                                            std::to_string(r.count) + ";"};
             SceneManager::Get().OpenScene(SceneKakaoFriend::kName);
             SceneManager::Get().ProcessCommands();
             SceneKakaoFriend::Get().OnUpdate();  // a frame with the friend screen on top
             SceneManager::Get().ProcessCommands();
             const bool popup = SceneManager::Get().IsSceneShown("TreasureCompletePopup");
             EXPECT_EQ(popup, RewardItemList::Get().Size() == 1);
             return popup ? RewardItemList::Get().Size() : 0;
         }},
        {"gift box present",
         [](const PathReward& r) -> std::optional<int> {
             // A count past the box's bound makes the reply damaged: refused whole.
             Handle(HandleInvenPresentAccept, R"({"S":0,"D":{"PRESENT":{"OBJECT_KIND":)" + r.Json() + "}}}");
             return std::nullopt;
         }},
        {"daily calendar",
         [](const PathReward& r) -> std::optional<int> {
             SceneDailyEventPopup& calendar = SceneDailyEventPopup::Get();
             calendar.ClearDayRewards();
             calendar.AddDayReward(r.kind, r.id, r.count);
             calendar.data.focusDay = 1;
             EXPECT_EQ(Handle(HandleEventReceiveDailyBonusStraight, R"({"S":0,"D":{}})"), 0);
             return RewardItemList::Get().Size();
         }},
        {"research extra",
         [dragonNo, home](const PathReward& r) -> std::optional<int> {
             EXPECT_EQ(Handle(HandleResearch7001, R"({"S":0,"D":{"DRAGON_NO":)" + std::to_string(dragonNo) +
                                                      R"(},"E":{"TREASURE":[{"REWARD":)" + r.Json() + "}]}}"),
                       0);
             return DropsAt(home);
         }},
        {"a field object's event",
         [&own, home](const PathReward& r) -> std::optional<int> {
             FieldObjectData& object = *own.GetFieldObjectData(home);
             object.SetEventReward(1, GetServerTimeSeconds() + 3600, r.kind, r.id, r.count);
             object.ClaimEventReward();
             return DropsAt(home);
         }},
        {"a field event's reward list",
         [this](const PathReward& r) -> std::optional<int> {
             Field().EventQueue().Clear();
             Field().EventQueue().Add(
                 {"event_reward_no_icon",
                  {"gift", "1", std::to_string(r.kind), std::to_string(r.id), std::to_string(r.count)}});
             Field().EventRunner().Run();
             return static_cast<int>(eventRewardNames_.size());
         }},
    };
    const struct {
        const char* label;
        PathReward reward;
        bool taken;
    } amounts[] = {
        {"1000 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 1000}, true},
        {"2147483647 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 2147483647}, false},
        {"999999999 gold into a purse of 5000", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, 999999999}, false},
        {"-500 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, -500}, false},
        {"-999999999 gold", {OBJECT_KIND_CURRENCY, CURRENCY_GOLD, -999999999}, false},
        {"7 of currency 99", {OBJECT_KIND_CURRENCY, 99, 7}, false},
        {"one energy pack", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 1}, true},
        {"2147483647 energy packs", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, 2147483647}, false},
        {"item -5", {OBJECT_KIND_USABLE_ITEM, -5, 1}, false},
        {"-3 energy packs", {OBJECT_KIND_USABLE_ITEM, kEnergyPack, -3}, false},
    };
    for (const Path& path : paths) {
        for (const auto& amount : amounts) {
            SCOPED_TRACE(std::string(path.label) + ": " + amount.label);
            ForgetShown();
            own.items.erase(kEnergyPack);
            const size_t kinds = own.items.size();
            const std::optional<int> shown = path.grant(amount.reward);
            if (shown) {
                EXPECT_EQ(*shown, amount.taken ? 1 : 0) << "shown";
            }
            // The purse moves only with a status array, which none of these replies carries.
            EXPECT_EQ(own.gold, 5000);
            const bool pack = amount.taken && amount.reward.kind == OBJECT_KIND_USABLE_ITEM;
            EXPECT_EQ(own.items.size(), kinds + (pack ? 1 : 0));
            EXPECT_EQ(own.items.count(-5), 0u);
            if (pack && own.items.contains(kEnergyPack)) {
                EXPECT_EQ(own.items.at(kEnergyPack)->count, 1);
            }
        }
    }
    ForgetShown();
}

}  // namespace
