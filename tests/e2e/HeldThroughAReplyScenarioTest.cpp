// A reply that lands while the player holds something, played against a slow server: one request is
// in flight at a time and a paid finish, an upgrade and a quest reward go without "Loading", so the
// player places, moves or opens another screen before their replies come. What the player holds
// stays held and ends by its own reply or tap; afterwards every record the store keeps stands on
// the field where the store has it, drawn solid, and every purse shown reads the store's figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/StringUtil.h"
#include "Graphics/Camera.h"
#include "Network/HttpClient.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Inventory/SceneInventory.h"
#include "Scene/GameScene/Quest/SceneQuestReward.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneCommonAlert.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/InventoryCells.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"

// Named: the suite's files are built together, and their helpers' names meet.
namespace held_reply {

constexpr int32_t kProducingMine = 5;  // a level-1 gold mine of the sample town, still producing
constexpr int32_t kUpgradedMine = 1012;
constexpr int32_t kBagMine = 1002;
constexpr int32_t kShopBuilding = 2004;
// Long enough for the player's taps behind the slow request. While it is out the player acts in lone
// frames, which wait for no reply (a run of frames lets replies land).
constexpr const char* kSlowReply = "mode=delay&delay_ms=6000";

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }
SceneMainField& Field() { return *GetSceneMainField(); }

// The named figure of a purse panel, or "(none)".
std::string PurseFigure(const UIElement* panel, std::string_view name) {
    const UIElement* figure = panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr;
    return figure != nullptr ? figure->GetText() : "(none)";
}

// The purse panel reads the gold, rubies and hearts the store keeps.
void ExpectPurseShowsTheStore(const UIElement* panel, const PropertyTree& stored, const char* which) {
    SCOPED_TRACE(which);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(PurseFigure(panel, "money"), FormatNumberWithCommas(stored.GetInt64("T", 2), kNumberPlain));
    EXPECT_EQ(PurseFigure(panel, "cash_count"),
              FormatNumberWithCommas(stored.GetInt64("T", 3), kNumberPlain));
    EXPECT_EQ(PurseFigure(panel, "food_count"),
              FormatNumberWithCommas(stored.GetInt64("T", 5), kNumberPlain));
}

const UIElement* FieldPurse() {
    const UIPanel* bar = Field().Hud().GetSubPanel(EUGTaskbar);
    return bar != nullptr ? bar->GetChild("ResourcePanel_MainField") : nullptr;
}

bool Solid(const RanchOnTileObjectInstance& object) {
    const Drawable* image = object.mainImage.get();
    if (image == nullptr) return true;
    const UIColor tint = image->GetColor();
    return tint.r == 0xFF && tint.g == 0xFF && tint.b == 0xFF && tint.a == 0xFF;
}

// Every record the store keeps stands on the field where the store has it (a dragon walks from its
// spot, so only that it stands), drawn solid; the field's purse reads the store's figures.
void ExpectScreenAgreesWithTheStore(ScenarioDriver& game) {
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    for (int i = 0, size = stored->GetArraySize("FOBJECT"); i < size; ++i) {
        const PropertyTree& row = *stored->GetObject("FOBJECT", i);
        const int32_t number = row.GetInt("NO");
        SCOPED_TRACE("record " + std::to_string(number));
        const RanchOnTileObjectInstance* standing = Field().Objects().FindObjectByRecordNo(number);
        ASSERT_NE(standing, nullptr) << "the store keeps it, the field shows nothing for it";
        if (const auto* dragon = dynamic_cast<const DragonSprite*>(standing)) {
            EXPECT_EQ(dragon->dragonNo, row.GetInt("DRAGON_NO"));
        } else {
            EXPECT_EQ(standing->classId, row.GetInt("MASTER_FOBJECT_ID"));
            EXPECT_EQ(standing->cell.x, row.GetInt("POS_X"));
            EXPECT_EQ(standing->cell.y, row.GetInt("POS_Y"));
        }
        EXPECT_TRUE(Solid(*standing)) << "drawn see-through";
    }
    ExpectPurseShowsTheStore(FieldPurse(), *stored, "the field's purse");
}

