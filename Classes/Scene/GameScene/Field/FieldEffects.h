#pragma once
// The field's short animations: the collection effect over a building or dragon, the dragons'
// idle motions and a hatchling's growth when its effect ends, and a dragon's sprite set following
// its race and stage.
#include <cstdint>

#include "Scene/GameScene/Field/FieldEffectsView.h"

class Drawable;
class FieldDragonSprites;
class FieldHud;
class MedalPanel;
class RanchOnTileObjectManager;
class UIPanel;

class FieldEffects final : public FieldEffectsView {
public:
    // The effect panels are children of the panel (the field scene itself); the effects play over
    // the field's objects and its dragons' sprites. An ended motion may be the medal's; a finished
    // growth refreshes the HUD's museum mark.
    struct Targets {
        UIPanel& panel;
        RanchOnTileObjectManager& objects;
        const FieldDragonSprites& dragonSprites;
        MedalPanel& medal;
        FieldHud& hud;
    };
    explicit FieldEffects(const Targets& targets)
        : panel_(targets.panel),
          objects_(targets.objects),
          dragonSprites_(targets.dragonSprites),
          medal_(targets.medal),
          hud_(targets.hud) {}

    // The collection animation over a building (a field object number) or a dragon (dragon flag);
    // the panel is named by the key and played again in place by the next call with that key.
    void ShowHarvestEffect(uint32_t key, int32_t recordNo, bool dragon, bool variant) override;
    // After an item changed a dragon's race or stage: its sprite takes the matching sprite set and
    // keeps its motion and, where the new motion is long enough, its frame.
    void RefreshDragonSpriteSet(int32_t dragonNo) override;
    // A feed took the hatchling to its growth: it grows when the growth effect ends.
    void StartGrowth(int32_t dragonNo) { growingDragonNo_ = dragonNo; }
    // The dragon whose growth effect plays; -1 for none.
    int32_t GrowingDragon() const { return growingDragonNo_; }
    // The scene's hook for an ended motion: the next idle motion, or the growth.
    void OnAnimationEnd(Drawable* animated);

private:
    void CompleteDragonGrowth();

    UIPanel& panel_;
    RanchOnTileObjectManager& objects_;
    const FieldDragonSprites& dragonSprites_;
    MedalPanel& medal_;
    FieldHud& hud_;
    int32_t growingDragonNo_ = -1;
};
