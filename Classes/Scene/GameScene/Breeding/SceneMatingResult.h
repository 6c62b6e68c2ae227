#pragma once
// The hatchery screen's state that the lair replies read and write: the page list (one lair number
// per page), the page on show, the lair total of the last lair list and the reload flag. The screen
// itself is built elsewhere; until then these members are the whole of it.
#include <cstdint>
#include <vector>

class SceneMatingResult {
public:
    static SceneMatingResult& Get() {
        static SceneMatingResult instance;
        return instance;
    }

    bool shown = false;
    int32_t total = 0;
    bool stateFlag = false;
    // Lair numbers, one per page, in the order of the town's lair-number list.
    std::vector<int32_t> pageList;
    int32_t pageIndex = 0;
    // 1: the next opening shows the pages from the town state without asking for a lair list.
    bool reloadFlag = false;
    // While set, the update step follows the hatch state of the page on show.
    bool updateFlag = false;
    bool pageShown = false;

    bool IsShown() const { return shown; }

    // Takes the pages from the own town's lair list and shows the page of the page index; the
    // screen stops waiting ("Loading" closes). With no lair in the town nothing changes.
    void RefreshLairList();
    // The lair number of the page on show while the own town still holds that lair, else -1.
    int32_t GetCurrentLairNo() const;
    void ShowLairPage();
};
