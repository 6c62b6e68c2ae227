// The player's two ways to act during the playback: the skip button, paid for by the enemy's skip
// price (or the shop offered when it cannot be paid), and taps on the drops.
#include "App/LocalizedTextTable.h"
#include "Scene/GameScene/Battle/BattleCombatant.h"
#include "Scene/GameScene/Battle/BattleCombatantPair.h"
#include "Scene/GameScene/Battle/SceneMissionBattle.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"

namespace {

// Prices and handles the skip button, and turns taps on drops into collected rewards. A click
// enters through MsgProc: the skip button leads to OnSkipClick, which either jumps to the end or
// opens a popup offering a shop, and other widget names go to CollectDrop. The popup's answer
// returns through OnPopupResult. The currency type from the enemy's row indexes both tables here,
// so it is range-checked before either is read.
constexpr int32_t kSkipCurrencyCount = 4;  // gold, cash, energy, heart

// The command ties the popup to its answer: ShowSkipPricePopup picks it by currency, and
// OnPopupResult finds the shop by comparing it.
struct SkipShopAnswer {
    const char* command;
    const char* pathWord;
    int32_t tab;
};

constexpr SkipShopAnswer kSkipShopAnswers[kSkipCurrencyCount] = {
    {"GotoGoldShop", "/gold/", 6},
    {"GotoCashShop", "/ruby/", 6},
    {"GotoEnergyShop", "/energy/", 5},
    {"GotoHeartShop", "/heart/", 5},
};

constexpr const char* kSkipPricePrefixes[kSkipCurrencyCount] = {"g ", "c ", "e ", ""};

// Falls back to one shared default record when the slot is empty or no row matches, so callers get
// a valid reference that outlives the call.
const MissionBattleEnemyMasterRecord& SkipEnemyRow(const BattleCombatant* enemy) {
    static const MissionBattleEnemyMasterRecord empty;
    const MissionBattleEnemyMasterRecord* row =
        enemy != nullptr ? FindMasterRow(&DataManager::battleEnemies, enemy->number) : nullptr;
    return row != nullptr ? *row : empty;
}

}  // namespace

std::string SceneMissionBattle::SkipButtonText() const {
    const MissionBattleEnemyMasterRecord& row = SkipEnemyRow(Enemy());
    const int32_t currency = row.skip_currency_type;
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr || currency < 0 || currency >= kSkipCurrencyCount) return {};
    // Before the start reply has charged the purse, the fight's price and the chosen items in this
    // currency are still owed. Holding 1000 with 200 of items and a fight price of 300 leaves 500,
    // so a skip of 500 is offered and one of 501 is not. The sum is 64-bit to avoid overflow.
    const int64_t price =
        purseHoldsFightPrice ? 0 : int64_t{GetChosenItemCost(currency)} + row.TryCost(currency);
    const int64_t left = town->HeldCurrency(currency) - price;
    if (left < row.skip_currency_amount) return {};
    return kSkipPricePrefixes[currency] + std::to_string(row.skip_currency_amount);
}

void SceneMissionBattle::RefreshSkipButton() {
    UIElement* button = Find("btn_skip");
    if (button == nullptr) return;
    const std::string text = SkipButtonText();
    if (text.empty()) {
        button->Hide();
        return;
    }
    if (UIElement* amount = SceneManager::FindChildByName(button, "txt_currency_amount", true))
        amount->SetText(text);
    button->Show();
}

bool SceneMissionBattle::CanPaySkip(const MissionBattleEnemyMasterRecord& row) const {
    const int32_t currency = row.skip_currency_type;
    // A currency outside the table counts as payable, which also keeps such an index from reaching
    // ShowSkipPricePopup.
    if (currency < 0 || currency >= kSkipCurrencyCount) return true;
    TownObject* town = GameStateManager::Get().GetMyTown();
    return town != nullptr && town->HeldCurrency(currency) >= row.skip_currency_amount;
}

void SceneMissionBattle::ShowSkipPricePopup(int32_t currency) {
    // Texts come in pairs per currency, message then button: currency 1 uses texts 2 and 3.
    const int32_t text = 2 * currency;
    SceneManager::Get().ShowBox({.message = ::GetText("SceneMissionBattle", text),
                                 .splitMessage = true,
                                 .buttons = {{.text = ::GetText("SceneMissionBattle", text + 1),
                                              .target = kSceneName,
                                              .command = kSkipShopAnswers[currency].command},
                                             {.text = ::GetText("SceneManager", 1)}}});
}

void SceneMissionBattle::OnSkipClick() {
    const MissionBattleEnemyMasterRecord& row = SkipEnemyRow(Enemy());
    if (CanPaySkip(row))
        SkipToEnd();
    else
        ShowSkipPricePopup(row.skip_currency_type);
}

int32_t SceneMissionBattle::MsgProc(const std::string& widgetName, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick || (phase != TurnPlay && phase != EnemyDown && phase != DragonDown)) return 1;
    // Once skipped, or in a down phase, a click on this button falls through to CollectDrop, which
    // ignores names that are not keys of dropEffects.
    if (phase == TurnPlay && !skipped && widgetName == "btn_skip") {
        OnSkipClick();
        return 1;
    }
    CollectDrop(widgetName);
    return 1;
}

void SceneMissionBattle::OnPopupResult(const std::string& command) {
    for (const SkipShopAnswer& answer : kSkipShopAnswers) {
        if (command != answer.command) continue;
        // The shop takes the whole stack: the fighters go with the battle, unreported.
        BattleCombatantPair::Get().Clear();
        SceneShopCatalog::OpenAt(answer.pathWord, answer.tab);
        return;
    }
}
