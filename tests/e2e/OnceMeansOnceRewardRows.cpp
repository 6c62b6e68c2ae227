// The table's rows of rewards and purchases on the sample login: a collection set completed, a
// quest's reward, a mission started and one skipped (paid), rubies bought from the store, the
// museum's entry and chapter rewards (for a dragon those rubies buy), and last a ruby gift tried
// while visiting a friend (the store of this system sells no gifts: one purchase tried, one failure
// shown); and, on a login that brings a discount offer, the offer bought.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "Scene/GameScene/Museum/SceneCollection.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestList.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "Scene/GameScene/Shop/SceneSpotDiscount.h"
#include "State/GameStateManager.h"
#include "State/ItemCount.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceSocialLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "e2e/StoredTownSupport.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {

constexpr int32_t kRubyPack = 2012;   // the cash tab's first ruby pack
constexpr int32_t kRedDragon = 2001;  // the shop's red dragon, which completes the museum's first entry

bool RewardOnTop(const char* scene) { return Idle() && SceneManager::Get().GetSceneNameFromTop(0) == scene; }

SceneMuseum& Museum() { return *SceneManager::Get().GetScene<SceneMuseum>(SceneMuseum::kName); }

bool OpenMuseum(ScenarioDriver& game) {
    return game.Tap("MuseumPanel_MainField") && game.WaitForScene(SceneMuseum::kName) && game.StepFrames(5);
}

int64_t RewardedMuseums() { return GetDataManager()->CountRewardedMuseums(Museum().m_iChapterId); }

int64_t ChapterRewardsTaken() {
    const auto chapter = GetDataManager()->museumChapters.find(Museum().m_iChapterId);
    if (chapter == GetDataManager()->museumChapters.end()) return 0;
    return std::ranges::count_if(chapter->second.rewards,
                                 [](const auto& reward) { return reward.second.rewarded; });
}

// The first set of the collection book that the town's holdings complete.
int32_t CompletableSet() {
    DataManager& store = *GetDataManager();
    for (const auto& [id, set] : store.collections) {
        if (store.CanCompleteCollection(id)) return id;
    }
    return -1;
}

int64_t HeldCollectionItem(int32_t id) {
    const auto found = Own().collectionItems.find(id);
    return found == Own().collectionItems.end() || found->second == nullptr ? 0 : found->second->count;
}

// What the set's first required item is charged on completion.
int64_t SetsFirstItemCost(int32_t set) {
    const auto found = GetDataManager()->collections.find(set);
    return found == GetDataManager()->collections.end() ? -1 : found->second.items[0].cnt;
}

int32_t SetsFirstItem(int32_t set) {
    const auto found = GetDataManager()->collections.find(set);
    return found == GetDataManager()->collections.end() ? -1 : found->second.items[0].ref_id;
}

// The quest list's page of quest 4002, whose cash finish leads to its finishing dialogue and the
// reward popup.
bool ReachQuestReward(ScenarioDriver& game) {
    RemoveUserSettingIndexed("quest", 4002);
    if (!game.Tap("QuestPanel_MainField") || !game.WaitForScene(SceneQuestList::kSceneName) ||
        !game.StepFrames(10) || !game.Tap("NextPanel_QuestList") ||
        !game.WaitUntil([&] { return game.FindWidget("CashFinishPanel_QuestList") != nullptr; }) ||
        !game.Tap("CashFinishPanel_QuestList"))
        return false;
    for (int step = 0; step < 30; ++step) {
        if (!game.WaitUntil(Idle)) return false;
        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
        // The popup takes its OK a moment after it opens.
        if (top == SceneQuestReward::kName) return game.StepFrames(20);
        if (top == SceneNPCTalk::kSceneName && !game.TapAt(480, 200)) return false;
        if (!game.StepFrames(10)) return false;
    }
    return false;
}

// The result screen opens under a white veil that fades for 0.6 s before its title and boxes come:
// the fight is over for the player once the boxes are open, not at the first frame of the veil.
bool BattleOver() {
    const SceneMissionBattleResult* result = SceneMissionBattleResult::Find();
    return RewardOnTop(SceneMissionBattleResult::kSceneName) && result != nullptr &&
           result->step == ResultStep::Collect;
}

