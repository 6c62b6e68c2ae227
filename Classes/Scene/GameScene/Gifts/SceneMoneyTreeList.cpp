/*
 * Builds a row of slots, one for each amount in kAmounts, and turns a click on one into a request
 * to hang that amount on a tree. The slot's index runs through it all: it picks the texts, the
 * place and the widget name while building, and MsgProc reads it back out of the name for
 * HangMoney. The town on show and `treeObjectNo` are read at the click, not while building.
 */
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"

#include <memory>

#include "App/LocalizedTextTable.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Gifts/GiftListScreen.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace money_tree_list {
constexpr const char* kPanel = "ScrollPanel_MoneyTreeList";
constexpr const char* kUnit = "Unit_MoneyTreeList";
// The message held 300 bytes with its terminator.
constexpr size_t kMessageLimit = 299;

std::string ListText(int index) { return ::GetText("SceneMoneyTreeList", index); }
}  // namespace money_tree_list

SceneMoneyTreeList& SceneMoneyTreeList::Get() { return KeptScene<SceneMoneyTreeList>::Get(); }

void SceneMoneyTreeList::Register() { KeptScene<SceneMoneyTreeList>::Register(kName); }

SceneMoneyTreeList::SceneMoneyTreeList() : Scene(kName) { KeptScene<SceneMoneyTreeList>::Keep(this); }

SceneMoneyTreeList::~SceneMoneyTreeList() { KeptScene<SceneMoneyTreeList>::Forget(this); }

void SceneMoneyTreeList::OnInit() { BuildUI(); }

void SceneMoneyTreeList::BuildUI() {
    // Cleared before the frame is built, so no pointer to an earlier build's panel is left behind;
    // BuildSlotList gives up when it is still null.
    listPanel = nullptr;
    gift_list_screen::BuildFrame(*this, money_tree_list::kUnit);
    BuildSlotList();
}

void SceneMoneyTreeList::BuildSlotList() {
    using namespace money_tree_list;
    SceneManager& manager = SceneManager::Get();
    // `made` holds the panel until the slots are in and it is loaded; only then does the scene
    // take it over.
    std::unique_ptr<UIElement> made = gift_list_screen::FreshListPanel(*this, kPanel, listPanel);
    if (listPanel == nullptr) return;
    for (int32_t i = 0; i < static_cast<int32_t>(kAmounts.size()); ++i) {
        std::unique_ptr<UIElement> unit = manager.CreateUIElement(kName, kUnit);
        auto* slot = dynamic_cast<UIPanel*>(unit.get());
        // A unit that is no panel is dropped and its place stays empty: the others keep the index
        // that ties their name to their amount.
        if (slot == nullptr) continue;
        slot->SetRender(true);
        // Text 0 is the message, 1 to 5 the names and 6 to 10 the prices: slot 3 shows text 4, the
        // amount 100 and text 9.
        if (UIElement* name = slot->GetChild("unit_name")) name->SetText(ListText(1 + i));
        if (UIElement* count = slot->GetChild("cash_count")) count->SetText(std::to_string(kAmounts[i]));
        if (UIElement* price = slot->GetChild("unit_price")) price->SetText(ListText(6 + i));
        // With units 100 wide, slot 2 sits at 2 * 100 + 12 = 212.
        slot->SetPosition(i * slot->GetSize().width + kRowIndent, 0);
        slot->SetName(kSlotPrefix + std::to_string(i));
        slot->SetTag(kUnit);
        listPanel->AddChild(std::move(unit), true);
    }
    listPanel->Load();
    AddChild(std::move(made), false);
}

int32_t SceneMoneyTreeList::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "ExitButton_MoneyTreeList") {
        SceneManager::Get().CloseScene(kName);
    } else if (name.starts_with(kSlotPrefix)) {
        int32_t slot = -1;
        // "Slot_MoneyTreeList_3" leaves "3", so 100 is hung; a rest that does not parse sends
        // nothing.
        if (ParseDecimal(std::string_view(name).substr(std::char_traits<char>::length(kSlotPrefix)), slot))
            HangMoney(slot);
    }
    return 1;
}

std::string SceneMoneyTreeList::HangMessage(int32_t amount) {
    return FormatTextLimited(money_tree_list::kMessageLimit, money_tree_list::ListText(0), amount);
}

void SceneMoneyTreeList::HangMoney(int32_t slot) {
    // The index comes from a widget's name, so it is checked before it reaches kAmounts.
    if (slot < 0 || slot >= static_cast<int32_t>(kAmounts.size())) return;
    const TownObject* shown = GameStateManager::Get().GetCurrentTown();
    if (shown == nullptr) return;
    const int32_t amount = kAmounts[static_cast<size_t>(slot)];
    // "Loading" waits only for a request that went out.
    if (RequestMoneyTreeHang(shown->accountNo, treeObjectNo, CURRENCY_CASH, amount, HangMessage(amount)) != 0)
        SceneManager::Get().OpenScene("Loading");
}
