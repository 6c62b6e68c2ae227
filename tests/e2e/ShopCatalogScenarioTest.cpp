// The shop as a player meets it: the sample town reached through the real launch and login against
// the local test server, the HUD's shop button tapped through the production touch path, the
// catalog waiting for its first build, the exit that leads back to the town field even while the
// catalog still waits, a building bought and set down on the field, and a usable item and rubies
// bought, the gold key opening the bag's gold box and the weekly gold bag; the confirmations of the
// building and the items are tapped twice and pay once.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "UI/UIScrollablePanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TestServer.h"
#include "support/TownNumbers.h"
#include "support/WidgetBoxes.h"

namespace {

bool LoadingTextShown(ScenarioDriver& game) {
    const UIElement* text = game.FindWidget("loading_text");
    return text != nullptr && text->IsRender();
}

// Every card's picture fills the middle of its picture area: at least half the area each way, its
// middle on the area's, so no card stands with the upper half of its picture area bare.
void ExpectPicturesFillTheirArea(const UIElement& tab) {
    std::vector<UIElement*> units;
    tab.GetChildren(units);
    int pictures = 0;
    for (UIElement* unit : units) {
        const UIElement* picture = SceneManager::FindChildByName(unit, "unit_image", true);
        const UIElement* area = SceneManager::FindChildByName(unit, "shine_back", true);
        if (picture == nullptr || area == nullptr || !picture->IsRender()) continue;
        SCOPED_TRACE(unit->GetName());
        const UIRect shown = ScreenBox(*picture);
        const UIRect room = ScreenBox(*area);
        EXPECT_GE(shown.width * 2, room.width);
        EXPECT_GE(shown.height * 2, room.height);
        EXPECT_NEAR(shown.x + shown.width / 2, room.x + room.width / 2, 4);
        EXPECT_NEAR(shown.y + shown.height / 2, room.y + room.height / 2, 4);
        ++pictures;
    }
    EXPECT_GE(pictures, 4);
}

// The "?" of a card of the shown tab, the lowest one whose card stands whole on screen (on a
// two-row tab a card of the lower row); "" when the tab shows none.
std::string LowestInfoButtonOnScreen(const UIElement& tab) {
    std::vector<UIElement*> cards;
    tab.GetChildren(cards);
    std::string chosen;
    int32_t lowest = -1;
    for (const UIElement* card : cards) {
        const int32_t left = card->GetAbsolutePosition().x;
        if (!card->GetName().starts_with("Slot_ShopCatalog_") || left < 0 ||
            left + card->GetSize().width > ScreenWidth())
            continue;
        std::vector<UIElement*> parts;
        card->GetChildren(parts);
        for (const UIElement* part : parts) {
            if (!part->GetName().starts_with("InfoButton_ShopCatalog") || !part->IsRender()) continue;
            if (part->GetAbsolutePosition().y > lowest) {
                lowest = part->GetAbsolutePosition().y;
                chosen = part->GetName();
            }
        }
    }
    return chosen;
}

// A card's information covers that card and no other, hides it wholly (nothing of the card below
// shows through) and keeps its description clear of its own "?".
void ExpectInfoStandsOverItsCardAlone(const UIElement& list, const UIElement& info, int32_t shopId) {
    const std::string id = std::to_string(shopId);
    const UIElement* card = list.GetChild("Slot_ShopCatalog_" + id);
    if (card == nullptr) card = list.GetChild("Slot_ShopCatalog_" + id + "_d");
    ASSERT_NE(card, nullptr);
    const UIRect shown = ScreenBox(info);
    EXPECT_EQ(shown.x, ScreenBox(*card).x);
    EXPECT_EQ(shown.y, ScreenBox(*card).y);
    EXPECT_EQ(shown.width, ScreenBox(*card).width);
    EXPECT_EQ(shown.height, ScreenBox(*card).height) << "over its own card alone";
    EXPECT_EQ(info.GetColor().a, 255) << "opaque: the card beneath does not show through";
    const UIElement* desc = info.GetChild("desc_text");
    const UIElement* button = info.GetChild("InfoButton_ShopCatalog");
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(button, nullptr);
    const UIRect text{ScreenBox(*desc).x, ScreenBox(*desc).y, desc->GetTextWidth(), desc->GetTextHeight()};
    EXPECT_FALSE(BoxesMeet(text, ScreenBox(*button))) << "the \"?\" stands clear of the description";
    EXPECT_TRUE(BoxInside(text, shown, 0)) << desc->GetText();
}

// The "?" of a card of every tab that shows one, tapped as a player taps it: the card's information
// opens over it, whole inside the list, with the row's name and a description of what it does.
void ExpectEveryTabsInfoOpens(ScenarioDriver& game) {
    constexpr std::string_view kInfoPrefix = "InfoButton_ShopCatalog_";
    // The dragons' tab shows no "?": a dragon's card tells its stats itself.
    for (int32_t tab = 1; tab < SceneShopCatalog::kTabCount; ++tab) {
        SCOPED_TRACE("tab " + std::to_string(tab));
        ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_" + std::to_string(tab)));
        ASSERT_TRUE(game.WaitUntil([tab] { return ShopTabBuilt(tab); }, 30));
        UIScrollablePanel* panel = SceneShopCatalog::Get().GetTabPanel(tab);
        ASSERT_NE(panel, nullptr);
        const std::string button = LowestInfoButtonOnScreen(*panel);
        ASSERT_TRUE(button.starts_with(kInfoPrefix)) << "a card's \"?\" names its row: " << button;
        const int32_t shopId = std::stoi(button.substr(kInfoPrefix.size()));
        ASSERT_TRUE(game.Tap(button));
        ASSERT_TRUE(
            game.WaitUntil([panel] { return panel->GetChild("InfoUnit_ShopCatalog") != nullptr; }, 10));
        const UIElement& info = *panel->GetChild("InfoUnit_ShopCatalog");
        const ShopMasterRecord& row = GetDataManager()->shopItems.at(shopId);
        EXPECT_EQ(info.GetChild("unit_name")->GetText(), row.script);
        const UIElement& desc = *info.GetChild("desc_text");
        EXPECT_EQ(desc.GetText(), row.desc);
        EXPECT_LE(desc.GetTextWidth(), desc.GetSize().width) << "every line inside the card: " << row.desc;
        EXPECT_EQ(row.desc.find("说明"), std::string::npos) << row.desc;
        EXPECT_GE(row.desc.size(), 6 * 3u) << "a sentence on what it does: " << row.desc;
        EXPECT_GE(info.GetPosition().y, 0);
        EXPECT_LE(info.GetPosition().y + info.GetSize().height, panel->GetSize().height)
            << "whole in the list";
        ExpectInfoStandsOverItsCardAlone(*panel, info, shopId);
        EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.InfoOnTab" + std::to_string(tab)).empty());
    }
}

// A card the town's level still locks answers its "?" through the lock, tapped where the player sees
// it: the research lab, which the sample's level does not reach. Its buy button under the
// requirement's plate still buys nothing.
void ExpectLockedCardsInfoOpens(ScenarioDriver& game) {
    constexpr int32_t kLab = 2023;
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_1"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(1); }, 30));
    UIScrollablePanel* panel = SceneShopCatalog::Get().GetTabPanel(1);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->GetChild("Slot_ShopCatalog_2023_d"), nullptr) << "the lab is locked in the sample";
    const size_t requests = game.Server()->Log().size();
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2023"));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneShopCatalog::kSceneName) << "nothing opens";
    EXPECT_EQ(panel->GetChild("InfoUnit_ShopCatalog"), nullptr);
    ASSERT_TRUE(game.Tap("InfoButton_ShopCatalog_2023"));
    ASSERT_TRUE(game.WaitUntil([panel] { return panel->GetChild("InfoUnit_ShopCatalog") != nullptr; }, 10))
        << "the lock lets the tap through to the card's \"?\"";
    const UIElement& info = *panel->GetChild("InfoUnit_ShopCatalog");
    EXPECT_EQ(info.GetChild("unit_name")->GetText(), GetDataManager()->shopItems.at(kLab).script);
    ExpectInfoStandsOverItsCardAlone(*panel, info, kLab);
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.LockedCardInfo").empty());
    // The information keeps the card's requirement where its buy button stands, and sells nothing:
    // the player taps its own button's place.
    const UIElement* plate = SceneManager::FindChildByName(&info, "req_plate", true);
    ASSERT_NE(plate, nullptr) << "the requirement's plate over the information";
    EXPECT_TRUE(plate->IsRender());
    const UIElement* level = SceneManager::FindChildByName(plate, "req_level", true);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->GetText(), "-  30");
    const UIElement* buy = SceneManager::FindChildByName(&info, "BuyButton_ShopCatalog_2023", true);
    ASSERT_NE(buy, nullptr);
    EXPECT_FALSE(buy->IsRender()) << "no purchase offered";
    const UIRect buyBox = ScreenBox(*buy);
    ASSERT_TRUE(game.TapAt(buyBox.x + buyBox.width / 2, buyBox.y + buyBox.height / 2));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneShopCatalog::kSceneName)
        << "no popup, no placement";
    EXPECT_EQ(GetSceneMainField()->Placement().Order().kind, -1);
    // The information's own "?", over the card's, once the player has seen it.
    const UIRect again = ScreenBox(*info.GetChild("InfoButton_ShopCatalog"));
    ASSERT_TRUE(game.TapAt(again.x + again.width / 2, again.y + again.height / 2));
    ASSERT_TRUE(game.WaitUntil([panel] { return panel->GetChild("InfoUnit_ShopCatalog") == nullptr; }, 10))
        << "a second tap closes it";
    EXPECT_EQ(game.Server()->Log().size(), requests) << "nothing was asked of the server";
}