std::vector<Row> RewardRows() {
    std::vector<Row> rows;
    // The set's first item, as many as the set takes.
    const int32_t set = CompletableSet();
    rows.push_back({"btn_collection_item_<set>", "Collection", "collection/reward",
                    [set](ScenarioDriver& game) {
                        RewardItemList::Get().Clear();
                        return set != -1 && OpenCollectionBook(game) && game.StepFrames(3) &&
                               game.FindWidget(SceneCollection::kButtonPrefix + std::to_string(set)) !=
                                   nullptr;
                    },
                    [set](ScenarioDriver& game, DoubleTap form) {
                        const std::string button = SceneCollection::kButtonPrefix + std::to_string(set);
                        return TapWidgetTwice(game, button.c_str(), form);
                    },
                    [] {
                        const std::string top = SceneManager::Get().GetSceneNameFromTop(0);
                        return Idle() && RewardItemList::Get().Size() >= 1 &&
                               (top == "TreasureCompletePopup" || top == SceneCollection::kName);
                    },
                    [set] { return HeldCollectionItem(SetsFirstItem(set)); }, SetsFirstItemCost(set)});
    rows.push_back({"OKButton_QuestReward",
                    "QuestReward (after a quest's finishing dialogue)",
                    "quest/reward",
                    ReachQuestReward,
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "OKButton_QuestReward", form);
                    },
                    [] {
                        return SceneQuestReward::Get().rewardRequested && Idle() &&
                               !SceneManager::Get().IsSceneShown(SceneQuestReward::kName);
                    },
                    {}});
    // A fight of one turn, so its end (and its finish, which the battle sends itself) comes soon.
    rows.push_back(
        {"btn_start",
         "MissionBattleSetItem (a dragon's mission, first enemy)",
         "mission/start",
         [](ScenarioDriver& game) {
             game.Server()->QueueReply("mission", "start", OneTurnStart(100, 50));
             return OpenStartItems(game);
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_start", form); },
         BattleOver,
         {}});
    // The sample fight is long enough to be skipped: the skip pays and finishes at once.
    rows.push_back(
        {"btn_skip",
         "MissionBattle (turns playing)",
         "mission/finish",
         [](ScenarioDriver& game) {
             if (!OpenStartItems(game) || !game.Tap("btn_start")) return false;
             return game.WaitUntil([&] {
                 const UIElement* skip = game.FindWidget("btn_skip");
                 return SceneMissionBattle::Get().phase == TurnPlay && skip != nullptr &&
                        !SceneMissionBattle::Get().SkipButtonText().empty();
             });
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_skip", form); },
         BattleOver,
         {}});
    // The pack's question asked by a double tap is asked once; its yes twice buys once: the store,
    // one billing order, the pack's rubies once.
    const auto rubies = GetDataManager()->billingItems.find(kRubyPack);
    auto cashAtReach = std::make_shared<int64_t>(0);
    rows.push_back({"BuyButton_ShopCatalog_2012, then Button_Popup_0", "ShopCatalog (cash tab)",
                    "billing/order",
                    [cashAtReach](ScenarioDriver& game) {
                        *cashAtReach = Cash();
                        return OpenShopTab(game, 6);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        const std::string buy = "BuyButton_ShopCatalog_" + std::to_string(kRubyPack);
                        if (!TapWidgetTwice(game, buy.c_str(), form) || !game.WaitForScene("Popup", 60))
                            return false;
                        EXPECT_EQ(SceneManager::Get().GetScenePopup()->PendingCount(), 1u) << "one question";
                        return game.StepFrames(10) && TapWidgetTwice(game, "Button_Popup_0", form);
                    },
                    [cashAtReach] { return Idle() && Cash() != *cashAtReach; }, [] { return -Cash(); },
                    rubies == GetDataManager()->billingItems.end() ? -1 : rubies->second.currency_amount,
                    nullptr, true});
    // The shop's red dragon (its rubies are there once the pack is bought) completes the chapter's
    // first entry, so it is ready.
    // Rewarded entries counted down: one reward is a charge of one.
    rows.push_back(
        {"btn_get_reward_0", "Museum", "museum/reward_museum",
         [](ScenarioDriver& game) {
             return BuyShopDragon(game, kRedDragon) > 0 && BackToField(game) && OpenMuseum(game) &&
                    game.FindWidget("btn_get_reward_0") != nullptr;
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "btn_get_reward_0", form); },
         [] { return RewardOnTop(SceneMuseumReward::kName); }, [] { return -RewardedMuseums(); }, 1});
    // With the entry rewarded, the chapter's first clear reward is there to take.
    rows.push_back({"btn_chapter_reward_complete", "Museum", "museum/reward_chapter",
                    [](ScenarioDriver& game) {
                        return OpenMuseum(game) && game.FindWidget("btn_chapter_reward_complete") != nullptr;
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "btn_chapter_reward_complete", form);
                    },
                    [] { return RewardOnTop(SceneMuseumCompletePopup::kName); },
                    [] { return -ChapterRewardsTaken(); }, 1});
    // Last: it leaves the game on the friend's field. Its OK asks the store once, which refuses.
    rows.push_back(
        {"OKButton_Popup (ruby gift confirmation)",
         "friend's field / RubyGiftList / RubyGiftMessage",
         "store/purchase",
         [](ScenarioDriver& game) {
             if (!VisitLastFriend(game) || !game.StepFrames(40) || !game.Tap("RubyGiftButton_FriendField") ||
                 !game.WaitForScene(SceneRubyGiftList::kName))
                 return false;
             const std::vector<int32_t> packs =
                 NumberedUnits(SceneRubyGiftList::Get().listPanel, "Slot_RubyGiftList_", false);
             return !packs.empty() && game.Tap("BuyButton_RubyGiftList_" + std::to_string(packs.front())) &&
                    game.WaitForScene(SceneRubyGiftMessage::kName) && game.TypeText("谢谢你的龙蛋") &&
                    game.Tap("SendButton_RubyGiftMessage") && game.WaitForScene(SceneCustomPopup::kName) &&
                    game.StepFrames(2);
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, "OKButton_Popup", form); },
         [] { return RewardOnTop(ScenePopup::kName); },
         {},
         0,
         nullptr,
         false,
         nullptr,
         [] { return RubyGiftStoreFailures(); }});
    return rows;
}

