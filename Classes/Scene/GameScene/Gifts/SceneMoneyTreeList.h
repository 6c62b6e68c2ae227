#pragma once
// The money-tree list ("MoneyTreeList"). Here only its input: the server object number of the
// money tree whose list it shows, set before it is opened.
#include <cstdint>

class SceneMoneyTreeList {
public:
    static SceneMoneyTreeList& Get() {
        static SceneMoneyTreeList instance;
        return instance;
    }

    int32_t treeObjectNo = -1;
};
