// The level-up popup as a player meets it: the sample login reaches level 5 and the popup greets
// the arrival with its wings and its bonus fly-outs; a harvest whose XP reaches the level's need
// raises the level the server keeps, and the popup, the HUD and the energy cap follow it; near the caps
// the popup shows the bonus the store took after the harvest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RgbaImage.h"
#include "Platform/AnalyticsLog.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldCore/FieldEventQueue.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIElement.h"
#include "UI/UISpriteBox.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/StoredTownSupport.h"
#include "support/EventsLogin.h"
#include "support/GoldenImage.h"
#include "support/InventoryCells.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"

namespace {

Sprite* LevelUpSprite(std::string_view name) {
    auto* box = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(&SceneLevelUp::Get(), name, true));
    return box != nullptr ? &box->GetSprite() : nullptr;
}

std::string LevelUpText(std::string_view name) {
    const UIElement* text = SceneManager::FindChildByName(&SceneLevelUp::Get(), name, true);
    return text != nullptr ? text->GetText() : "(none)";
}

UIPoint Corner(std::string_view name) {
    const UIElement* widget = SceneManager::FindChildByName(&SceneLevelUp::Get(), name, true);
    return widget != nullptr ? widget->GetAbsolutePosition() : UIPoint{-1000, -1000};
}

// The reward object of that currency made since the tap, or null.
const TownRewardObject* FlyingCurrency(int32_t id) {
    for (const auto& [name, object] : TownRewardManager::Get().Objects()) {
        if (object->Kind() == 5 && object->Id() == id) return object.get();
    }
    return nullptr;
}

// Pixels of the frame inside the popup widget's box that are nearly white: where a pale or orange text
// drawn there would wash out.
int NearWhitePixels(const RgbaImage& frame, std::string_view name) {
    const UIElement* widget = SceneManager::FindChildByName(&SceneLevelUp::Get(), name, true);
    if (widget == nullptr) return -1;
    const UIPoint at = widget->GetAbsolutePosition();
    int found = 0;
    for (int y = std::max(0, at.y); y < std::min(frame.height, at.y + widget->GetSize().height); ++y) {
        for (int x = std::max(0, at.x); x < std::min(frame.width, at.x + widget->GetSize().width); ++x) {
            const uint8_t* p = frame.Row(y) + static_cast<size_t>(x) * 4;
            found += std::min({p[0], p[1], p[2]}) >= 200 ? 1 : 0;
        }
    }
    return found;
}

int RewardReports(const std::string& reason) {
    int found = 0;
    for (const std::string& line : AnalyticsLog::Get().Lines())
        found += line.find("reward") != std::string::npos && line.find(reason) != std::string::npos ? 1 : 0;
    return found;
}

