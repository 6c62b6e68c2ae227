#pragma once
// The message wall ("MessageWall"): the guest book of the town on show, the own town or the friend's
// town being visited. Messages arrive twenty to a page under the town's greeting; on any wall the
// player writes (optionally secret) and jumps to a writer's town, on the own wall the player also
// deletes messages. The rows received stay in `entries` until the wall is reloaded, the town field
// is entered again or the account changes.
#include <cstdint>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "Scene/GameScene/Gifts/MessageWallEntry.h"
#include "UI/Scene.h"

class PropertyTree;
class UIPanel;
class UIScrollablePanel;

// The views of the field the message wall uses.
using MessageWallViews = FieldViews<FieldLink::Town>;

class SceneMessageWall : public Scene {
public:
    static constexpr const char* kName = "MessageWall";
    static constexpr const char* kUnitPrefix = "Unit_MessageWall_";
    static constexpr const char* kDeletePrefix = "DeleteButton_MessageWall_";
    static constexpr const char* kVisitPrefix = "VisitButton_MessageWall_";
    static constexpr const char* kDeleteCommand = "DeleteMessage;";
    static constexpr int32_t kPageRows = 20;
    // Rows a reply may carry, and rows kept; more is a damaged reply.
    static constexpr int32_t kMaxPageRows = 200;
    static constexpr int32_t kMaxRows = 5000;
    // Units start this far below the top of the list, this far from its left edge.
    static constexpr int32_t kTopMargin = 10;
    static constexpr int32_t kLeftMargin = 4;
    // The next page is asked once the list is pulled this far past its last unit's top margin.
    static constexpr int32_t kPullPastEnd = 60;
    // A message of fewer bytes of UTF-8 is not sent.
    static constexpr size_t kMinMessageBytes = 2;

    static SceneMessageWall& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const MessageWallViews& field);

    SceneMessageWall();
    ~SceneMessageWall() override;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;

    void BuildUI();
    // Deletes the units, forgets the rows and asks page 1 again.
    void ReloadWall();
    // Sets the title and builds the units of the rows that have none yet.
    void BuildEntryUnits();
    // Appends a reply's rows; false (nothing kept) when the page or the wall would pass its bound.
    bool AppendPage(const PropertyTree& data);
    // The page that follows the rows built so far.
    static int32_t NextPage(int32_t built) { return built / kPageRows + 1; }
    // The scroll offset from which the next page is asked.
    static int32_t NextPageOffset(int32_t built, int32_t unitHeight, int32_t panelHeight) {
        return built * unitHeight + kPullPastEnd - panelHeight;
    }
    // Whether the wall on show is the player's own.
    static bool IsOwnWall();
    // Forgets the rows (entering the town field, another account).
    void ClearEntries();

    UIScrollablePanel* listPanel = nullptr;
    std::vector<MessageWallEntry> entries;
    bool isRequesting = false;
    int32_t totalCount = 0;
    int32_t builtCount = 0;
    std::string greeting;
    bool secretMode = false;
    std::string inputText;

private:
    static inline HandedFieldViews<MessageWallViews> field_{"SceneMessageWall"};
    // Asks a page of the wall on show; "Loading" opens and the wall waits only when it went out.
    void RequestPage(int32_t page);
    void UpdatePaging();
    void UpdateWriting();
    void ShowSecretToggle();
    void ShowTypedText();
    void TapVisit(int32_t accountNo);
    void TapDelete(int32_t messageNo);
    std::unique_ptr<UIPanel> MakeUnit(const MessageWallEntry& entry, int32_t index);
    void PlaceMasterDragon(UIPanel& unit, const MessageWallEntry& entry);
};
