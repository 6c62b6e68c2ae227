#pragma once
// The collection book ("Collection"): every set of master_collection with its three required items
// (icon, held / required), its reward and whether it can be completed now. A completable set's button
// asks the server for the reward (collection/reward); a reward past a holding limit is confirmed
// first. The reply has the book complete the set on the client's side (SetCollectionReward).
#include <cstdint>
#include <memory>
#include <string>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/KeptScene.h"
#include "UI/Scene.h"

class ScrollBarIndicator;
class UIElement;
class UIScrollablePanel;
struct CollectionMasterRecord;

// The views of the field the collection book uses.
using CollectionViews = FieldViews<FieldLink::Readouts, FieldLink::Balloons>;

class SceneCollection : public Scene {
public:
    static constexpr const char* kName = "Collection";
    static constexpr const char* kTemplate = "Collection";
    static constexpr const char* kList = "spnl_item";
    static constexpr const char* kUnitPrefix = "pnl_collection_item_";
    static constexpr const char* kButtonPrefix = "btn_collection_item_";
    // The limit warning's cut, in bytes.
    static constexpr size_t kWarningLimit = 299;

    SceneCollection();
    ~SceneCollection() override;
    static SceneCollection& Get() { return KeptScene<SceneCollection>::Get(); }
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const CollectionViews& field);

    void OnInit() override;
    void OnHide() override;
    void OnDraw(UIPoint offset) override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;

    void BuildUI();
    // Builds the list anew from the master data and the own town.
    void InitCategoryCollectionUI();

    // Completes the selected set once the server granted it: its required items leave the own town
    // (unless keepItems), item rewards are added, the book is rebuilt at the saved scroll offset and
    // "TreasureCompletePopup" shows the reward. False only for a set the master data lacks.
    bool SetCollectionReward(const CollectionViews& field, bool keepItems);

    // True when the set's reward stays within the holding limits; else the limit's message.
    static bool CheckRewardLimit(int32_t collectionId, std::string& message);
    // The widget shows the image at the image's own size (loaded when not loaded yet).
    static void SetImageByName(UIElement* widget, const std::string& imageName);
    // The size an icon of `icon` takes in a box of `box`: shrunk along its longer side, never
    // enlarged, a field object to 80 % of that.
    static UISize FitIconSize(UISize box, UISize icon, bool fieldObject);
    // The width of a count text box `width` wide for a text of 4 characters or more: 14 per
    // character past three, one less for every "1" but the last character.
    static int32_t CountTextWidth(int32_t width, const std::string& text);
    // The leftmost x (relative to the unit) a slot's count box may reach: its icon's left edge for the
    // first slot, a gap past the previous count's box for the others.
    static int32_t CountLeftBound(UIElement& unit, int32_t slot);
    // Lowers the count's font size until its text fits its box (no lower than kSmallestCountFont).
    static void FitCountFont(UIElement& text);
    static constexpr int32_t kCountGap = 4;
    static constexpr int32_t kSmallestCountFont = 8;
    // The icon of a required item; empty when it has none.
    static std::string RequiredItemIcon(int32_t kind, int32_t refId);
    // The held count of a required item in the own town; -1 when the kind has no count.
    static int64_t HeldCount(int32_t kind, int32_t refId);

    int32_t m_iSelectedCollectionId = 0;
    UIPoint m_ptSavedScroll{0, 0};

private:
    static inline HandedFieldViews<CollectionViews> field_{"SceneCollection"};
    bool RequestReward();
    std::unique_ptr<UIElement> MakeUnit(int32_t collectionId, const CollectionMasterRecord& set,
                                        int32_t ordinal);
    void FillRequiredItem(UIElement& unit, int32_t slot, int32_t kind, int32_t refId, int32_t required);
    static void RefreshField(const CollectionViews& field);

    std::unique_ptr<ScrollBarIndicator> m_pIndicator;
    UIScrollablePanel* m_pList = nullptr;
    int32_t m_iUnitHeight = 0;
    UIPoint m_ptListOrigin{0, 0};
    UISize m_szList{0, 0};
};