// The events login reaches level 5 (bonus 5 rubies and 5,000 gold): the popup opens on arrival, its
// wings open at 500 ms and then beat, and OK sends both bonuses off from their fixed offsets.
TEST(LevelUpScenario, ThePopupGreetsTheArrival) {
    ScenarioDriver game;
    ASSERT_TRUE(game.Started());
    game.Server()->QueueReply("auth", "login", LoginWithEventsReply());
    ASSERT_TRUE(ReachField(game));
    SceneLevelUp& popup = SceneLevelUp::Get();
    // The reward texts queued before it are answered first.
    ASSERT_TRUE(CloseArrivalScreensUntil(game, SceneLevelUp::kName, 300));
    EXPECT_EQ(LevelUpText("level"), "+ 5");
    EXPECT_EQ(LevelUpText("reward_cash"), "+ 5");
    EXPECT_EQ(LevelUpText("reward_gold"), "+ 5000");

    Sprite* wing = LevelUpSprite("wing_effect");
    ASSERT_NE(wing, nullptr);
    ASSERT_TRUE(game.WaitUntil(
        [&] { return GetSteadyTimeMs() - popup.openTimeMs >= SceneLevelUp::kWingDelayMs - 32; }, 60));
    EXPECT_FALSE(popup.wingStarted);
    ASSERT_TRUE(game.WaitUntil([&] { return popup.wingStarted; }, 10));
    EXPECT_GE(GetSteadyTimeMs() - popup.openTimeMs, SceneLevelUp::kWingDelayMs);
    EXPECT_EQ(wing->GetCurrentMotion().name, SceneLevelUp::kWingOpen);
    const std::string shot = game.SaveShot("LevelUpScenario.Wings");
    ASSERT_FALSE(shot.empty());
    const RgbaImage frame = DecodeImage(ReadWholeFile(shot), shot);
    EXPECT_TRUE(MatchesGoldenImage(frame, "ui/level_up_wings.png"));
    // The shine glows behind the title and the level number without a light spot under either.
    for (const char* name : {"txt_title", "level"}) EXPECT_EQ(NearWhitePixels(frame, name), 0) << name;
    // The shine (200-px squares centred on its box) is centred on the level and lies inside the frame's
    // border, never crossing its top.
    const auto* shine =
        dynamic_cast<const UISpriteBox*>(SceneManager::FindChildByName(&popup, "effect_shine", true));
    const UIElement* back = SceneManager::FindChildByName(&popup, "Background_LevelUp", true);
    const UIElement* level = SceneManager::FindChildByName(&popup, "level", true);
    ASSERT_TRUE(shine != nullptr && back != nullptr && level != nullptr);
    const UIPoint centre = shine->GetAbsolutePosition();
    const int half = static_cast<int>(100 * shine->spriteScale);
    EXPECT_EQ(centre.y, level->GetAbsolutePosition().y + level->GetSize().height / 2);
    EXPECT_GE(centre.y - half, back->GetAbsolutePosition().y + 16);
    EXPECT_GE(centre.x - half, back->GetAbsolutePosition().x + 16);
    EXPECT_LE(centre.x + half, back->GetAbsolutePosition().x + back->GetSize().width - 16);
    ASSERT_TRUE(
        game.WaitUntil([&] { return wing->GetCurrentMotion().name == SceneLevelUp::kWingRepeat; }, 60));

    const UIPoint cash = Corner("img_reward_cash");
    const UIPoint gold = Corner("img_reward_gold");
    // The log is the process's: earlier arrivals in the same run reported their level-ups too.
    const int reportsBefore = RewardReports("升级奖励");
    ASSERT_TRUE(game.Tap("OKButton_LevelUp"));
    const TownRewardObject* cashFlight = FlyingCurrency(1);
    const TownRewardObject* goldFlight = FlyingCurrency(0);
    ASSERT_NE(cashFlight, nullptr);
    ASSERT_NE(goldFlight, nullptr);
    EXPECT_EQ(static_cast<int32_t>(cashFlight->X()), cash.x + 58);
    EXPECT_EQ(static_cast<int32_t>(cashFlight->Y()), cash.y + 58);
    EXPECT_EQ(static_cast<int32_t>(goldFlight->X()), gold.x + 35);
    EXPECT_EQ(static_cast<int32_t>(goldFlight->Y()), gold.y + 37);
    EXPECT_EQ(RewardReports("升级奖励"), reportsBefore + 1);
    const int64_t pressed = popup.closeTimeMs;
    game.SaveShot("LevelUpScenario.FlyOut");

    // A second OK before the popup has gone pays nothing more.
    ASSERT_TRUE(game.Tap("OKButton_LevelUp"));
    EXPECT_EQ(popup.closeTimeMs, pressed);
    EXPECT_EQ(RewardReports("升级奖励"), reportsBefore + 1);
    int32_t flights = 0;
    for (const auto& [name, object] : TownRewardManager::Get().Objects())
        flights += object->Kind() == 5 ? 1 : 0;
    EXPECT_EQ(flights, 2);
    ASSERT_TRUE(game.WaitUntil([] { return !SceneManager::Get().IsSceneShown(SceneLevelUp::kName); }, 60));
    EXPECT_GE(GetSteadyTimeMs() - pressed, SceneLevelUp::kCloseDelayMs);
    EXPECT_LT(GetSteadyTimeMs() - pressed, SceneLevelUp::kCloseDelayMs + 3 * 16);
    EXPECT_FALSE(TownRewardManager::Get().Objects().empty()) << "the fly-outs go on over the field";
}

