#pragma once
// The inventory against the local test server: the town field opened with the inventory's own four
// scenes registered beside stand-ins of the screens they hand over to, the login fixture's stored
// items in the own town.
#include <cstdint>
#include <string>

#include "Field/FieldTestSupport.h"

class SceneInventory;

class InventoryServerTest : public FieldShownOnServerTest {
protected:
    static constexpr const char* kStandIns[] = {"ShopDragonSelect", "TreasurePopup", "KakaoFriend",
                                                "Loading"};

    void SetUp() override;
    void TearDown() override;

    SceneInventory& Inventory();
    int32_t Held(int32_t itemId);
    bool Called(const std::string& call) const;
    std::string Popup() const;
    void ForgetCalls();
};
