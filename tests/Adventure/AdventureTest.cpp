// The adventure's screens from fixtures (nothing in the game opens them): the map
// selection's cost checks, the island scene's step machine over its layout template and a board
// (poison, antidote, the finish's "e" and "x", the retry's price), the icons, the info banner and
// the minimap's hop animation, and the finish reply that ends the run.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "Battle/BattleTestSupport.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "Scene/GameScene/Adventure/SceneAdventureMap.h"
#include "Scene/GameScene/Adventure/SceneAdventureRetryPopup.h"
#include "Scene/GameScene/Adventure/ServerMessageHandlerAdventure.h"
#include "State/DragonData.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStatic.h"

namespace {

// Besides keying the record, this number must come back as "m" in the start and finish packets.
constexpr int32_t kAdvMapId = 31;
// Settling on panel 2 moves currentPanel to 3, one past the last, and there the adventure button
// offers a retry instead of the next island.
constexpr int32_t kAdvLastPanel = 2;

// Fixture for the screen tests. It gives the town exactly the map's price and builds the island's
// widgets from the template, without playing through the opening. Tests then set board entries and
// the step by hand and drive the scene through SetStep, MsgProc, OnUpdate and OnAnimationEnd.
class Adventure : public BattleSceneTest {
protected:
    void SetUp() override {
        BattleSceneTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would go on with a town that may not be set up.
        if (HasFatalFailure()) return;
        RegisterAdventureReplyHandlers();
        SceneManager::Get().ReplaceScene("MainField");
        // ReplaceScene takes effect when the commands are processed. MainField has to be in place
        // first, as the back button and the finish reply are expected to uncover it.
        SceneManager::Get().ProcessCommands();
        AdventureMapMasterRecord& map = Store().adventureMaps[kAdvMapId];
        map = {};
        // gold, cash, energy, heart, level, (unread), detox currency, detox price
        const int32_t values[8] = {100, 5, 3, 2, 10, 0, 0, 50};
        // The town below gets the same 100, 5, 3 and 2, and the dragon level 10, so a test makes a
        // shortage by lowering one number.
        std::copy(std::begin(values), std::end(values), map.values);
        Store().adventureMapIds = {kAdvMapId};
        town->gold = 100;
        town->cash = 5;
        town->energy = 3;
        town->hearts = 2;
        town->dragons[kDragonNo]->level = 10;
        island = &SceneAdventureMain::Get();
        // The scene borrows the dragon; the town's smart pointer keeps ownership, so the town has
        // to outlive each use of it.
        island->adventureDragon = town->dragons[kDragonNo].get();
        island->mapId = kAdvMapId;
        BuildIslandTree();
    }

    void TearDown() override {
        // The scene is reached through Get() and the fixture does not own it, so its widgets are
        // dropped while the base fixture is still up.
        island->DeleteAllChildren();
        // BuildIslandTree leaves the board alone, so this clearing is what keeps one test's poison
        // out of the next.
        island->board.clear();
        BattleSceneTest::TearDown();
    }

    void RegisterNeighbourScreens() override {
        // Plain scenes under these names are enough, because the tests ask just for a scene's name
        // or whether it is shown.
        for (const char* name : {"MainField", "ShopCatalog", "Loading"})
            SceneManager::RegisterScene(name, [name] { return std::make_unique<Scene>(name); });
        SceneAdventureMap::Register();
        SceneAdventureMain::Register();
        SceneAdventureRetryPopup::Register();
    }

