#pragma once
// The balloon menu over a tapped dragon: its name, level and growth in the own town, or the
// rewards, remaining time and price of its research; a friend's dragon shows level, name and
// grade stars. Opening it also readies the feed button of the dragon sub-panel.
#include <cstdint>

class DragonData;
class RanchOnTileObjectInstance;
class FieldCountdowns;
class RanchOnTileObjectManager;
class Scene;
class UIElement;

class FieldDragonMenu {
public:
    // The menu hangs on the dragon's object of the field scene; opening it selects the dragon and
    // its object, and the camera eases in to the field's focus zoom.
    FieldDragonMenu(Scene& field, RanchOnTileObjectManager& objects, int32_t& selectedDragonNo,
                    uint32_t& selectedObjectId, const float& focusZoom, FieldCountdowns& countdowns)
        : field_(field),
          objects_(objects),
          selectedDragonNo_(selectedDragonNo),
          selectedObjectId_(selectedObjectId),
          focusZoom_(focusZoom),
          countdowns_(countdowns) {}

    // The balloon menu over a dragon of the town on show, the feed button of the dragon sub-panel,
    // and the camera eased to the dragon.
    void Show(int32_t dragonNo);

private:
    void PrepareFeedButton(const DragonData& dragon);
    UIElement* Build(RanchOnTileObjectInstance& object, const DragonData& dragon);
    static void FillTexts(const UIElement& menu, const DragonData& dragon);
    static void PlaceArrows(const UIElement& menu);

    Scene& field_;
    RanchOnTileObjectManager& objects_;
    int32_t& selectedDragonNo_;
    uint32_t& selectedObjectId_;
    const float& focusZoom_;
    FieldCountdowns& countdowns_;
};
