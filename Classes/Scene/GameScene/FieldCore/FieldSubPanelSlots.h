#pragma once
// The sub-panel slots of the town field's HUD: the panel each HUD group (FieldSubPanel) holds and
// whether it is shown. The HUD fills the slots when it builds and adds what a shown slot does to the
// field; the side panels place their lists in the slots, show them and find the HUD's widgets
// through them, knowing nothing else of the HUD.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "Scene/GameScene/FieldCore/FieldHudSubPanels.h"
#include "Scene/GameScene/FieldCore/FieldSubPanel.h"

class Drawable;
class UIElement;
class UIPanel;

class FieldSubPanelSlots : public FieldHudSubPanels {
public:
    FieldSubPanelSlots(const FieldSubPanelSlots&) = delete;
    FieldSubPanelSlots& operator=(const FieldSubPanelSlots&) = delete;
    virtual ~FieldSubPanelSlots() = default;

    // Plays the slot's show or hide animation; the holder then does what the slot's showing means.
    void ShowSubPanel(int32_t index, bool show, bool animate) override;
    void CloseAllSubPanels();
    UIPanel* GetSubPanel(int32_t index) const;
    bool IsSubPanelShown(int32_t index) const override;
    // The panel a slot holds from now on (null to empty it); its shown flag stays as it was.
    void SetSubPanel(int32_t index, UIPanel* panel);
    // Every slot empty and hidden: the panels went with the scene's children.
    void ForgetSubPanels();
    // A widget of the HUD by name (searched through every sub-panel and the scene); null when none.
    UIElement* FindHudWidget(std::string_view name) const;
    void SyncTutorialArrows();

protected:
    // The scene the slots' panels are children of, searched last by FindHudWidget.
    explicit FieldSubPanelSlots(const UIElement& scene) : scene_(scene) {}

    // What showing or hiding a slot does beyond the slot itself.
    virtual void OnSubPanelShown(int32_t index, bool show, bool animate) = 0;

    // Plays a library animation on a panel; earlier ones end first, so a hide still under way cannot
    // hide the panel again after it was shown. Without animate the end state holds at once.
    static void PlayPanelAnimation(Drawable* drawable, const std::string& name, bool animate);

private:
    const UIElement& scene_;
    std::array<UIPanel*, kFieldSubPanelCount> subPanels_{};
    std::array<bool, kFieldSubPanelCount> subPanelShown_{};
};
