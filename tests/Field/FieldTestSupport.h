#pragma once
// The town field's test bed: a fresh player state with a master-data store the test fills (from
// the player-state tests), the sample bundle's UI templates and texts, and the field scene
// registered with the scene manager, so that GetSceneMainField() finds it.
#include <memory>
#include <string>
#include <string_view>

#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/StateTestSupport.h"

class UIElement;
class UIPanel;

class FieldSceneTest : public StateTest {
protected:
    void SetUp() override;
    void TearDown() override;

    SceneMainField& Field() { return *field_; }

    // A master row of a 1 x 1 class with the path tags (e.g. "/lair/").
    void AddClass(int32_t classId, const std::string& tags = {});
    // A record of the town at a cell; the class gets a master row when it has none.
    FieldObjectData& AddRecord(TownObject& town, int32_t number, int32_t classId, GridCell cell = {});
    // An object of the class standing on the field, bound to the record when one is given.
    RanchOnTileObjectInstance* Place(int32_t classId, GridCell cell, FieldObjectData* record = nullptr);
    // A live child of the object, or null.
    static UIElement* Child(const RanchOnTileObjectInstance* object, std::string_view name);
    // True when the object has a live child of that name that is not marked for removal.
    static bool HasKeptChild(const RanchOnTileObjectInstance* object, std::string_view name);
    // A plain panel added as a live child under the name.
    static UIElement* AddPanelChild(RanchOnTileObjectInstance& object, std::string_view name);
    // Shows the field scene as the scene manager would (its IsShown becomes true).
    void ShowField();

private:
    SceneMainField* field_ = nullptr;
};
