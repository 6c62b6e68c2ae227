// A day in the town, as a new player spends it, tapped in from the field: the day's calendar reward,
// the gift box (rubies, then a little dragon that waits as an egg in the hatchery), the egg hatched
// and set down, a research collected and another started, a battle won, a cherry tree from the bag
// set down where the field first offers it, a harvest with the town's buffs, a share that keeps
// them, a building bought and moved, a land opened, and a quest finished by what was played and
// its reward taken; on the way the new town reaches its first level-up. After every step the HUD's money, the
// quest strip, the dragon storage and the bag show what the server keeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Breeding/SceneMatingResult.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Gifts/SceneGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "State/Buff.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/InventoryCells.h"
#include "support/ScenarioDriver.h"

namespace day_in_town {

constexpr int32_t kResearchingDragon = 12;  // 疾风, at research in the sample town, its research over
constexpr int32_t kIdleDragon = 13;         // 小不点, at home
constexpr int32_t kDragonPresent = 20;      // 米娅's little dragon in the gift box
constexpr int32_t kRubyPresent = 11;        // 米娅's fifty rubies
constexpr int32_t kCherryTree = 1004;
constexpr int32_t kReadyMine = 4;
constexpr int32_t kGoldMineRow = 2004;  // the shop's gold mine
constexpr int32_t kFirstQuest = 4001, kSecondQuest = 4002;

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }

std::string TextOf(const ScenarioDriver& game, const char* widget) {
    const UIElement* found = game.FindWidget(widget);
    return found != nullptr ? found->GetText() : std::string("(no ") + widget + ")";
}

// Gold, rubies and hearts: as the HUD shows them, and as the store keeps them.
std::string HudMoney(const ScenarioDriver& game) {
    return TextOf(game, "money") + " / " + TextOf(game, "cash_count") + " / " + TextOf(game, "food_count");
}

std::string StoredMoney(const PropertyTree& stored) {
    const auto shown = [&](int slot) {
        return FormatNumberWithCommas(stored.GetInt("T", slot), kNumberPlain);
    };
    return shown(2) + " / " + shown(3) + " / " + shown(5);
}

// "id:count " of every item held, as the bag lists them and as the store keeps them.
std::string BagShown() {
    std::map<int32_t, int32_t> held;
    for (const auto& [id, item] : Own().items) {
        if (item && item->count > 0) held[id] = item->count;
    }
    std::string text;
    for (const auto& [id, count] : held) text += std::to_string(id) + ":" + std::to_string(count) + " ";
    return text;
}

std::string StoredBag(const PropertyTree& stored) {
    std::map<int32_t, int32_t> held;
    for (int i = 0, size = stored.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* row = stored.GetObject("INVEN", i);
        if (row->GetInt("COUNT") > 0) held[row->GetInt("ID")] += row->GetInt("COUNT");
    }
    std::string text;
    for (const auto& [id, count] : held) text += std::to_string(id) + ":" + std::to_string(count) + " ";
    return text;
}

// The numbers of the dragons in the dragon storage, and of those in the town.
std::string DragonsShown() {
    std::string text = "stored";
    for (const auto& [number, dragon] : Own().inventoryDragons) text += " " + std::to_string(number);
    text += " | town";
    for (const auto& [number, dragon] : Own().dragons) text += " " + std::to_string(number);
    return text;
}

std::string StoredDragons(const PropertyTree& stored) {
    std::string text = "stored";
    std::set<int32_t> numbers;
    for (int i = 0, size = stored.GetArraySize("DRAGON_IN_INVENTORY"); i < size; ++i)
        numbers.insert(stored.GetObject("DRAGON_IN_INVENTORY", i)->GetInt("NO"));
    for (const int32_t number : numbers) text += " " + std::to_string(number);
    numbers.clear();
    text += " | town";
    for (int i = 0, size = stored.GetArraySize("DRAGON"); i < size; ++i)
        numbers.insert(stored.GetObject("DRAGON", i)->GetInt("NO"));
    for (const int32_t number : numbers) text += " " + std::to_string(number);
    return text;
}

