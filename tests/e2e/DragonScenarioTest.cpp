// The dragon screens as a player meets them on the sample town, through the real launch, login and
// touches against the local test server: the HUD's dragon list, a dragon's information screen and a
// ball change; one more dragon-inventory slot bought and a stored dragon placed from the inventory
// tab; a dragon retired in town edit.
// Every confirmation that pays or happens once is tapped twice and sent once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "App/LocalizedTextTable.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Field/FieldPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/GlTestContext.h"
#include "support/ScenarioDriver.h"
#include "support/TestServer.h"
#include "support/TextLayoutCheck.h"
#include "support/TownNumbers.h"
#include "support/WidgetBoxes.h"

namespace {

std::vector<ServerLogEntry> Requests(ScenarioDriver& game, const std::string& action) {
    std::vector<ServerLogEntry> found;
    for (const ServerLogEntry& entry : game.Server()->Log()) {
        if (entry.Action() == action) found.push_back(entry);
    }
    return found;
}

TownObject& Own() { return *GameStateManager::Get().GetMyTown(); }

int32_t HeldBalls(int32_t ballId) {
    const auto found = Own().dragonBalls.find(ballId);
    return found != Own().dragonBalls.end() && found->second ? found->second->count : 0;
}

bool ListShown() { return SceneManager::Get().GetSceneNameFromTop(0) == SceneDragonList::kSceneName; }

// Every dragon card of the list shows its dragon whole on the card; returns how many cards were
// looked at.
int ExpectDragonsOnTheirCards(UIScrollablePanel& list) {
    std::vector<UIElement*> cards;
    list.GetChildren(cards);
    int looked = 0;
    for (UIElement* card : cards) {
        if (card->GetTag() != "Unit_DragonList") continue;
        auto* box = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(card, "unit_dragon", true));
        const UIRect drawn = box != nullptr ? DrawnSpriteBox(*box) : UIRect{};
        if (drawn.width <= 0) {
            ADD_FAILURE() << card->GetName() << " shows no dragon";
            continue;
        }
        EXPECT_TRUE(BoxInside(drawn, ScreenBox(*card), 0)) << card->GetName() << " cuts its dragon";
        ++looked;
    }
    return looked;
}

// A count badge reads when most of its box is dark and its digits are light on it.
void ExpectDarkBadgeWithLightDigits(const RgbaImage& frame, const UIElement& digits) {
    const UIRect box = ScreenBox(digits);
    int dark = 0;
    int light = 0;
    for (int y = box.y; y < box.y + box.height; ++y) {
        for (int x = box.x; x < box.x + box.width; ++x) {
            const uint32_t pixel = GlTestContext::PixelAt(frame, x, y);
            const uint32_t r = pixel & 0xFF, g = (pixel >> 8) & 0xFF, b = (pixel >> 16) & 0xFF;
            if (std::max({r, g, b}) < 110) ++dark;
            if (std::min({r, g, b}) > 200) ++light;
        }
    }
    EXPECT_GT(dark * 2, box.width * box.height)
        << "the badge under \"" << digits.GetText() << "\" is not dark";
    EXPECT_GE(light, 10) << "no light digits on the badge";
}

// The texts a player reads in the named widget (drawn and not covered).
std::vector<std::string> ReadTexts(const UIElement* widget) {
    std::vector<std::string> read;
    if (widget == nullptr) return read;
    for (const ShownText& text : ShownTexts(*widget)) read.push_back(text.text);
    return read;
}

