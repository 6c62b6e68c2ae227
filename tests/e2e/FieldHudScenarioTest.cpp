// The town field's HUD as a player meets it: the sample town reached through the real launch and
// login against the local test server, a locked land's question asked and answered by tapping
// through the production touch path, the request the answer sends arriving at the server once, a
// building's upgrade tapped twice and paid once, and HUD buttons that lay a sub-panel over the
// field and take it away again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Graphics/RgbaImage.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/IsoGrid.h"
#include "Scene/GameScene/Field/LockedLandTaps.h"
#include "Scene/GameScene/Field/MenuPlacement.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "Scene/GameScene/Field/TownRewardObject.h"
#include "Scene/GameScene/FieldCore/FieldLandmarks.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "Scene/GameScene/FieldPanels/FieldQuestStrip.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/PopupRequest.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "UI/UIStatic.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/GoldenImage.h"
#include "support/ScenarioDriver.h"
#include "support/StoreSession.h"
#include "support/TempFolders.h"
#include "support/TextLayoutCheck.h"

namespace {

bool ServerReceived(ScenarioDriver& game, const std::string& action, ServerLogEntry& received) {
    for (const ServerLogEntry& entry : game.Server()->Log()) {
        if (entry.Action() != action) continue;
        received = entry;
        return true;
    }
    return false;
}

constexpr int32_t kWaitingGoldMine = 5;  // a gold mine of the sample town still producing

// Taps the locked land's cell and then its balloon's unlock button, as a player does: the field
// asks the question it really asks, with the land's price.
bool AskToUnlock(ScenarioDriver& game) {
    return ShowLandUnlock(game, kSouthForestCellX, kSouthForestCellY) &&
           game.Tap("TileUnlockButton_MainField") && game.WaitForScene("Popup");
}

int Received(ScenarioDriver& game, const std::string& action) {
    int count = 0;
    for (const ServerLogEntry& entry : game.Server()->Log()) count += entry.Action() == action ? 1 : 0;
    return count;
}

TEST(FieldHudScenario, ATappedUnlockAnswerReachesTheServerAndOpensTheLand) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_FALSE(own.unlockedTileGroups.contains(kSouthForest));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.FieldWithHud").empty());

    ASSERT_TRUE(AskToUnlock(game));
    ASSERT_TRUE(game.StepFrames(30));
    const UIElement* message = game.FindWidget("txt_message");
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetText(), "要花费 3000 金币解锁这块土地吗？");
    const std::string question = game.SaveShot("FieldHudScenario.UnlockQuestion");
    ASSERT_FALSE(question.empty());
    EXPECT_TRUE(MatchesGoldenImage(DecodeImage(ReadWholeFile(question), question),
                                   "field/field_hud_unlock_question.png"));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));

    ServerLogEntry received;
    ASSERT_TRUE(game.WaitUntil([&] { return ServerReceived(game, "tile_group/unlock", received); }));
    PropertyTree body;
    ASSERT_TRUE(body.Parse(received.Field("j"))) << received.Field("j");
    EXPECT_EQ(body.GetInt("i"), kSouthForest);
    EXPECT_EQ(body.GetInt("ct"), 0);
    EXPECT_EQ(body.GetInt("ca"), 3000);
    // The reply opens the land and the field is on top again once "Loading" has closed.
    ASSERT_TRUE(game.WaitUntil([&] { return own.unlockedTileGroups.contains(kSouthForest); }));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.LandOpened").empty());
    EXPECT_EQ(Received(game, "tile_group/unlock"), 1);
    // The land cost the 3,000 gold asked; the server keeps it open with the land linked to it.
    EXPECT_EQ(own.gold, 5000 - 3000);
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), 5000 - 3000);
    std::vector<int32_t> groups;
    for (int i = 0; i < stored->GetArraySize("TILE_GROUP_IDS"); ++i)
        groups.push_back(stored->GetInt("TILE_GROUP_IDS", i));
    EXPECT_EQ(groups, (std::vector<int32_t>{0, 1, 100, 101}));
}