// How many of the item the store's bag holds.
int64_t BagCount(const PropertyTree& stored, int32_t itemId) {
    for (int32_t i = 0, size = stored.GetArraySize("INVEN"); i < size; ++i) {
        const PropertyTree* row = stored.GetObject("INVEN", i);
        if (row != nullptr && row->GetInt("ID") == itemId) return row->GetInt64("COUNT");
    }
    return 0;
}

std::set<int32_t> StoredRecords(ScenarioDriver& game) {
    std::set<int32_t> numbers;
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    for (int i = 0, size = stored ? stored->GetArraySize("FOBJECT") : 0; i < size; ++i)
        numbers.insert(stored->GetObject("FOBJECT", i)->GetInt("NO"));
    return numbers;
}

// The preview being placed; null when none is.
const RanchOnTileObjectInstance* Preview() {
    return Field().Objects().GetObjectById(Field().Placement().Order().previewObjectId);
}

// The named button of the edit panel on the preview being placed, tapped once.
bool TapPreviewButton(ScenarioDriver& game, const char* button) {
    const RanchOnTileObjectInstance* preview = Preview();
    return preview != nullptr && TapEditPanelButton(game, *preview, button, 1);
}

bool Placing() { return Field().Selection().Mode() == kFieldMoveOne && Preview() != nullptr; }

bool FieldReady() { return TopIs(SceneMainField::kSceneName) && Field().Selection().Mode() == kFieldNormal; }

// Single frames, which hold for no reply (a run of frames lets replies land).
bool LoneFrames(ScenarioDriver& game, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        if (!game.StepFrames(1)) return false;
    }
    return true;
}

// Lone frames until the condition holds, as a player looks on while a reply is out; false after
// `maxFrames` of them. What the player waits for here is the screen's own (a tab, a list, a mode),
// which comes in frames, whatever the time.
bool LoneWait(ScenarioDriver& game, const std::function<bool()>& done, int maxFrames = 1500) {
    for (int frame = 0; !done(); ++frame) {
        if (frame == maxFrames || !game.StepFrames(1)) return false;
    }
    return true;
}

// The reply out (a slow server's, which comes in the server's own time) awaited as it arrives, then
// lone frames until the condition holds: the reply is handled in the first of them.
bool LoneWaitForReply(ScenarioDriver& game, const std::function<bool()>& done, int timeoutMs) {
    return HttpClient::Get().WaitForResults(timeoutMs) && LoneWait(game, done, 10);
}

// A request that goes without "Loading", sent for the mine on a slow server; what of the mine its
// reply changes tells whether the reply has been handled.
struct SlowRequest {
    const char* name;
    const char* button;  // of the mine's menu
    bool asks;           // a question to answer before the request goes
    std::function<int64_t()> mark;
};

const SlowRequest kPaidFinish{"a paid finish", "HarvestUnlock_UtilityUI", true, [] {
                                  const FieldObjectData* mine = Own().GetFieldObjectData(kProducingMine);
                                  return mine != nullptr ? mine->lastHarvestMs : -1;
                              }};
const SlowRequest kUpgrade{"an upgrade", "HarvestUpgrade_UtilityUI", false, [] {
                               const FieldObjectData* mine = Own().GetFieldObjectData(kProducingMine);
                               return int64_t{mine != nullptr ? mine->masterObjectId : -1};
                           }};

