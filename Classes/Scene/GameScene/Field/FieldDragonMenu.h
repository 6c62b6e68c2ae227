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
class FieldDragonSprites;
class FieldHud;
class FieldSceneCalls;
class FieldSelection;
class RanchOnTileObjectManager;
class UIElement;
class UIPanel;

class FieldDragonMenu final : public FieldDragonMenuOpener {
public:
    // The menu hangs on the dragon's object, with the panel (the field scene itself) as its parent;
    // opening it selects the dragon and its object, flushes a harvest batch left open, shows the
    // HUD's dragon sub-panel (without research for a dragon the scene says the tournament holds),
    // and the camera eases in to the field's focus zoom.
    struct Targets {
        FieldSceneCalls& scene;
        UIPanel& panel;
        RanchOnTileObjectManager& objects;
        const FieldDragonSprites& dragonSprites;
        FieldSelection& selection;
        FieldCountdowns& countdowns;
        FieldBatchBook& batches;
        FieldHud& hud;
    };
    explicit FieldDragonMenu(const Targets& targets)
        : scene_(targets.scene),
          panel_(targets.panel),
          objects_(targets.objects),
          dragonSprites_(targets.dragonSprites),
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

    FieldSceneCalls& scene_;
    UIPanel& panel_;
    RanchOnTileObjectManager& objects_;
    const FieldDragonSprites& dragonSprites_;
    FieldSelection& selection_;
    FieldCountdowns& countdowns_;
    FieldBatchBook& batches_;
    FieldHud& hud_;
};