TEST(ShopCatalogScenario, TheExitLeadsBackToTheFieldEvenWhileTheListIsAwaited) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("ShopPanel_MainField"));
    // The first build of a tab after start waits three drawn frames: the exit is tapped inside them.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    EXPECT_TRUE(LoadingTextShown(game));
    const SceneShopCatalog* shop = &SceneShopCatalog::Get();
    ASSERT_EQ(SceneManager::Get().FindScene(SceneShopCatalog::kSceneName), shop) << "the registered scene";
    EXPECT_EQ(shop->GetTabPanel(shop->startTab), nullptr);
    ASSERT_TRUE(game.Tap("ExitButton_ShopCatalog"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    EXPECT_EQ(SceneManager::Get().StackSize(), 1u);
    EXPECT_LE(CountRequests(game, "shop/limit_list"), 1);
}

}  // namespace

namespace {

TEST(ShopCatalogScenario, TabsSwitchByTheirButtonsAndABuildingIsBoughtAndSetDownOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));

    // The catalog shows its first tab once the limited rows' list is answered.
    ASSERT_TRUE(game.Tap("ShopPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(0); }, 120));
    // The server notes a request once it has answered it, so its log may lag a frame behind.
    EXPECT_TRUE(game.WaitUntil([&] { return CountRequests(game, "shop/limit_list") == 1; }, 30));
    EXPECT_FALSE(LoadingTextShown(game));
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.DragonTab").empty());
    ExpectEveryTabsInfoOpens(game);
    ExpectLockedCardsInfoOpens(game);

    // The energy tab shows its first five cards whole: no buy button is cut by the screen's edge (the
    // sixth waits past it, for a drag of the list).
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_5"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(5); }, 30));
    const UIElement* energyTab = game.FindWidget("ScrollPanel_ShopCatalog_5");
    ASSERT_NE(energyTab, nullptr);
    std::vector<UIElement*> units;
    energyTab->GetChildren(units);
    int whole = 0;
    for (const UIElement* unit : units) {
        std::vector<UIElement*> parts;
        unit->GetChildren(parts);
        for (const UIElement* part : parts) {
            if (!part->GetName().starts_with("BuyButton_ShopCatalog") || !part->IsRender()) continue;
            SCOPED_TRACE(part->GetName());
            const int32_t left = part->GetAbsolutePosition().x;
            const int32_t right = left + part->GetSize().width;
            EXPECT_TRUE(right <= ScreenWidth() || left >= ScreenWidth()) << left << ".." << right;
            if (left >= 0 && right <= ScreenWidth()) ++whole;
        }
    }
    EXPECT_EQ(whole, 5);
    ExpectPicturesFillTheirArea(*energyTab);
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.EnergyTab").empty());

    // The buildings' tab by its button; a building is handed to the field, which places it.
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_1"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(1); }, 30));
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.BuildingTab").empty());
    ExpectPicturesFillTheirArea(*SceneShopCatalog::Get().GetTabPanel(1));
    // A harvest line reads as one line: the amount follows its period ("每10分钟 200").
    std::vector<UIElement*> buildings;
    SceneShopCatalog::Get().GetTabPanel(1)->GetChildren(buildings);
    int harvestLines = 0;
    for (UIElement* unit : buildings) {
        const UIElement* time = SceneManager::FindChildByName(unit, "harvest_time", true);
        const UIElement* amount = SceneManager::FindChildByName(unit, "harvest_amount", true);
        if (time == nullptr || amount == nullptr || !time->IsRender() || !amount->IsRender()) continue;
        SCOPED_TRACE(unit->GetName());
        const int32_t gap = amount->GetPosition().x - (time->GetPosition().x + time->GetTextWidth());
        EXPECT_GE(gap, 2);
        EXPECT_LE(gap, 10) << time->GetText() << " " << amount->GetText();
        ++harvestLines;
    }
    EXPECT_GE(harvestLines, 1) << "the gold mine";
    // The money tree yields nothing the town collects: its card promises no gold.
    const UIElement* tree =
        SceneManager::FindChildByName(SceneShopCatalog::Get().GetTabPanel(1), "Slot_ShopCatalog_2024", true);
    ASSERT_NE(tree, nullptr);
    for (const char* name : {"harvest_time", "harvest_amount", "harvest_icon"}) {
        const UIElement* part = SceneManager::FindChildByName(tree, name, true);
        EXPECT_TRUE(part == nullptr || !part->IsRender()) << name;
    }
    // Their information says only what they pay: the mine's no energy taken at its harvest, the
    // tree's no gold growing.
    for (const auto& [shopId, promise] : {std::pair{2004, "能量"}, std::pair{2024, "金币"}}) {
        UIScrollablePanel* tab = SceneShopCatalog::Get().GetTabPanel(1);
        ASSERT_TRUE(game.Tap("InfoButton_ShopCatalog_" + std::to_string(shopId)));
        ASSERT_TRUE(game.WaitUntil([tab] { return tab->GetChild("InfoUnit_ShopCatalog") != nullptr; }, 10));
        const UIElement* desc =
            SceneManager::FindChildByName(tab->GetChild("InfoUnit_ShopCatalog"), "desc_text", true);
        ASSERT_NE(desc, nullptr);
        EXPECT_EQ(desc->GetText(), GetDataManager()->shopItems.at(shopId).desc);
        EXPECT_EQ(desc->GetText().find(promise), std::string::npos) << desc->GetText();
        EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.Info" + std::to_string(shopId)).empty());
    }
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2004"));
    ASSERT_TRUE(game.WaitForScene("MainField"));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    EXPECT_EQ(field.Placement().Order().shopId, 2004);
    EXPECT_EQ(field.Placement().Order().extraValue, 1) << "the tab it was bought on";
    EXPECT_EQ(CountRequests(game, "shop/buynplace"), 0) << "sent by the field once the building is set down";
    // The field ignores touches for half a second after it opens.
    ASSERT_TRUE(game.StepFrames(40));
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.Placing").empty());
    const int32_t goldBefore = GameStateManager::Get().GetMyTown()->gold;
    // The price grows with the buildings of the class already owned; the server charges the same.
    const int32_t price = GameStateManager::Get().GetShopItemPrice(2004);
    EXPECT_GT(price, 800) << "two of the class stand in the sample town";
    const std::set<int32_t> held = FieldObjectNumbers();
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    // The server numbers the building: one the town did not hold before.
    int32_t bought = -1;
    ASSERT_TRUE(game.WaitUntil([&] { return (bought = NewNumber(held, FieldObjectNumbers())) > 0; }))
        << ::testing::PrintToString(Actions(game.Server()->Log()));
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->GetFieldObjectData(bought)->masterObjectId, 1002);
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "shop/buynplace"), 1);
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* placed = LastRequest(log, "shop/buynplace");
    ASSERT_NE(placed, nullptr);
    PropertyTree body;
    ASSERT_TRUE(body.Parse(placed->Field("j")));
    EXPECT_EQ(body.GetInt("s"), 2004);
    for (const char* key : {"x", "y", "d"}) EXPECT_TRUE(body.HasKey(key)) << key;
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->gold, goldBefore - price);
    EXPECT_NE(field.Objects().FindObjectByRecordNo(bought), nullptr) << "the building stands";
    const UIElement* money = field.Hud().FindHudWidget("money");
    ASSERT_NE(money, nullptr);
    EXPECT_EQ(money->GetText(),
              FormatNumberWithCommas(GameStateManager::Get().GetMyTown()->gold, kNumberPlain));
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.BuildingStands").empty());
}

