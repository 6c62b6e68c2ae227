#pragma once
// The shop catalog ("ShopCatalog"). Here the inputs its opener sets before opening it (the catalog
// path it opens on and the tab its opening selects) and what the shop's replies need of it: the
// per-account limit table and the calls that bring a shown catalog up to date after a purchase.
#include <cstdint>
#include <string>

#include "App/Clock.h"
#include "Scene/GameScene/Shop/ShopLimitTable.h"

class PropertyTree;

class SceneShopCatalog {
public:
    static SceneShopCatalog& Get() {
        static SceneShopCatalog instance;
        return instance;
    }

    std::string pathWord;  // empty: none; an opener that sets no path keeps the last one
    int32_t startTab = 0;

    // ---- Limits and refreshes used by the shop's reply handlers ---------------------------------
    ShopLimitTable limits;           // the logged-in account's purchase records of limited rows
    bool limitListReceived = false;  // the table is filled (a tab builds only once it is)
    bool rebuildTabs = false;        // a limited row changed while the catalog was not shown
    int32_t currentTab = 0;

    // The limit-list reply: the table is replaced and tabs may build, also after a damaged list.
    void SetLimitList(const PropertyTree* list) {
        limits.Load(list);
        limitListReceived = true;
    }
    // A purchase of the row the reply names: it counts against the row's limit; when that sells the
    // row out (or frees it), a shown catalog rebuilds its tab, a hidden one on its next selection.
    void RefreshLimitedItem(int32_t shopId, bool shown) {
        if (!limits.CountPurchase(shopId, GetServerTimeMs() / 1000)) return;
        if (shown) {
            BuildCatalogTab(currentTab);
        } else {
            rebuildTabs = true;
        }
    }
    void SelectTab(int32_t tab) {
        currentTab = tab;
        if (rebuildTabs) BuildCatalogTab(tab);
    }
    // The catalog screen builds the units here; a build leaves nothing to rebuild.
    void BuildCatalogTab(int32_t /*tab*/) { rebuildTabs = false; }
    // The top panel (level, currencies) is drawn by the catalog screen from the own town.
    void RefreshTopPanel() {}
    // The account changed: its limits go with it.
    void ForgetAccount() {
        limits.Clear();
        limitListReceived = false;
        rebuildTabs = false;
    }
};
