#pragma once
// The preview of a treasure box's possible contents ("LottoBoxGroupItems"). Here only what an opener
// writes before opening it: the box's back panel, and either the shop row that sells the box (from
// the shop) or the held box's usable item (from the inventory); the other one is -1.
#include <cstdint>
#include <string>

class SceneLottoBoxGroupItems {
public:
    static SceneLottoBoxGroupItems& Get() {
        static SceneLottoBoxGroupItems instance;
        return instance;
    }

    std::string backPanelName = "BuildingBackPanel_ItemList";  // master_treasure_box's "bg_res"
    int32_t shopId = -1;
    int32_t boxItemId = -1;
};