// Sends the slow request: the fault is armed right before the tap that sends it, so it is the next
// request the server meets. The answer tells once the reply has been handled.
void SendSlowly(ScenarioDriver& game, const SlowRequest& slow, std::function<bool()>& answered) {
    const int64_t unanswered = slow.mark();
    answered = [&slow, unanswered] { return slow.mark() != unanswered; };
    ASSERT_TRUE(ShowBalloonButton(game, kProducingMine, "ObjectBalloon", slow.button));
    const RanchOnTileObjectInstance* mine = Field().Objects().FindObjectByRecordNo(kProducingMine);
    ASSERT_NE(mine, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(ObjectPanelButtonPoint(*mine, "ObjectBalloon", slow.button, x, y));
    if (slow.asks) {
        ASSERT_TRUE(game.TapAt(x, y));
        ASSERT_TRUE(game.WaitForScene("Popup", 30));
        ASSERT_TRUE(game.StepFrames(20));
        // Stepped frames run faster than the wall clock, so the game's clock may run ahead of the
        // server's, and the server refuses a paid finish priced for less time than it has left: the
        // server's clock is moved past the game's (it takes a clock behind it by a few seconds).
        ASSERT_TRUE(game.Server()->AdvanceClockPast(GetServerTimeSeconds()));
        game.Server()->SetFault(kSlowReply);
        ASSERT_TRUE(game.Tap("Button_Popup_0"));
    } else {
        game.Server()->SetFault(kSlowReply);
        ASSERT_TRUE(game.TapAt(x, y));
    }
    ASSERT_TRUE(LoneFrames(game, 2));
    ASSERT_FALSE(answered()) << "answered at once: the server's delay did not hold it";
}

// A route by which an object comes to be placed: the screen it is taken from and the take.
struct PlacementRoute {
    const char* name;
    std::function<bool(ScenarioDriver&)> firstOpen;
    std::function<bool(ScenarioDriver&)> open;
    std::function<bool(ScenarioDriver&)> takeOut;
    const char* request;
    // What the store keeps of where the object comes from.
    std::function<int64_t(const PropertyTree&)> source;
    int64_t cost;  // what one placement takes from the source
};

// The screens opened again while a reply is out, in lone frames: each was opened once before, so
// none asks the server.
bool OpenBag(ScenarioDriver& game) {
    return game.Tap("InventoryPanel_MainField") &&
           LoneWait(game,
                    [] { return SceneManager::Get().GetSceneNameFromTop(0) == SceneInventory::kName; }) &&
           LoneFrames(game, 20);
}

bool OpenShop(ScenarioDriver& game) {
    // The shop opens again on the tab it was left on.
    return game.Tap("ShopPanel_MainField") && LoneWait(game, [] { return ShopTabBuilt(1); }) &&
           LoneFrames(game, 20);
}

bool OpenStorageAgain(ScenarioDriver& game) {
    return game.Tap("DragonListPanel_MainField") &&
           LoneWait(game, [] { return SceneManager::Get().GetSceneNameFromTop(0) == "DragonList"; }) &&
           LoneFrames(game, 20) && game.Tap("InvenDragonListTab") && LoneFrames(game, 20);
}

bool TakeOut(ScenarioDriver& game, const PlacementRoute& route, bool first) {
    return (first ? route.firstOpen : route.open)(game) && route.takeOut(game) && LoneWait(game, Placing) &&
           LoneFrames(game, 40);
}

struct PlacementCase {
    PlacementRoute route;
    const SlowRequest* slow;
};

// The bag's mine, set down from the bag.
PlacementRoute BagMineRoute() {
    return {"a bag item",
            OpenBag,
            OpenBag,
            [](ScenarioDriver& game) { return game.Tap(InventoryCellName(kBagMine)); },
            "inven/place",
            [](const PropertyTree& stored) { return BagCount(stored, kBagMine); },
            1};
}

// The real order: a request without "Loading" is sent on a slow server, the player takes an object
// out and confirms its spot, so the placement's request waits behind it. The slow reply comes first:
// the placement stays on screen until its own reply places the object, which then stands where the
// store has it, drawn solid; one request is paid for, once. Each route is taken out and cancelled once
// before, so its screen opens again without asking the server. The confirmation is tapped twice in each
// form.
class HeldThroughAReplyScenarioEveryTap : public ::testing::TestWithParam<ScenarioDriver::DoubleTap> {};

TEST_P(HeldThroughAReplyScenarioEveryTap, AReplyLandingBehindAConfirmedPlacementLeavesItToItsOwnReply) {
    const PlacementRoute bag = BagMineRoute();
    const PlacementRoute shop{"a shop building",
                              [](ScenarioDriver& game) { return OpenShopTab(game, 1); },
                              OpenShop,
                              [](ScenarioDriver& game) {
                                  return game.Tap("BuyButton_ShopCatalog_" + std::to_string(kShopBuilding));
                              },
                              "shop/buynplace",
                              [](const PropertyTree& stored) { return int64_t{Gold(stored)}; },
                              -1};
    const PlacementRoute dragon{
        "a stored dragon",
        OpenStorage,
        OpenStorageAgain,
        [](ScenarioDriver& game) { return game.Tap(StorageSlot()); },
        "dragon/get_dragoninven",
        [](const PropertyTree& stored) { return int64_t{stored.GetArraySize("DRAGON_IN_INVENTORY")}; },
        1};
    const PlacementCase cases[] = {
        {bag, &kPaidFinish}, {shop, &kPaidFinish}, {dragon, &kPaidFinish}, {bag, &kUpgrade}};
    for (const PlacementCase& c : cases) {
        const PlacementRoute& route = c.route;
        SCOPED_TRACE(std::string(route.name) + " behind " + c.slow->name);
        ScenarioDriver game;
        ASSERT_TRUE(ReachFieldReadyForTouches(game));
        ASSERT_TRUE(TakeOut(game, route, true));
        ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
        ASSERT_TRUE(game.WaitUntil(FieldReady, 120));
        ASSERT_TRUE(game.StepFrames(40));
        const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
        ASSERT_NE(before, nullptr);
        const std::set<int32_t> recordsBefore = StoredRecords(game);

        std::function<bool()> answered;
        SendSlowly(game, *c.slow, answered);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(TakeOut(game, route, false));
        ASSERT_TRUE(TapPlacementConfirmTwice(game, GetParam()));
        ASSERT_TRUE(LoneFrames(game, 2));
        ASSERT_FALSE(answered()) << "the slow reply came before the placement was confirmed";
        ASSERT_EQ(CountRequests(game, route.request), 0) << "the placement's request waits behind the reply";
        // Seen in the frame the slow reply is handled: the placement's own reply cannot have come yet.
        if (!LoneWaitForReply(game, answered, 20000)) {
            std::string actions;
            for (const ServerLogEntry& entry : game.Server()->Log()) actions += entry.Action() + " ";
            const auto* alert = SceneManager::Get().GetScene<SceneCommonAlert>(SceneCommonAlert::kName);
            FAIL() << "the slow reply never came " << actions << " top "
                   << SceneManager::Get().GetSceneNameFromTop(0) << (alert ? alert->alertText : "");
        }
        EXPECT_EQ(Field().Selection().Mode(), kFieldMoveOne)
            << "the slow reply ended the placement on screen";
        EXPECT_TRUE(Placing()) << "the preview is still where the player put it";
        EXPECT_FALSE(
            game.SaveShot(std::string("HeldThroughAReplyScenario.Placing.") + route.name + "." + c.slow->name)
                .empty());

        ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, route.request) == 1 && Idle(); }, 600));
        ASSERT_TRUE(game.StepFrames(10));
        // A bag item with more left is offered again: the player declines the next one.
        if (Placing()) {
            ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
        }
        ASSERT_TRUE(game.WaitUntil(FieldReady, 120));
        ASSERT_TRUE(game.StepFrames(10));
        EXPECT_FALSE(
            game.SaveShot(std::string("HeldThroughAReplyScenario.Placed.") + route.name + "." + c.slow->name)
                .empty());
        EXPECT_EQ(CountRequests(game, route.request), 1) << "one placement paid for";
        const std::unique_ptr<PropertyTree> after = StoredOwnTown(game);
        ASSERT_NE(after, nullptr);
        if (route.cost > 0) {
            EXPECT_EQ(route.source(*after), route.source(*before) - route.cost);
        }
        std::set<int32_t> added = StoredRecords(game);
        for (const int32_t number : recordsBefore) added.erase(number);
        EXPECT_EQ(added.size(), 1u) << "the store placed one object";
        ExpectScreenAgreesWithTheStore(game);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, HeldThroughAReplyScenarioEveryTap, ::testing::ValuesIn(EveryDoubleTap()),
                         DoubleTapCaseName);

