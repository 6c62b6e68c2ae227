#pragma once
// The money-tree list ("MoneyTreeList"): five fixed amounts of cash, one of which the player hangs
// with a short message on a money tree of the town on show. The town field writes the tree's
// object number into `treeObjectNo` before every opening; the list only reads it.
#include <array>
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class UIScrollablePanel;

class SceneMoneyTreeList : public Scene {
public:
    static constexpr const char* kName = "MoneyTreeList";
    static constexpr const char* kSlotPrefix = "Slot_MoneyTreeList_";
    static constexpr std::array<int32_t, 5> kAmounts = {20, 40, 60, 100, 200};
    // Slots start this far from the row's left end.
    static constexpr int32_t kRowIndent = 12;

    // The one instance: the scene manager's once it took it over, else one held until then.
    static SceneMoneyTreeList& Get();
    static void Register();

    SceneMoneyTreeList();
    ~SceneMoneyTreeList() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void BuildSlotList();
    // Sends moneytree/hang for the slot's amount; "Loading" opens when it was queued.
    void HangMoney(int32_t slot);
    // The message hung with the amount.
    static std::string HangMessage(int32_t amount);

    int32_t treeObjectNo = -1;
    UIScrollablePanel* listPanel = nullptr;
};