// The number on the HUD's level panel, also while a popup is over the field.
std::string HudLevel() {
    const UIElement* panel = SceneManager::FindChildByName(GetSceneMainField(), "LevelPanel_MainField", true);
    const UIElement* level = panel != nullptr ? SceneManager::FindChildByName(panel, "Level", true) : nullptr;
    return level != nullptr ? level->GetText() : "(none)";
}

// The player's town stored between two runs at level 2 with 245 XP, 5 short of the 250 that level 3
// needs; the options then start the player's next run. The account, or 0 when the first run failed.
int32_t StoreTownFiveXpShortOfLevel3(const ScenarioDriver::Options& options) {
    int32_t account = 0;
    {
        ScenarioDriver first(options);
        if (!first.Started() || !EnterField(first)) return 0;
        account = GameStateManager::Get().GetMyTown()->accountNo;
    }
    SetStatusSlots(options.keptFolder + "/server", account, {{0, 2}, {1, 245}});
    return account;
}

// Level 2 needs 250 XP and caps energy at 35; level 3 caps it at 40 and brings 2 rubies and 1,000
// gold. The player's town is stored at level 2 with 245 XP between two runs; the ready gold mine
// pays 5 XP and 241 gold (its 20 % buff and one), so its harvest is the level-up.
TEST(LevelUpScenario, AHarvestReachingTheLevelsNeedRaisesTheLevelTheServerKeepsAndTheHudShows) {
    constexpr int kHarvestedMine = 4;
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int32_t account = StoreTownFiveXpShortOfLevel3(options);
    ASSERT_NE(account, 0);
    if (HasFatalFailure()) return;

    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& town = *GameStateManager::Get().GetMyTown();
    ASSERT_EQ(town.accountNo, account);
    ASSERT_EQ(town.level, 2);
    EXPECT_EQ(HudLevel(), "2");
    EXPECT_EQ(town.GetMaxEnergy(), 35);
    const int64_t gold = town.gold, cash = town.cash;

    const RanchOnTileObjectInstance* mine =
        GetSceneMainField()->Objects().FindObjectByRecordNo(kHarvestedMine);
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(TapObjectOnField(game, *mine));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "field/harvest_batch") == 1; }, 300));
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* sent = LastRequest(log, "field/harvest_batch");
    ASSERT_NE(sent, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(sent->Field("j")));
    EXPECT_EQ(body.GetString("f").substr(0, 2), "4,") << "the mine, and only it: " << sent->Field("j");

    // The reply's new level opens the popup; the HUD and the cap follow the server's level.
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); }, 600));
    EXPECT_EQ(LevelUpText("level"), "+ 3");
    EXPECT_EQ(town.level, 3);
    EXPECT_EQ(HudLevel(), "3");
    EXPECT_EQ(town.GetMaxEnergy(), 40);
    EXPECT_EQ(town.gold, gold + 241 + 1000);
    EXPECT_EQ(town.cash, cash + 2);
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 0), 3) << "the level the store keeps";
    EXPECT_EQ(stored->GetInt("T", 1), 0) << "the XP counting on from the level's need";
    EXPECT_EQ(stored->GetInt("T", 2), gold + 241 + 1000);
    EXPECT_FALSE(game.SaveShot("LevelUpScenario.FromTheServer").empty());
}

