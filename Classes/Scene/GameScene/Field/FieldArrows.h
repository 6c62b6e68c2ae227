#pragma once
// The tutorial's arrows on things of the field that have no widget of their own: a dragon, a
// building, every producer ready to harvest. The current phase's actions name the target; the
// arrow hangs on the target's on-tile object as its child "TutorialArrow".
#include <cstdint>

class FieldDragonSprites;
class FieldSelection;
class RanchOnTileObjectInstance;
class RanchOnTileObjectManager;
class Scene;
class TownObject;
struct TutorialAction;

class FieldArrows final {
public:
    // The arrows hang on the field's objects; a dragon's object is found by its number in
    // `dragonSprites`, an arrow of the field's own belongs to the field scene.
    FieldArrows(Scene& field, RanchOnTileObjectManager& objects, const FieldDragonSprites& dragonSprites,
                const FieldSelection& selection)
        : field_(field), objects_(objects), dragonSprites_(dragonSprites), selection_(selection) {}

    void UpdateDragonArrows();
    void UpdateObjectArrows();
    // Removes the arrow hung on every on-tile object (the tutorial's phase changed).
    void RemoveObjectArrows();

private:
    // Hangs the action's arrow on the object unless it carries one.
    void PlaceObjectArrow(RanchOnTileObjectInstance* object, const TutorialAction& action);
    void UpdateHarvestArrows(const TownObject& town, const TutorialAction& action);

    Scene& field_;
    RanchOnTileObjectManager& objects_;
    const FieldDragonSprites& dragonSprites_;
    const FieldSelection& selection_;
};
