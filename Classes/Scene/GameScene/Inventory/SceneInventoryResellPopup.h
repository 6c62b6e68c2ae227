#pragma once
// The resale offer ("InventoryResellPopup"): a stored field object, how many of the held pieces to
// sell and the total price; OK sends inven/sell and hands the result popup the sale's figures.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneInventoryResellPopup : public Scene {
public:
    static constexpr const char* kName = "InventoryResellPopup";

    SceneInventoryResellPopup();

    // The item offered; the chosen count starts at the held count.
    void SetItem(int32_t kind, int32_t itemId, int32_t count);

    void OnInit() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void RefreshCount();
    void RefreshPrice();
    // Unit price × chosen count, in 64 bits.
    int64_t TotalPrice() const { return static_cast<int64_t>(unitPrice) * chosenCount; }

    int32_t kind = 0;
    int32_t itemId = -1;
    int32_t heldCount = 0;
    int32_t chosenCount = 0;
    int32_t unitPrice = 0;

private:
    void Sell();
    bool sent_ = false;
};