// The lake east of the south forest opens after the forest: until then its balloon offers it for
// rubies beside its gold price. The price and the paid button are read apart, each whole in its own
// place on the balloon.
TEST(FieldHudScenario, ALandsRubyUnlockBalloonShowsItsGoldPriceClearOfThePaidButton) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    constexpr int32_t kLake = 101;
    int32_t cells = 0;
    int64_t sumX = 0, sumY = 0;
    for (int32_t y = 0; y < 64; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            if (GetSceneMainField()->LockedLand().LockedTileGroupOfCell(GridCell{x, y}) != kLake) continue;
            ++cells;
            sumX += x;
            sumY += y;
        }
    }
    ASSERT_GT(cells, 0);
    const GridCell lake{static_cast<int32_t>(sumX / cells), static_cast<int32_t>(sumY / cells)};
    // Off the land's sign in its middle, whose tap is the townsperson's talk.
    ASSERT_TRUE(ShowLandUnlock(game, lake.x + 3, lake.y, 0, "CashTileUnlockButton_MainField"));
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.RubyUnlockBalloon").empty());
    const UIElement* button = game.FindWidget("CashTileUnlockButton_MainField");
    const UIElement* price = game.FindWidget("unlock_price");
    ASSERT_TRUE(button != nullptr && price != nullptr);
    EXPECT_EQ(price->GetText(), "6,000");
    const UIPoint at = button->GetAbsolutePosition();
    const UISize size = button->GetSize();
    for (const ShownText& shown : ShownTexts(*button->GetParent())) {
        SCOPED_TRACE(shown.path + " " + shown.text);
        const bool inButton = shown.path.find("CashTileUnlockButton_MainField/") != std::string::npos;
        const bool apart = shown.x1 <= at.x || shown.x0 >= at.x + size.width || shown.y1 <= at.y ||
                           shown.y0 >= at.y + size.height;
        const bool inside = shown.x0 >= at.x && shown.x1 <= at.x + size.width && shown.y0 >= at.y &&
                            shown.y1 <= at.y + size.height;
        EXPECT_TRUE(inButton ? inside : apart);
    }
    for (const std::string& fault : TextLayoutFaults(*button->GetParent(), ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << fault;
}

// The upgrade button of the building's balloon when it shows, in screen points: the balloon hangs
// at the building's balloon anchor.
bool UpgradeButtonCentre(const RanchOnTileObjectInstance& building, UIPoint& at) {
    const UIElement* balloon = building.GetChildElement("ObjectBalloon");
    const UIElement* button =
        balloon ? SceneManager::FindChildByName(balloon, "HarvestUpgrade_UtilityUI", true) : nullptr;
    if (button == nullptr || !button->IsRender()) return false;
    const UIPoint anchor = building.ChildAnchor(*balloon, building.GetBalloonAnchor());  // where it is drawn
    const UIPoint corner = button->GetAbsolutePosition();
    const UISize size = button->GetSize();
    const FloatPoint centre = GetUICamera().WorldToScreen(
        IntPoint{anchor.x + corner.x + size.width / 2, anchor.y + corner.y + size.height / 2});
    at = {static_cast<int32_t>(centre.x), static_cast<int32_t>(centre.y)};
    return true;
}

// The balloon's instant-finish button: its ruby price is drawn inside its own box, which ends
// before the "完成" label, and the label inside the button, so a five-digit price and its label
// read apart.
void ExpectFinishPriceClearsItsLabel(const UIElement& balloon) {
    const UIElement* button = SceneManager::FindChildByName(&balloon, "HarvestUnlock_UtilityUI", true);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsRender()) << "the mine is still working: it offers to finish now";
    const UIElement* price = SceneManager::FindChildByName(button, "txt_amount", true);
    const UIElement* label = SceneManager::FindChildByName(button, "unlock_text", true);
    ASSERT_NE(price, nullptr);
    ASSERT_NE(label, nullptr);
    ASSERT_FALSE(price->GetText().empty());
    EXPECT_LE(price->GetTextWidth(), price->GetSize().width) << price->GetText();
    EXPECT_LE(price->GetPosition().x + price->GetSize().width, label->GetPosition().x);
    EXPECT_LE(label->GetPosition().x + label->GetTextWidth(), button->GetSize().width) << label->GetText();
    // It is no wider than the upgrade button under it, and its ruby stands by the figure, not across the
    // button.
    const UIElement* upgrade = SceneManager::FindChildByName(&balloon, "HarvestUpgrade_UtilityUI", true);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_LE(button->GetSize().width, upgrade->GetSize().width);
    const UIElement* icon = SceneManager::FindChildByName(button, "icon_cash", true);
    ASSERT_NE(icon, nullptr);
    const auto* digits = dynamic_cast<const UIStatic*>(price);
    ASSERT_NE(digits, nullptr);
    const int32_t gap =
        price->GetPosition().x + digits->GetTextLeft() - (icon->GetPosition().x + icon->GetSize().width);
    EXPECT_GE(gap, 0) << price->GetText();
    EXPECT_LE(gap, 16) << "the ruby stands apart from " << price->GetText();
}

// The cost figure rising from an object, or null.
const UIElement* CostFigureOn(const RanchOnTileObjectInstance& object) {
    for (const auto& [name, child] : object.Children()) {
        if (name.starts_with("EffTownGoldReward") && !child->IsLifeOver()) return child.get();
    }
    return nullptr;
}