// From the field through the HUD's shop button and the buildings' tab to a gold mine waiting on the
// field to be confirmed.
bool OrderMineFromTheShop(ScenarioDriver& game) {
    SceneMainField& field = *GetSceneMainField();
    return OpenShopTab(game, 1) && game.Tap("BuyButton_ShopCatalog_2004") && game.WaitForScene("MainField") &&
           game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30) &&
           game.StepFrames(40);  // the field ignores touches for half a second after it opens
}

// A second building whose reply names the number the first one holds is a damaged reply: nothing of
// it is applied, the first building keeps its record, and the field steps on over it.
TEST(ShopCatalogScenario, ASecondBuildingWhoseReplyRepeatsAHeldNumberIsRefusedAndTheFirstStands) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    SceneMainField& field = *GetSceneMainField();
    const std::set<int32_t> before = FieldObjectNumbers();
    ASSERT_TRUE(OrderMineFromTheShop(game));
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitUntil([&] { return NewNumber(before, FieldObjectNumbers()) != -1; }));
    ASSERT_TRUE(game.StepFrames(10));
    // Whatever number the server gave the first mine, the second reply repeats it.
    const int32_t held = NewNumber(before, FieldObjectNumbers());
    const FieldObjectData* first = own.GetFieldObjectData(held);
    const int32_t gold = own.gold;
    const size_t objects = own.fieldObjects.size();

    // The field is built anew when the shop closes: its mine is looked up after the trip.
    ASSERT_TRUE(OrderMineFromTheShop(game));
    const RanchOnTileObjectInstance* standing = field.Objects().FindObjectByRecordNo(held);
    ASSERT_NE(standing, nullptr);
    game.Server()->QueueReply(
        "shop", "buynplace",
        R"({"S":0,"D":{"T":[5,120,100,50,20,100,-1,1,0],"SHOP_ID":2004,"CURRENCY_TYPE":0,"CURRENCY_AMOUNT":2600,)"
        R"("FOBJECT_INFO":{"NO":)" +
            std::to_string(held) + R"(,"MASTER_FOBJECT_ID":1002,"POS_X":24,"POS_Y":24,"DIR":0}}})");
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().IsSceneShown("CommonAlert"); }, 120))
        << "the dispatcher tells the player the reply was damaged";
    EXPECT_EQ(CountRequests(game, "shop/buynplace"), 2);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("Loading"));
    EXPECT_EQ(field.Selection().Mode(), kFieldNormal) << "the placement ended";
    EXPECT_EQ(own.gold, gold) << "the reply's status array is not applied";
    EXPECT_EQ(own.fieldObjects.size(), objects);
    EXPECT_EQ(own.GetFieldObjectData(held), first);
    // The field goes on stepping over the standing mine, whose record is still the town's.
    ASSERT_TRUE(game.StepFrames(60));
    EXPECT_EQ(standing->record, first);
    EXPECT_EQ(field.Objects().FindObjectByRecordNo(held), standing);
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.HeldNumberRefused").empty());
}

