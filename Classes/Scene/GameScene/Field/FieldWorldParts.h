#pragma once
// What the town field's tap, touch and balloon parts and its button groups all act on besides their
// own siblings: the scene's own calls, the objects standing on the field and which of them stand for
// the dragons, the pick and the mode, the town's one-of-a-kind buildings, and the HUD. The scene
// hands each of them the one set.
class FieldDragonSprites;
class FieldHud;
class FieldSceneCalls;
class FieldSelection;
class RanchOnTileObjectManager;
struct FieldLandmarks;

struct FieldWorldParts {
    FieldSceneCalls& scene;
    RanchOnTileObjectManager& objects;
    const FieldDragonSprites& dragonSprites;
    FieldSelection& selection;
    const FieldLandmarks& landmarks;
    FieldHud& hud;
};
