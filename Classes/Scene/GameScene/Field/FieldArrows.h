#pragma once
// The tutorial's arrows on things of the field that have no widget of their own: a dragon, a
// building, every producer ready to harvest. The current phase's actions name the target; the
// arrow hangs on the target's on-tile object as its child "TutorialArrow".
class RanchOnTileObjectInstance;
class SceneMainField;
class TownObject;
struct TutorialAction;

class FieldArrows final {
public:
    explicit FieldArrows(SceneMainField& field) : field_(field) {}

    void UpdateDragonArrows();
    void UpdateObjectArrows();
    // Removes the arrow hung on every on-tile object (the tutorial's phase changed).
    void RemoveObjectArrows();

private:
    // Hangs the action's arrow on the object unless it carries one.
    void PlaceObjectArrow(RanchOnTileObjectInstance* object, const TutorialAction& action);
    void UpdateHarvestArrows(const TownObject& town, const TutorialAction& action);

    SceneMainField& field_;
};