// The town changed on the server after the field was shown: another session of the account set
// grass on the very cell the new mine waits on. The server refuses the mine with the status the
// field words as "no room here", charges nothing, and the player reads why.
TEST(ShopCatalogScenario, AMineOnACellTakenMeanwhileIsRefusedAndThePlayerReadsWhy) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(OrderMineFromTheShop(game));
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* login = LastRequest(log, "auth/login");
    ASSERT_NE(login, nullptr);
    PropertyTree asked;
    ASSERT_TRUE(asked.Parse(login->Field("j")));
    StoreSession other{*game.Server()};
    ASSERT_NE(LogIn(other, asked.GetInt("m")), nullptr);
    const PendingPlacement& order = SceneMainField::Get().Placement().Order();
    const std::string grass = R"({"s":2025,"x":)" + std::to_string(order.targetX) + R"(,"y":)" +
                              std::to_string(order.targetY) + R"(,"d":0})";
    const std::unique_ptr<PropertyTree> placed = other.Send("shop", "buynplace", grass);
    ASSERT_EQ(placed->GetInt("S"), 0) << placed->ToJson();
    const int goldOnServer = Gold(*placed->GetObject("D"));
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitForScene(ScenePopup::kName, 120));
    const ScenePopup* popup = SceneManager::Get().GetScenePopup();
    ASSERT_NE(popup->Current(), nullptr);
    EXPECT_EQ(popup->Current()->message, "这里放不下这座建筑。");
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("CommonAlert")) << "no bare error number";
    const std::unique_ptr<PropertyTree> after = LogIn(other, asked.GetInt("m"));
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(Gold(*after), goldOnServer) << "the refused mine charged nothing";
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.MineRefusedNoRoom").empty());
}