// The preview being placed is drawn over the town. The placement's cancel is the whole tap: the
// preview it removes is not tapped as well (its pick sound, the selection left naming it), and the
// field is back in its normal mode with nothing selected.
TEST(HeldThroughAReplyScenario, APreviewIsDrawnOverTheTownAndItsCancelTapsNothingUnderIt) {
    const PlacementRoute bag = BagMineRoute();
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(TakeOut(game, bag, true));
    const RanchOnTileObjectInstance* preview = Preview();
    ASSERT_NE(preview, nullptr);
    const std::string pick = preview->touchSound.empty() ? "Sound_UI_016" : preview->touchSound;
    // What the player holds is drawn over the town, whatever stands in front of its cell.
    const auto& layers = Field().Objects().Layers();
    const auto lastPicture = std::find_if(layers.rbegin(), layers.rend(), [](const auto& layer) {
        return layer.layer == RanchOnTileObjectManager::Layer::Picture;
    });
    ASSERT_NE(lastPicture, layers.rend());
    EXPECT_EQ(lastPicture->id, preview->id) << "the preview is drawn behind another picture";
    const size_t mark = SoundRecordMark();
    ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
    ASSERT_TRUE(game.WaitUntil(FieldReady, 120));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(SoundPlayedSince(mark, pick)) << "the removed preview was tapped: " << pick;
    EXPECT_EQ(Field().Selection().ObjectId(), kNoObjectId);
    EXPECT_EQ(CountRequests(game, bag.request), 0);
}

