#pragma once
// The shop catalog ("ShopCatalog"): seven tabs of master_shop rows, one horizontally scrolling unit
// list per tab, the top panel copied from the town field, the tiled background and the music. An
// opener writes the path word and the tab, then replaces the scene stack with the shop; the scene
// is created once and rebuilds its widgets at every opening, keeping only its own members.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "Scene/GameScene/Shop/ShopLimitTable.h"
#include "UI/Scene.h"

class PropertyTree;
class UIScrollablePanel;
struct ShopMasterRecord;

// The views of the field the shop uses.
using ShopCatalogViews = FieldViews<FieldLink::Placement>;

class SceneShopCatalog : public Scene {
public:
    static constexpr const char* kSceneName = "ShopCatalog";
    static constexpr int32_t kTabCount = 7;
    static constexpr int64_t kDayMs = 86400000;

    SceneShopCatalog();
    ~SceneShopCatalog() override;

    // The registered scene (before start-up: an instance the scene manager takes over).
    static SceneShopCatalog& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const ShopCatalogViews& field);
    // Writes the path word (null keeps the last one) and the tab the shop opens on.
    static void SetPage(const char* pathWord, int32_t tab);
    // Sets the page, then every stacked scene gives way to the shop.
    static void OpenAt(const char* pathWord, int32_t tab);
    // Back to the state of a program start (tests, and a second start-up).
    void Reset();
    // The limit table and its flag belong to the account that asked for them.
    void ForgetAccount();

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    void OnUpdate() override;
    void OnRelease() override;
    void OnSuspend() override;
    void OnResume() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override { HandlePopupCommand(command); }
    // The answer of a popup addressed to the shop; 1 when the command is the shop's, else 0.
    int32_t HandlePopupCommand(const std::string& command);

    // ---- Frame ----
    void BuildUI();
    void RefreshTopPanel();
    void SelectTab(int32_t tab);
    // True when the row sells a treasure box whose contents list is shown; gives the list's background.
    bool IsTreasureBoxGroupItem(int32_t shopId, std::string& background) const;
    void OpenShopDragonNaming(int32_t shopId);

    // ---- Units ----
    void BuildCatalogTab(int32_t tab);
    bool IsLimitReached(int32_t shopId) const;
    // After a purchase reply: counts one purchase of the row the reply names and rebuilds when its
    // sold-out state changed.
    void RefreshLimitedItem(int32_t shopId);

    // ---- Purchases ----
    void TryPurchase(int32_t shopId);
    // The answer 购买 to the price question: the purse is judged again first (a slow reply may have
    // spent it under the question), then BuyItem, or the currency tab as TryPurchase offers it.
    void BuyConfirmed(int32_t shopId);
    void BuyItem(int32_t shopId);
    void ConfirmStorePurchase(int32_t shopId);
    // The shop/limit_list reply's "LIST" (null: none, or the request was refused).
    void SetLimitList(const PropertyTree* list);

    UIScrollablePanel* GetTabPanel(int32_t tab) const;
    static int64_t TodayNumber();
    // A decimal number from the leading digits (an optional sign first); 0 when there are none.
    static int32_t LeadingNumber(std::string_view text);
    // The information panel a card of the tab opens: the size of the tab's cards.
    static const char* InfoTemplate(int32_t tab);
    // The requirement's plate of the tab's lock overlay, the level written on it, on its own: the
    // information of a locked card shows it where its buy button would stand.
    static std::unique_ptr<UIElement> LockPlate(int32_t tab, int32_t level);

    // Members that live for the run (the scene is never deleted).
    int32_t startTab = 0;  // the tab shown; openers write it before opening the shop
    std::array<int32_t, kTabCount> savedScroll{};
    std::array<int32_t, kTabCount> buildDelay{};
    ShopLimitTable limits;  // the logged-in account's purchase records of limited rows
    int32_t shownInfoId = -1;
    std::array<int64_t, kTabCount> dayStamps{};
    int32_t pendingShopId = 0;
    bool rebuildFlag = false;
    std::string pathWord;  // empty: none; an opener that sets no path keeps the last one
    bool limitListReceived = false;

private:
    static inline HandedFieldViews<ShopCatalogViews> field_{"SceneShopCatalog"};
    // Widgets of this opening (owned by the scene's child tree).
    struct TabWidgets {
        UIElement* button = nullptr;
        UIElement* mark = nullptr;
        UIElement* layer = nullptr;
        UIScrollablePanel* panel = nullptr;
    };

    void AddTopPanels();
    void RequestLimitListIfNeeded();
    void ShowLoadingText(bool show);
    void RaiseTabLayers();
    void FocusOnPathWord(int32_t tab, const std::vector<int32_t>& ordered);
    std::vector<int32_t> ListedRows(int32_t tab) const;
    std::unique_ptr<UIElement> MakeUnit(int32_t tab, const ShopMasterRecord& row,
                                        std::unique_ptr<UIElement>& lock);
    void RemoveInfoUnit();
    void ToggleInfo(int32_t shopId);
    void BuyTap(int32_t shopId);
    void BuyDragonTap(int32_t shopId, const ShopMasterRecord& row);
    void OfferCurrencyTab(int32_t currency, int firstKey);
    // Keeps a widget taken out of the tree alive until the current pass has ended.
    void Retire(std::unique_ptr<UIElement> widget);
    void FreeRetired();

    std::array<TabWidgets, kTabCount> tabs_{};
    std::vector<std::unique_ptr<UIElement>> retired_;
};