    // The island's own layout template: turn panels one screen apart, the banner at rest where the
    // template puts it.
    void BuildIslandTree() {
        // Building on top of an earlier tree would leave two widgets under one name, and a search
        // by name could find the stale one.
        island->DeleteAllChildren();
        island->lastPanel = kAdvLastPanel;
        island->currentPanel = 0;
        island->step = kAdventureOpening;
        island->collectedCount = 0;
        island->finishPending = false;
        island->retryRequested = false;
        // One start point for each of the three item slots; the flight to the target point is what
        // the collecting step plays.
        island->itemStartPoints = {UIPoint{100, 200}, UIPoint{200, 200}, UIPoint{300, 200}};
        island->itemTargetPoint = {600, 50};
        // A fatal failure here leaves the function before the banner is looked up and
        // dereferenced.
        ASSERT_GT(SceneManager::Get().BuildUITemplate(SceneAdventureMain::kName, island), 0);
        const UIElement* banner = Widget("img_bottom_txt");
        // The resting geometry is copied from the template, so that a popped banner can be put
        // back to exact numbers rather than scaled down again from truncated ones.
        island->bannerX = banner->GetPosition().x;
        island->bannerY = banner->GetPosition().y;
        island->bannerWidth = banner->GetSize().width;
        island->bannerHeight = banner->GetSize().height;
        island->bannerFontSize = 20;
    }

    // Finds a widget by name, in the whole island when panel is negative or else inside that one
    // turn panel, which keeps per-panel names such as "ani_item_0" apart. Returns null when the
    // panel or the name is missing, and most callers dereference the result straight away.
    UIElement* Widget(const std::string& name, int32_t panel = -1) const {
        const UIElement* root =
            panel < 0 ? static_cast<const UIElement*>(island) : island->GetTurnPanel(panel);
        return root != nullptr ? SceneManager::FindChildByName(root, name, true) : nullptr;
    }
    // Lists the messages waiting in the popup scene, or nothing when that scene is not there.
    // Requests go through the scene manager, so tests call ProcessCommands before reading.
    static std::vector<std::string> Popups() {
        std::vector<std::string> shown;
        auto* popup = dynamic_cast<ScenePopup*>(SceneManager::Get().FindScene(ScenePopup::kName));
        if (popup != nullptr) {
            for (const PopupRequest& request : popup->Pending()) shown.push_back(request.message);
        }
        return shown;
    }
    // Reads the queue without emptying it, so packets from an earlier part of a test are counted
    // again unless NetworkUnit is cleared in between.
    static std::vector<std::string> Sent(int32_t messageId) {
        std::vector<std::string> bodies;
        for (const QueuedPacket& packet : NetworkUnit::Get().Queued())
            if (packet.messageId == messageId) bodies.push_back(packet.body);
        return bodies;
    }
    // The run placed on panel `panel` (the dragon waiting there in step 1).
    void WaitOn(int32_t panel) {
        island->currentPanel = panel;
        // The step is written directly and then changed through SetStep, so the real transition
        // runs. With no poison it moves currentPanel on by one: WaitOn(1) leaves 2. With poison
        // ahead the run would stop in kAdventurePoisoned and stay on its panel.
        island->step = kAdventureLanding;
        island->SetStep(kAdventureChoice);
    }