// The login of the account with a discount offer, on the field before the offer is answered.
bool StartWithTheDiscountOfferOf(ScenarioDriver& game, int64_t account) {
    const std::string login = LoginWithTheDiscountOffer(account);
    if (login.empty() || !game.Started() || game.Server() == nullptr) return false;
    game.Server()->QueueReply("auth", "login", login);
    return EnterField(game);
}

bool StartWithTheDiscountOffer(ScenarioDriver& game) { return StartWithTheDiscountOfferOf(game, 10001); }

std::vector<Row> DiscountOfferRows() {
    std::vector<Row> rows;
    // The offer's Buy twice: the store once, one event order, the offer's rubies once; the offer
    // closes with the answer.
    auto cashAtReach = std::make_shared<int64_t>(0);
    rows.push_back({"BuyButton_SpotDiscountPopup", "SpotDiscount (the login's discount offer)",
                    "billing/event_order",
                    [cashAtReach](ScenarioDriver& game) {
                        if (!CloseArrivalScreensUntil(game, SceneSpotDiscount::kName)) return false;
                        *cashAtReach = Cash();
                        return game.StepFrames(10);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "BuyButton_SpotDiscountPopup", form);
                    },
                    [cashAtReach] {
                        return RewardOnTop(ScenePopup::kName) && Cash() != *cashAtReach &&
                               !SceneManager::Get().IsOnStack(SceneSpotDiscount::kName);
                    },
                    [] { return -Cash(); }, SceneSpotDiscount::Get().rubySold, nullptr, true});
    return rows;
}

// The offer's Buy twice a ruby short of the cap: the purchase is refused before the store is asked
// ("购买后将超过可持有的上限。"), nothing goes out, the purse and the store's rubies stay, and the offer
// stays open. The offer comes with the login alone, so each form's run sets it up anew.
std::vector<Row> DiscountOfferAtTheRubyCapRows() {
    std::vector<Row> rows;
    auto driver = std::make_shared<ScenarioDriver*>(nullptr);
    rows.push_back({"BuyButton_SpotDiscountPopup",
                    "SpotDiscount (the login's discount offer, a ruby short of the cap)",
                    "billing/event_order",
                    [driver](ScenarioDriver& game) {
                        *driver = &game;
                        const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
                        return stored != nullptr && stored->GetInt("T", 3) == kMaxCash - 1 &&
                               CloseArrivalScreensUntil(game, SceneSpotDiscount::kName) &&
                               Cash() == kMaxCash - 1 && game.StepFrames(10);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "BuyButton_SpotDiscountPopup", form);
                    },
                    [] {
                        const ScenePopup* popup = SceneManager::Get().GetScenePopup();
                        const PopupRequest* told = popup != nullptr ? popup->Current() : nullptr;
                        return told != nullptr && told->message == ::GetText("SceneShopCatalog.0017") &&
                               SceneManager::Get().IsOnStack(SceneSpotDiscount::kName) &&
                               Cash() == kMaxCash - 1;
                    },
                    // What the store keeps: nothing charged, nothing credited.
                    [driver] {
                        const std::unique_ptr<PropertyTree> stored =
                            *driver ? StoredOwnTown(**driver) : nullptr;
                        return stored ? int64_t{stored->GetInt("T", 3)} : int64_t{-1};
                    },
                    0,
                    nullptr,
                    false,
                    nullptr,
                    {},
                    0,
                    "billing_event_order_at_the_ruby_cap"});
    return rows;
}

}  // namespace

RowGroup RewardAndPurchaseGroup() { return {"RewardsAndPurchases", ReachFieldReadyForTouches, RewardRows}; }
RowGroup DiscountOfferGroup() { return {"DiscountOffer", StartWithTheDiscountOffer, DiscountOfferRows}; }
RowGroup DiscountOfferAtTheRubyCapGroup() {
    // The store holds the purse a ruby short of the cap, as the login then tells the game.
    auto kept = std::make_shared<StoreDataFolder>();
    auto account = std::make_shared<int64_t>(0);
    return {"DiscountOfferAtTheRubyCap",
            [account](ScenarioDriver& game) { return StartWithTheDiscountOfferOf(game, *account); },
            DiscountOfferAtTheRubyCapRows,
            [kept, account](ScenarioDriver::Options& options) {
                options.keptFolder = kept->path;
                *account = FirstRunAccount(options);
                if (*account <= 0) return false;
                SetStatusSlots(kept->path + "/server", *account, {{3, kMaxCash - 1}});
                return !::testing::Test::HasFatalFailure();
            }};
}

}  // namespace once_means_once