TEST(DragonScenario, ABallChangeFromTheInformationScreenIsSentOnceAndTheListReopens) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_TRUE(game.Tap("DragonListPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonList::kSceneName));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("DragonScenario.TownTab").empty());
    // Western and eastern grown dragons and a hatchling alike show whole on their cards.
    EXPECT_EQ(ExpectDragonsOnTheirCards(*SceneDragonList::Find()->TownListPanel()),
              static_cast<int>(Own().dragons.size()));

    // The login held the balls already: the information screen opens without asking for them.
    ASSERT_TRUE(game.Tap("Slot_DragonList_12"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonInfo::kSceneName));
    EXPECT_TRUE(Requests(game, "dragon/dragon_ball_list").empty());
    const int32_t before = HeldBalls(7001);
    ASSERT_EQ(before, 2);
    ASSERT_TRUE(ChooseDragonBall(game, 7001));
    EXPECT_FALSE(game.SaveShot("DragonScenario.Info").empty());
    {
        // 返回 stands inside the window's frame, and the count of the ball held twice reads.
        const UIElement* window = game.FindWidget("Background_DragonInfo");
        const UIElement* back = game.FindWidget("BackButton_DragonInfo");
        ASSERT_TRUE(window != nullptr && back != nullptr);
        EXPECT_TRUE(BoxInside(ScreenBox(*back), ScreenBox(*window), 16)) << "返回 lies on the window's frame";
        // The carried ball's tile and the list's tiles stand inside the window, none on its edge.
        int frames = 0;
        for (const std::string& fault : FramesAcrossEdges(*SceneManager::Get().GetTopScene(), frames))
            ADD_FAILURE() << fault;
        EXPECT_GT(frames, 3) << "the window and its tiles";
        const std::vector<int32_t>& kinds = Own().dragonBallIdList;
        const auto position = std::find(kinds.begin(), kinds.end(), 7001) - kinds.begin();
        const UIElement* unit = game.FindWidget("btn_dragon_ball_" + std::to_string(position));
        ASSERT_NE(unit, nullptr);
        const UIElement* count = SceneManager::FindChildByName(unit, "txt_num", true);
        ASSERT_TRUE(count != nullptr && count->IsRender());
        EXPECT_EQ(count->GetText(), "2");
        const RgbaImage frame = game.DrawnFrame();
        ExpectDarkBadgeWithLightDigits(frame, *count);
        // The chosen ball's mark keeps to its rounded tile: the tile's corner shows the window
        // behind it as an unchosen tile's does, and the ball itself is not tinted over.
        const UIElement* other = game.FindWidget("btn_dragon_ball_" + std::to_string(position == 0 ? 1 : 0));
        ASSERT_NE(other, nullptr);
        const UIRect chosen = ScreenBox(*unit);
        const UIRect plain = ScreenBox(*other);
        EXPECT_EQ(GlTestContext::PixelAt(frame, chosen.x, chosen.y),
                  GlTestContext::PixelAt(frame, plain.x, plain.y))
            << "a square mark fills the chosen tile's corner";
        const UIElement* ball = SceneManager::FindChildByName(unit, "img_ball", true);
        const UIElement* mark = SceneManager::FindChildByName(unit, "img_select", true);
        ASSERT_TRUE(ball != nullptr && mark != nullptr && mark->IsRender());
        std::vector<UIElement*> children;
        ball->GetParent()->GetChildren(children);
        EXPECT_LT(std::ranges::find(children, mark), std::ranges::find(children, ball))
            << "the mark is drawn over the ball";
    }
    ASSERT_TRUE(game.Tap("btn_change_ball"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([&] { return Requests(game, "dragon/change_ball").size() == 1; }, 120));
    ASSERT_TRUE(game.WaitUntil(ListShown, 120));
    ASSERT_TRUE(game.StepFrames(10));
    const std::vector<ServerLogEntry> changes = Requests(game, "dragon/change_ball");
    ASSERT_EQ(changes.size(), 1u);
    const std::string body = changes.front().Field("j");
    EXPECT_NE(body.find("\"n\":12"), std::string::npos) << body;
    EXPECT_NE(body.find("\"b\":7001"), std::string::npos) << body;
    EXPECT_EQ(HeldBalls(7001), before - 1);
    EXPECT_EQ(Own().GetDragonData(12)->ballId, 7001);
    EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonInfo::kSceneName));
    EXPECT_FALSE(game.SaveShot("DragonScenario.Reopened").empty());
}