// A preview brought just under the purse bar (as the next bag item is offered at the top of the
// town) keeps its buttons clear of the bar: drawn whole below it, and its cancel, tapped where it
// shows, ends the placement instead of opening the shop's currency tab under it.
TEST(HeldThroughAReplyScenario, APreviewJustUnderThePurseBarKeepsItsButtonsClearOfIt) {
    const PlacementRoute bag = BagMineRoute();
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(TakeOut(game, bag, true));
    const RanchOnTileObjectInstance* preview = Preview();
    ASSERT_NE(preview, nullptr);
    const UIElement* purse = game.FindWidget("ResourcePanel_MainField");
    ASSERT_TRUE(purse != nullptr && purse->IsRender());
    const int32_t purseBottom = purse->GetAbsolutePosition().y + purse->GetSize().height;
    // The buttons hang 150 points above the preview's anchor: 20 of them would lie under the bar.
    const UIPoint anchor = preview->GetBalloonAnchor();
    const UIPoint target{ScreenWidth() / 2 + 100, purseBottom + 150 - 20};
    const IntPoint centre = GetFieldCamera().GetPosition();
    GetFieldCamera().SetPosition({centre.x + anchor.x - target.x, centre.y + anchor.y - target.y}, true);
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_EQ(preview->GetBalloonAnchor().y, target.y);
    const UIElement* panel = preview->GetChildElement(SceneMainField::kEditPanelName);
    ASSERT_NE(panel, nullptr);
    const UIPoint at = preview->ChildAnchor(*panel, preview->GetBalloonAnchor());
    for (const char* name : {"RotateButton_EditScene", "CancelButton_EditScene", "ConfirmButton_EditScene"}) {
        SCOPED_TRACE(name);
        const UIElement* button = SceneManager::FindChildByName(panel, name, true);
        ASSERT_NE(button, nullptr);
        if (!button->IsRender()) continue;
        EXPECT_GE(at.y + button->GetAbsolutePosition().y, purseBottom) << "under the purse bar";
    }
    EXPECT_EQ(BalloonsUnderTheHud(), std::vector<std::string>{});
    EXPECT_FALSE(game.SaveShot("HeldThroughAReplyScenario.PreviewUnderThePurseBar").empty());
    ASSERT_TRUE(TapPreviewButton(game, "CancelButton_EditScene"));
    ASSERT_TRUE(game.WaitUntil(FieldReady, 120)) << SceneManager::Get().GetSceneNameFromTop(0);
    EXPECT_EQ(CountRequests(game, bag.request), 0);
}

