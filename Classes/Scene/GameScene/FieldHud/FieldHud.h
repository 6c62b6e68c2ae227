#pragma once
// The town field's HUD: the sub-panel groups built from the "MainField" template group and its
// neighbours into its slots and what showing them does to the field, the level and resource
// readouts, the tooltips, the "new" marks of the menu buttons and the collection notice.
#include <cstdint>
#include <string_view>

#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"

class FieldHudHost;
class FieldSceneCalls;

class FieldHud final : public FieldSubPanelSlots, public FieldHudReadouts {
public:
    // HUD tooltips by number, for SwitchToolTip.
    enum ToolTip : int32_t {
        kNoToolTip = 0,
        kLevelToolTip = 1,
        kGoldToolTip = 2,
        kEnergyToolTip = 3,
        kFoodToolTip = 4,
        kArbeitToolTip = 5,
    };

    // The host and the calls are the one field scene, seen as the HUD's parent and as its parts see it.
    FieldHud(FieldHudHost& host, FieldSceneCalls& scene);

    // Every HUD template group, the sub-panels (slots 2 and 4 stay empty) and the quest reward
    // panel positions; which groups are built is decided by the visiting flag at that moment.
    void BuildUI();

    // Rebuilds the HUD's readouts from the own town: level, resources, parts grades and the panel
    // telling that no mating is left today.
    void RefreshResourcePanel();
    // Shows the tooltip (a ToolTip), hiding the one on show; kNoToolTip hides it.
    void SwitchToolTip(int32_t toolTip);
    // The tooltip on show goes; a touch or click anywhere closes it.
    void CloseToolTip();
    int32_t ShownToolTip() const { return toolTip_; }

    // The menu buttons' "new" marks are FieldMarks'; the museum's mark is the HUD's own.
    void ShowNewMuseumIndicator(bool show);
    void RefreshMuseumIndicator() override;
    void RefreshTownName();

    // The developer buttons are shown and answered only while the developer switch is on; the
    // screenshot view hides them all the same.
    static bool IsDeveloperButton(std::string_view name);
    void ShowDeveloperButtons(bool show = true);

    // The collection notice: state 1 slides it out of view, 0 into view for three seconds.
    void AnimateCollectionPopup(int32_t open, bool animate);
    // Out of view at once, as a newly built HUD has it.
    void ResetCollectionPopup();
    // A shown notice stays three seconds more; one out of view slides in.
    void RefreshCollectionPopup();
    // The notice slides in again once its time out of view is over.
    void ReopenCollectionPopup();

private:
    // The quest information lies over the field while it is shown.
    void OnSubPanelShown(int32_t index, bool show, bool animate) override;
    void ShowQuestInfoOverField();
    void HideQuestInfo(bool animate);
    void RefreshOwnPanels();
    void RefreshMatingFullPanel();
    void SetToolTipVisible(int32_t toolTip, bool visible);

    FieldHudHost& host_;
    FieldSceneCalls& scene_;
    int32_t toolTip_ = 0;
    int64_t collectionPopupReopenMs_ = 0;
    int32_t collectionPopupState_ = 0;
};