// "quest:counter,counter " of the open quests, as the strip counts them and as the store does.
std::string QuestsShown() {
    std::string text;
    for (const auto& [quest, counters] : GameStateManager::Get().questProgress) {
        text += std::to_string(quest) + ":";
        for (const int32_t counter : counters) text += std::to_string(counter) + ",";
        text += " ";
    }
    return text;
}

std::string StoredQuests(const PropertyTree& stored) {
    const PropertyTree* quests = stored.GetObject("QUEST");
    std::map<int32_t, std::string> listed;
    std::vector<std::string> keys;
    if (quests != nullptr) quests->GetKeys(keys);
    for (const std::string& key : keys) {
        std::string counters;
        for (int i = 0, size = quests->GetArraySize(key); i < size; ++i)
            counters += std::to_string(quests->GetInt(key, i)) + ",";
        listed[std::stoi(key)] = counters;
    }
    std::string text;
    for (const auto& [quest, counters] : listed) text += std::to_string(quest) + ":" + counters + " ";
    return text;
}

// What the player sees after a step against what the server keeps.
class DayLedger {
public:
    explicit DayLedger(ScenarioDriver& game) : game_(game) {}

    void Check(const std::string& step) {
        SCOPED_TRACE(step);
        // The field on top, nothing loading: the replies of the step have arrived.
        ASSERT_TRUE(game_.WaitUntil([] { return TopIs(SceneMainField::kSceneName); }, 600));
        ASSERT_TRUE(game_.StepFrames(5));
        const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game_);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(HudMoney(game_), StoredMoney(*stored)) << "the HUD's gold / rubies / hearts";
        EXPECT_EQ(DragonsShown(), StoredDragons(*stored)) << "the dragon storage and the town's dragons";
        EXPECT_EQ(BagShown(), StoredBag(*stored)) << "the bag";
        EXPECT_EQ(QuestsShown(), StoredQuests(*stored)) << "the quest strip counts what the store counts";
    }

private:
    ScenarioDriver& game_;
};

bool Shown(const ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    return widget != nullptr && widget->IsRender();
}

// Whether the dragon's menu is open with its bar of research and battle.
bool MenuBarShown(const ScenarioDriver& game, int32_t dragonNo) {
    return GetSceneMainField()->Selection().DragonNo() == dragonNo &&
           Shown(game, "ResearchPanel_MainField") && Shown(game, "MissionPanel_MainField");
}

// A tap on open ground of the town, clear of the HUD's columns, closes whatever menu is open.
bool CloseMenuOnGround(ScenarioDriver& game) {
    UIPoint ground;
    return OpenGroundPointInView(game, ground) && game.TapAt(ground.x, ground.y) && game.StepFrames(10) &&
           game.WaitUntil([] { return GetSceneMainField()->Selection().DragonNo() == -1; }, 60);
}

bool PresentTaken(int32_t number) {
    for (const GiftboxEntry& present : SceneGiftbox::Get().presents) {
        if (present.no == number) return present.accepted;
    }
    return false;
}

bool TakePresent(ScenarioDriver& game, int32_t number) {
    return ScrollToPresent(game, [number] { return number; }) == number &&
           game.Tap("AcceptGift_" + std::to_string(number)) && game.WaitForScene(SceneGiftPopup::kName) &&
           TapWidgetTwice(game, "btn_ok") && game.WaitUntil([&] { return PresentTaken(number) && Idle(); });
}