// A harvest whose XP raises the level near the caps: the purse takes the harvest's gold first and
// the level's bonus after it, as the server books them, so the level-up popup reads the bonus the
// store took with the reply. The tap's gold reaches the purse only with the reply's status array;
// the bonus was judged against the purse before the harvest and read "+ 2241" where the store took
// 2,000, and "+ 100" where it took none. The sample town is at level 5, 5 XP short of the 400
// level 6 needs (bonus: 6 rubies, 6,000 gold); the ready mine pays 241 gold and 5 XP. Each row
// double-taps the mine in one of the forms, and one harvest is paid.
struct HarvestLevelUpCase {
    const char* label;
    int64_t gold;
    int64_t cash;
    int64_t harvestGold;  // what the store takes of the mine's 241
    int64_t bonusGold;    // what it takes of the level's 6,000
    int64_t bonusCash;    // and of its 6 rubies
};

class LevelUpFromAHarvest : public ::testing::TestWithParam<size_t> {};

const HarvestLevelUpCase kHarvestLevelUpCases[] = {
    {"far below the caps", 10000, 100, 241, 6000, 6},
    {"part of the bonus below the caps", kMaxGold - 241 - 2000, kMaxCash - 2, 241, 2000, 2},
    {"the harvest takes the last room", kMaxGold - 100, 100, 100, 0, 6},
    {"at the caps", kMaxGold, kMaxCash, 0, 0, 0},
};

TEST_P(LevelUpFromAHarvest, ThePopupShowsTheBonusTheStoreTookAfterTheHarvest) {
    constexpr int kReadyMine = 4;
    const HarvestLevelUpCase& c = kHarvestLevelUpCases[GetParam()];
    const std::vector<ScenarioDriver::DoubleTap> forms = EveryDoubleTap();
    const ScenarioDriver::DoubleTap form = forms[GetParam() % forms.size()];
    SCOPED_TRACE(std::string(c.label) + ", " + ScenarioDriver::DoubleTapName(form));
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int64_t account = FirstRunAccount(options);
    ASSERT_GT(account, 0);
    SetStatusSlots(kept.path + "/server", account, {{1, 395}, {2, c.gold}, {3, c.cash}});
    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& town = *GameStateManager::Get().GetMyTown();
    ASSERT_EQ(town.level, 5);
    ASSERT_EQ(town.gold, c.gold);

    const RanchOnTileObjectInstance* mine = GetSceneMainField()->Objects().FindObjectByRecordNo(kReadyMine);
    ASSERT_NE(mine, nullptr);
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *mine, at));
    ASSERT_TRUE(game.TapTwice(at.x, at.y, form));
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); }, 600));
    EXPECT_EQ(CountRequests(game, "field/harvest_batch"), 1);
    EXPECT_EQ(LevelUpText("level"), "+ 6");
    EXPECT_EQ(LevelUpText("reward_gold"), "+ " + std::to_string(c.bonusGold));
    EXPECT_EQ(LevelUpText("reward_cash"), "+ " + std::to_string(c.bonusCash));
    game.SaveShot("LevelUpFromAHarvest." + std::to_string(GetParam()));

    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 0), 6);
    EXPECT_EQ(stored->GetInt64("T", 2), c.gold + c.harvestGold + c.bonusGold) << "the store's gold";
    EXPECT_EQ(stored->GetInt64("T", 3), c.cash + c.bonusCash) << "the store's rubies";
    EXPECT_EQ(town.gold, stored->GetInt64("T", 2));
    EXPECT_EQ(town.cash, stored->GetInt64("T", 3));
}

INSTANTIATE_TEST_SUITE_P(NearTheCaps, LevelUpFromAHarvest,
                         ::testing::Range(size_t{0}, std::size(kHarvestLevelUpCases)));

}  // namespace