TEST(DragonScenario, AStoredDragonIsPlacedFromTheInventoryTabAndStandsOnTheField) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    ASSERT_NE(Own().GetInventoryDragonData(14), nullptr);
    ASSERT_TRUE(game.Tap("DragonListPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene(SceneDragonList::kSceneName));
    ASSERT_TRUE(game.Tap("InvenDragonListTab"));
    ASSERT_TRUE(game.WaitUntil([] { return SceneDragonList::Find()->CurrentTab() == 1; }, 10));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("DragonScenario.InventoryTab").empty());
    SceneDragonList& list = *SceneDragonList::Find();
    EXPECT_EQ(ExpectDragonsOnTheirCards(*list.InventoryListPanel()), 1);
    // The stored dragon's card says it is to be placed, and a free slot reads the same on both tabs.
    const std::vector<std::string> stored = ReadTexts(game.FindWidget("InvenSlot_DragonList_14"));
    EXPECT_NE(std::find(stored.begin(), stored.end(), "放置"), stored.end()) << "a blank button on the card";
    const std::string free = ::GetText("SceneDragonList.0008");
    const std::pair<UIScrollablePanel*, size_t> tabs[] = {
        {list.TownListPanel(), Own().dragons.size()},
        {list.InventoryListPanel(), Own().inventoryDragons.size()}};
    for (const auto& [tab, firstFree] : tabs) {
        const UIElement* empty = tab->GetChild("EmptySlot_DragonList_" + std::to_string(firstFree));
        ASSERT_NE(empty, nullptr) << tab->GetName();
        const UIElement* text = SceneManager::FindChildByName(empty, "NewText_DragonList", true);
        ASSERT_NE(text, nullptr) << tab->GetName();
        EXPECT_EQ(text->GetText(), free) << tab->GetName();
    }

    // One more slot, its confirmation tapped twice: bought once.
    const int32_t slots = Own().dragonInventoryCount;
    const int32_t cash = Own().cash;
    ASSERT_TRUE(game.Tap("ExpandDragonInven"));
    ASSERT_TRUE(game.WaitForScene("Popup"));
    ASSERT_TRUE(TapWidgetTwice(game, "Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([&] { return Own().dragonInventoryCount == slots + 1; }, 120));
    ASSERT_TRUE(game.WaitUntil(ListShown, 60));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_EQ(Requests(game, "dragon/add_dragoninven").size(), 1u);
    EXPECT_EQ(Own().dragonInventoryCount, slots + 1);
    EXPECT_EQ(Own().cash, cash - 10);
    const std::string lastEmpty = "EmptySlot_DragonList_" + std::to_string(slots);
    EXPECT_NE(SceneDragonList::Find()->InventoryListPanel()->GetChild(lastEmpty), nullptr)
        << "one more empty unit";

    // The card's one button reads "放置" and places the dragon, tapped where the player sees it.
    EXPECT_EQ(game.FindWidget("ChangeButton_DragonList_14"), nullptr) << "no blank button on a stored card";
    ASSERT_NE(game.FindWidget("PlaceDragon_14"), nullptr);
    ASSERT_TRUE(game.Tap("PlaceDragon_14"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30));
    EXPECT_EQ(field.Placement().Order().kind, 4);
    EXPECT_EQ(field.Placement().Order().dragonNo, 14);
    const std::set<int32_t> spots = FieldObjectNumbers();
    ASSERT_TRUE(TapPlacementConfirmTwice(game));
    ASSERT_TRUE(game.WaitUntil([&] { return Own().GetDragonData(14) != nullptr; }, 120));
    ASSERT_TRUE(game.StepFrames(10));
    const std::vector<ServerLogEntry> placed = Requests(game, "dragon/get_dragoninven");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_NE(placed.front().Field("j").find("\"n\":14"), std::string::npos);
    EXPECT_EQ(Own().GetInventoryDragonData(14), nullptr) << "moved, not copied";
    const int32_t spot = NewNumber(spots, FieldObjectNumbers());
    EXPECT_NE(field.Objects().FindObjectByRecordNo(spot), nullptr) << "the preview became the dragon's spot";
    EXPECT_TRUE(field.DragonSprites().Has(14));
    EXPECT_EQ(field.Selection().Mode(), kFieldNormal);
    EXPECT_FALSE(game.SaveShot("DragonScenario.Placed").empty());
}

TEST(DragonScenario, ADragonSoldInTownEditAsksThroughTheRetirePopupAndSellsOnce) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachTownEdit(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(game.StepFrames(2));
    // A dragon on its spot record that a tap picks out (the sample town's dragons stand close).
    const RanchOnTileObjectInstance* jade = nullptr;
    UIPoint at;
    int32_t spot = -1;
    for (const int32_t record : {21, 20, 19, 18}) {
        const RanchOnTileObjectInstance* object = field.Objects().FindObjectByRecordNo(record);
        if (object != nullptr && TapPointOn(game, *object, at)) {
            jade = object;
            spot = record;
            break;
        }
    }
    ASSERT_NE(jade, nullptr);
    const int32_t dragonNo = Own().GetFieldObjectData(spot)->dragonNo;
    // The sample's unnamed dragon gets a name, so the question is seen to name it.
    DragonData& chosen = *Own().GetDragonData(dragonNo);
    if (chosen.name.empty()) chosen.name = "Pebble";
    const std::string name = chosen.name;
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    ASSERT_TRUE(game.WaitUntil([&] { return jade->HasChildElement(SceneMainField::kEditPanelName); }, 10));
    ASSERT_TRUE(TapEditPanelButton(game, *jade, "SellButton_EditScene", 1));
    ASSERT_TRUE(game.WaitForScene("CustomPopup"));
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_FALSE(game.SaveShot("DragonScenario.RetirePopup").empty());
    const UIElement* question = game.FindWidget("msg");
    ASSERT_NE(question, nullptr);
    EXPECT_NE(question->GetText().find(name), std::string::npos) << question->GetText();
    game.Server()->QueueReply("shop", "sell",
                              R"({"S":0,"D":{"T":[5,120,5010,50,20,100,-1,1,0],"FOBJECT_NO":)" +
                                  std::to_string(spot) + R"(,"NEW_MASTER_DRAGON_NO":-1}})");
    ASSERT_TRUE(TapWidgetTwice(game, "OKButton_Popup"));
    ASSERT_TRUE(game.WaitUntil([&] { return Own().GetDragonData(dragonNo) == nullptr; }, 120));
    ASSERT_TRUE(game.StepFrames(10));
    const std::vector<ServerLogEntry> sales = Requests(game, "shop/sell");
    ASSERT_EQ(sales.size(), 1u);
    EXPECT_NE(sales.front().Field("j").find("\"n\":" + std::to_string(spot)), std::string::npos);
    EXPECT_FALSE(SceneManager::Get().IsOnStack("CustomPopup"));
}

}  // namespace
