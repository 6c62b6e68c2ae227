#pragma once
// The town field's HUD: the sub-panel groups built from the "MainField" template group and its
// neighbours and their showing and hiding, the level and resource readouts, the tooltips, the
// "new" marks of the menu buttons and the collection notice.
#include <array>
#include <cstdint>
#include <string_view>

#include "Scene/GameScene/FieldHud/FieldSubPanel.h"

class FieldSelection;
struct FieldLandmarks;
class SceneMainField;
class UIElement;
class UIPanel;

class FieldHud {
public:
    FieldHud(SceneMainField& field, FieldSelection& selection, const FieldLandmarks& landmarks)
        : field_(field), selection_(selection), landmarks_(landmarks) {}

    // The town field's own (the field owns it).
    static FieldHud& Get();

    // Every HUD template group, the sub-panels (slots 2 and 4 stay empty) and the quest reward
    // panel positions; which groups are built is decided by the visiting flag at that moment.
    void BuildUI();
    void ShowSubPanel(int32_t index, bool show, bool animate);
    void CloseAllSubPanels();
    UIPanel* GetSubPanel(int32_t index) const;
    bool IsSubPanelShown(int32_t index) const;
    // The panel a slot holds from now on (null to empty it); its shown flag stays as it was.
    void SetSubPanel(int32_t index, UIPanel* panel);
    // Every slot empty and hidden: the panels went with the scene's children.
    void ForgetSubPanels();
    // A widget of the HUD by name (searched through every sub-panel and the scene); null when none.
    UIElement* FindHudWidget(std::string_view name) const;
    void SyncTutorialArrows();

    // Rebuilds the HUD's readouts from the own town: level, resources, parts grades, the mail
    // balloon and the panel telling that no mating is left today.
    void RefreshResourcePanel();
    // Shows the tooltip (a SceneMainField::ToolTip), hiding the one on show; kNoToolTip hides it.
    void SwitchToolTip(int32_t toolTip);
    // The tooltip on show goes; a touch or click anywhere closes it.
    void CloseToolTip();
    int32_t ShownToolTip() const { return toolTip_; }

    // The menu buttons' "new" marks are FieldMarks'; the museum's mark is the HUD's own.
    void ShowNewMuseumIndicator(bool show);
    void RefreshMuseumIndicator();
    void RefreshTownName();

    // The collection notice: state 1 slides it out of view, 0 into view for three seconds.
    void AnimateCollectionPopup(int32_t open, bool animate);
    // Out of view at once, as a newly built HUD has it.
    void ResetCollectionPopup();
    // A shown notice stays three seconds more; one out of view slides in.
    void RefreshCollectionPopup();
    // The notice slides in again once its time out of view is over.
    void ReopenCollectionPopup();

private:
    void ShowQuestInfoOverField();
    void HideQuestInfo(bool animate);
    void RefreshOwnPanels();
    void RefreshMailBalloon();
    void RefreshMatingFullPanel();
    void SetToolTipVisible(int32_t toolTip, bool visible);

    SceneMainField& field_;
    FieldSelection& selection_;
    const FieldLandmarks& landmarks_;
    std::array<UIPanel*, kFieldSubPanelCount> subPanels_{};
    std::array<bool, kFieldSubPanelCount> subPanelShown_{};
    int32_t toolTip_ = 0;
    int64_t collectionPopupReopenMs_ = 0;
    int32_t collectionPopupState_ = 0;
};
