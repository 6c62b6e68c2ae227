#pragma once
// The museum entry detail ("MuseumInfo"): the entry's dragon, number and rewards beside one of the
// own town's dragons at a time (best fitting first), with a row per required part telling whether
// that dragon's part fits, and the laboratory button. The field writes the laboratory's object
// number before it opens the museum; the field's answer to the unlock offer reads it.
#include <cstdint>
#include <string>
#include <vector>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/KeptScene.h"
#include "UI/Scene.h"

class DragonData;

// The views of the field the museum's entry detail uses.
using MuseumInfoViews = FieldViews<FieldLink::Town>;

class SceneMuseumInfo : public Scene {
public:
    static constexpr const char* kName = "MuseumInfo";
    // Part indices with a row (the breath, 9, has none); the wings share the cloud's slot.
    static constexpr int32_t kLastRowPart = 8;
    static constexpr int32_t kWingPart = 7;
    static constexpr int32_t kCloudSlot = 4;

    SceneMuseumInfo();
    ~SceneMuseumInfo() override;
    static SceneMuseumInfo& Get() { return KeptScene<SceneMuseumInfo>::Get(); }
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const MuseumInfoViews& field);

    // The entry to show (the chapter is not needed); nothing else.
    void SetMuseumEntry(int32_t chapterId, int32_t museumId, int32_t listIndex);
    // The own town's dragon numbers by falling match rate, the entry's kind first among equals,
    // then by rising number. Empty when the entry is unknown.
    static std::vector<int32_t> OrderDragons(int32_t museumId);
    // The row slot of a part index: the index itself, the cloud's slot for the wings.
    static int32_t RowSlot(int32_t part) { return part == kWingPart ? kCloudSlot : part; }
    // The cool-down's remaining time as shown on the counting button.
    static std::string RemainingText(int64_t remaining);

    void OnInit() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void BuildTargetPanel();
    void ShowMyDragon();
    void RefreshTransferPanel();

    int32_t labObjectNo = -1;  // -1: no laboratory to offer
    int32_t m_iListIndex = 0;
    int32_t m_iMuseumId = -1;
    UIPoint m_ptMyDragonPos{0, 0};
    // Dragon numbers, not the dragons: a relogin rebuilds the town under the screen.
    std::vector<int32_t> m_lstMyDragons;
    size_t m_itMyDragon = 0;
    std::vector<std::string> m_vPartIconCodes;

private:
    static inline HandedFieldViews<MuseumInfoViews> field_{"SceneMuseumInfo"};
    void ShowPartRows(const DragonData& dragon);
    void ShowKindNotice(const DragonData& dragon);
    void OpenLaboratory();
    void OfferUnlock();
    // The laboratory's seconds left to cool down; 0 without a laboratory on show.
    int64_t RemainingSeconds() const;
};