// Quick taps on a building's upgrade button pay for one upgrade: every tap after the first finds
// the first request unanswered.
TEST(FieldHudScenario, RepeatedTapsOnUpgradeSendOneRequest) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const RanchOnTileObjectInstance* mine =
        SceneMainField::Get().Objects().FindObjectByRecordNo(kWaitingGoldMine);
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(mine->mainImage, nullptr);
    // The mine in the middle of the screen, so that its balloon clears the bottom bar.
    const UIPoint spot = mine->mainImage->GetPosition();
    GetFieldCamera().SetPosition({spot.x, spot.y}, true);
    ASSERT_TRUE(game.StepFrames(2));
    UIPoint at;
    ASSERT_TRUE(TapPointOn(game, *mine, at));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    UIPoint button;
    ASSERT_TRUE(game.WaitUntil([&] { return UpgradeButtonCentre(*mine, button); }, 30));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.UpgradeBalloon").empty());
    ExpectFinishPriceClearsItsLabel(*mine->GetChildElement("ObjectBalloon"));

    ASSERT_TRUE(UpgradeButtonCentre(*mine, button));
    // A server that takes its time, as a real one does: the player double-taps the button (both
    // taps read in one slow frame), then opens the mine's balloon once more and taps it again, all
    // before the answer.
    game.Server()->SetFault("mode=delay&delay_ms=500&path=field/upgrade");
    ASSERT_TRUE(game.TapTwice(button.x, button.y));
    const SceneMainField& field = SceneMainField::Get();
    if (field.Selection().ObjectId() != mine->id) {
        ASSERT_TRUE(game.TapAt(at.x, at.y));
    }
    ASSERT_TRUE(game.WaitUntil(
        [&] { return field.Selection().ObjectId() == mine->id && UpgradeButtonCentre(*mine, button); }, 30));
    ASSERT_TRUE(game.StepFrames(1));  // the menu's next frame
    if (NetworkUnit::Get().IsUnanswered(ProtocolId::FieldUpgrade)) {
        // Paid and not yet answered: the upgrade shows greyed and takes no tap.
        EXPECT_FALSE(game.SaveShot("FieldHudScenario.UpgradeWaiting").empty());
        const UIElement* waiting = SceneManager::FindChildByName(mine->GetChildElement("ObjectBalloon"),
                                                                 "HarvestUpgrade_UtilityUI", true);
        ASSERT_NE(waiting, nullptr);
        EXPECT_FALSE(waiting->IsTouchable());
    }
    ASSERT_TRUE(game.TapAt(button.x, button.y));
    ASSERT_TRUE(game.WaitUntil([&] { return Received(game, "field/upgrade") > 0; }));
    ASSERT_TRUE(game.WaitUntil([] {
        const FieldObjectData* record =
            GameStateManager::Get().GetMyTown()->GetFieldObjectData(kWaitingGoldMine);
        return record != nullptr && record->masterObjectId == 1012;
    }));
    // The cost rises over the mine it was paid for, from its start to its fade: centred on the
    // picture and inside it, not up by the HUD's gold counter.
    const RanchOnTileObjectInstance* upgraded = field.Objects().FindObjectByRecordNo(kWaitingGoldMine);
    ASSERT_NE(upgraded, nullptr);
    ASSERT_TRUE(game.WaitUntil([&] { return CostFigureOn(*upgraded) != nullptr; }, 10));
    for (int frame = 0; frame < 90 && CostFigureOn(*upgraded) != nullptr; frame += 6) {
        const UIElement& cost = *CostFigureOn(*upgraded);
        EXPECT_EQ(cost.GetChild("text")->GetText(), "-2000");
        const UIRect picture = upgraded->PictureOnScreen();
        const UIPoint anchor = upgraded->GetBalloonAnchor();
        const UIPoint drawn{anchor.x + cost.GetPosition().x, anchor.y + cost.GetPosition().y};
        EXPECT_EQ(drawn.x + cost.GetSize().width / 2, anchor.x) << "frame " << frame;
        EXPECT_GE(drawn.y, picture.y) << "frame " << frame;
        EXPECT_LE(drawn.y + cost.GetSize().height, picture.y + picture.height) << "frame " << frame;
        if (frame == 24) {
            EXPECT_FALSE(game.SaveShot("FieldHudScenario.UpgradeCost").empty());
        }
        ASSERT_TRUE(game.StepFrames(6));
    }
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(Received(game, "field/upgrade"), 1);
    ServerLogEntry received;
    ASSERT_TRUE(ServerReceived(game, "field/upgrade", received));
    PropertyTree body;
    ASSERT_TRUE(body.Parse(received.Field("j"))) << received.Field("j");
    EXPECT_EQ(body.GetInt("f"), kWaitingGoldMine);
    EXPECT_EQ(body.GetInt("ca"), 2000);
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.Upgraded").empty());
    // The player has the level-2 mine for the 2,000 gold the balloon showed, and so has the server.
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    EXPECT_EQ(own.gold, 5000 - 2000);
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 2), 5000 - 2000);
    ASSERT_NE(FieldObject(*stored, kWaitingGoldMine), nullptr);
    EXPECT_EQ(FieldObject(*stored, kWaitingGoldMine)->GetInt("MASTER_FOBJECT_ID"), 1012);

    // The upgraded mine produces again. Its paid finish is asked and answered, and while the slow
    // server works on it the player opens the mine's menu once more: the answer closes that menu
    // and leaves nothing selected, so the mine shows its harvest.
    game.Server()->SetFault("mode=delay&delay_ms=1500&path=field/harvest_unlock");
    ASSERT_TRUE(ShowBalloonButton(game, kWaitingGoldMine, "ObjectBalloon", "HarvestUnlock_UtilityUI"));
    const RanchOnTileObjectInstance* producing = field.Objects().FindObjectByRecordNo(kWaitingGoldMine);
    ASSERT_NE(producing, nullptr);
    {
        // The mine is at the end of its upgrade line: the greyed bar says why it offers no upgrade.
        const UIElement* menu = producing->GetChildElement("ObjectBalloon");
        ASSERT_NE(menu, nullptr);
        const UIElement* last = SceneManager::FindChildByName(menu, "HarvestUpgradeDiable_UtilityUI", true);
        ASSERT_NE(last, nullptr);
        EXPECT_TRUE(last->IsRender());
        const UIElement* label = SceneManager::FindChildByName(last, "txt_label", true);
        ASSERT_NE(label, nullptr) << "a blank bar";
        EXPECT_EQ(label->GetText(), "已达到最高等级");
        EXPECT_LE(label->GetTextWidth(), last->GetSize().width);
        EXPECT_FALSE(game.SaveShot("FieldHudScenario.LastLevelMenu").empty());
    }
    // The paid finish's answer is seen by the rubies it takes: the production's new start is the
    // server's own second, which can be the upgrade's.
    const int32_t cashBefore = own.cash;
    int finishX = 0;
    int finishY = 0;
    ASSERT_TRUE(
        ObjectPanelButtonPoint(*producing, "ObjectBalloon", "HarvestUnlock_UtilityUI", finishX, finishY));
    ASSERT_TRUE(game.TapAt(finishX, finishY));
    ASSERT_TRUE(game.WaitForScene("Popup", 30));
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.WaitUntil([] { return SceneManager::Get().GetSceneNameFromTop(0) == "MainField"; }, 30));
    ASSERT_TRUE(TapFieldRecord(game, kWaitingGoldMine));
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            return field.Selection().ObjectId() == producing->id &&
                   producing->HasChildElement("ObjectBalloon");
        },
        30))
        << "the menu opens again while the answer is out";
    ASSERT_EQ(own.cash, cashBefore) << "the answer came before the menu opened again";
    ASSERT_TRUE(game.WaitUntil([&] { return own.cash < cashBefore; }, 1200)) << "no answer";
    EXPECT_EQ(Received(game, "field/harvest_unlock"), 1);
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(field.Selection().ObjectId(), kNoObjectId);
    EXPECT_FALSE(producing->HasChildElement("ObjectBalloon")) << "the menu stays open after the payment";
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.FinishedAtOnce").empty());
}

