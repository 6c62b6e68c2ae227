#pragma once
// The gift box's cached lists: presents and friend gifts, with their paging and loaded flags.
#include <cstdint>

class SceneGiftbox {
public:
    static SceneGiftbox& Get() {
        static SceneGiftbox instance;
        return instance;
    }

    struct GiftList {
        bool loaded = false;
        int32_t page = 0;
    };

    GiftList presents;
    GiftList friendGifts;

    // The box asks the server again when it is next opened.
    void ResetGiftLists() { presents = friendGifts = GiftList(); }
};
