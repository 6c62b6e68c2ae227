#pragma once
// The dragon list ("DragonList"): a horizontally scrolling row of dragon units. In the own town two
// tabs: the dragons living in the town (tab 0) and those kept in the dragon inventory (tab 1), each
// followed by empty units up to its capacity; the inventory tab buys one more slot and switches
// unit taps into retiring. In a friend's town it lists the friend's dragons with their mate-request
// buttons. The scene is created once and rebuilds every widget at each opening.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

class DragonData;
class TownObject;
class UIScrollablePanel;

// The views of the field the dragon list uses.
using DragonListViews = FieldViews<FieldLink::Town, FieldLink::Placement>;

class SceneDragonList : public Scene {
public:
    static constexpr const char* kSceneName = "DragonList";
    // The room left of the first unit and the day's mating limit of a slot count without a row.
    static constexpr int32_t kFirstUnitX = 12;
    static constexpr int32_t kDefaultMatingLimit = 500;
    // Lists past these sizes are damaged state; they would build thousands of units.
    static constexpr int32_t kMaxUnits = 1000;

    SceneDragonList();

    // The list is made with the town field's views, through which it asks whose town is shown and
    // hands a dragon to the field's placement.
    static void Register(const DragonListViews& field);

    // The registered scene, or null before start-up (or when a stand-in holds the name).
    static SceneDragonList* Find();

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override { HandlePopupCommand(command); }
    // 1 when the command is this screen's.
    int32_t HandlePopupCommand(const std::string& command);

    void BuildUI();
    void BuildTownList();
    void BuildInventoryList();
    void SelectTab(int32_t tab);
    void RefreshCountTexts();
    void RefreshFrontWidgets();
    // The replies of dragon/add_dragoninven and dragon/sell_dragoninven: the inventory tab anew.
    void RefreshInventoryList();

    // The day's matings allowed for a town with this many dragon slots.
    static int32_t DailyMatingLimit(int32_t dragonSlots);
    // "used/limit" of the mating count panel: the limit minus the remaining matings, at least 0.
    static std::string MatingCountText(int32_t remaining, int32_t limit);

    UIScrollablePanel* TownListPanel() const { return townListPanel_; }
    UIScrollablePanel* InventoryListPanel() const { return inventoryListPanel_; }
    int32_t CurrentTab() const { return currentTab_; }
    bool IsRemoveMode() const { return removeMode_; }

    // The dragon a dragon/sell_dragoninven request named (-1: none out): its reply removes it.
    int32_t saleDragonNo = -1;

private:
    static inline HandedFieldViews<DragonListViews> field_{"SceneDragonList"};

    bool IsFriendTown() const;
    std::unique_ptr<UIElement> MakeDragonUnit(const DragonData& dragon, bool friendTown, bool inventory);
    void AddUnit(UIScrollablePanel& panel, std::unique_ptr<UIElement> unit, int32_t index);
    void AddEmptyUnits(UIScrollablePanel& panel, int32_t index, int32_t capacity);
    void ShowRemoveMarks(UIElement& unit, bool show);
    void OpenDragonInfo(int32_t dragonNo);
    void TapInventoryUnit(const std::string& name);
    void ExpandInventory();
    void ToggleRemoveMode();
    void ShowRemoveCaption();
    void RaiseChild(std::string_view name);

    UIScrollablePanel* townListPanel_ = nullptr;
    UIScrollablePanel* inventoryListPanel_ = nullptr;
    int32_t currentTab_ = -1;
    bool removeMode_ = false;
};