// The first unit of the quest column whose quest has been told already (a new quest's unit opens
// its dialogue instead of the information); 0 when there is none.
int32_t ToldQuestOnShow() {
    for (const int32_t questId : SceneMainField::Get().QuestStrip().QuestIdsShown())
        if (GetUserSetting("quest_" + std::to_string(questId)) != "n") return questId;
    return 0;
}

// A HUD button that lays a sub-panel over the field and the button that takes it away again.
struct SubPanelToggle {
    const char* shot;
    std::string openButton;
    const char* closeButton;
    int32_t subPanel;
    bool hidesHud;  // the field's own HUD gives way while the sub-panel is on show
};

// Each opening tap shows its sub-panel and the closing tap hides it, all through the production
// touch path; the field's own HUD is back once it has gone.
TEST(FieldHudScenario, HudButtonsOpenASubPanelAndCloseItAgain) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = SceneMainField::Get();
    const int32_t quest = ToldQuestOnShow();
    ASSERT_NE(quest, 0) << "the sample town shows no quest that was told already";
    const SubPanelToggle toggles[] = {
        {"QuestInfo", "Slot_Quest_" + std::to_string(quest), "ExitButton_QuestList", EUGQuestInfo, false},
        {"TownEdit", "EditPanel_MainField", "ClosePanel_EditScene", EUGEditTop, true},
    };
    for (const SubPanelToggle& toggle : toggles) {
        SCOPED_TRACE(toggle.shot);
        ASSERT_TRUE(game.StepFrames(30));
        ASSERT_FALSE(field.Hud().IsSubPanelShown(toggle.subPanel));
        ASSERT_TRUE(game.Tap(toggle.openButton));
        ASSERT_TRUE(game.WaitUntil([&] { return field.Hud().IsSubPanelShown(toggle.subPanel); }));
        ASSERT_TRUE(game.StepFrames(30));  // the sub-panel slides in
        EXPECT_NE(game.FindWidget(toggle.closeButton), nullptr);
        EXPECT_EQ(field.Hud().IsSubPanelShown(EUGMain), !toggle.hidesHud);
        EXPECT_FALSE(game.SaveShot(std::string("FieldHudScenario.") + toggle.shot + "Open").empty());

        ASSERT_TRUE(game.Tap(toggle.closeButton));
        ASSERT_TRUE(game.WaitUntil([&] { return !field.Hud().IsSubPanelShown(toggle.subPanel); }));
        ASSERT_TRUE(game.StepFrames(30));  // and out again
        EXPECT_EQ(game.FindWidget(toggle.closeButton), nullptr);
        EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGMain));
        EXPECT_EQ(field.Selection().Mode(), kFieldNormal);
        EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), SceneMainField::kSceneName);
        EXPECT_FALSE(game.SaveShot(std::string("FieldHudScenario.") + toggle.shot + "Closed").empty());
    }
}

