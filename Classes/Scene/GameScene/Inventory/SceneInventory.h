#pragma once
// The item inventory ("Inventory"): the own town's stored field objects and usable items in a
// scrolling grid of six columns. In use mode a tap puts a field object back on the town field or
// uses an item (with a confirmation, through the treasure-box popup, or on a dragon chosen first);
// in sell mode a tap offers a field object for resale. The scene never changes the inventory itself
// except for taking away what a confirmed use consumed; the replies bring every other change.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the bag uses.
using InventoryViews = FieldViews<FieldLink::Menus, FieldLink::Placement>;

class ScrollBarIndicator;
class UIPanel;
class UIScrollablePanel;
struct InventoryItem;
struct UsableItemMasterRecord;

class SceneInventory : public Scene {
public:
    static constexpr const char* kName = "Inventory";
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kMinRows = 4;
    static constexpr const char* kItemPrefix = "pnl_item_";
    // Formatted messages held 300 bytes with their terminator.
    static constexpr size_t kMessageLimit = 299;

    SceneInventory();
    ~SceneInventory() override;

    // Registers the inventory's four scenes with the scene manager.
    // The screen is made with the town field's views.
    static void Register(const InventoryViews& field);
    // Rows of the grid for that many entries: whole rows of six, never fewer than four.
    static int32_t GridRows(int32_t entries);
    // Whether a sell-mode tap offers the item for resale.
    static bool IsResellable(const InventoryItem& item);

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    void OnUpdate() override;
    void OnRelease() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override { HandlePopupCommand(command); }
    // 1 for "UseItem", "OpenTreasureBox" and "BuyTreasureKey", 0 for any other command.
    int32_t HandlePopupCommand(const std::string& command);

    void BuildUI();
    void BuildItemGrid(int32_t sellModeFlag);
    // After a successful use: the partner (key or box) and then the selected item leave the town.
    void ConsumeUsedItems();
    // The item at that index of the town's list, or null past its end.
    const InventoryItem* GetItemAtIndex(int32_t index) const;
    // Hands the field the placement of a stored object; false when its master row is missing.
    bool PlaceItemOnField(int32_t itemId);
    // Sends inven/use for the selected item; 1 when queued.
    int32_t SendUseItem();

    int32_t sellMode = 0;
    int32_t selectedItemId = -1;
    int32_t partnerItemId = -1;

private:
    static inline HandedFieldViews<InventoryViews> field_{"SceneInventory"};
    void TapItem(int32_t index);
    void TapInSellMode(const InventoryItem& item);
    void UseUsableItem(const InventoryItem& item);
    void OpenTreasureBox(const InventoryItem& item, const UsableItemMasterRecord& row);
    void UseKeyedBox(const InventoryItem& item, const UsableItemMasterRecord& row);
    void ConfirmUse(const InventoryItem& item, const std::string& effect);
    void SetSellButtons(bool sell);
    std::unique_ptr<UIElement> MakeCell(int32_t index, UISize cell);
    // Keeps a widget taken out of the tree alive until the current pass has ended.
    void Retire(std::unique_ptr<UIElement> widget);

    std::unique_ptr<ScrollBarIndicator> indicator_;
    std::vector<std::unique_ptr<UIElement>> retired_;
};

// The registered inventory scene; null before start-up.
SceneInventory* GetSceneInventory();