// A field left untouched for a while gives its HUD way to the share bar; a tap on open ground brings
// the HUD back, as a player's next touch does.
bool WakeTheHud(ScenarioDriver& game) {
    // Frames stepped one by one: a wait that runs out would count as a failure of the test.
    const auto hudWithin = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame) {
            if (Shown(game, "InventoryPanel_MainField")) return true;
            if (!game.StepFrames(1)) return false;
        }
        return Shown(game, "InventoryPanel_MainField");
    };
    for (int tap = 0; tap < 3; ++tap) {
        if (hudWithin(60)) return true;
        if (!game.TapAt(880, 300)) return false;
    }
    return hudWithin(60);
}

// After one is set down the field may offer the next of its kind at once: the player declines it.
bool DeclineTheNextOne(ScenarioDriver& game) {
    SceneMainField& field = *GetSceneMainField();
    if (!game.StepFrames(10) || field.Selection().Mode() != kFieldMoveOne) return true;
    const RanchOnTileObjectInstance* next =
        field.Objects().GetObjectById(field.Placement().Order().previewObjectId);
    return next != nullptr && TapEditPanelButton(game, *next, "CancelButton_EditScene", 1) &&
           game.WaitUntil([&] { return field.Selection().Mode() == kFieldNormal; }, 60);
}

// The tree's placement started from the bag, as the field first offers it.
bool StartTreeFromTheBag(ScenarioDriver& game) {
    return WakeTheHud(game) && game.Tap("InventoryPanel_MainField") &&
           game.WaitForScene(SceneInventory::kName) && game.Tap(InventoryCellName(kCherryTree)) &&
           game.WaitForScene(SceneMainField::kSceneName) &&
           game.WaitUntil([] { return GetSceneMainField()->Selection().Mode() == kFieldMoveOne; }, 60) &&
           game.StepFrames(40);
}

// The second quest's conditions: a cherry tree received, two slimes beaten.
constexpr int32_t kSecondQuestNeeds[] = {1, 2};

bool StoreCountsDone(const PropertyTree& stored, int32_t quest) {
    const PropertyTree* quests = stored.GetObject("QUEST");
    const std::string key = std::to_string(quest);
    return quests != nullptr && quests->GetArraySize(key) >= 2 &&
           quests->GetInt(key, 0) >= kSecondQuestNeeds[0] && quests->GetInt(key, 1) >= kSecondQuestNeeds[1];
}

bool StripCountsDone(int32_t quest) {
    const auto& progress = GameStateManager::Get().questProgress;
    const auto found = progress.find(quest);
    return found != progress.end() && found->second.size() >= 2 && found->second[0] >= kSecondQuestNeeds[0] &&
           found->second[1] >= kSecondQuestNeeds[1];
}

// How many rewards the quest's reward popup lists.
int RewardsListed(const ScenarioDriver& game) {
    int listed = 0;
    for (int panel = 1; panel <= 6; ++panel)
        listed += Shown(game, ("Reward" + std::to_string(panel) + "Panel_QuestReward").c_str()) ? 1 : 0;
    return listed;
}

// How many kinds of things the store gained between two of its towns: each currency, the town's XP,
// each item of the bag, each dragon ball and each collection item.
int KindsGained(const PropertyTree& before, const PropertyTree& after) {
    int gained = 0;
    for (const int slot : {2, 3, 4, 5}) gained += after.GetInt("T", slot) > before.GetInt("T", slot) ? 1 : 0;
    // XP that reached a level counts on from nothing at the new level.
    gained +=
        after.GetInt("T", 0) > before.GetInt("T", 0) || after.GetInt("T", 1) > before.GetInt("T", 1) ? 1 : 0;
    const auto counts = [](const PropertyTree& town, const char* list, const char* id, const char* count) {
        std::map<int32_t, int32_t> held;
        for (int i = 0, size = town.GetArraySize(list); i < size; ++i)
            held[town.GetObject(list, i)->GetInt(id)] += town.GetObject(list, i)->GetInt(count);
        return held;
    };
    for (const auto& [list, id, count] :
         {std::tuple{"INVEN", "ID", "COUNT"}, std::tuple{"COLLECTION_ITEMS", "ID", "COUNT"}}) {
        const std::map<int32_t, int32_t> was = counts(before, list, id, count);
        for (const auto& [item, now] : counts(after, list, id, count))
            gained += now > (was.contains(item) ? was.at(item) : 0) ? 1 : 0;
    }
    std::vector<std::string> balls;
    if (const PropertyTree* held = after.GetObject("DRAGON_BALL")) held->GetKeys(balls);
    for (const std::string& ball : balls) {
        const PropertyTree* was = before.GetObject("DRAGON_BALL");
        gained +=
            after.GetObject("DRAGON_BALL")->GetInt(ball) > (was != nullptr ? was->GetInt(ball) : 0) ? 1 : 0;
    }
    return gained;
}

