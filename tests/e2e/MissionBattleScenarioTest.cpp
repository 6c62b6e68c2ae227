// A mission battle as a player fights it: a dragon tapped on the town field, its mission button,
// the first enemy, the start-item popup (an item ticked, start tapped twice), the turns with the
// drops of turns 7, 2 and 4 tapped, the finish, the result boxes and back to the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "App/FileUtil.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "Data/DataManager.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/BattleDropItemEffect.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Battle/SceneMissionBattleResult.h"
#include "Scene/GameScene/Battle/SceneMissionBattleSetItem.h"
#include "Scene/GameScene/Common/RewardItem.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/FieldPanels/MedalPanel.h"
#include "State/Buff.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/MissionBattleScenarioSupport.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/TempFolders.h"
#include "support/TextLayoutCheck.h"
#include "support/WidgetBoxes.h"

namespace {

// A part of a frame. The battle's spectators behind the screens under test stand about at their
// own pace, from whenever a reply let the battle go on: the goldens hold what lies in front.
RgbaImage Crop(const RgbaImage& frame, int x, int y, int width, int height) {
    RgbaImage part;
    if (x < 0 || y < 0 || x + width > frame.width || y + height > frame.height) return part;
    part.width = width;
    part.height = height;
    for (int row = y; row < y + height; ++row) {
        const uint8_t* from = frame.Row(row) + static_cast<size_t>(x) * 4;
        part.pixels.insert(part.pixels.end(), from, from + static_cast<size_t>(width) * 4);
    }
    return part;
}

std::vector<const ServerLogEntry*> MissionRequests(const std::vector<ServerLogEntry>& log,
                                                   const std::string& action) {
    std::vector<const ServerLogEntry*> found;
    for (const ServerLogEntry& entry : log)
        if (entry.Action() == action) found.push_back(&entry);
    return found;
}

// Waits for the drop of a turn to rest, then taps it where it lies.
bool TapDropOfTurn(ScenarioDriver& game, int32_t turn) {
    SceneMissionBattle& battle = SceneMissionBattle::Get();
    const std::string name = BattleDropItemEffect::kNamePrefix + std::to_string(turn);
    const bool resting = game.WaitUntil(
        [&] {
            const auto drop = battle.dropEffects.find(name);
            return drop != battle.dropEffects.end() && (drop->second->GetState() == DropItemState::Landed ||
                                                        drop->second->GetState() == DropItemState::Waiting);
        },
        900);
    if (!resting) {
        ADD_FAILURE() << "the drop of turn " << turn << " never came to rest";
        return false;
    }
    const UIPoint at = battle.dropEffects.at(name)->GetCenter();
    if (turn == 2) {
        EXPECT_FALSE(game.SaveShot("MissionBattleScenario.GoldDrop").empty());
    }
    return game.TapAt(at.x, at.y);
}

// Whether a walker of the field shows the line in its talk balloon.
bool NpcSays(const std::string& line) {
    for (const NPCSprite* npc : SceneMainField::Get().Npcs()) {
        const UIElement* tell = npc->GetChildElement("NPCTell");
        const UIElement* text = tell ? tell->GetChild("text") : nullptr;
        if (text != nullptr && text->GetText() == line) return true;
    }
    return false;
}

// The buffs the client holds, by name.
std::vector<std::string> BuffNames() {
    std::vector<std::string> names;
    for (const Buff& buff : GameStateManager::Get().buffs) names.push_back(buff.name);
    return names;
}

}  // namespace