namespace {

// Whether the object carries a live menu of that name (one marked for removal is closing).
bool LiveMenu(const RanchOnTileObjectInstance& object, std::string_view name) {
    const UIElement* menu = object.GetChildElement(name);
    return menu != nullptr && !menu->IsMarkedForRemoval();
}

}  // namespace

// A level-up that arrives while a building's menu is open closes the menu: the popup does not lie
// over a menu that still offers what the new level may have changed, and the field shows none after
// it. The ready mine's harvest is the level-up (as above); the producing mine's menu is opened before
// its reply comes.
TEST(LevelUpScenario, ALevelUpClosesTheBuildingMenuOpenWhenItArrives) {
    constexpr int kReadyMineNo = 4, kProducingMineNo = 5;
    const StoreDataFolder kept;
    ScenarioDriver::Options options;
    options.keptFolder = kept.path;
    const int32_t account = StoreTownFiveXpShortOfLevel3(options);
    ASSERT_NE(account, 0);
    if (HasFatalFailure()) return;

    ScenarioDriver game(options);
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* ready = field.Objects().FindObjectByRecordNo(kReadyMineNo);
    const RanchOnTileObjectInstance* producing = field.Objects().FindObjectByRecordNo(kProducingMineNo);
    ASSERT_NE(ready, nullptr);
    ASSERT_NE(producing, nullptr);
    UIPoint harvestAt, menuAt;
    ASSERT_TRUE(TapPointOn(game, *ready, harvestAt));
    ASSERT_TRUE(TapPointOn(game, *producing, menuAt));
    ASSERT_TRUE(game.TapAt(harvestAt.x, harvestAt.y));
    ASSERT_TRUE(game.TapAt(menuAt.x, menuAt.y));
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_FALSE(SceneManager::Get().IsSceneShown(SceneLevelUp::kName))
        << "the harvest's reply and its level-up are not there yet";
    ASSERT_TRUE(LiveMenu(*producing, "ObjectBalloon")) << "the producing mine's menu is open";

    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); }, 600));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(LiveMenu(*producing, "ObjectBalloon")) << "the menu under the popup";
    EXPECT_EQ(field.Selection().ObjectId(), kNoObjectId);
    EXPECT_FALSE(game.SaveShot("LevelUpScenario.OverAClosedMenu").empty());
}

namespace {

// The count of the item in the bag the store keeps.
int64_t StoredItems(const PropertyTree& stored, int32_t itemId) {
    for (int32_t i = 0, size = stored.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* row = stored.GetObject("INVEN", i);
        if (row != nullptr && row->GetInt("ID") == itemId) return row->GetInt64("COUNT");
    }
    return 0;
}

// A route by which an object comes to be placed, and what the store keeps of where it comes from.
struct PlacementRoute {
    const char* name;
    // The screen the object is taken from, opened from the field.
    std::function<bool(ScenarioDriver&)> open;
    // The object taken out there: the field takes the order.
    std::function<bool(ScenarioDriver&)> takeOut;
    // What the store keeps of the object's source.
    std::function<int64_t(const PropertyTree&)> source;
    // The placement's request.
    const char* request;
    // Set down with the placement's confirm: what one placement takes from the source (read before
    // the take); else the player cancels it and nothing is taken.
    std::function<int64_t()> confirmedCost;
};

constexpr int32_t kBagMine = 1002;
constexpr int32_t kShopBuilding = 2004;

bool OpenBag(ScenarioDriver& game) {
    return game.Tap("InventoryPanel_MainField") && game.WaitForScene(SceneInventory::kName);
}

bool TakeOutOfTheBag(ScenarioDriver& game) { return game.Tap(InventoryCellName(kBagMine)); }

bool FieldWaitsToPlay(const char* kind) {
    const auto& events = GetSceneMainField()->EventQueue().Events();
    return std::any_of(events.begin(), events.end(),
                       [kind](const FieldEvent& event) { return event.kind == kind; });
}

// After a popup that waited for a placement to end: the field is in its normal mode with its HUD,
// nothing is being placed, and a tap on the producing mine opens its menu.
void ExpectNormalFieldAnsweringTaps(ScenarioDriver& game, const char* after) {
    SCOPED_TRACE(after);
    SceneMainField& field = *GetSceneMainField();
    EXPECT_EQ(field.Selection().Mode(), kFieldNormal);
    EXPECT_EQ(field.Placement().Order().kind, -1);
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGMain)) << "the HUD is back";
    RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(5);
    ASSERT_NE(mine, nullptr);
    // The field ignores touches for half a second after it is back on top.
    ASSERT_TRUE(game.StepFrames(32));
    if (const Drawable* image = mine->mainImage.get()) {
        const UIPoint at = image->GetAbsolutePosition();
        GetFieldCamera().SetPosition({at.x + image->GetSize().width / 2, at.y + image->GetSize().height / 2},
                                     true);
    }
    UIPoint tapAt;
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(TapPointOn(game, *mine, tapAt));
    ASSERT_TRUE(game.TapAt(tapAt.x, tapAt.y));
    EXPECT_TRUE(game.WaitUntil([&] { return LiveMenu(*mine, "ObjectBalloon"); }, 30))
        << "the tap on the town opens the mine's menu";
    field.RefreshObjectBalloons();
}