    SceneAdventureMain* island = nullptr;
};

TEST_F(Adventure, TheMapShowsOnlyTheFirstShortageAndEqualAmountsPass) {
    SceneAdventureMap& map = SceneAdventureMap::Get();
    struct Case {
        const char* what;
        void (*change)(TownObject&, DragonData&);
        std::string popup;  // "" when adventure/start goes out
    };
    // Two rows are short of two things at once. Level 9 with 99 gold must report the level, and 4
    // cash with no hearts must report the cash, which pins the order of the checks.
    const Case cases[] = {
        {"everything equal", [](TownObject&, DragonData&) {}, ""},
        {"level and gold short", [](TownObject& t, DragonData& d) { d.level = 9, t.gold = 99; },
         GetText("SceneAdventureMap.0000")},
        {"gold short", [](TownObject& t, DragonData&) { t.gold = 99; }, "金币不足！需要100金币。"},
        {"cash and hearts short", [](TownObject& t, DragonData&) { t.cash = 4, t.hearts = 0; },
         "红宝石不足！需要5颗红宝石。"},
        {"energy short", [](TownObject& t, DragonData&) { t.energy = 2; }, "体力不足！需要3点体力。"},
        {"energy short until regenerated",
         [](TownObject& t, DragonData&) {
             // The next energy fell due a millisecond ago, so the stored 2 counts as 3 and meets
             // the price. A check on the stored number alone would refuse.
             t.level = 5, t.energy = 2, t.nextEnergyTimeMs = GetServerTimeMs() - 1;
         },
         ""},
        {"hearts short", [](TownObject& t, DragonData&) { t.hearts = 1; }, "爱心不足！需要2颗爱心。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetworkUnit::Get().Clear();
        // Each row changes just the amounts it is about, so the exact price is restored first, and
        // -1 takes away the due time left by the regeneration row.
        town->gold = 100, town->cash = 5, town->energy = 3, town->hearts = 2, town->nextEnergyTimeMs = -1;
        town->dragons[kDragonNo]->level = 10;
        c.change(*town, *town->dragons[kDragonNo]);
        // With 0 here, a start that went through can be told from a refusal: the first writes the
        // map's id and the second leaves the 0.
        island->mapId = 0;
        // The tap counts as handled, with 1 returned, whether the run starts or a popup refuses
        // it.
        EXPECT_EQ(map.MsgProc("btn_map_select_0", 2, nullptr), 1);
        SceneManager::Get().ProcessCommands();
        const std::vector<std::string> shown = Popups();
        if (c.popup.empty()) {
            EXPECT_TRUE(shown.empty());
            // Fatal because the next lines index the first packet.
            ASSERT_EQ(Sent(ProtocolId::AdventureStart).size(), 1u);
            PropertyTree body;
            ASSERT_TRUE(body.Parse(Sent(ProtocolId::AdventureStart)[0]));
            EXPECT_EQ(body.GetInt("n"), kDragonNo);
            EXPECT_EQ(body.GetInt("m"), kAdvMapId);
            EXPECT_EQ(island->mapId, kAdvMapId);
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0], c.popup);
            EXPECT_TRUE(Sent(ProtocolId::AdventureStart).empty());
            EXPECT_EQ(island->mapId, 0);
        }
        // Closing is a queued command too; left unprocessed, this row's message would still be
        // listed for the next one.
        SceneManager::Get().CloseScene(ScenePopup::kName, true);
        SceneManager::Get().ProcessCommands();
    }
}

