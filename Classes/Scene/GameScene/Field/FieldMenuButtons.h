#pragma once
// The town field's menu and HUD panel buttons, the quest panels, the tile-unlock balloon, the
// screenshot bar's share buttons, the town edit buttons and the developer buttons. Most open
// another scene or ask a question; a two-button question's answer comes back to "MainField" as a
// popup command.
#include <cstdint>
#include <string>

class FieldSelection;
struct FieldLandmarks;
class SceneMainField;

class FieldMenuButtons {
public:
    FieldMenuButtons(SceneMainField& field, FieldSelection& selection, const FieldLandmarks& landmarks)
        : field_(field), selection_(selection), landmarks_(landmarks) {}

    // The town edit buttons (entering it, and the edit panel's store, sell, rotate, confirm and
    // cancel) have one handler, town edit's own.
    void OnEditButtonClick(const std::string& name, int32_t number);
    void OnCollectionPopupClick(const std::string& name, int32_t number);
    void OnDeveloperSceneClick(const std::string& name, int32_t number);
    void OnEnergyShopClick(const std::string& name, int32_t number);
    void OnMainMenuClick(const std::string& name, int32_t number);
    void OnShopClick(const std::string& name, int32_t number);
    void OnDragonListClick(const std::string& name, int32_t number);
    void OnQuestPanelClick(const std::string& name, int32_t number);
    void OnQuestCashFinishClick(const std::string& name, int32_t number);
    void OnQuestInfoCloseClick(const std::string& name, int32_t number);
    void OnQuestCompleteClick(const std::string& name, int32_t number);
    void OnQuestSlotClick(const std::string& name, int32_t questId);
    void OnInventoryClick(const std::string& name, int32_t number);
    void OnSimpleSceneClick(const std::string& name, int32_t number);
    void OnMuseumClick(const std::string& name, int32_t number);
    void OnCurrencyShopClick(const std::string& name, int32_t number);
    void OnToolTipPanelClick(const std::string& name, int32_t number);
    void OnTileUnlockClick(const std::string& name, int32_t number);
    void OnCashTileUnlockClick(const std::string& name, int32_t number);
    void OnAnnounceClick(const std::string& name, int32_t number);
    void OnEventPanelClick(const std::string& name, int32_t number);
    void OnShareClick(const std::string& name, int32_t number);

private:
    SceneMainField& field_;
    FieldSelection& selection_;
    const FieldLandmarks& landmarks_;
};