// Every purse figure at its cap is drawn whole inside its box, clear of the icon beside it: the
// energy, which has no cap of its own below 2,147,483,647, is drawn smaller where it needs to be.
TEST(FieldHudScenario, PurseFiguresAtTheirCapsStayInsideTheirBoxes) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    TownObject& own = *GameStateManager::Get().GetMyTown();
    own.energy = 2147483647;
    own.gold = 999999999;
    own.cash = 99999;
    own.hearts = 9999999;
    GetSceneMainField()->RefreshResourcePanel();
    ASSERT_TRUE(game.StepFrames(3));
    EXPECT_EQ(game.FindWidget("energy_count")->GetText(), "2,147,483,647");
    for (const char* name : {"energy_count", "money", "cash_count", "food_count"}) {
        SCOPED_TRACE(name);
        const auto* figure = dynamic_cast<const UIStatic*>(game.FindWidget(name));
        ASSERT_NE(figure, nullptr);
        const UIPoint at = figure->GetAbsolutePosition();
        ASSERT_FALSE(figure->GetDrawnLines().empty());
        for (const UIRect& line : figure->GetDrawnLines()) {
            EXPECT_GE(line.x, at.x);
            EXPECT_LE(line.x + line.width, at.x + figure->GetSize().width) << figure->GetText();
        }
    }
    EXPECT_LT(dynamic_cast<const UIStatic*>(game.FindWidget("energy_count"))->GetShownFontSize(), 20);
    EXPECT_EQ(dynamic_cast<const UIStatic*>(game.FindWidget("cash_count"))->GetShownFontSize(), 20)
        << "a figure that fits keeps its size";
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.PurseFiguresAtTheirCaps").empty());
}

// An answer the player can no longer afford (the gold went elsewhere while the question was up)
// sends nothing and offers the shop instead.
TEST(FieldHudScenario, AnUnaffordableAnswerOffersTheShopAndSendsNothing) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    game.Server()->Clear();
    ASSERT_TRUE(AskToUnlock(game));
    GameStateManager::Get().GetMyTown()->gold = 2999;
    ASSERT_TRUE(game.Tap("Button_Popup_0"));
    ASSERT_TRUE(game.StepFrames(5));
    EXPECT_EQ(SceneManager::Get().GetSceneNameFromTop(0), "Popup");
    const PopupRequest* offer = SceneManager::Get().GetScenePopup()->Current();
    ASSERT_NE(offer, nullptr);
    ASSERT_FALSE(offer->buttons.empty());
    EXPECT_EQ(offer->buttons[0].command, "GotoGoldShop");
    game.SaveShot();
    ServerLogEntry received;
    EXPECT_FALSE(ServerReceived(game, "tile_group/unlock", received));
}

}  // namespace

namespace {

// 活动 and the portrait beside the quest button hand over to the platform's events page and profile
// screen, which this system has not: the platform answers each with its own notice, whose OK
// leads back to the field; the options' leaderboard button opens nothing. A rename on the platform's
// account screen reaches the HUD at once.
TEST(FieldHudScenario, PlatformButtonsAnswerWithThePlatformsNotice) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    const struct {
        const char* button;
        const char* service;
        const char* shot;
    } cases[] = {{"EventPanel_MainField", "活动页面", "FieldHudScenario.EventNotice"},
                 {"AvatarPanel_FriendList", "个人资料", "FieldHudScenario.ProfileNotice"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(game.Tap(c.button)) << c.button;
        ASSERT_TRUE(game.WaitForScene("Popup", 10)) << c.button;
        const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->message, TandrelManager::ServiceAbsentText(c.service));
        ASSERT_TRUE(game.StepFrames(3));
        EXPECT_FALSE(game.SaveShot(c.shot).empty());
        ASSERT_TRUE(game.Tap("Button_Popup_OK"));
        ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 10));
        EXPECT_FALSE(SceneManager::Get().IsSceneShown("Popup")) << c.button;
    }

    // The options' leaderboard button, shown with 公告 and 账号, opens nothing.
    ASSERT_TRUE(game.Tap("OptionPanel_MainField"));
    ASSERT_TRUE(game.WaitForScene("Option", 30));
    ASSERT_TRUE(game.Tap("GameCenterButton_Option"));
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(SceneManager::Get().IsSceneShown("Popup"));
    EXPECT_TRUE(SceneManager::Get().IsSceneShown("Option"));
    ASSERT_TRUE(game.Tap("CloseButton_Option"));
    ASSERT_TRUE(game.WaitForScene(SceneMainField::kSceneName, 10));

    // A nickname changed on the platform's account screen shows on the HUD's town plate at once.
    NotificationCenter::Default().Post({kNotifyNicknameChanged, std::string("新镇长"), {}});
    ASSERT_TRUE(game.StepFrames(2));
    EXPECT_EQ(GameStateManager::Get().GetMyTown()->nickname, "新镇长");
    const UIElement* plate = game.FindWidget("town_name");
    ASSERT_NE(plate, nullptr);
    EXPECT_EQ(plate->GetText(), "新镇长");
}

}  // namespace

