#pragma once
// The balloon menu over a tapped dragon: its name, level and growth in the own town, or the
// rewards, remaining time and price of its research; a friend's dragon shows level, name and
// grade stars. Opening it also readies the feed button of the dragon sub-panel.
#include <cstdint>

#include "Scene/GameScene/Field/FieldDragonMenuOpener.h"

class DragonData;
class RanchOnTileObjectInstance;
class FieldBatchBook;
class FieldCountdowns;
class FieldHud;
class FieldSelection;
class RanchOnTileObjectManager;
class SceneMainField;
class UIElement;

class FieldDragonMenu final : public FieldDragonMenuOpener {
public:
    // The menu hangs on the dragon's object of the field scene; opening it selects the dragon and
    // its object, flushes a harvest batch left open, shows the HUD's dragon sub-panel, and the
    // camera eases in to the field's focus zoom.
    struct Targets {
        SceneMainField& field;
        RanchOnTileObjectManager& objects;
        FieldSelection& selection;
        FieldCountdowns& countdowns;
        FieldBatchBook& batches;
        FieldHud& hud;
    };
    explicit FieldDragonMenu(const Targets& targets)
        : field_(targets.field),
          objects_(targets.objects),
          selection_(targets.selection),
          countdowns_(targets.countdowns),
          batches_(targets.batches),
          hud_(targets.hud) {}

    // The balloon menu over a dragon of the town on show, the feed button of the dragon sub-panel,
    // and the camera eased to the dragon.
    void Show(int32_t dragonNo) override;

private:
    void PrepareFeedButton(const DragonData& dragon);
    UIElement* Build(RanchOnTileObjectInstance& object, const DragonData& dragon);
    static void FillTexts(const UIElement& menu, const DragonData& dragon);
    static void PlaceArrows(const UIElement& menu);

    SceneMainField& field_;
    RanchOnTileObjectManager& objects_;
    FieldSelection& selection_;
    FieldCountdowns& countdowns_;
    FieldBatchBook& batches_;
    FieldHud& hud_;
};