bool Placing() {
    const SceneMainField& field = *GetSceneMainField();
    return field.Selection().Mode() == kFieldMoveOne &&
           field.Objects().GetObjectById(field.Placement().Order().previewObjectId) != nullptr;
}

// The named button of the edit panel on the preview being placed, tapped once.
bool TapPreviewButton(ScenarioDriver& game, const char* button) {
    SceneMainField& field = *GetSceneMainField();
    const RanchOnTileObjectInstance* preview =
        field.Objects().GetObjectById(field.Placement().Order().previewObjectId);
    return preview != nullptr && TapEditPanelButton(game, *preview, button, 1);
}

std::set<int32_t> StoredRecords(const PropertyTree& stored) {
    std::set<int32_t> numbers;
    for (int i = 0, size = stored.GetArraySize("FOBJECT"); i < size; ++i)
        numbers.insert(stored.GetObject("FOBJECT", i)->GetInt("NO"));
    return numbers;
}

// The store placed one object since `before`, and the field shows it at the store's cell.
void ExpectOnePlacedWhereTheStoreHasIt(const PropertyTree& before, const PropertyTree& after) {
    const std::set<int32_t> earlier = StoredRecords(before);
    std::vector<const PropertyTree*> added;
    for (int i = 0, size = after.GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree* row = after.GetObject("FOBJECT", i);
        if (earlier.count(row->GetInt("NO")) == 0) added.push_back(row);
    }
    ASSERT_EQ(added.size(), 1u) << "the store placed one object";
    const PropertyTree& row = *added.front();
    const RanchOnTileObjectInstance* standing =
        GetSceneMainField()->Objects().FindObjectByRecordNo(row.GetInt("NO"));
    ASSERT_NE(standing, nullptr) << "the store keeps it, the field shows nothing for it";
    if (dynamic_cast<const DragonSprite*>(standing) != nullptr) return;  // a dragon walks from its spot
    EXPECT_EQ(standing->cell.x, row.GetInt("POS_X"));
    EXPECT_EQ(standing->cell.y, row.GetInt("POS_Y"));
}

}  // namespace