namespace {

// The object brought by the camera to lie just inside the HUD's control (its balloon anchor beside
// the control, the object below it), tapped where a player sees it, until its menu is open.
bool OpenMenuBeside(ScenarioDriver& game, const RanchOnTileObjectInstance& object, const UIElement& control,
                    bool leftOfIt) {
    const UIPoint corner = control.GetAbsolutePosition();
    const UIPoint target{leftOfIt ? corner.x - 30 : corner.x + control.GetSize().width + 30,
                         corner.y + control.GetSize().height + 100};
    const UIPoint anchor = object.GetBalloonAnchor();
    const IntPoint centre = GetFieldCamera().GetPosition();
    GetFieldCamera().SetPosition({centre.x + anchor.x - target.x, centre.y + anchor.y - target.y}, true);
    if (!game.StepFrames(2) || !TapObjectOnField(game, object)) return false;
    return game.WaitUntil([] { return !ShownMenus().empty(); }, 30) && game.StepFrames(10);
}

// How far from its object's picture a menu may open.
constexpr int32_t kMenuReach = 48;

// The balloons of the other objects, as "record:name", met on the way from the middle of the
// object's picture to the middle of its menu, outside both: a menu past another object's balloon
// reads as that object's.
std::vector<std::string> BalloonsBetween(UIRect picture, UIRect menu,
                                         const RanchOnTileObjectInstance* object) {
    const int32_t own = object->record != nullptr ? object->record->number : -1;
    const float x0 = picture.x + picture.width / 2.0f, y0 = picture.y + picture.height / 2.0f;
    const float x1 = menu.x + menu.width / 2.0f, y1 = menu.y + menu.height / 2.0f;
    std::vector<std::string> between;
    for (const ShownBalloon& mark : ShownBalloons()) {
        if (mark.recordNo == own || MenuPlacement::Overlap(mark.box, menu)) continue;
        for (int32_t step = 0; step <= 100; ++step) {
            const UIPoint at{static_cast<int32_t>(x0 + (x1 - x0) * step / 100),
                             static_cast<int32_t>(y0 + (y1 - y0) * step / 100)};
            if (picture.Contains(at) || menu.Contains(at) || !mark.box.Contains(at)) continue;
            between.push_back(std::to_string(mark.recordNo) + ":" + mark.name);
            break;
        }
    }
    return between;
}

}  // namespace

