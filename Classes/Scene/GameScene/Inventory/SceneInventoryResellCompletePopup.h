#pragma once
// The resale's result ("InventoryResellCompletePopup"), opened by the inven/sell reply: what was
// sold, how many, and the gold the purse gained. The resale popup writes the figures when it sends
// the sale; the reply, what the purse took.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class TownObject;

class SceneInventoryResellCompletePopup : public Scene {
public:
    static constexpr const char* kName = "InventoryResellCompletePopup";
    // The message held 100 bytes with its terminator.
    static constexpr size_t kMessageLimit = 99;

    SceneInventoryResellCompletePopup();

    void SetResult(int32_t kind, int32_t itemId, int32_t heldCount, int32_t soldCount);
    // The sale's reply in hand: the town takes the proceeds, the part its purse has room for, and
    // the result tells that part (a purse at its cap gains nothing, as the server books the sale).
    void TakeProceeds(TownObject& own);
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
    int32_t currency = 0;     // the currency the item sells for
    int64_t takenPrice = -1;  // what the purse took of the price; -1 until the reply
    std::string name;
};