// An upgrade sent on a slow server, and meanwhile the player enters town edit, picks the same mine up
// and moves it. The upgrade's reply puts the upgraded mine in the player's hand where it was held;
// the move goes out with town edit's Done, and the store and the field have the mine at its new spot.
TEST(HeldThroughAReplyScenario, AnUpgradeAnsweredWhileItsMineIsMovedKeepsTheMove) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // Town edit once before, so its inventory is in and entering it again asks the server nothing.
    ASSERT_TRUE(game.Tap("EditPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil(
        [] { return Field().Selection().Mode() == kFieldEditTown && TopIs(SceneMainField::kSceneName); },
        300));
    ASSERT_TRUE(game.StepFrames(20));
    ASSERT_TRUE(game.Tap("ClosePanel_EditScene"));
    ASSERT_TRUE(game.WaitUntil(FieldReady, 300));
    ASSERT_TRUE(game.StepFrames(40));
    const int64_t goldBefore = Own().gold;

    std::function<bool()> upgraded;
    SendSlowly(game, kUpgrade, upgraded);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(game.Tap("EditPanel_MainField"));
    ASSERT_TRUE(LoneWait(game, [] { return Field().Selection().Mode() == kFieldEditTown; }));
    ASSERT_TRUE(LoneFrames(game, 20));
    const auto mine = [] { return Field().Objects().FindObjectByRecordNo(kProducingMine); };
    ASSERT_NE(mine(), nullptr);
    const GridCell from = mine()->cell;
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *mine(), at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(LoneWait(game, [&] { return mine()->HasChildElement(SceneMainField::kEditPanelName); }));
    const auto movedToAFreeSpot = [&] {
        const RanchOnTileObjectInstance* held = mine();
        return held->cell != from &&
               Field().Objects().CanPlaceObject(held->id, held->cell, held->IsMirrored(), true);
    };
    for (int step = 1; step <= 8 && !movedToAFreeSpot(); ++step) {
        ASSERT_TRUE(TapPointOn(game, *mine(), at));
        const int dx = (step % 2 == 0 ? 64 : -64) * ((step + 1) / 2), dy = 32 * ((step + 1) / 2);
        ASSERT_TRUE(game.Drag(at.x, at.y, at.x + dx, at.y + dy));
        ASSERT_TRUE(LoneFrames(game, 2));
    }
    ASSERT_TRUE(movedToAFreeSpot()) << "dragged to a spot shown green";
    const GridCell to = mine()->cell;
    ASSERT_FALSE(upgraded()) << "the upgrade came before the mine was moved";
    EXPECT_FALSE(game.SaveShot("HeldThroughAReplyScenario.MineInHand").empty());

    ASSERT_TRUE(LoneWaitForReply(game, upgraded, 20000)) << "the upgrade's reply never came";
    ASSERT_TRUE(LoneFrames(game, 2));
    const RanchOnTileObjectInstance* held = mine();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->classId, kUpgradedMine);
    EXPECT_EQ(held->cell, to) << "the upgraded mine is where the player holds it";
    EXPECT_EQ(Field().Selection().Mode(), kFieldEditTown);
    EXPECT_EQ(Field().Selection().ObjectId(), held->id) << "still in the player's hand";
    EXPECT_TRUE(held->HasChildElement(SceneMainField::kEditPanelName)) << "with its edit buttons";
    EXPECT_FALSE(game.SaveShot("HeldThroughAReplyScenario.UpgradedInHand").empty());

    ASSERT_TRUE(TapEditPanelButton(game, *held, "ConfirmButton_EditScene", 1));
    ASSERT_TRUE(game.StepFrames(2));
    ASSERT_TRUE(game.Tap("ClosePanel_EditScene"));
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            return CountRequests(game, "field/move_batch") + CountRequests(game, "field/edit_batch") >= 1 &&
                   FieldReady();
        },
        600));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("HeldThroughAReplyScenario.UpgradedAndMoved").empty());
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    const PropertyTree* kept = FieldObject(*stored, kProducingMine);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetInt("MASTER_FOBJECT_ID"), kUpgradedMine);
    EXPECT_EQ(kept->GetInt("POS_X"), to.x);
    EXPECT_EQ(kept->GetInt("POS_Y"), to.y);
    EXPECT_EQ(Gold(*stored), goldBefore - 2000) << "one upgrade paid for";
    ExpectScreenAgreesWithTheStore(game);
}

