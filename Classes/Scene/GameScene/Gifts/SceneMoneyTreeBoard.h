#pragma once
// The money-tree history board ("MoneyTreeBoard"): one row for each time money was hung on the
// player's tree, paged from the server ten rows at a time. The rows received stay for the run of
// the account, so a reopened board shows them at once and pages on from there.
#include <cstdint>
#include <string>
#include <vector>

#include "UI/Scene.h"

class PropertyTree;
class UIScrollablePanel;

struct MoneyTreeHistoryEntry {
    int32_t accountNo = 0;
    std::string townName;
    std::string message;
    int32_t currencyAmount = 0;
};

class SceneMoneyTreeBoard : public Scene {
public:
    static constexpr const char* kName = "MoneyTreeBoard";
    static constexpr const char* kUnitPrefix = "Unit_MoneyTreeBoard_";
    static constexpr int32_t kPageRows = 10;
    // Rows a reply may carry, and rows kept; more is a damaged reply.
    static constexpr int32_t kMaxPageRows = 200;
    static constexpr int32_t kMaxRows = 5000;
    // Units start this far below the top of the list.
    static constexpr int32_t kTopMargin = 10;
    // The next page is asked once the list is pulled this far past its last unit's top margin.
    static constexpr int32_t kPullPastEnd = 60;

    static SceneMoneyTreeBoard& Get();
    static void Register();

    SceneMoneyTreeBoard();
    ~SceneMoneyTreeBoard() override;

    void OnInit() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void BuildEntryUnits();
    // Appends a reply's rows; false (nothing kept) when the page or the board would pass its bound.
    bool AppendPage(const PropertyTree& data);
    // Asks for a page; "Loading" opens and the board waits only when the request went out.
    void RequestPage(int32_t page);
    // The page that follows the rows built so far.
    static int32_t NextPage(int32_t built) { return built / kPageRows + 1; }
    // The scroll offset from which the next page is asked.
    static int32_t NextPageOffset(int32_t built, int32_t unitHeight, int32_t panelHeight) {
        return built * unitHeight + kPullPastEnd - panelHeight;
    }
    // The account changed: the rows were another player's.
    void ForgetRows();

    UIScrollablePanel* listPanel = nullptr;
    std::vector<MoneyTreeHistoryEntry> entries;
    bool isRequesting = false;
    int32_t totalCount = 0;
    int32_t builtCount = 0;
};
