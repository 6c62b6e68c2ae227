#pragma once
// The preview of a treasure box's possible contents ("LottoBoxGroupItems"). Here only what an opener
// writes before opening it: the box's back panel, the usable item of the box and the shop row it is
// sold in (-1 when opened from the inventory).
#include <cstdint>
#include <string>

class SceneLottoBoxGroupItems {
public:
    static SceneLottoBoxGroupItems& Get() {
        static SceneLottoBoxGroupItems instance;
        return instance;
    }

    std::string backPanel;  // master_treasure_box's "bg_res"
    int32_t usableItemId = -1;
    int32_t shopId = -1;
};