// A level-up that arrives while the player is placing something waits until the placement has ended,
// by the player's confirm and its reply or by their cancel: what the player holds is never ended by a
// popup. The harvest that completes the level is tapped, the screen the object comes from is opened
// before the harvest's reply comes, and the object is taken out once the level-up waits. A set-down
// object stands where the store has it, paid once; a cancelled one is taken from nowhere. A quest
// talk arriving while a bag item is being placed waits the same way.
TEST(LevelUpScenario, AFieldEventArrivingWhileAnObjectIsPlacedWaitsUntilThePlacementEnds) {
    constexpr int kHarvestedMine = 4;
    const StoreDataFolder kept;
    ScenarioDriver::Options first;
    first.keptFolder = kept.path;
    ASSERT_NE(StoreTownFiveXpShortOfLevel3(first), 0);
    if (HasFatalFailure()) return;

    const PlacementRoute routes[] = {
        {"a bag item", OpenBag, TakeOutOfTheBag,
         [](const PropertyTree& stored) { return StoredItems(stored, kBagMine); }, "inven/place",
         [] { return int64_t{1}; }},
        {"a stored dragon", OpenStorage, [](ScenarioDriver& game) { return game.Tap(StorageSlot()); },
         [](const PropertyTree& stored) { return int64_t{stored.GetArraySize("DRAGON_IN_INVENTORY")}; },
         "dragon/get_dragoninven", nullptr},
        {"a hatchling", ShowHatchedEgg,
         [](ScenarioDriver& game) {
             return game.Tap("PlaceButton_MatingResult") &&
                    game.WaitForScene(SceneDragonNewName::kSceneName) && game.StepFrames(2) &&
                    game.Tap("DoneButton_DragonNewName");
         },
         [](const PropertyTree& stored) { return int64_t{stored.GetInt("LAIR_COUNT")}; }, "lair/place",
         nullptr},
        {"a shop purchase", [](ScenarioDriver& game) { return OpenShopTab(game, 1); },
         [](ScenarioDriver& game) {
             return game.Tap("BuyButton_ShopCatalog_" + std::to_string(kShopBuilding));
         },
         [](const PropertyTree& stored) { return stored.GetInt64("T", 2); }, "shop/buynplace",
         [] { return GameStateManager::Get().GetShopItemPrice(kShopBuilding); }},
    };
    for (const PlacementRoute& route : routes) {
        SCOPED_TRACE(route.name);
        // Each route starts from the same stored town, 5 XP short of level 3.
        const StoreDataFolder played;
        std::filesystem::copy(
            kept.path, played.path,
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        ScenarioDriver::Options options;
        options.keptFolder = played.path;
        ScenarioDriver game(options);
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        SceneMainField& field = *GetSceneMainField();
        ASSERT_EQ(GameStateManager::Get().GetMyTown()->level, 2);
        const RanchOnTileObjectInstance* ready = field.Objects().FindObjectByRecordNo(kHarvestedMine);
        ASSERT_NE(ready, nullptr);
        ASSERT_TRUE(TapObjectOnField(game, *ready));
        ASSERT_TRUE(route.open(game));
        ASSERT_TRUE(game.WaitUntil([] { return FieldWaitsToPlay("levelup"); }, 600))
            << "the harvest's reply brought the level-up while the screen was open";
        const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
        ASSERT_NE(before, nullptr);
        const int64_t cost = route.confirmedCost ? route.confirmedCost() : 0;
        ASSERT_TRUE(route.takeOut(game));
        ASSERT_TRUE(game.WaitUntil(Placing, 120));
        ASSERT_TRUE(game.StepFrames(60));
        EXPECT_TRUE(Placing()) << "the placement is still in hand";
        EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneLevelUp::kName)) << "the level-up waits";
        EXPECT_TRUE(FieldWaitsToPlay("levelup"));
        EXPECT_FALSE(
            game.SaveShot(std::string("LevelUpScenario.WaitsBehindAPlacement.") + route.name).empty());
        if (route.confirmedCost) {
            ASSERT_TRUE(TapPreviewButton(game, "ConfirmButton_EditScene"));
            ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, route.request) == 1; }, 600));
            ASSERT_TRUE(game.StepFrames(10));
            // A bag item with more left is offered again once the first is set down: the player
            // declines the next one.
            if (Placing()) {
                EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneLevelUp::kName))
                    << "the next one is in hand";
                ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
            }
        } else {
            ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
        }
        ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsSceneShown(SceneLevelUp::kName); }, 120))
            << "the level-up plays once the placement has ended";
        ASSERT_TRUE(game.StepFrames(2));
        EXPECT_EQ(field.Selection().Mode(), kFieldNormal) << "under the popup";
        EXPECT_FALSE(game.SaveShot(std::string("LevelUpScenario.AfterAPlacement.") + route.name).empty());
        ASSERT_TRUE(game.Tap("OKButton_LevelUp"));
        ASSERT_TRUE(game.WaitUntil([] { return TopIs(SceneMainField::kSceneName); }, 120));
        ExpectNormalFieldAnsweringTaps(game, "after the level-up");
        const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(GameStateManager::Get().GetMyTown()->level, 3);
        EXPECT_EQ(route.source(*after), route.source(*before) - cost) << "paid once, or nothing taken";
        EXPECT_EQ(CountRequests(game, route.request), route.confirmedCost ? 1 : 0);
        if (route.confirmedCost) {
            ExpectOnePlacedWhereTheStoreHasIt(*before, *after);
        } else {
            EXPECT_EQ(StoredRecords(*after), StoredRecords(*before)) << "nothing placed";
        }
        if (std::string_view(route.name) != "a bag item") continue;

        // The bag item taken out again, and a quest talk arriving while it is being placed.
        ASSERT_TRUE(OpenBag(game));
        ASSERT_TRUE(TakeOutOfTheBag(game));
        ASSERT_TRUE(game.WaitUntil(Placing, 60));
        ASSERT_TRUE(game.StepFrames(40));
        SceneNPCTalk::Get().firstEntry = true;  // as the login leaves it for a player the prologue awaits
        field.EventQueue().Add(FieldEvent{"quest", {"4002"}});
        ASSERT_TRUE(game.StepFrames(60));
        EXPECT_TRUE(Placing()) << "the placement is still in hand";
        EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneNPCTalk::kSceneName)) << "the talk waits";
        const int64_t bagBeforeCancel = StoredItems(*StoredOwnTown(game), kBagMine);
        ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
        ASSERT_TRUE(game.WaitForScene(SceneNPCTalk::kSceneName));
        // A first talk shows its page after a pause.
        ASSERT_TRUE(game.WaitUntil([] { return SceneNPCTalk::Get().widgetsBuilt; }, 120));
        ASSERT_TRUE(game.StepFrames(2));
        EXPECT_FALSE(game.SaveShot("LevelUpScenario.TalkAfterAPlacement").empty());
        for (int page = 0; page < 12 && TopIs(SceneNPCTalk::kSceneName); ++page) {
            ASSERT_TRUE(game.TapAt(480, 200));
            ASSERT_TRUE(game.StepFrames(10));
        }
        ASSERT_TRUE(game.WaitUntil([] { return TopIs(SceneMainField::kSceneName); }, 120));
        // The talk goes on to the quest's card over the field.
        ASSERT_TRUE(game.WaitUntil([&] { return field.Hud().IsSubPanelShown(EUGQuestInfo); }, 60));
        ASSERT_TRUE(game.StepFrames(20));
        ASSERT_TRUE(game.Tap("OKButton_QuestList"));
        ASSERT_TRUE(game.WaitUntil([&] { return !field.Hud().IsSubPanelShown(EUGQuestInfo); }, 60));
        ExpectNormalFieldAnsweringTaps(game, "after the quest talk");
        const std::unique_ptr<PropertyTree> talked = StoredOwnTown(game);
        ASSERT_NE(talked, nullptr);
        EXPECT_EQ(StoredItems(*talked, kBagMine), bagBeforeCancel) << "the cancelled one is still in the bag";
        EXPECT_EQ(CountRequests(game, "inven/place"), 1) << "the one set down before";
    }
}