TEST(MissionBattleScenario, AFightFromTheFieldStartsOnceCollectsThreeDropsFinishesOnceAndReturns) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The enemy strip holds a unit for every enemy row of the master table.
    ASSERT_TRUE(OpenEnemyList(game));
    const size_t enemies = GetDataManager()->battleEnemyIds.size();
    ASSERT_GE(enemies, 6u);
    for (size_t i = 0; i < enemies; ++i)
        EXPECT_NE(game.FindWidget("slot_enemylist_" + std::to_string(i)), nullptr) << i;
    const std::string stripShot = game.SaveShot("MissionBattleScenario.EnemyList");
    ASSERT_FALSE(stripShot.empty());
    // The strip's costs and counts in their graphic fonts: the markers drawn as their icons.
    EXPECT_TRUE(MatchesGoldenImage(Crop(DecodeImage(ReadWholeFile(stripShot), stripShot), 24, 390, 912, 232),
                                   "battle/enemy_strip.png"));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    const int32_t goldBefore = own.gold, cashBefore = own.cash;
    const std::vector<std::string> buffsBefore = BuffNames();
    ASSERT_FALSE(buffsBefore.empty()) << "the login announces buffs";
    ASSERT_TRUE(ChooseFirstEnemy(game));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(1), SceneMissionBattle::kSceneName);
    const std::string popupShot = game.SaveShot("MissionBattleScenario.StartItems");
    ASSERT_FALSE(popupShot.empty());
    EXPECT_TRUE(MatchesGoldenImage(Crop(DecodeImage(ReadWholeFile(popupShot), popupShot), 180, 125, 600, 390),
                                   "battle/start_items.png"));
    // Each tile names its item, shows a picture of what it does and what it costs, as the start-item
    // table has them, but never a price in hearts; no text runs out of its box or over another. (The
    // damage cut is no key: a key opens chests.)
    const std::map<std::string, std::string> pictures = {{"bonus_box", "2_battle\\drop_item_bag.png"},
                                                         {"win_force", "2_battle\\start_item_0.png"},
                                                         {"win_rate", "2_battle\\bubble.png"},
                                                         {"hp_potion", "2_battle\\start_item_1.png"},
                                                         {"cheer", "hud_heart"}};
    const auto& startItems = GetDataManager()->battleStartItems;
    ASSERT_FALSE(startItems.empty());
    int32_t tile = 0;
    for (const auto& [id, row] : startItems) {
        SCOPED_TRACE(id);
        const UIElement* button = game.FindWidget("btn_item_" + std::to_string(tile++));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->IsRender());
        const auto* picture =
            dynamic_cast<const UIPanelImage*>(SceneManager::FindChildByName(button, "img_icon", true));
        ASSERT_NE(picture, nullptr);
        ASSERT_EQ(pictures.count(row.name), 1u) << row.name;
        EXPECT_EQ(picture->GetImageName(), pictures.at(row.name)) << row.name;
        const UIElement* title = SceneManager::FindChildByName(button, "txt_name", true);
        const UIElement* price = SceneManager::FindChildByName(button, "txt_currency_amount", true);
        ASSERT_TRUE(title != nullptr && price != nullptr);
        EXPECT_FALSE(title->GetText().empty());
        EXPECT_TRUE(row.description.starts_with(title->GetText())) << title->GetText();
        EXPECT_EQ(price->GetText(), SceneMissionBattleSetItem::PriceText(row));
        const bool heartsOnly = row.try_gold < 1 && row.try_cash < 1 && row.try_energy < 1;
        EXPECT_EQ(price->GetText().empty(), heartsOnly) << price->GetText();
    }
    for (const std::string& fault :
         TextLayoutFaults(*SceneMissionBattleSetItem::Find(), ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << fault;
    // The arena beside the picker reads about half as bright as the bare arena, as under every
    // popup; the dim goes when the fight's title comes.
    UIElement* dim = SceneMissionBattleSetItem::Find()->GetChild("Background_BackScreen");
    ASSERT_NE(dim, nullptr) << "the picker dims the arena";
    const uint32_t dimmed =
        GlTestContext::PixelAt(DecodeImage(ReadWholeFile(popupShot), popupShot), 100, 600);
    dim->Hide();
    const uint32_t bare = GlTestContext::PixelAt(game.DrawnFrame(), 100, 600);
    dim->Show();
    ASSERT_GT(static_cast<int>(bare >> 8 & 0xFF), 40)
        << "the arena's grass there, bright enough to see a dim";
    for (int shift : {0, 8, 16}) {
        const int lit = static_cast<int>(bare >> shift & 0xFF);
        EXPECT_LT(static_cast<int>(dimmed >> shift & 0xFF), lit * 2 / 3 + 1) << "channel at bit " << shift;
    }

    // An item ticked, then start twice: one request. The ticked tile's description stands in the
    // comment line.
    ASSERT_TRUE(game.Tap("btn_item_0"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("MissionBattleScenario.StartItemTicked").empty());
    const UIElement* comment = game.FindWidget("txt_comment");
    ASSERT_NE(comment, nullptr);
    EXPECT_EQ(comment->GetText(), startItems.begin()->second.description);
    const UIElement* startButton = game.FindWidget("btn_start");
    ASSERT_NE(startButton, nullptr);
    const UIPoint startAt{startButton->GetAbsolutePosition().x + startButton->GetSize().width / 2,
                          startButton->GetAbsolutePosition().y + startButton->GetSize().height / 2};
    ASSERT_TRUE(game.TapAt(startAt.x, startAt.y));
    ASSERT_TRUE(game.TapAt(startAt.x, startAt.y));
    ASSERT_TRUE(
        game.WaitUntil([&] { return !MissionRequests(game.Server()->Log(), "mission/start").empty(); }, 60));
    const std::vector<ServerLogEntry> afterStart = game.Server()->Log();
    const std::vector<const ServerLogEntry*> starts = MissionRequests(afterStart, "mission/start");
    ASSERT_EQ(starts.size(), 1u);
    PropertyTree start;
    ASSERT_TRUE(start.Parse(starts[0]->Field("j")));
    const BattleCombatantPair& pair = BattleCombatantPair::Get();
    ASSERT_NE(pair.Player(), nullptr);
    EXPECT_EQ(start.GetInt("n"), pair.Player()->number);
    EXPECT_EQ(start.GetInt("m"), 0);
    EXPECT_EQ(start.GetInt("e"), 6001);
    EXPECT_EQ(start.GetString("p"), "1001");
    const DragonData* entered = own.GetDragonData(start.GetInt("n"));
    ASSERT_NE(entered, nullptr);
    const int32_t fighterLevel = entered->level, fighterXp = entered->xp;

    // The fight: the drops of turns 2, 4 and 7 (0-based), each tapped while it lies. A drop lies
    // for some 4.2 s from its turn's blow, less than the five turns from 2 to 7 take, so the drop
    // of turn 7 cannot be the first tapped; the request sorts the turns whatever the order.
    ASSERT_TRUE(game.WaitUntil([] { return SceneMissionBattle::Get().phase == TurnPlay; }, 600));
    for (const int32_t turn : {2, 4, 7}) ASSERT_TRUE(TapDropOfTurn(game, turn)) << turn;
    ASSERT_TRUE(game.WaitForScene(SceneMissionBattleResult::kSceneName, 1800));
    const std::vector<ServerLogEntry> afterFinish = game.Server()->Log();
    const std::vector<const ServerLogEntry*> finishes = MissionRequests(afterFinish, "mission/finish");
    ASSERT_EQ(finishes.size(), 1u);
    PropertyTree finish;
    ASSERT_TRUE(finish.Parse(finishes[0]->Field("j")));
    EXPECT_EQ(finish.GetString("h"), "3,5,8");
    EXPECT_EQ(finish.GetInt("s"), 0);
    // What the server charged and delivered: the bonus box's 300 gold; the drops (25 gold, 2 rubies,
    // 15 XP) and the prizes (150 gold, the bonus box's chest of 400 gold, 2 treasure rubies, the
    // slime's bronze medal: 2 rubies); the fighter's 30 XP.
    EXPECT_EQ(own.gold, goldBefore - 300 + 25 + 150 + 400);
    EXPECT_EQ(own.cash, cashBefore + 2 + 2 + 2);
    const DragonData* fighter = own.GetDragonData(start.GetInt("n"));
    ASSERT_NE(fighter, nullptr);
    ASSERT_EQ(fighterLevel, 1) << "the sample's hatchling fights";
    EXPECT_EQ(fighter->level, 2) << "level 1 is completed by 10 XP";
    EXPECT_EQ(fighter->xp, fighterXp + 30 - 10);
    // The finish's events replace the buff list: the buffs the server still applies are kept.
    EXPECT_EQ(BuffNames(), buffsBefore);

    // The boxes: the first touch opens them all; OK collects them and the field follows.
    SceneMissionBattleResult& result = *SceneMissionBattleResult::Find();
    ASSERT_TRUE(game.WaitUntil([&] { return result.step == ResultStep::BoxDrop; }, 120));
    ASSERT_TRUE(game.TapAt(100, 100));
    ASSERT_TRUE(
        game.WaitUntil([&] { return result.openedCount == result.boxCount && result.boxCount == 6; }, 60))
        << "the sample's five chests and the bonus box's";
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_FALSE(game.SaveShot("MissionBattleScenario.ResultBoxes").empty());
    // The title rests wholly on the screen, above the bubbles.
    const UIElement* title = game.FindWidget("pnl_title_win");
    ASSERT_NE(title, nullptr);
    EXPECT_GE(title->GetAbsolutePosition().y, 0);
    EXPECT_LE(title->GetAbsolutePosition().y + title->GetSize().height, 200);
    ASSERT_TRUE(game.Tap("btn_ok"));
    ASSERT_TRUE(game.WaitForScene("MainField", 180));
    EXPECT_EQ(pair.Player(), nullptr);
    EXPECT_EQ(pair.Enemy(), nullptr);
    EXPECT_EQ(MissionRequests(game.Server()->Log(), "mission/finish").size(), 1u);
    // The fighter's level-up plays on the field: the town's walkers say so, naming it.
    const std::string levelUpLine = fighter->name + "长大了！";
    ASSERT_TRUE(game.WaitUntil([&] { return NpcSays(levelUpLine); }, 60)) << "no walker says " << levelUpLine;
    // The battle's rewards drop at the dragon on the field and fly to the HUD.
    ASSERT_TRUE(game.WaitUntil([] { return !TownRewardManager::Get().Objects().empty(); }, 120))
        << "no reward object on the field";
    EXPECT_FALSE(game.SaveShot("MissionBattleScenario.FieldDrops").empty());
}

namespace {

// What a result screen showed: its frame and the numbers behind it.
struct ReplayOutcome {
    RgbaImage frame;
    bool win = false;
    std::vector<std::string> boxes;  // "kind/id/count" per box
    int32_t gold = 0;
    int32_t cash = 0;
    size_t fieldDrops = 0;
};

// One run of the recorded fight: the server answers with the recorded start and finish replies,
// the player ticks nothing and taps no drop, and the result screen is skipped to its boxes.
ReplayOutcome ReplayRecordedFight(const std::string& shotName) {
    ReplayOutcome outcome;
    ScenarioDriver::Options options;
    options.seed = 20261213;
    ScenarioDriver game(options);
    EXPECT_TRUE(ReachFieldReadyForTouches(game));
    game.Server()->QueueReply("mission", "start",
                              ReadWholeFile(FixturePath("battle/recorded_mission_start.json")));
    game.Server()->QueueReply("mission", "finish",
                              ReadWholeFile(FixturePath("battle/recorded_mission_finish.json")));
    if (!OpenStartItems(game) || !game.Tap("btn_start")) return outcome;
    if (!game.WaitForScene(SceneMissionBattleResult::kSceneName, 2400)) return outcome;
    SceneMissionBattleResult& result = *SceneMissionBattleResult::Find();
    if (!game.WaitUntil([&] { return result.step == ResultStep::BoxDrop; }, 120) || !game.TapAt(100, 100) ||
        !game.StepFrames(30))
        return outcome;
    const std::string shot = game.SaveShot(shotName);
    outcome.frame = Crop(DecodeImage(ReadWholeFile(shot), shot), 60, 215, 840, 230);  // the bubbles and boxes
    outcome.win = result.win;
    for (const RewardItem& item : SceneMissionBattle::Get().rewardItems)
        outcome.boxes.push_back(std::to_string(item.kind) + "/" + std::to_string(item.id) + "/" +
                                std::to_string(item.count));
    const TownObject* town = GameStateManager::Get().GetMyTown();
    outcome.gold = town != nullptr ? town->gold : -1;
    outcome.cash = town != nullptr ? town->cash : -1;
    outcome.fieldDrops = TownRewardManager::Get().Drops().size();
    return outcome;
}

}  // namespace

TEST(MissionBattleScenario, ARecordedFightReplaysToTheSameResultScreenEveryRun) {
    const ReplayOutcome first = ReplayRecordedFight("MissionBattleScenario.ReplayFirst");
    const ReplayOutcome second = ReplayRecordedFight("MissionBattleScenario.ReplaySecond");
    EXPECT_TRUE(first.win);
    EXPECT_EQ(first.boxes,
              (std::vector<std::string>{"1/1004/1", "3/7001/1", "4/8001/2", "5/0/150", "6/3001/1"}));
    EXPECT_EQ(first.gold, 5150);
    EXPECT_EQ(first.boxes, second.boxes);
    EXPECT_EQ(first.gold, second.gold);
    EXPECT_EQ(first.cash, second.cash);
    EXPECT_EQ(first.fieldDrops, second.fieldDrops);
    EXPECT_GT(first.fieldDrops, 0u) << "the rewards drop at the dragon on the field";
    ASSERT_FALSE(first.frame.pixels.empty());
    EXPECT_TRUE(first.frame.pixels == second.frame.pixels) << "the two runs drew different result screens";
    EXPECT_TRUE(MatchesGoldenImage(first.frame, "battle/replay_result.png"));
}

// The refusals and damaged replies that end the battle at once are the playback scenarios'; these
// scripts play to their end and leave by the result screen.
TEST(MissionBattleScenario, AScriptWithoutTurnsOrOfFiveHitPointsStillEndsOnTheField) {
    const struct {
        const char* name;
        std::string reply;
    } cases[] = {
        {"no TURN key", R"({"S":0,"D":{"RESULT":{"DRAGON_FULL_HP":100,"ENEMY_FULL_HP":50,"WIN":"DRAGON"}}})"},
        {"full hit points 5", OneTurnStart(5, 5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScenarioDriver game;
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        game.Server()->QueueReply("mission", "start", c.reply);
        ASSERT_TRUE(OpenStartItems(game));
        ASSERT_TRUE(game.Tap("btn_start"));
        EXPECT_TRUE(BackOnTheField(game));
        EXPECT_EQ(BattleCombatantPair::Get().Player(), nullptr);
        EXPECT_EQ(BattleCombatantPair::Get().Enemy(), nullptr);
        EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading")) << "nothing waits on a reply";
    }
}

namespace {

// What a fight showed the player and what the store gained by it.
// What the player picks on the way: the bonus box among the start items (300 gold, one more chest
// after a win), and the skip button while the turns play.
struct FightChoices {
    bool bonusBox = false;
    bool skip = false;
};

struct FoughtFight {
    int32_t enemy = 0;
    bool goldenLastBox = false;      // the result screen paints its last box as the bonus
    std::string skipPrice;           // what the skip button showed when tapped
    std::vector<RewardItem> chests;  // the victory screen's boxes
    std::string medalFigure;         // the medal panel's reward text, " x N"
    std::string medalIcon;           // and its currency's icon
    int32_t goldGained = 0;          // in the store, from before the fight to after it
    int32_t cashGained = 0;
};

int32_t StoredCurrency(ScenarioDriver& game, int slot) {
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    return stored != nullptr ? stored->GetInt("T", slot) : -1;
}

// A fight from the field against the enemy of the strip's unit: start tapped twice without items,
// no drop tapped, the boxes opened and collected, back on the field until the medal shows its reward.

// Every walker's line, where it is drawn on the returning field, stands apart from the buildings'
// balloons, touching none: a line on a balloon reads as part of it.
void ExpectWalkerLinesApartFromBalloons() {
    RanchOnTileObjectManager& objects = SceneMainField::Get().Objects();
    for (const uint32_t id : objects.GetDrawOrder()) {
        RanchOnTileObjectInstance* walker = objects.GetObjectById(id);
        const UIElement* tell = walker != nullptr ? walker->GetChildElement("NPCTell") : nullptr;
        const UIElement* back = tell != nullptr ? tell->GetChild("balloon") : nullptr;
        if (back == nullptr || !tell->IsRender()) continue;
        const UIPoint at = walker->ChildAnchor(*tell, walker->GetBalloonAnchor());
        const UIRect line{at.x + tell->GetPosition().x + back->GetPosition().x,
                          at.y + tell->GetPosition().y + back->GetPosition().y, back->GetSize().width,
                          back->GetSize().height};
        for (const UIRect& mark : objects.ShownMarks(id, walker->MenuArea())) {
            const UIRect touching{mark.x - 1, mark.y - 1, mark.width + 2, mark.height + 2};
            EXPECT_FALSE(BoxesMeet(line, touching))
                << tell->GetChild("text")->GetText() << " at " << line.x << "," << line.y << " " << line.width
                << "x" << line.height << " on a balloon at " << mark.x << "," << mark.y;
        }
    }
}

bool FightFromTheField(ScenarioDriver& game, int unit, FoughtFight& fight, FightChoices choices = {}) {
    constexpr int kFightGoldSlot = 2, kFightCashSlot = 3;
    const int32_t goldBefore = StoredCurrency(game, kFightGoldSlot),
                  cashBefore = StoredCurrency(game, kFightCashSlot);
    if (!OpenEnemyList(game) || !ChooseEnemy(game, unit)) return false;
    // The start items' first tile is the bonus box, the table's lowest id.
    if (choices.bonusBox && !game.Tap("btn_item_0")) return false;
    if (!TapWidgetTwice(game, "btn_start")) return false;
    if (choices.skip) {
        SceneMissionBattle& battle = SceneMissionBattle::Get();
        if (!game.WaitUntil([&] {
                return battle.phase == TurnPlay && !battle.SkipButtonText().empty() &&
                       !SceneManager::Get().IsSceneShown(SceneMissionBattleSetItem::kSceneName);
            })) {
            ADD_FAILURE() << "no skip offered: phase " << battle.phase;
            return false;
        }
        fight.skipPrice = battle.SkipButtonText();
        if (!game.Tap("btn_skip")) return false;
    }
    if (!game.WaitForScene(SceneMissionBattleResult::kSceneName, 2400)) {
        ADD_FAILURE() << "no result: " << ::testing::PrintToString(Actions(game.Server()->Log()));
        return false;
    }
    fight.enemy =
        BattleCombatantPair::Get().Enemy() != nullptr ? BattleCombatantPair::Get().Enemy()->number : 0;
    SceneMissionBattleResult& result = *SceneMissionBattleResult::Find();
    fight.goldenLastBox = result.bonusBox;
    if (!game.WaitUntil([&] { return result.step == ResultStep::BoxDrop; }, 120) || !game.TapAt(100, 100) ||
        !game.WaitUntil([&] { return result.openedCount == result.boxCount; }, 60))
        return false;
    fight.chests = SceneMissionBattle::Get().rewardItems;
    if (!BackOnTheField(game)) return false;
    MedalPanel& medal = SceneMainField::Get().Medal();
    if (!game.WaitUntil([&] { return medal.GetState() == MedalPanel::kRewardShowing; }, 600)) return false;
    EXPECT_FALSE(game.SaveShot("MissionBattleScenario.Medal" + std::to_string(fight.enemy)).empty());
    ExpectWalkerLinesApartFromBalloons();
    const UIElement* figure = SceneManager::FindChildByName(medal.Widget(), "txt_medal_reward", true);
    const auto* icon = dynamic_cast<const UIPanelImage*>(
        SceneManager::FindChildByName(medal.Widget(), "img_medal_reward", true));
    fight.medalFigure = figure != nullptr ? figure->GetText() : "";
    fight.medalIcon = icon != nullptr ? icon->GetImageName() : "";
    if (!game.WaitUntil(Idle, 120)) return false;
    fight.goldGained = StoredCurrency(game, kFightGoldSlot) - goldBefore;
    fight.cashGained = StoredCurrency(game, kFightCashSlot) - cashBefore;
    return true;
}

}  // namespace

// The player fights the slime and then the stone golem from the field, the golem with the bonus box
// bought and the fight skipped. After each won fight the field's medal panel shows the reward of the
// medal earned against that enemy (the slime's bronze: 2 rubies; the golem's: 200 gold), and the
// store gained exactly what the player was shown: the victory screen's chests (the golem's one more,
// the gold-painted bonus chest), the medal's figure and the sample's 2 treasure rubies, less the
// fight's price in the enemy list's table, the bonus box's 300 gold and the skip button's price.
TEST(MissionBattleScenario, TheMedalPanelsFigureTheChestsAndTheStoresGainAgreeForTwoEnemies) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    constexpr int32_t kTreasureRubies = 2;
    const struct {
        int unit;
        int32_t enemy;
        const char* figure;
        const char* icon;
        FightChoices choices;
        size_t chests;
    } kFights[] = {{0, 6001, " x 2", "2_icon\\item_reward_3.png", {}, 5},
                   {3, 6004, " x 200", "2_icon\\item_reward_0.png", {true, true}, 6}};
    for (const auto& expected : kFights) {
        SCOPED_TRACE(expected.enemy);
        FoughtFight fight;
        ASSERT_TRUE(FightFromTheField(game, expected.unit, fight, expected.choices));
        EXPECT_EQ(fight.chests.size(), expected.chests);
        EXPECT_EQ(fight.goldenLastBox, expected.choices.bonusBox);
        ASSERT_EQ(fight.enemy, expected.enemy);
        EXPECT_EQ(fight.medalFigure, expected.figure);
        EXPECT_EQ(fight.medalIcon, expected.icon);
        const MedalReward& row = GetDataManager()->battleMedalRewards.at(fight.enemy).rewards[2];
        EXPECT_EQ(fight.medalFigure, " x " + std::to_string(row.count)) << "the table's bronze medal";
        int32_t chestGold = 0, chestCash = 0;
        for (const RewardItem& chest : fight.chests) {
            if (chest.kind == 5 && chest.id == 0) chestGold += chest.count;
            if (chest.kind == 5 && chest.id == 1) chestCash += chest.count;
        }
        EXPECT_GT(chestGold, 0) << "a chest of gold";
        const MissionBattleEnemyMasterRecord& price = GetDataManager()->battleEnemies.at(fight.enemy);
        const int32_t medalGold = row.ref_id == 0 ? row.count : 0,
                      medalCash = row.ref_id == 1 ? row.count : 0;
        const int32_t bonusBoxGold = expected.choices.bonusBox ? 300 : 0;
        int32_t skipGold = 0, skipCash = 0;
        if (expected.choices.skip) {
            EXPECT_TRUE(fight.skipPrice.ends_with(std::to_string(price.skip_currency_amount)))
                << fight.skipPrice;
            (price.skip_currency_type == 0 ? skipGold : skipCash) = price.skip_currency_amount;
        }
        EXPECT_EQ(fight.goldGained, chestGold + medalGold - price.try_gold - bonusBoxGold - skipGold);
        EXPECT_EQ(fight.cashGained, chestCash + medalCash + kTreasureRubies - price.try_cash - skipCash);
    }
}
