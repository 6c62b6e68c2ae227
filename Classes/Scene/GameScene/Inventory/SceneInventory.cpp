/*
 * Builds the bag's screen and its item grid from the own town, and keeps both in step as the grid
 * is rebuilt. Opening resets the mode and builds the template, then BuildItemGrid replaces the
 * template's grid with one filled cell by cell through MakeCell. A replaced grid is parked in
 * retired_ and freed by the next OnUpdate, while the scroll indicator is turned to the new panel.
 * Register must have run before the first opening, since BuildUI may read the kept field views.
 */
#include "Scene/GameScene/Inventory/SceneInventory.h"

#include <algorithm>

#include "App/Sound/SoundManager.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Inventory/SceneInventoryPopup.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellCompletePopup.h"
#include "Scene/GameScene/Inventory/SceneInventoryResellPopup.h"
#include "State/GameStateManager.h"
#include "State/InventoryItem.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace inventory_grid {
constexpr const char* kCellGroup = "UtilityUI3";
constexpr const char* kItemCell = "pnl_item";
constexpr const char* kEmptyCell = "pnl_null";
constexpr const char* kEmptyCellTemplate = "pnl_item_null";
constexpr const char* kGrid = "spnl_item";
constexpr UISize kFallbackCell{100, 100};

const TownObject* MyTown() { return GameStateManager::Get().GetMyTown(); }
}  // namespace inventory_grid

SceneInventory* GetSceneInventory() {
    return SceneManager::Get().GetScene<SceneInventory>(SceneInventory::kName);
}

SceneInventory::SceneInventory() : Scene(kName) {}

SceneInventory::~SceneInventory() = default;

void SceneInventory::Register(const InventoryViews& field) {
    field_.Keep(field);
    SceneManager::RegisterScene(kName, [] { return std::make_unique<SceneInventory>(); });
    SceneManager::RegisterScene(SceneInventoryPopup::kName,
                                [] { return std::make_unique<SceneInventoryPopup>(); });
    SceneManager::RegisterScene(SceneInventoryResellPopup::kName,
                                [] { return std::make_unique<SceneInventoryResellPopup>(); });
    SceneManager::RegisterScene(SceneInventoryResellCompletePopup::kName,
                                [] { return std::make_unique<SceneInventoryResellCompletePopup>(); });
}

// Rounds up to whole rows: 25 entries give (25 + 5) / 6 = 5 rows, while 7 give 2, which the
// minimum lifts to 4.
int32_t SceneInventory::GridRows(int32_t entries) {
    const int32_t rows = entries <= 0 ? 0 : (entries + kColumns - 1) / kColumns;
    return std::max(rows, kMinRows);
}

