#pragma once
// The preview of a treasure box's possible contents ("LottoBoxGroupItems"): one unit per reward of
// the box's reward group in a scrolling list on the back panel the box's row names, and one confirm
// button that buys the box (from the shop) or opens it (from the inventory). With a dragon among
// the rewards a full hatchery stops the confirm and offers the next expansion instead.
// The opener writes the back panel and either the shop row that sells the box or the held box's
// usable item (the other one -1) before opening it.
#include <cstdint>
#include <memory>
#include <string>

#include "UI/Scene.h"

struct TreasureBoxRewardGroupMasterRecord;
class UIPanel;
class UIScrollablePanel;

class SceneLottoBoxGroupItems : public Scene {
public:
    static constexpr const char* kName = "LottoBoxGroupItems";
    static constexpr const char* kDefaultBackPanel = "BuildingBackPanel_ItemList";

    static SceneLottoBoxGroupItems& Get();
    static void Register();

    SceneLottoBoxGroupItems();
    ~SceneLottoBoxGroupItems() override;

    // What an opener writes: the box's back panel ("bg_res") and the shop row or held box (the
    // other -1).
    void SetOpener(const std::string& backPanel, int32_t shop, int32_t boxItem);

    // The treasure box type a usable item opens: its stats as a decimal number when it opens a
    // treasure box; -1 for any other item or an unreadable number.
    static int32_t BoxTypeOf(int32_t usableItem);
    // The unit's name for a reward entry: kind, id and group, and a dragon's name.
    static std::string UnitName(const TreasureBoxRewardGroupMasterRecord& entry);

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    // Fills or hides a unit's harvest widgets for a field object class; true when shown.
    bool ShowHarvestInfo(UIElement* unit, int32_t classId);

    UIScrollablePanel* ListPanel() const { return listPanel_; }
    bool HasDragon() const { return hasDragon_; }

    std::string backPanelName = kDefaultBackPanel;
    int32_t shopId = -1;
    int32_t boxItemId = -1;

private:
    void BuildUI();
    void FillBackPanel(UIElement* backPanel);
    void BuildItemList();
    // The unit of one entry, filled; null when the entry is left out of the list.
    std::unique_ptr<UIElement> MakeUnit(const TreasureBoxRewardGroupMasterRecord& entry, bool oneRow,
                                        const std::string& look);
    bool FillUnit(UIPanel& unit, const TreasureBoxRewardGroupMasterRecord& entry);
    void FillFieldObject(UIPanel& unit, int32_t classId, const std::string& look);
    void FillDragon(UIPanel& unit, const TreasureBoxRewardGroupMasterRecord& entry);
    // With a dragon in the list and the hatchery full: shows the hatchery popup and returns true.
    bool HatcheryGateStops() const;
    void Confirm();

    UIScrollablePanel* listPanel_ = nullptr;  // a child of the scene while it is shown
    bool hasDragon_ = false;
};