// Finishes a quest whose conditions are met, as a player does: its unit on the field's quest strip,
// the finish button of the panel that opens, the quest giver's words, the reward popup's OK. The rewards the
// popup listed go to `listed`.
bool FinishQuest(ScenarioDriver& game, int32_t questId, int& listed) {
    const std::string slot = "Slot_Quest_" + std::to_string(questId);
    for (int tap = 0; tap < 3 && !Shown(game, "CompleteButton_QuestList"); ++tap) {
        if (!game.Tap(slot) || !game.StepFrames(20)) return false;
        // A quest not told yet tells its start first, a page a tap.
        for (int page = 0; page < 12 && TopIs(SceneNPCTalk::kSceneName); ++page) {
            if (!game.TapAt(480, 200) || !game.StepFrames(30)) return false;
        }
        if (!game.WaitUntil([] { return TopIs(SceneMainField::kSceneName); }, 300)) return false;
    }
    if (!game.Tap("CompleteButton_QuestList") || !game.WaitForScene(SceneNPCTalk::kSceneName)) return false;
    for (int page = 0; page < 8 && !TopIs(SceneQuestReward::kName); ++page) {
        if (!game.StepFrames(30) || !game.TapAt(480, 200)) return false;
    }
    if (!game.WaitForScene(SceneQuestReward::kName) || !game.StepFrames(30)) return false;
    listed = RewardsListed(game);
    const int rewardsAsked = CountRequests(game, "quest/reward");
    if (!game.Tap("OKButton_QuestReward") ||
        !game.WaitUntil([&] { return CountRequests(game, "quest/reward") > rewardsAsked && Idle(); }, 600))
        return false;
    // The quest that follows tells its start, a page a tap, before the field is back, or the
    // level-up the reward's XP reached greets the player first.
    const auto back = [] { return TopIs(SceneMainField::kSceneName) || TopIs(SceneLevelUp::kName); };
    for (int page = 0; page < 12 && !back(); ++page) {
        if (!game.StepFrames(30)) return false;
        if (TopIs(SceneNPCTalk::kSceneName) && !game.TapAt(480, 200)) return false;
    }
    return game.WaitUntil(back, 300);
}

// A quest's reward taken; its popup lists what the store gained (as many kinds as it gained).
void TakeQuestReward(ScenarioDriver& game, DayLedger& ledger, int32_t questId, const std::string& step) {
    SCOPED_TRACE(step);
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    int listed = 0;
    ASSERT_TRUE(FinishQuest(game, questId, listed));
    const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
    ASSERT_NE(after, nullptr);
    const int gained = KindsGained(*before, *after);
    EXPECT_EQ(listed, gained) << "the reward popup lists every kind the store gained";
    ledger.Check(step + "'s reward");
}