void SceneInventory::OnInit() {
    // A bag left in sell mode opens in use mode again.
    sellMode = 0;
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneInventory::BuildUI() {
    using namespace inventory_grid;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
    ShowIfPresent(GetChild("btn_sell_1"), false);
    if (!GameStateManager::Get().constants.inventoryResaleEnabled)
        ShowIfPresent(GetChild("btn_sell_0"), false);
    BuildItemGrid(0);
    // With this feature off, the panel is moved onto the HUD's button. Both positions are
    // absolute, so the scene's own origin is subtracted: a button at (500, 300) in a scene at (20,
    // 10) puts the panel at (480, 290). If either widget is missing, the panel stays where the
    // template put it.
    if (!FeatureManager::IsEnable(FeatureManager::kPresentInventory)) {
        UIElement* panel = GetChild("InventoryPanel_Inventory");
        // The HUD's button stands inside one of its sub-panels, not directly under the field.
        const UIElement* button = field_->menus().FindWidget("InventoryPanel_MainField");
        if (panel != nullptr && button != nullptr) {
            const UIPoint at = button->GetAbsolutePosition();
            const UIPoint origin = GetAbsolutePosition();
            panel->SetPosition(at.x - origin.x, at.y - origin.y);
        }
    }
}

// Goes from index to id through itemIdList, then from id to item through the map. An id that the
// map lacks gives null just like an index out of range, and MakeCell turns null into an empty
// cell. The caller does not own the item.
const InventoryItem* SceneInventory::GetItemAtIndex(int32_t index) const {
    using namespace inventory_grid;
    const TownObject* town = MyTown();
    if (town == nullptr || index < 0 || index >= static_cast<int32_t>(town->itemIdList.size()))
        return nullptr;
    const auto found = town->items.find(town->itemIdList[static_cast<size_t>(index)]);
    return found == town->items.end() ? nullptr : found->second.get();
}

// Field objects may be resold unless their master row marks them; objects without a row are not
// offered, since nothing tells their price.
bool SceneInventory::IsResellable(const InventoryItem& item) {
    if (item.kind != RewardItemList::kFieldObject) return false;
    const FieldObjectMasterRecord* row = FindMasterRow(&DataManager::fieldObjects, item.id);
    // The mark counts only with both slashes around it, so a stringid that merely ends in
    // "/not_sellable" stays sellable.
    return row != nullptr && row->stringid.find("/not_sellable/") == std::string::npos;
}

std::unique_ptr<UIElement> SceneInventory::MakeCell(int32_t index, UISize cell) {
    using namespace inventory_grid;
    SceneManager& manager = SceneManager::Get();
    const InventoryItem* item = GetItemAtIndex(index);
    std::unique_ptr<UIElement> made =
        manager.CreateUIElement(kCellGroup, item ? kItemCell : kEmptyCellTemplate);
    if (!made) return made;
    // The name carries the index, which tells item cells apart; empty cells all share one name.
    made->SetName(item ? kItemPrefix + std::to_string(index) : std::string(kEmptyCell));
    made->SetTag(item ? kItemCell : kEmptyCell);
    // Index 8 in cells of 100 by 100 lands in column 2 of row 1, at (200, 100).
    made->SetPosition(index % kColumns * cell.width, index / kColumns * cell.height);
    auto* box = dynamic_cast<UIPanel*>(made.get());
    if (item == nullptr || box == nullptr) return made;
    RewardItemList::Get().SetItemBoxImage(box, item->kind, item->id, item->count, false, false, false,
                                          nullptr, -1, -1, 1.0f);
    // Reads the mode BuildItemGrid has set for this pass, not necessarily the scene's lasting one.
    if (sellMode != 0) {
        const bool forSale = IsResellable(*item);
        ShowIfPresent(box->GetChild("img_shadow"), !forSale);
        ShowIfPresent(box->GetChild("img_gold"), forSale);
    }
    return made;
}

void SceneInventory::BuildItemGrid(int32_t sellModeFlag) {
    using namespace inventory_grid;
    SceneManager& manager = SceneManager::Get();
    UIPoint at;
    UISize size;
    // The new grid takes over the old one's place and size, so these are read before it leaves the
    // tree.
    if (UIElement* old = GetChild(kGrid)) {
        at = old->GetPosition();
        size = old->GetSize();
        // The old grid may hold the box whose tap led here: it is freed after this pass.
        Retire(RemoveChild(kGrid));
    }
    std::unique_ptr<UIElement> made = manager.CreateUIElement(kName, kGrid);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    if (panel == nullptr) return;
    panel->SetPosition(at.x, at.y);
    panel->SetSize(size.width, size.height);
    panel->SetContentBounds(0, 0, 0, 0);
    // This cell is made only to be measured; without it the fallback size spaces the grid.
    std::unique_ptr<UIElement> probe = manager.CreateUIElement(kCellGroup, kEmptyCellTemplate);
    const UISize cell = probe ? probe->GetSize() : kFallbackCell;
    probe.reset();
    const TownObject* town = MyTown();
    const int32_t rows = GridRows(town ? static_cast<int32_t>(town->items.size()) : 0);
    // MakeCell looks at sellMode, so the flag stands in for it while the cells are made and the
    // former value returns afterwards. A caller that wants the mode to last has to set sellMode
    // itself.
    const int32_t previousMode = sellMode;
    sellMode = sellModeFlag;
    for (int32_t index = 0; index < rows * kColumns; ++index) {
        if (std::unique_ptr<UIElement> box = MakeCell(index, cell)) panel->AddChild(std::move(box), false);
    }
    sellMode = previousMode;
    // The scroll height follows from the rows, empty ones included: 5 rows of 100 make 500.
    panel->SetContentBounds(0, 0, 0, rows * cell.height);
    panel->Load();
    AddChild(std::move(made), false);
    // The indicator must leave the old panel now, because the next OnUpdate frees that panel.
    if (!indicator_) {
        indicator_ = std::make_unique<ScrollBarIndicator>(this, panel);
    } else {
        indicator_->SetScrollPanel(panel);
    }
}

// Dropping the indicator makes the next BuildItemGrid create one for its own panel.
void SceneInventory::OnHide() {
    if (indicator_) indicator_->Clear();
    indicator_.reset();
}

void SceneInventory::OnDraw(UIPoint) {
    if (indicator_) indicator_->Update();
}

void SceneInventory::OnUpdate() {
    // The list is moved out first: the widgets die with the local at the end of the call, and a
    // widget retired meanwhile waits in retired_ for the next pass.
    std::vector<std::unique_ptr<UIElement>> doomed = std::move(retired_);
    retired_.clear();
}

void SceneInventory::OnRelease() {
    // The indicator goes before the widgets it was built on, and retired ones are freed here
    // because no later update may come.
    indicator_.reset();
    OnUpdate();
    Scene::OnRelease();
}

void SceneInventory::Retire(std::unique_ptr<UIElement> widget) {
    // Null is ignored, so the result of RemoveChild can be passed on unchecked.
    if (widget) retired_.push_back(std::move(widget));
}

void SceneInventory::SetSellButtons(bool sell) {
    using namespace inventory_grid;
    // Exactly one of the pair is asked to show, the other to hide.
    ShowIfPresent(GetChild("btn_sell_0"), !sell);
    ShowIfPresent(GetChild("btn_sell_1"), sell);
}

void SceneInventory::ConsumeUsedItems() {
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return;
    // -1 means no partner. Resetting it keeps a later use from taking the partner again: with
    // partner 12 and selected item 7, the first call uses 12 and then 7, a second call only 7.
    if (partnerItemId != -1) {
        town->UseInventoryItemData(partnerItemId);
        partnerItemId = -1;
    }
    town->UseInventoryItemData(selectedItemId);
}
