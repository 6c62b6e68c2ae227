// The table's dragon rows on the sample login: a ball changed from a dragon's information screen,
// a dragon bought in the shop, named and set down on the field, a research started from a
// dragon's bar and then finished with cash (refused first with the hearts at their cap), and the stored
// dragon taken out of storage; in a second start-up the stored dragon retired from the storage list.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "Data/DataManager.h"
#include "Network/NetworkUnit.h"
#include "Network/ProtocolId.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "Scene/GameScene/Dragons/SceneDragonNewName.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"
#include "UI/UIElement.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "e2e/OnceMeansOnceTable.h"
#include "support/TestServer.h"

namespace once_means_once {

namespace {
constexpr int32_t kBallDragon = 12;
constexpr int32_t kBall = 7001;
constexpr int32_t kShopDragon = 2002;
// Back from its research at the login, on the laboratory's front trail point: collected first,
// it leaves that point to the research started next (the other point lies behind a house, where
// no tap reaches).
constexpr int32_t kResearchedDragon = 12;

int64_t HeldBalls() {
    const auto found = Own().dragonBalls.find(kBall);
    return found != Own().dragonBalls.end() && found->second ? found->second->count : 0;
}

// The shop's dragon tab, the dragon's buy button and its naming screen.
bool OpenShopDragonNaming(ScenarioDriver& game) {
    return OpenShopTab(game, 0) && game.Tap("BuyButton_ShopCatalog_" + std::to_string(kShopDragon)) &&
           game.WaitForScene(SceneDragonNewName::kSceneName) && game.StepFrames(2);
}

// The dragon's preview on the field, ready for the placement's confirmation.
bool WaitForDragonPreview(ScenarioDriver& game) {
    if (!game.WaitForScene(SceneMainField::kSceneName)) return false;
    SceneMainField& field = *GetSceneMainField();
    // The field ignores touches for half a second after it opens.
    return game.WaitUntil([&] { return field.Selection().Mode() == kFieldMoveOne; }, 30) &&
           game.StepFrames(40);
}

bool Shown(ScenarioDriver& game, const char* name) {
    const UIElement* widget = game.FindWidget(name);
    return widget != nullptr && widget->IsRender();
}

bool OnResearch() {
    const DragonData* dragon = Own().GetDragonData(kIdleDragon);
    return dragon != nullptr && dragon->researchId == kResearch && dragon->researchEndMs > GetServerTimeMs();
}

bool DragonSetDown() { return Idle() && GetSceneMainField()->Selection().Mode() != kFieldMoveOne; }

// The town as the store keeps it, read through the game the row runs in.
using PlayedGame = std::shared_ptr<ScenarioDriver*>;

// How many dragons of the list ("DRAGON", "DRAGON_IN_INVENTORY") the store keeps; -1 when the
// store cannot be read.
int64_t StoredDragons(const PlayedGame& played, const char* list) {
    const std::unique_ptr<PropertyTree> stored = *played != nullptr ? StoredOwnTown(**played) : nullptr;
    return stored != nullptr ? stored->GetArraySize(list) : -1;
}

std::vector<Row> DragonRows() {
    std::vector<Row> rows;
    // The change asked twice is asked once; its yes twice uses one ball.
    rows.push_back({"btn_change_ball, then Button_Popup_0", "DragonInfo", "dragon/change_ball",
                    [](ScenarioDriver& game) {
                        return game.Tap("DragonListPanel_MainField") &&
                               game.WaitForScene(SceneDragonList::kSceneName) && game.StepFrames(2) &&
                               game.Tap("Slot_DragonList_" + std::to_string(kBallDragon)) &&
                               game.WaitForScene(SceneDragonInfo::kSceneName) &&
                               ChooseDragonBall(game, kBall) && game.StepFrames(5);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        return TapWidgetTwice(game, "btn_change_ball", form) &&
                               YesTwiceToOneQuestion(game, form);
                    },
                    [] { return TopIs(SceneDragonList::kSceneName); }, HeldBalls, 1});
    // Done twice opens one placement; its confirmation twice buys one dragon.
    rows.push_back(
        {"DoneButton_DragonNewName, then ConfirmButton_EditScene", "DragonNewName (shop dragon)",
         "shop/buynplace_dragon", OpenShopDragonNaming,
         [](ScenarioDriver& game, DoubleTap form) {
             if (!TapWidgetTwice(game, "DoneButton_DragonNewName", form) || !WaitForDragonPreview(game))
                 return false;
             EXPECT_FALSE(SceneManager::Get().IsOnStack(SceneDragonNewName::kSceneName)) << "named once";
             return TapPlacementConfirmTwice(game, form);
         },
         DragonSetDown, Gold, GameStateManager::Get().GetShopItemPrice(kShopDragon)});
    // A research started from a dragon's bar: its gold is paid once, and the dragon leaves for the lab.
    rows.push_back(
        {kResearchSlot, "MainField (research list)", "research/start", OpenIdleDragonsResearchList,
         [](ScenarioDriver& game, DoubleTap form) { return TapWidgetTwice(game, kResearchSlot, form); },
         // The start's reply has come too: a dragon chosen again before it comes has its
         // research end worked out anew.
         [] { return Idle() && OnResearch() && !NetworkUnit::Get().IsUnanswered(ProtocolId::ResearchStart); },
         Gold, FindMasterRow(&DataManager::researches, kResearch)->try_gold});
    // The same dragon, at its research now, tapped with the hearts at their cap: the research's
    // hearts would pass it, so its balloon's cash finish says so before any question, and nothing is
    // asked, sent or charged.
    const auto heartsBefore = std::make_shared<int64_t>(0);
    rows.push_back({"Research_Unlock_Panel at the hearts' cap",
                    "MainField (researching dragon's balloon)",
                    "research/unlock",
                    [heartsBefore](ScenarioDriver& game) {
                        *heartsBefore = Own().hearts;
                        Own().hearts = kMaxHeart;
                        GetSceneMainField()->RefreshResourcePanel();
                        return TapDragon(game, kIdleDragon) &&
                               game.WaitUntil([] { return ResearchPriceShown() > 0; }, 30) &&
                               game.StepFrames(5);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        const DragonSprite* dragon = DragonOnField(kIdleDragon);
                        int x = 0;
                        int y = 0;
                        return dragon != nullptr &&
                               ObjectPanelButtonPoint(*dragon, SceneMainField::kDragonBalloonName,
                                                      "Research_Unlock_Panel", x, y) &&
                               game.TapTwice(x, y, form);
                    },
                    [] {
                        const PopupRequest* shown = SceneManager::Get().GetScenePopup()->Current();
                        return shown != nullptr && shown->message == GetText("SceneShopCatalog.0017");
                    },
                    Cash,
                    0,
                    nullptr,
                    false,
                    nullptr,
                    {},
                    0,
                    "research_unlock_at_the_hearts_cap"});
    // Then with the purse as the server keeps it: its balloon's cash finish pays the price it shows
    // once, and the research is collected.
    rows.push_back({"Research_Unlock_Panel, then Button_Popup_0", "MainField (researching dragon's balloon)",
                    "research/unlock",
                    [heartsBefore](ScenarioDriver& game) {
                        Own().hearts = static_cast<int32_t>(*heartsBefore);
                        GetSceneMainField()->RefreshResourcePanel();
                        return TapDragon(game, kIdleDragon) &&
                               game.WaitUntil([] { return ResearchPriceShown() > 0; }, 30) &&
                               game.StepFrames(5);
                    },
                    ResearchFinishTappedTwice,
                    [] {
                        const DragonData* dragon = Own().GetDragonData(kIdleDragon);
                        return TopIs(SceneMainField::kSceneName) && dragon != nullptr &&
                               dragon->researchId == -1;
                    },
                    Cash, 0, nullptr, false, "c"});
    // The stored dragon chosen in the storage list is set down on the field; its confirmation
    // twice takes it out once: the store keeps one fewer in storage and one more standing.
    const PlayedGame played = std::make_shared<ScenarioDriver*>(nullptr);
    rows.push_back(
        {"InvenSlot_DragonList_14, then ConfirmButton_EditScene", "DragonList (storage) / MainField",
         "dragon/get_dragoninven",
         [played](ScenarioDriver& game) {
             *played = &game;
             return OpenStorage(game) && game.Tap(StorageSlot()) && WaitForDragonPreview(game);
         },
         [](ScenarioDriver& game, DoubleTap form) { return TapPlacementConfirmTwice(game, form); },
         [] { return DragonSetDown() && Own().GetDragonData(kStoredDragon) != nullptr; },
         [played] { return StoredDragons(played, "DRAGON_IN_INVENTORY") - StoredDragons(played, "DRAGON"); },
         2});
    // The research button double-tapped at its left edge: the first tap opens the research list,
    // one of whose open slots opens under that edge; the second must not start it.
    const auto edge = std::make_shared<UIPoint>();
    rows.push_back(
        {"ResearchPanel_MainField's left edge (a research slot opening under the finger)",
         "MainField (dragon's bar)",
         "research/start",
         // Last, as it leaves the list open: the dragon is back from the research finished above.
         [edge](ScenarioDriver& game) {
             if (!TapDragon(game, kIdleDragon) ||
                 !game.WaitUntil([&] { return Shown(game, "ResearchPanel_MainField"); }, 30))
                 return false;
             const UIElement* button = game.FindWidget("ResearchPanel_MainField");
             const UIPoint at = button->GetAbsolutePosition();
             *edge = {at.x + 5, at.y + button->GetSize().height / 4};
             return true;
         },
         [edge](ScenarioDriver& game, DoubleTap form) {
             if (!game.TapTwice(edge->x, edge->y, form) || !game.StepFrames(30)) return false;
             // The slot came to lie under the finger: the case is met, not avoided.
             bool under = false;
             for (const auto& [id, research] : GetDataManager()->researches) {
                 const UIElement* slot = game.FindWidget("Slot_Research_" + std::to_string(id));
                 if (slot == nullptr) continue;
                 const UIPoint at = slot->GetAbsolutePosition();
                 under |= UIRect{at.x, at.y, slot->GetSize().width, slot->GetSize().height}.Contains(*edge);
             }
             EXPECT_TRUE(under) << "a research slot lies under the button's edge";
             return true;
         },
         [] {
             return Idle() && GetSceneMainField()->Hud().IsSubPanelShown(EUGResearchList) && !OnResearch();
         },
         Gold,
         0,
         nullptr,
         false,
         nullptr,
         {},
         0});
    return rows;
}

std::vector<Row> StoredDragonRetireRows() {
    std::vector<Row> rows;
    // Retire mode on, the stored dragon tapped twice asks once; the question's OK twice retires it
    // once: the store keeps one fewer in storage.
    const PlayedGame played = std::make_shared<ScenarioDriver*>(nullptr);
    rows.push_back({"RemoveFromDragonInven, InvenSlot_DragonList_14, then OKButton_Popup",
                    "DragonList (storage) / CustomPopup", "dragon/sell_dragoninven",
                    [played](ScenarioDriver& game) {
                        *played = &game;
                        return OpenStorage(game) && game.Tap("RemoveFromDragonInven") && game.StepFrames(2);
                    },
                    [](ScenarioDriver& game, DoubleTap form) {
                        if (!TapWidgetTwice(game, StorageSlot().c_str(), form) ||
                            !game.WaitForScene(SceneCustomPopup::kName, 60) || !game.StepFrames(10))
                            return false;
                        return TapWidgetTwice(game, "OKButton_Popup", form);
                    },
                    [] {
                        return TopIs(SceneDragonList::kSceneName) &&
                               Own().GetInventoryDragonData(kStoredDragon) == nullptr;
                    },
                    [played] { return StoredDragons(played, "DRAGON_IN_INVENTORY"); }, 1});
    return rows;
}
}  // namespace

bool OpenIdleDragonsResearchList(ScenarioDriver& game) {
    const DragonData* back = Own().GetDragonData(kResearchedDragon);
    return back != nullptr && TapDragonBody(game, kResearchedDragon) &&
           game.WaitUntil([back] { return back->researchId == -1; }, 60) && TapDragon(game, kIdleDragon) &&
           game.WaitUntil([&] { return Shown(game, "ResearchPanel_MainField"); }, 30) &&
           game.Tap("ResearchPanel_MainField") &&
           game.WaitUntil([&] { return Shown(game, kResearchSlot); }, 30) && game.StepFrames(5);
}

// The price on the cash finish of the researching dragon's balloon; -1 while it is not shown.
int64_t ResearchPriceShown() {
    const DragonSprite* dragon = DragonOnField(kIdleDragon);
    const UIElement* balloon = dragon ? dragon->GetChildElement(SceneMainField::kDragonBalloonName) : nullptr;
    const UIElement* finish =
        balloon ? SceneManager::FindChildByName(balloon, "Research_Unlock_Panel", true) : nullptr;
    const UIElement* amount =
        finish && finish->IsRender() ? SceneManager::FindChildByName(finish, "txt_amount", true) : nullptr;
    return amount && !amount->GetText().empty() ? ShownNumber(amount->GetText()) : -1;
}

// The balloon's cash finish tapped twice, the one question's yes twice; the price it sends is the
// one the balloon showed.
bool ResearchFinishTappedTwice(ScenarioDriver& game, DoubleTap form) {
    const int64_t shown = ResearchPriceShown();
    const DragonSprite* dragon = DragonOnField(kIdleDragon);
    int x = 0;
    int y = 0;
    if (shown < 1 || dragon == nullptr ||
        !ObjectPanelButtonPoint(*dragon, SceneMainField::kDragonBalloonName, "Research_Unlock_Panel", x, y) ||
        !game.TapTwice(x, y, form))
        return false;
    return YesTwiceToOneQuestion(game, form) && SentThePriceShown(game, "research/unlock", "c", shown);
}

RowGroup DragonGroup() { return {"Dragon", ReachFieldReadyForTouches, DragonRows}; }
RowGroup StoredDragonRetireGroup() {
    return {"StoredDragonRetire", ReachFieldReadyForTouches, StoredDragonRetireRows};
}

}  // namespace once_means_once