TEST(DayInTownScenario, EveryStepOfADayShowsWhatTheServerKeeps) {
    ScenarioDriver game;
    for (const char* part :
         {"dragon_01_004", "dragon_02_005", "dragon_03_006", "dragon_06_007", "dragon_07_008"})
        game.AllowLogFault(part);
    ASSERT_TRUE(EnterField(game));
    DayLedger ledger(game);
    SceneMainField& field = *GetSceneMainField();

    // The day's reward from the calendar that greets the arrival.
    ASSERT_TRUE(game.WaitForScene("DailyEventPopup", 300));
    const int32_t goldAtArrival = Own().gold;
    ASSERT_TRUE(game.Tap("btn_reward"));
    ASSERT_TRUE(game.WaitForScene("Popup", 60)) << "asked first";
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 300));
    ASSERT_TRUE(game.Tap("btn_ok"));
    // The rest of the arrival's greetings, and the field's half second without touches.
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(game.StepFrames(40));
    AnswerArrivalGreetings(game);
    ASSERT_TRUE(ArrivalGreetingsDone());
    EXPECT_GT(Own().gold, goldAtArrival) << "the day's gold";
    ledger.Check("daily reward");

    // The first quest, its harvests done before the day began: its reward taken.
    TakeQuestReward(game, ledger, kFirstQuest, "first quest");

    // The gift box: fifty rubies, then a little dragon, which waits as an egg in the hatchery.
    ASSERT_TRUE(game.Tap("GiftboxPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneGiftbox::kName));
    ASSERT_TRUE(game.WaitUntil([] { return SceneGiftbox::Get().presentsLoaded && Idle(); }));
    ASSERT_TRUE(TakePresent(game, kRubyPresent));
    const std::set<int32_t> lairsBefore = [] {
        std::set<int32_t> numbers;
        for (const auto& [number, lair] : Own().lairs) numbers.insert(number);
        return numbers;
    }();
    ASSERT_TRUE(TakePresent(game, kDragonPresent));
    int32_t giftEgg = -1;
    for (const auto& [number, lair] : Own().lairs) {
        if (!lairsBefore.contains(number)) giftEgg = number;
    }
    ASSERT_NE(giftEgg, -1) << "the dragon waits in a lair of the hatchery at once";
    // The server lays it ready at its own whole second. The game's clock was set from the login and
    // runs on this test's frames, which a loaded machine can leave a little behind the server's wall
    // clock: the egg reads ready within a second of the game's time, before the hatchery is opened.
    for (int frame = 0; frame < 60 && Own().lairs.at(giftEgg).completeTimeMs > GetServerTimeMs(); ++frame)
        ASSERT_TRUE(game.StepFrames(1));
    EXPECT_LE(Own().lairs.at(giftEgg).completeTimeMs, GetServerTimeMs()) << "ready to hatch";
    ASSERT_TRUE(game.Tap("btn_exit"));
    ledger.Check("gift box");

    // The egg hatched: the hatchery from its building, the gift's page, set down on the field.
    const RanchOnTileObjectInstance* lairBuilding =
        field.Objects().GetObjectById(field.Landmarks().lairBuildingId);
    ASSERT_NE(lairBuilding, nullptr);
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *lairBuilding, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    SceneMatingResult& hatchery = SceneMatingResult::Get();
    ASSERT_TRUE(game.WaitUntil(
        [&] { return TopIs(SceneMatingResult::kSceneName) && !hatchery.pageList.empty(); }, 300));
    for (size_t page = 0; page < hatchery.pageList.size() && hatchery.GetCurrentLairNo() != giftEgg; ++page)
        ASSERT_TRUE(game.Tap("RightButton_MatingResult") && game.StepFrames(2));
    ASSERT_EQ(hatchery.GetCurrentLairNo(), giftEgg);
    const size_t dragonsBefore = Own().dragons.size();
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game, "PlaceButton_MatingResult"); }, 30));
    ASSERT_TRUE(game.Tap("PlaceButton_MatingResult"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonNewName::kSceneName));
    ASSERT_TRUE(TapWidgetTwice(game, "DoneButton_DragonNewName"));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 60));
    ASSERT_TRUE(game.StepFrames(40));
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitUntil([&] { return Own().dragons.size() == dragonsBefore + 1; }, 300));
    EXPECT_EQ(Own().lairs.count(giftEgg), 0u);
    ledger.Check("egg hatched");

    // 疾风's research is over: a tap brings it home; his menu then offers research and battle.
    DragonData& swift = *Own().GetDragonData(kResearchingDragon);
    ASSERT_NE(swift.researchId, -1);
    DragonSprite* swiftSprite = DragonOnField(kResearchingDragon);
    ASSERT_NE(swiftSprite, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return BodyPointOn(*swiftSprite, at); }, 900));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitUntil([&] { return swift.researchId == -1; }, 60));
    ASSERT_TRUE(
        game.WaitUntil([&] { return CountRequests(game, "field/harvest_batch") >= 1 && Idle(); }, 600))
        << "the collection reaches the server";
    ledger.Check("research collected");

    // 小不点 starts a research from its menu's bar.
    ASSERT_TRUE(TapDragon(game, kIdleDragon));
    ASSERT_TRUE(game.WaitUntil([&] { return MenuBarShown(game, kIdleDragon); }, 60));
    ASSERT_TRUE(game.Tap("ResearchPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game, "CloseButton_ResearchList"); }, 60));
    const UIPanel* list = field.Hud().GetSubPanel(EUGResearchList);
    ASSERT_NE(list, nullptr);
    std::string slot;
    for (const auto& [id, row] : GetDataManager()->researches) {
        const std::string name = "Slot_Research_" + std::to_string(id);
        if (SceneManager::FindChildByName(list, name, true) != nullptr) {
            slot = name;
            break;
        }
    }
    ASSERT_FALSE(slot.empty()) << "an open research";
    ASSERT_TRUE(game.Tap(slot));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "research/start") == 1; }, 300));
    ASSERT_NE(Own().GetDragonData(kIdleDragon)->researchId, -1);
    ledger.Check("research started");

    // 疾风 fights the first enemy and wins; his menu keeps its bar after the fight.
    ASSERT_TRUE(TapDragonBody(game, kResearchingDragon));
    ASSERT_TRUE(game.WaitUntil([&] { return MenuBarShown(game, kResearchingDragon); }, 60))
        << "back from research, 疾风 is offered research and battle";
    ASSERT_TRUE(game.Tap("MissionPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("slot_enemylist_0") != nullptr; }, 60));
    ASSERT_TRUE(ChooseFirstEnemy(game));
    ASSERT_TRUE(game.Tap("btn_start"));
    ASSERT_TRUE(BackOnTheField(game));
    ledger.Check("battle won");
    // The field takes touches half a second after it opened again.
    ASSERT_TRUE(game.StepFrames(40));
    ASSERT_TRUE(TapDragonBody(game, kResearchingDragon));
    EXPECT_TRUE(game.WaitUntil([&] { return MenuBarShown(game, kResearchingDragon); }, 60))
        << "after the fight 疾风 is still offered research and battle";
    ASSERT_TRUE(CloseMenuOnGround(game));

    // A cherry tree from the bag, set down where the field first offers it: the server takes it.
    const int32_t trees = Own().items.contains(kCherryTree) ? Own().items.at(kCherryTree)->count : 0;
    ASSERT_GT(trees, 0);
    ASSERT_TRUE(StartTreeFromTheBag(game));
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitUntil([&] { return Own().items.at(kCherryTree)->count == trees - 1; }, 300))
        << "the first green spot is taken";
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Popup")) << "no refusal";
    ASSERT_TRUE(DeclineTheNextOne(game));
    ledger.Check("tree from the bag");

    // A harvest of the ready mine, with the town's buffs: the float and the HUD say what arrives.
    ASSERT_TRUE(WakeTheHud(game));
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(kReadyMine);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(TapPointOn(game, *mine, at));
    const int batches = CountRequests(game, "field/harvest_batch");
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(
        game.WaitUntil([&] { return CountRequests(game, "field/harvest_batch") > batches && Idle(); }, 600));
    ledger.Check("harvest");

    // A share from the idle field's share bar: its reward on the HUD, and the town's buffs kept.
    std::vector<std::string> buffsBefore;
    for (const Buff& buff : GameStateManager::Get().buffs) buffsBefore.push_back(buff.name);
    ASSERT_FALSE(buffsBefore.empty()) << "the login announces the town's buffs";
    ASSERT_TRUE(game.WaitUntil([&] { return Shown(game, "ShareToWXFC"); }, 900));
    ASSERT_TRUE(game.Tap("ShareToWXFC"));
    ASSERT_TRUE(
        game.WaitUntil([&] { return CountRequests(game, "event/share_to_weixin") == 1 && Idle(); }, 600));
    ledger.Check("share");
    std::vector<std::string> buffsAfter;
    for (const Buff& buff : GameStateManager::Get().buffs) buffsAfter.push_back(buff.name);
    EXPECT_EQ(buffsAfter, buffsBefore) << "the town's buffs are kept after a share";

    // A gold mine bought in the shop and set down, then moved in town edit.
    const std::set<int32_t> objectsBefore = [] {
        std::set<int32_t> numbers;
        for (const auto& [number, object] : Own().fieldObjects) numbers.insert(number);
        return numbers;
    }();
    ASSERT_TRUE(WakeTheHud(game));
    ASSERT_TRUE(OpenShopTab(game, 1));
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_" + std::to_string(kGoldMineRow)));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 60));
    ASSERT_TRUE(game.StepFrames(40));
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    int32_t bought = -1;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            for (const auto& [number, object] : Own().fieldObjects) {
                if (number > 0 && !objectsBefore.contains(number)) bought = number;
            }
            return bought > 0 && Idle();
        },
        300));
    ASSERT_TRUE(DeclineTheNextOne(game));
    ledger.Check("building bought");
    ASSERT_TRUE(WakeTheHud(game));
    ASSERT_TRUE(game.Tap("EditPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil(
        [&] { return field.Selection().Mode() == kFieldEditTown && TopIs(SceneMainField::kSceneName); },
        300));
    const RanchOnTileObjectInstance* building = field.Objects().FindObjectByRecordNo(bought);
    ASSERT_NE(building, nullptr);
    const GridCell from = building->cell;
    ASSERT_TRUE(TapPointOn(game, *building, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(
        game.WaitUntil([&] { return building->HasChildElement(SceneMainField::kEditPanelName); }, 30));
    // Dragged a few cells along the screen until it stands where it may.
    const auto movedToAFreeSpot = [&] {
        return building->cell != from &&
               field.Objects().CanPlaceObject(building->id, building->cell, building->IsMirrored(), true);
    };
    for (int step = 1; step <= 8 && !movedToAFreeSpot(); ++step) {
        ASSERT_TRUE(TapPointOn(game, *building, at));
        const int dx = (step % 2 == 0 ? 64 : -64) * ((step + 1) / 2), dy = 32 * ((step + 1) / 2);
        ASSERT_TRUE(game.Drag(at.x, at.y, at.x + dx, at.y + dy));
        ASSERT_TRUE(game.StepFrames(2));
    }
    ASSERT_TRUE(movedToAFreeSpot()) << "dragged to a spot shown green";
    ASSERT_TRUE(TapEditPanelButton(game, *building, "ConfirmButton_EditScene", 1));
    ASSERT_TRUE(game.Tap("ClosePanel_EditScene"));
    ASSERT_TRUE(game.WaitUntil(
        [&] { return field.Selection().Mode() == kFieldNormal && TopIs(SceneMainField::kSceneName); }, 300));
    // The move goes out with the edit's batch (moves and stores) when town edit closes.
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            return CountRequests(game, "field/move_batch") + CountRequests(game, "field/edit_batch") >= 1 &&
                   Idle();
        },
        300));
    {
        const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
        ASSERT_NE(stored, nullptr);
        bool found = false;
        for (int i = 0, size = stored->GetArraySize("FOBJECT"); i < size; ++i) {
            const PropertyTree* row = stored->GetObject("FOBJECT", i);
            if (row->GetInt("NO") != bought) continue;
            found = true;
            const FieldObjectData* shown = Own().GetFieldObjectData(bought);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(row->GetInt("POS_X"), shown->posX);
            EXPECT_EQ(row->GetInt("POS_Y"), shown->posY);
        }
        EXPECT_TRUE(found) << "the store keeps the bought mine";
    }
    ledger.Check("building moved");

    // A land opened.
    ASSERT_TRUE(WakeTheHud(game));
    ASSERT_TRUE(ShowLandUnlock(game, kSouthForestCellX, kSouthForestCellY));
    ASSERT_TRUE(game.Tap("TileUnlockButton_MainField"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([&] { return Own().unlockedTileGroups.contains(kSouthForest); }, 300));
    ledger.Check("land opened");

    // The second quest, finished by what the day played (the first quest's tree received, the slime
    // beaten): the strip counts it done as the store does, and its reward is taken.
    const std::unique_ptr<PropertyTree> dayEnd = StoredOwnTown(game);
    ASSERT_NE(dayEnd, nullptr);
    ASSERT_TRUE(StoreCountsDone(*dayEnd, kSecondQuest)) << "the store counts the second quest done";
    ASSERT_TRUE(StripCountsDone(kSecondQuest)) << "the strip counts the second quest done";
    int listed = 0;
    ASSERT_TRUE(FinishQuest(game, kSecondQuest, listed));
    // Its XP is the new town's first level-up: the day's harvests, research and quests brought the
    // 120 it began with past the 400 that level 5 needs. The popup names the level; the store keeps
    // it, with level 6's bonus of 6 rubies and 6,000 gold beside the quest's reward, and the HUD
    // then shows the same.
    ASSERT_TRUE(game.WaitUntil([] { return TopIs(SceneLevelUp::kName); }, 300));
    const UIElement* reached = SceneManager::FindChildByName(&SceneLevelUp::Get(), "level", true);
    ASSERT_NE(reached, nullptr);
    EXPECT_EQ(reached->GetText(), "+ 6");
    const std::unique_ptr<PropertyTree> levelled = StoredOwnTown(game);
    ASSERT_NE(levelled, nullptr);
    EXPECT_EQ(dayEnd->GetInt("T", 0), 5);
    EXPECT_EQ(levelled->GetInt("T", 0), 6) << "the level the store keeps";
    EXPECT_EQ(levelled->GetInt("T", 2), dayEnd->GetInt("T", 2) + 1000 + 6000)
        << "the quest's and the level's gold";
    EXPECT_EQ(levelled->GetInt("T", 3), dayEnd->GetInt("T", 3) + 2 + 6) << "and rubies";
    EXPECT_EQ(listed, KindsGained(*dayEnd, *levelled))
        << "the reward popup lists every kind the store gained";
    EXPECT_EQ(Own().level, 6);
    ASSERT_TRUE(game.WaitUntil([] { return SceneLevelUp::Get().wingStarted; }, 60));
    EXPECT_FALSE(game.SaveShot("DayInTownScenario.LevelUp").empty());
    ASSERT_TRUE(game.Tap("OKButton_LevelUp"));
    ASSERT_TRUE(game.WaitUntil([] { return !TopIs(SceneLevelUp::kName); }, 120));
    ASSERT_TRUE(game.WaitUntil([&] { return HudMoney(game) == StoredMoney(*levelled); }, 400))
        << "the bonus lands on the HUD";
    ledger.Check("second quest's reward and the level-up");
}

}  // namespace day_in_town
