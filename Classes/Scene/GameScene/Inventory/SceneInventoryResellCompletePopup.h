#pragma once
// The resale's result ("InventoryResellCompletePopup"), opened by the inven/sell reply: what was
// sold, how many, for how much. The resale popup writes the figures when it sends the sale.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneInventoryResellCompletePopup : public Scene {
public:
    static constexpr const char* kName = "InventoryResellCompletePopup";
    // The message held 100 bytes with its terminator.
    static constexpr size_t kMessageLimit = 99;

    SceneInventoryResellCompletePopup();

    void SetResult(int32_t kind, int32_t itemId, int32_t heldCount, int32_t soldCount);
    // The text of the result line.
    std::string Message() const;

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    int32_t kind = 0;
    int32_t itemId = -1;
    int32_t heldCount = 0;
    int32_t soldCount = 0;
    int64_t totalPrice = 0;
    std::string name;
};