// A building's or dragon's menu opened next to a side button of the HUD (活动 on the right, 任务
// and the portrait on the left) stands clear of every control the HUD shows, and so do the marks
// over the town in every view these taps reach, the research list's too: the HUD is drawn over them
// and would take the taps meant for them. Each menu opens within reach of its object, with no other
// object's balloon between them.
TEST(FieldHudScenario, MenusAndBalloonsStandClearOfTheHudsSideButtons) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    const UIElement* events = game.FindWidget("EventPanel_MainField");
    const UIElement* quests = game.FindWidget("QuestPanel_MainField");
    ASSERT_TRUE(events != nullptr && quests != nullptr);
    struct Row {
        const char* name;
        const RanchOnTileObjectInstance* object;
        const UIElement* control;
        bool leftOfIt;
        std::vector<std::string> covers;
        // The most of one covered balloon the menu may hide, in hundredths of it.
        int32_t hiddenPercent = 25;
    };
    // The lab's menu stands left of it, clear of the mail balloon over the lab's left edge. The
    // mine has the HUD's column on its left, the bottom bar below and the lair's balloons on its
    // right: nothing within reach is clear. Its menu once opened 150 points off beside the lair and
    // read as the lair's, then 110 points above what the mine draws (its picture holds a see-through
    // margin over it); it now opens beside the drawn mine, between the lair's egg balloon and the
    // mail balloon, 148 points apart, and shares its cover between them, hiding a little over a
    // quarter of the egg balloon's tail and less of the mail balloon's top.
    const Row rows[] = {
        {"the parts lab under 活动",
         field.Objects().GetObjectById(field.Landmarks().spreadLabId),
         events,
         true,
         {}},
        {"the producing mine under 任务",
         field.Objects().FindObjectByRecordNo(5),
         quests,
         false,
         {"2:LairBalloon", "3:MailBalloon_New", "19:ResearchFinish"},
         30},
        {"a dragon under 任务 and the portrait", DragonOnField(13), quests, false, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.object, nullptr);
        ASSERT_TRUE(OpenMenuBeside(game, *row.object, *row.control, row.leftOfIt));
        EXPECT_EQ(MenusUnderTheHud(), std::vector<std::string>{});
        EXPECT_EQ(BalloonsUnderTheHud(), std::vector<std::string>{});
        EXPECT_FALSE(game.SaveShot(std::string("FieldHudScenario.MenuBesideTheHud.") + row.name).empty());
        // The menu opens within reach of its own object, with no other object's balloon between
        // them, and covers only the balloons the row names, and those little.
        const std::vector<ShownBalloon> menus = ShownMenus();
        ASSERT_EQ(menus.size(), 1u);
        const UIRect menu = menus.front().box;
        // Judged by what the object draws: its picture's see-through margin is nothing to the player.
        const UIRect picture = row.object->DrawnOnScreen();
        EXPECT_LE(MenuPlacement::GapBetween(menu, picture), kMenuReach)
            << menu.x << "," << menu.y << " " << menu.width << "x" << menu.height << " from " << picture.x
            << "," << picture.y << " " << picture.width << "x" << picture.height;
        EXPECT_EQ(BalloonsBetween(picture, menu, row.object), std::vector<std::string>{});
        const int32_t own = row.object->record != nullptr ? row.object->record->number : -1;
        std::vector<std::string> covered;
        for (const ShownBalloon& mark : ShownBalloons()) {
            if (mark.recordNo == own || !MenuPlacement::Overlap(mark.box, menu)) continue;
            covered.push_back(std::to_string(mark.recordNo) + ":" + mark.name);
            const UIRect shared = MenuPlacement::Intersection(mark.box, menu);
            EXPECT_LT(shared.width * shared.height * 100,
                      row.hiddenPercent * mark.box.width * mark.box.height)
                << covered.back() << " is mostly hidden";
        }
        EXPECT_EQ(covered, row.covers);
        field.Balloons().CloseDragonMenu();
        field.RefreshObjectBalloons();
        ASSERT_TRUE(game.StepFrames(5));
    }
    // A battle's gains filed for the object lowest on the screen, over the menu bar (as the battle's
    // reply files them for the fighter's home): they bounce and leave their counts above the bar.
    const UIElement* bar = game.FindWidget("MenuBackPanel_MainField");
    ASSERT_TRUE(bar != nullptr && bar->IsRender());
    const int32_t barTop = bar->GetAbsolutePosition().y;
    const FieldObjectData* lowest = nullptr;
    int32_t lowestFoot = 0;
    for (const auto& [id, object] : field.Objects().Objects()) {
        const UIRect picture = object->PictureOnScreen();
        const int32_t foot = picture.y + picture.height;
        if (object->record == nullptr || picture.x < 100 || picture.x + picture.width > 860 ||
            foot > barTop + 20 || foot <= lowestFoot)
            continue;
        lowest = object->record;
        lowestFoot = foot;
    }
    ASSERT_NE(lowest, nullptr);
    ASSERT_GT(lowestFoot + 69, barTop) << "its gains would land behind the bar";
    TownRewardManager& rewards = TownRewardManager::Get();
    rewards.AddRewardForObject(lowest->number, RewardItemList::kCurrency, 0, 150, 1);
    rewards.AddRewardForObject(lowest->number, RewardItemList::kTownXp, -1, 50, 1);
    const auto countsShown = [&] {
        int shown = 0;
        for (const auto& [name, reward] : rewards.Objects())
            shown += reward->CountWidget() != nullptr ? 1 : 0;
        return shown == 2;
    };
    ASSERT_TRUE(game.WaitUntil(countsShown, 120));
    for (const auto& [name, reward] : rewards.Objects()) {
        const UIElement* count = reward->CountWidget();
        EXPECT_LE(count->GetAbsolutePosition().y + count->GetSize().height, barTop) << name << "'s count";
        for (const ShownText& figures : ShownTexts(*count)) EXPECT_LE(figures.y1, barTop) << figures.text;
    }
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.GainsAboveTheMenuBar").empty());
    // The research list: the camera goes to the laboratory, and the hatchery's egg mark stays clear of
    // 活动 above the list.
    ASSERT_TRUE(TapDragon(game, 13));
    ASSERT_TRUE(game.Tap("ResearchPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return field.Hud().IsSubPanelShown(EUGResearchList); }, 60));
    ASSERT_TRUE(game.StepFrames(30));
    EXPECT_EQ(BalloonsUnderTheHud(), std::vector<std::string>{});
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.ResearchListBesideTheMarks").empty());
}

// 小不点's menu open beside 任务 while the gold mine beside it finishes producing: the mine's balloon
// appears, the dragon goes on with its animation and the quest marks bob, and the menu stays where
// it opened, frame after frame, under the player's finger.
TEST(FieldHudScenario, AnOpenMenuStaysPutWhileABalloonAppearsBesideIt) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    const UIElement* quests = game.FindWidget("QuestPanel_MainField");
    const RanchOnTileObjectInstance* mine = field.Objects().FindObjectByRecordNo(5);
    ASSERT_TRUE(quests != nullptr && mine != nullptr && mine->record != nullptr);
    ASSERT_FALSE(mine->record->IsHarvestReady()) << "the sample's mine 5 still produces";
    const auto mineMarks = [] {
        int32_t shown = 0;
        for (const ShownBalloon& mark : ShownBalloons()) shown += mark.recordNo == 5 ? 1 : 0;
        return shown;
    };
    const int32_t marksBefore = mineMarks();
    ASSERT_TRUE(OpenMenuBeside(game, *DragonOnField(13), *quests, false));
    const auto menuBox = [] {
        const std::vector<ShownBalloon> menus = ShownMenus();
        return menus.size() == 1 ? menus.front().box : UIRect{};
    };
    const UIRect opened = menuBox();
    ASSERT_FALSE(opened.IsEmpty());
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.MenuOpenBeforeTheMineIsReady").empty());

    // The mine's production runs out while the player reads the menu.
    const FieldObjectData& record = *mine->record;
    const int64_t left =
        record.harvestCooldownSec - SecondsUntil(GetServerTimeMs(), record.lastHarvestMs) + 2;
    ASSERT_GT(left, 0);
    game.Server()->AdvanceClock(left);
    PassSleep(left * kMsPerSecond);
    int32_t framesAfterTheMark = -1;
    std::vector<std::string> moves;
    for (int32_t frame = 0; frame < 400 && framesAfterTheMark < 120; ++frame) {
        ASSERT_TRUE(game.StepFrames(1));
        if (framesAfterTheMark >= 0) ++framesAfterTheMark;
        if (framesAfterTheMark < 0 && mineMarks() > marksBefore) framesAfterTheMark = 0;
        const UIRect now = menuBox();
        if (now != opened)
            moves.push_back("frame " + std::to_string(frame) + ": " + std::to_string(now.x) + "," +
                            std::to_string(now.y));
    }
    EXPECT_EQ(framesAfterTheMark, 120) << "the mine's balloon never showed";
    EXPECT_TRUE(record.IsHarvestReady());
    EXPECT_EQ(moves, std::vector<std::string>{}) << "the menu left its place";
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.MenuStaysAsTheMineIsReady").empty());
}

