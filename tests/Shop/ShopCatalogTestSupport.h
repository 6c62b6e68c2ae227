#pragma once
// The shop catalog scene over the sample bundle on a fixed clock: the scene registered with the
// scene manager beside plain stand-ins for the screens it opens, and an own town of level 5.
#include <cstdint>
#include <string>
#include <vector>

#include "State/SampleScreensTestSupport.h"

class SceneShopCatalog;
class TownObject;
class UIElement;
class UIPanel;
struct PopupRequest;

// A server second in whole days from the epoch: midday of a day, so a few seconds never roll over.
constexpr int64_t kNoonMs = 1700049600000LL;

// The text "%Y-%m-%d %H:%M:%S" of a Unix second in local time, as master_shop writes its dates.
std::string LocalDate(int64_t seconds);

class ShopCatalogTest : public SampleScreensTest {
protected:
    void SetUp() override;

    // Opens the shop as an opener does: the tab (and path word) written, then the stack replaced.
    void Open(int32_t tab, const std::string& word = {});

    // Opens the shop with the limit list in and the first-build wait over, so the tab is built.
    void OpenBuilt(int32_t tab, const std::string& word = {});

    UIElement* LoadingText() const;

    // The names of the units of a built tab, in the order they were laid out.
    std::vector<std::string> UnitNames(int32_t tab) const;

    UIPanel* Unit(int32_t tab, int32_t shopId, const char* suffix = "") const;

    static UIElement* Child(const UIElement* parent, const char* name);

    // Extra offers on a tab, so its list is wide enough to scroll.
    void AddFillerRows(int32_t tab, int32_t count);

    const PopupRequest* Popup() const;

    int64_t now = kNoonMs;
    TownObject* town = nullptr;
    SceneShopCatalog* shop = nullptr;
};