TEST(ShopCatalogScenario, AnItemAndRubiesAreBoughtOnceEachThenTheShopIsLeft) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("ShopPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(0); }, 120));

    // An energy pack through its confirmation.
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_5"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(5); }, 30));
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2006"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Current()->buttons[0].command, "PurchaseConfirm_2006");
    ASSERT_TRUE(
        TapWidgetTwice(game, "Button_Popup_0"));  // the box closes at the first: the second buys nothing
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "shop/buynuse") == 1; }));
    ASSERT_TRUE(game.StepFrames(20));
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 1);
    const std::vector<ServerLogEntry> log = game.Server()->Log();
    const ServerLogEntry* used = LastRequest(log, "shop/buynuse");
    ASSERT_NE(used, nullptr);
    EXPECT_EQ(used->Field("j"), R"({"s":2006,"a1":"","a2":""})");
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.ItemBought").empty());
    if (game.FindWidget("Button_Popup_OK") != nullptr) {
        ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    }

    // The gold key of the items' tab opens the gold box the bag holds: the server takes the box and
    // pays a roll of 0, the gold box's first row, an energy pack. The reward is shown at once, and
    // the bag and the purse then hold what the store keeps.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_3"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(3); }, 30));
    const int32_t boxes = HeldItem(own, 3007), keys = HeldItem(own, 3004), packs = HeldItem(own, 3001);
    ASSERT_GE(boxes, 1) << "the sample bag holds a gold box";
    const int32_t cashBeforeKey = own.cash;
    game.Server()->PlanDraws("0");
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2021"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Current()->buttons[0].command, "PurchaseConfirm_2021");
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitForScene("TreasureCompletePopup", 300));
    EXPECT_NE(game.FindWidget("pnl_item_0"), nullptr) << "the energy pack shown";
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.KeyOpenedTheGoldBox").empty());
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 2) << "two taps, one key";
    EXPECT_EQ(own.cash, cashBeforeKey - 10);
    EXPECT_EQ(HeldItem(own, 3007), boxes - 1) << "the box the key opened";
    EXPECT_EQ(HeldItem(own, 3004), keys) << "the key bought is used at once";
    EXPECT_EQ(HeldItem(own, 3001), packs + 1);
    ExpectStoreHoldsWhatTheScreenShows(game, {3001, 3004, 3007});
    ASSERT_TRUE(game.Tap("btn_ok"));

    // The bag's one gold box is used: the key is refused before anything is paid or asked, and the
    // player reads that it opens the gold box, not that it is sold out.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_EQ(HeldItem(own, 3007), 0);
    // The card names the key as the warning does.
    const UIElement* keyCard = game.FindWidget("Slot_ShopCatalog_2021");
    ASSERT_NE(keyCard, nullptr);
    const UIElement* keyName = SceneManager::FindChildByName(keyCard, "unit_name", true);
    ASSERT_NE(keyName, nullptr);
    EXPECT_EQ(keyName->GetText(), "金钥匙");
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2021"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Current()->message, "金钥匙要和金宝箱一起使用。");
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.KeyWithoutItsBox").empty());
    ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 2) << "no third key asked for";
    EXPECT_EQ(own.cash, cashBeforeKey - 10);
    ExpectStoreHoldsWhatTheScreenShows(game, {3004, 3007});

    // Every card of the tab of special items delivers what it names: the rename card and the weekly
    // gold bag, the sample's one limited row. The bag's price and gold are what the store then
    // charges and pays, and once bought it leaves the tab for the week.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_4"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(4); }, 30));
    const auto offered = [] {
        std::vector<UIElement*> units;
        SceneShopCatalog::Get().GetTabPanel(4)->GetChildren(units);
        std::vector<std::string> names;
        for (const UIElement* unit : units) {
            if (unit->GetName().starts_with("Slot_ShopCatalog_")) names.push_back(unit->GetName());
        }
        return names;
    };
    EXPECT_EQ(offered(), (std::vector<std::string>{"Slot_ShopCatalog_2017", "Slot_ShopCatalog_2030"}));
    const UIElement* bag = game.FindWidget("Slot_ShopCatalog_2030");
    ASSERT_NE(bag, nullptr);
    const UIElement* shownPrice = SceneManager::FindChildByName(bag, "unit_price", true);
    ASSERT_NE(shownPrice, nullptr);
    const std::string price = shownPrice->GetText();  // the tab is rebuilt after the purchase
    const int32_t goldBeforeBag = own.gold, cashBeforeBag = own.cash;
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.SpecialItemsTab").empty());
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2030"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "shop/buynuse") == 3; }));
    ASSERT_TRUE(game.WaitUntil([&] { return own.cash != cashBeforeBag; }, 120));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "shop/buynuse"), 3);
    EXPECT_EQ(FormatNumberWithCommas(cashBeforeBag - own.cash, kNumberPlain), price);
    EXPECT_EQ(own.gold, goldBeforeBag + 10000);
    ExpectStoreHoldsWhatTheScreenShows(game, {});
    if (game.FindWidget("Button_Popup_OK") != nullptr) {
        ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    }
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(4); }, 30));
    EXPECT_EQ(offered(), (std::vector<std::string>{"Slot_ShopCatalog_2017"})) << "sold out for the week";

    // Rubies from the store: the confirmation, the store, billing/order, and the new cash on top.
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    ASSERT_TRUE(game.Tap("Tab_Layer_ShopCatalog_6"));
    ASSERT_TRUE(game.WaitUntil([] { return ShopTabBuilt(6); }, 30));
    const int32_t cashBefore = GameStateManager::Get().GetMyTown()->cash;
    ASSERT_TRUE(game.Tap("BuyButton_ShopCatalog_2012"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    EXPECT_EQ(SceneManager::Get().GetScenePopup()->Current()->buttons[0].command,
              "PurchaseCash;town.ruby.60");
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));  // one store purchase, one order
    // The server's billing credits the order; its status array carries the new cash.
    ASSERT_TRUE(
        game.WaitUntil([&] { return GameStateManager::Get().GetMyTown()->cash != cashBefore; }, 1200));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(CountRequests(game, "billing/order"), 1);
    if (game.FindWidget("Button_Popup_OK") != nullptr) {
        ASSERT_TRUE(game.Tap("Button_Popup_OK"));
    }
    ASSERT_TRUE(game.WaitForScene("ShopCatalog"));
    const UIElement* cash = game.FindWidget("cash_count");
    ASSERT_NE(cash, nullptr);
    EXPECT_EQ(cash->GetText(),
              FormatNumberWithCommas(GameStateManager::Get().GetMyTown()->cash, kNumberPlain));
    EXPECT_FALSE(game.SaveShot("ShopCatalogScenario.RubiesBought").empty());

    ASSERT_TRUE(game.Tap("ExitButton_ShopCatalog"));
    ASSERT_TRUE(game.WaitForScene("MainField", 60)) << SceneManager::Get().GetSceneNameFromTop(0) << " over "
                                                    << SceneManager::Get().GetSceneNameFromTop(1);
}

}  // namespace