// A mouse player zooms with the wheel as a touch player pinches, through the shell's own event
// path: about the pointer (the spot of the town under it stays under it), a notch as far as
// fingers spreading 40 points, and never past the camera's limits however far the wheel spins.
TEST(FieldHudScenario, TheMouseWheelZoomsTheTownAboutThePointer) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    Camera& camera = GetFieldCamera();
    struct ZoomKept {
        float zoom = GetFieldCamera().GetZoom();
        ~ZoomKept() { GetFieldCamera().SetZoom(zoom); }
    };
    const ZoomKept kept;
    const float lowest = std::max(GetSceneMainField()->MinimumZoom(), camera.GetMinZoom());
    camera.SetZoom((lowest + camera.GetMaxZoom()) / 2);
    struct Case {
        const char* name;
        UIPoint pointer;
        float notches;
        int turns;
        float change;  // of the camera's zoom (its distance: a smaller one shows the town larger)
    };
    const Case cases[] = {
        {"a notch away: the town grows", {300, 400}, 1.0f, 1, -0.1f},
        {"a notch towards: the town shrinks", {700, 260}, -1.0f, 1, 0.1f},
        {"half a notch of a touchpad", {480, 320}, 0.5f, 1, -0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float before = camera.GetZoom();
        const IntPoint spot = camera.ScreenToWorld({c.pointer.x, c.pointer.y});
        for (int turn = 0; turn < c.turns; ++turn)
            ASSERT_TRUE(game.Wheel(c.pointer.x, c.pointer.y, c.notches));
        EXPECT_NEAR(camera.GetZoom(), before + c.change, 1e-4);
        const FloatPoint still = camera.WorldToScreen(spot);
        EXPECT_NEAR(still.x, static_cast<float>(c.pointer.x), 2.0f) << "the spot under the pointer stays";
        EXPECT_NEAR(still.y, static_cast<float>(c.pointer.y), 2.0f);
    }
    // Spun all the way either side, the zoom stops at the camera's limits.
    for (int turn = 0; turn < 40; ++turn) ASSERT_TRUE(game.Wheel(480, 320, 3.0f));
    EXPECT_NEAR(camera.GetZoom(), lowest, 1e-4);
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.WheelZoomedIn").empty());
    for (int turn = 0; turn < 40; ++turn) ASSERT_TRUE(game.Wheel(480, 320, -3.0f));
    EXPECT_NEAR(camera.GetZoom(), camera.GetMaxZoom(), 1e-4);
    EXPECT_FALSE(game.SaveShot("FieldHudScenario.WheelZoomedOut").empty());
}
