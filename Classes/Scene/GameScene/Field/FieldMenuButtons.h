#pragma once
// The town field's menu and HUD panel buttons, the quest panels, the tile-unlock balloon, the
// screenshot bar's share buttons, the town edit buttons and the developer buttons. Most open
// another scene or ask a question; a two-button question's answer comes back to "MainField" as a
// popup command.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/FieldWorldParts.h"

class FieldBalloons;
class FieldHud;
class FieldMarks;
class FieldPopupAnswers;
class FieldQuestInfo;
class FieldQuestStrip;
class FieldSelection;
class FieldSidePanels;
class RanchOnTileObjectManager;
class TownEditMode;
struct FieldLandmarks;

class FieldMenuButtons {
public:
    // What the buttons act on: the selection and the town's landmarks (read as a click arrives),
    // the HUD and its marks, the objects standing on the field, the quest and help panels, the
    // answers to the field's questions (a button that leads to a shop answers as the question
    // would), town edit (which also closes the selected object's menu) and the field's balloons.
    struct Targets {
        FieldWorldParts world;
        FieldMarks& marks;
        FieldQuestInfo& questInfo;
        FieldQuestStrip& questStrip;
        FieldSidePanels& sidePanels;
        FieldPopupAnswers& popupAnswers;
        TownEditMode& townEdit;
        FieldBalloons& balloons;
    };
    explicit FieldMenuButtons(const Targets& targets)
        : selection_(targets.world.selection),
          landmarks_(targets.world.landmarks),
          hud_(targets.world.hud),
          marks_(targets.marks),
          objects_(targets.world.objects),
          questInfo_(targets.questInfo),
          questStrip_(targets.questStrip),
          sidePanels_(targets.sidePanels),
          popupAnswers_(targets.popupAnswers),
          townEdit_(targets.townEdit),
          balloons_(targets.balloons) {}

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
    void OnEventPanelClick(const std::string& name, int32_t number);
    void OnShareClick(const std::string& name, int32_t number);

private:
    FieldSelection& selection_;
    const FieldLandmarks& landmarks_;
    FieldHud& hud_;
    FieldMarks& marks_;
    RanchOnTileObjectManager& objects_;
    FieldQuestInfo& questInfo_;
    FieldQuestStrip& questStrip_;
    FieldSidePanels& sidePanels_;
    FieldPopupAnswers& popupAnswers_;
    TownEditMode& townEdit_;
    FieldBalloons& balloons_;
};