TEST_F(Adventure, AMapButtonWithoutAMapDoesNothing) {
    Store().adventureMapIds = {kAdvMapId, kAdvMapId + 1};  // the second is listed without its record
    SceneAdventureMap& map = SceneAdventureMap::Get();
    // Button 1 has an id but no record, 4 and 5 lie beyond the two listed ids, the next name has
    // no number at all, and the last is no map button.
    for (const char* name :
         {"btn_map_select_1", "btn_map_select_4", "btn_map_select_5", "btn_map_select_", "other"})
        map.MsgProc(name, 2, nullptr);
    map.MsgProc("btn_map_select_0", 1, nullptr);  // a press, not a click
    SceneManager::Get().ProcessCommands();
    EXPECT_TRUE(Sent(ProtocolId::AdventureStart).empty());
    EXPECT_TRUE(Popups().empty());
    // Looking the record up with operator[], as SetUp does, would insert an empty one and make the
    // size 2.
    EXPECT_EQ(Store().adventureMaps.size(), 1u) << "no record entered";
    map.MsgProc("btn_back", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField");
}

TEST_F(Adventure, PoisonWaitsForTheAntidoteWhichRevealsTheBoxes) {
    // Entries 3 to 5 are the three boxes met from panel 2, each with a kind, a value and a poison
    // flag. One poisoned box is enough to stop the run; two are used here to show that one
    // antidote clears both.
    island->board[3] = {"GOLD", 40, false};
    island->board[4] = {"CASH", 2, true};
    island->board[5] = {"FOBJECT", 1005, true};
    island->currentPanel = 2;
    island->step = kAdventureLanding;
    island->SetStep(kAdventureChoice);
    EXPECT_EQ(island->step, kAdventurePoisoned);
    EXPECT_EQ(island->currentPanel, 2) << "the dragon's own panel while poisoned";
    // The 50 is the last of the map's eight values, the detox price.
    EXPECT_EQ(Widget("txt_btn_adventure")->GetText(), "解毒(50Gold)");
    // The landing revealed the three boxes, the poisoned ones with the poison's icon (part 0).
    for (int32_t slot = 0; slot < 3; ++slot) island->ShowIslandItem(slot, 3 + slot, true);
    // Reads the icon layer of the three boxes. A missing widget gives -2, which matches none of
    // the expected parts, so the comparison fails instead of crashing.
    const auto iconParts = [&](const char* prefix) {
        std::vector<int> parts;
        for (int32_t slot = 0; slot < 3; ++slot) {
            auto* box = dynamic_cast<UISpriteBox*>(Widget(prefix + std::to_string(slot), 2));
            parts.push_back(box != nullptr ? box->GetSprite().GetLayers().GetLayerCostume(2) : -2);
        }
        return parts;
    };
    EXPECT_EQ(iconParts("ani_item_"), (std::vector<int>{14, 0, 0}));
    EXPECT_EQ(iconParts("ani_island_"), (std::vector<int>{14, 0, 0}));

    // One gold below the price of 50: the tap must give the shortage popup and leave the step as
    // it was.
    town->gold = 49;
    island->MsgProc("pnl_btn_adventure", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    EXPECT_EQ(island->step, kAdventurePoisoned);
    EXPECT_EQ(Popups(), std::vector<std::string>{GetText("SceneAdventureMain.0006")});
    SceneManager::Get().CloseScene(ScenePopup::kName, true);
    SceneManager::Get().ProcessCommands();

    // Exactly the price is enough, as with the map's costs.
    town->gold = 50;
    island->MsgProc("pnl_btn_adventure", 2, nullptr);
    EXPECT_EQ(island->step, kAdventureChoice);
    // The transition held back by the poison now completes and currentPanel goes from 2 to 3. The
    // boxes stay on the panel where the dragon stands, so the lookups below still name panel 2.
    EXPECT_EQ(island->currentPanel, 3);
    EXPECT_FALSE(island->BoardEntry(4).poisoned);
    EXPECT_FALSE(island->BoardEntry(5).poisoned);
    EXPECT_TRUE(Widget("ani_item_1", 2)->IsRender());
    EXPECT_TRUE(Widget("ani_item_2", 2)->IsRender());
    EXPECT_TRUE(Widget("txt_item_value_1", 2)->IsRender()) << "cash is an amount";
    EXPECT_EQ(Widget("txt_item_value_1", 2)->GetText(), "2");
    EXPECT_FALSE(Widget("txt_item_value_2", 2)->IsRender()) << "a field object is no amount";
    // Cash and the field object show their own icons now, on the box and on its island.
    EXPECT_EQ(iconParts("ani_item_"), (std::vector<int>{14, 15, 4}));
    EXPECT_EQ(iconParts("ani_island_"), (std::vector<int>{14, 15, 4}));
    // currentPanel 3 is past the last panel, so the button that showed the antidote's price now
    // offers another run.
    EXPECT_EQ(Widget("txt_btn_adventure")->GetText(), "다시하기");
    EXPECT_TRUE(Widget("pnl_btn_home_completed")->IsRender());
    EXPECT_EQ(town->gold, 50) << "the server charges the antidote";
}

TEST_F(Adventure, TheFinishReportsTheIslandAndThePoisonOnce) {
    // Poisoned on panel 2: e = 1, x = 1; a second home tap sends nothing until the reply.
    island->board[3] = {"GOLD", 40, true};
    island->currentPanel = 2;
    island->step = kAdventureLanding;
    island->SetStep(kAdventureChoice);
    ASSERT_EQ(island->step, kAdventurePoisoned);
    // A poisoned dragon goes home without the item flight, so the packet leaves on the tap itself.
    island->MsgProc("pnl_btn_home", 2, nullptr);
    island->MsgProc("pnl_btn_home", 2, nullptr);
    SceneManager::Get().ProcessCommands();
    std::vector<std::string> sent = Sent(ProtocolId::AdventureFinish);
    ASSERT_EQ(sent.size(), 1u);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(sent[0]));
    // "e" is the panel the dragon stands on minus one. Poisoned, currentPanel is still that panel:
    // 2 - 1 = 1. In the second half currentPanel is already 2 while the dragon stands on panel 1,
    // and the answer has to be 0.
    EXPECT_EQ(body.GetInt("e"), 1);
    EXPECT_EQ(body.GetInt("x"), 1);
    EXPECT_EQ(body.GetInt("m"), kAdvMapId);
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Loading"));

    // The reply ends the wait and the run.
    PropertyTree reply;
    ASSERT_TRUE(reply.Parse(R"({"S":0})"));
    // The handler is called directly with a parsed body; the scene changes it asks for show after
    // ProcessCommands.
    EXPECT_EQ(HandleAdventureFinish(ServerMessageHandler::Get(), reply), 0);
    SceneManager::Get().ProcessCommands();
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Loading"));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "MainField");
    // While this flag is set a finish is not sent again, so the second half depends on the reply
    // having cleared it.
    EXPECT_FALSE(island->finishPending);

    // Home from the choice on panel 1: the items fly, the dragon jumps, e = 0 and x = 0.
    NetworkUnit::Get().Clear();
    island->board.clear();
    WaitOn(1);
    ASSERT_EQ(island->step, kAdventureChoice);
    island->MsgProc("pnl_btn_home", 2, nullptr);
    EXPECT_EQ(island->step, kAdventureCollectAndLeave);
    // One update more than the flight's length, so the step that follows the last flight frame is
    // reached as well.
    for (int i = 0; i <= SceneAdventureMain::kFlightFrames; ++i) island->OnUpdate();
    EXPECT_EQ(island->step, kAdventureJumpHome);
    EXPECT_EQ(island->collectedCount, 3);
    auto* bigIsland = dynamic_cast<UISpriteBox*>(Widget("ani_island_big", 1));
    ASSERT_NE(bigIsland, nullptr);
    // The sample bundle holds no island set: the ended motion's name is written as a finished
    // "big_island_jump" reports it.
    const_cast<SpriteMotion&>(bigIsland->GetSprite().GetCurrentMotion()).name = "big_island_jump";
    // The end is reported twice, and still a single packet may leave, just as with the repeated
    // tap above.
    island->OnAnimationEnd(&bigIsland->GetSprite());
    island->OnAnimationEnd(&bigIsland->GetSprite());
    sent = Sent(ProtocolId::AdventureFinish);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(body.Parse(sent[0]));
    EXPECT_EQ(body.GetInt("e"), 0);
    EXPECT_EQ(body.GetInt("x"), 0);
}

TEST_F(Adventure, ARetryAsksExactlyTwiceTheMapsPrice) {
    struct Case {
        const char* what;
        void (*change)(TownObject&);
        std::string popup;
    };
    // Twice the map's 100, 5, 3 and 2 is 200, 10, 6 and 4. The message shows what the town has
    // minus that price: 199 - 200 = -1 gold, 3 - 4 = -1 hearts. The paying row comes last because
    // it sets retryRequested, which WaitOn does not reset.
    const Case cases[] = {
        {"gold short by one", [](TownObject& t) { t.gold = 199, t.cash = 10, t.energy = 6, t.hearts = 4; },
         "再次探险需要200金币，还差-1。"},
        {"hearts short", [](TownObject& t) { t.gold = 200, t.cash = 10, t.energy = 6, t.hearts = 3; },
         "再次探险需要4颗爱心，还差-1。"},
        {"exactly twice", [](TownObject& t) { t.gold = 200, t.cash = 10, t.energy = 6, t.hearts = 4; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change(*town);
        // Puts the step back to the choice for each row; the board is empty, so no poison gets in
        // the way.
        WaitOn(kAdvLastPanel);
        ASSERT_EQ(island->currentPanel, kAdvLastPanel + 1);
        island->MsgProc("pnl_btn_adventure", 2, nullptr);
        SceneManager::Get().ProcessCommands();
        if (c.popup.empty()) {
            EXPECT_TRUE(Popups().empty());
            EXPECT_TRUE(SceneManager::Get().IsSceneShown(SceneAdventureRetryPopup::kName));
            // Accepting does not start a new run at once: it notes the request and begins the same
            // collecting step as going home.
            SceneAdventureRetryPopup::Get().MsgProc("btn_yes", 2, nullptr);
            SceneManager::Get().ProcessCommands();
            EXPECT_TRUE(island->retryRequested);
            EXPECT_EQ(island->step, kAdventureCollectAndLeave) << "a retry still takes the dragon home";
            EXPECT_FALSE(SceneManager::Get().IsSceneShown(SceneAdventureRetryPopup::kName));
        } else {
            EXPECT_EQ(Popups(), std::vector<std::string>{c.popup});
            EXPECT_EQ(island->step, kAdventureChoice);
        }
        SceneManager::Get().CloseScene(ScenePopup::kName, true);
        SceneManager::Get().ProcessCommands();
    }
}

// Runs the hop animation tick by tick. Dot n is lifted at tick 12n + 6 and set down as passed at
// 12n + 12, so the six dots take ticks 6 to 72, and the cursor jumps at 73.
TEST_F(Adventure, TheMinimapLightsSixDotsAndMovesTheCursorAt73) {
    island->currentPanel = 2;  // hopping from panel 1 to 2: group 1's dots
    island->board[3] = {"GOLD", 1, true};
    island->minimapTick = 0;
    const auto dot = [&](int32_t n) {
        return dynamic_cast<UIPanelImage*>(Widget("img_map_small_1_" + std::to_string(n)));
    };
    // Going on to 80 shows that the later updates change nothing once the counter stands at 74.
    for (int32_t t = 0; t <= 80; ++t) {
        SCOPED_TRACE(t);
        island->UpdateMinimap();
        const int32_t n = t / 12;
        if (t <= 72 && t % 12 == 6) {
            EXPECT_EQ(dot(n)->GetImageName(), SceneAdventureMain::kDotPassing);
            // A lifted dot sits 10 up and 10 left of its place. Dot 1 at tick 18 is at (244, 18),
            // and at tick 24 it is back at (254, 28).
            EXPECT_EQ(dot(n)->GetPosition(), (UIPoint{78 + 160 + 16 * n - 10, 28 - 10}));
        }
        if (t <= 72 && t > 0 && t % 12 == 0) {
            EXPECT_EQ(dot(n - 1)->GetImageName(), SceneAdventureMain::kDotPassed);
            EXPECT_EQ(dot(n - 1)->GetPosition(), (UIPoint{78 + 160 + 16 * (n - 1), 28}));
        }
        const UIElement* cursor = Widget("ani_map_cursor");
        // The cursor's x is -42 up to tick 72 and 278 from tick 73, with no positions in between.
        EXPECT_EQ(cursor->GetPosition().x, (t < 73 ? 30 : 30 + 160 * 2) - 72);
    }
    EXPECT_EQ(dynamic_cast<UIPanelImage*>(Widget("img_map_big_2"))->GetImageName(),
              SceneAdventureMain::kDotReached);
    EXPECT_EQ(island->minimapTick, 74) << "nothing more happens until the next jump";

    // A dot marked passed that was never lifted keeps its place.
    island->minimapTick = 12;
    dot(0)->SetImageName("");
    dot(0)->SetPosition(78 + 160, 28);
    // Tick 12 is where dot 0 is set down. Adding the 10 back blindly would move this one to (248,
    // 38).
    island->UpdateMinimap();
    EXPECT_EQ(dot(0)->GetPosition(), (UIPoint{78 + 160, 28}));
}

// No fixture is needed, since for these kinds the part follows from the kind and value alone.
TEST(AdventureIcons, PartsByKindAndValue) {
    struct Case {
        const char* kind;
        int32_t value;
        int32_t part;
    };
    // An unknown kind falls back to 0, the poison's part. For BALL2, 6504, 6508 and 6512 share
    // part 23, while 6499 and 6513 on either side of the listed values give 25.
    const Case cases[] = {{"GOLD", 5, 14},     {"CASH", 1, 15},     {"FOBJECT", 1005, 4}, {"LAIR", 1, 4},
                          {"TOWN_XP", 9, 16},  {"HEART", 2, 3},     {"DRAGON_XP", 7, 1},  {"POISON", 0, 0},
                          {"SOMETHING", 3, 0}, {"BALL2", 6499, 25}, {"BALL2", 6500, 25},  {"BALL2", 6501, 26},
                          {"BALL2", 6502, 29}, {"BALL2", 6503, 28}, {"BALL2", 6504, 23},  {"BALL2", 6508, 23},
                          {"BALL2", 6512, 23}, {"BALL2", 6513, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.value);
        EXPECT_EQ(SceneAdventureMain::GetItemIconPart(c.kind, c.value), c.part);
    }
}

TEST_F(Adventure, ACollectionItemsIconComesFromThreeDigitsBeforeItsExtension) {
    struct Case {
        const char* image;
        int32_t part;
    };
    // The three characters before ".png" must be digits: "item_012.png" gives 12, but
    // "item_a12.png" has a letter among them. "12.png" is shorter than three digits plus the
    // extension, so reading back from its end must not run past the start.
    for (const Case c : {Case{"collection/item_012.png", 12}, Case{"item_7.png", 0}, Case{"item_a12.png", 0},
                         Case{"item_012.jpg", 0}, Case{"12.png", 0}, Case{"", 0}}) {
        SCOPED_TRACE(c.image);
        Store().collectionItems[9901].image = c.image;
        EXPECT_EQ(SceneAdventureMain::GetItemIconPart("COLLECTION_ITEM", 9901), c.part);
    }
    EXPECT_EQ(SceneAdventureMain::GetItemIconPart("COLLECTION_ITEM", 424242), 0) << "no such item";
}

TEST_F(Adventure, TheInfoBannerPopsAroundItsCentre) {
    const UIElement* banner = Widget("img_bottom_txt");
    // The numbers expected below are worked out from this resting place and size, so a changed
    // template stops the test here.
    ASSERT_EQ(banner->GetPosition(), (UIPoint{330, 578}));
    ASSERT_EQ(banner->GetSize().width, 300);
    island->PopInfoBanner(1.1f);
    // 1.1f is a little above 1.1, so the shift is a little above 15 and the x truncates to 314.
    EXPECT_EQ(banner->GetPosition(), (UIPoint{314, 578}));
    EXPECT_EQ(banner->GetSize().width, 330);
    // 44 * 1.1 is 48.4, cut to 48. The y stays at 578, so the banner is centred again sideways but
    // not in height.
    EXPECT_EQ(banner->GetSize().height, 48);
    EXPECT_EQ(dynamic_cast<UIStatic*>(Widget("txt_info"))->GetFontSize(), 22);
    // Scaling back would not do: 48 / 1.1 is 43.6, not 44. The reset has to return to the values
    // kept in BuildIslandTree.
    island->ResetInfoBanner();
    EXPECT_EQ(banner->GetPosition(), (UIPoint{330, 578}));
    EXPECT_EQ(banner->GetSize().width, 300);
    EXPECT_EQ(banner->GetSize().height, 44);
    EXPECT_EQ(dynamic_cast<UIStatic*>(Widget("txt_info"))->GetFontSize(), 20);
}

}  // namespace