// A quest reward taken on a slow server (its popup closes at once, without "Loading"), and the shop
// opened before the reply: the shop's own purse shows the reward when it lands, as the field's does.
TEST(HeldThroughAReplyScenario, ARewardAnsweredWithTheShopOpenShowsInTheShopsPurse) {
    constexpr int32_t kFirstQuest = 4001;  // pays XP, gold and energy
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    // The shop once before, so it opens again asking the server nothing.
    ASSERT_TRUE(OpenShopTab(game, 1));
    ASSERT_TRUE(BackToField(game));
    const int64_t goldBefore = Own().gold;

    SceneQuestReward& popup = SceneQuestReward::Get();
    popup.questId = kFirstQuest;
    SceneManager::Get().OpenScene(SceneQuestReward::kName);
    ASSERT_TRUE(game.WaitForScene(SceneQuestReward::kName));
    ASSERT_TRUE(game.StepFrames(20));
    game.Server()->SetFault(kSlowReply);
    ASSERT_TRUE(game.Tap("OKButton_QuestReward"));
    ASSERT_TRUE(LoneWait(game, [] { return !SceneManager::Get().IsSceneShown(SceneQuestReward::kName); }));
    ASSERT_TRUE(LoneWait(game, [&] { return popup.rewardRequested; }));
    ASSERT_TRUE(LoneWait(game, [] { return TopIs(SceneMainField::kSceneName); }));
    ASSERT_TRUE(LoneFrames(game, 35));
    ASSERT_TRUE(OpenShop(game));
    ASSERT_EQ(Own().gold, goldBefore) << "the reward came before the shop opened";

    ASSERT_TRUE(LoneWaitForReply(
        game, [&] { return Own().gold != goldBefore; }, 20000))
        << "the reward never came";
    ASSERT_TRUE(game.StepFrames(10));
    ASSERT_TRUE(SceneShopCatalog::Get().IsShown());
    EXPECT_FALSE(game.SaveShot("HeldThroughAReplyScenario.ShopPurseAfterTheReward").empty());
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(Gold(*stored), Own().gold);
    ExpectPurseShowsTheStore(SceneShopCatalog::Get().GetChild("ResourcePanel_MainField"), *stored,
                             "the shop's purse, the shop on top");
    ASSERT_TRUE(BackToField(game));
    ExpectScreenAgreesWithTheStore(game);
}

}  // namespace held_reply
