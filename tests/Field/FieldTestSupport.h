#pragma once
// Helpers for the town field tests: a fresh player state and master-data store (StateTest), the
// field's object classes a test files, the 44 x 44 grid, and pictures written into the bundle.
#include <gtest/gtest.h>

#include <string>

#include "Data/DataManager.h"
#include "Graphics/RgbaImage.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/StateTestSupport.h"

class FieldWorldTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        manager_.SetGridSize(TownObject::kFieldCells, TownObject::kFieldCells);
    }

    void TearDown() override {
        manager_.RemoveAllObjects();
        SceneMainField& field = SceneMainField::Get();
        field.fieldMode = kFieldNormal;
        field.selectedObjectId = kNoObjectId;
        StateTest::TearDown();
    }

    // Files a field-object class: footprint, placement type ("overlap") and picture names.
    FieldObjectMasterRecord& AddClass(int32_t id, int32_t width, int32_t height, int32_t overlap = 0,
                                      const std::string& image = "") {
        FieldObjectMasterRecord& row = Store().fieldObjects[id];
        row.id = id;
        row.width = width;
        row.height = height;
        row.overlap = overlap;
        row.image = image;
        return row;
    }

    RanchOnTileObjectManager manager_;
};

// An image whose columns from `firstOpaqueColumn` on are opaque white, those left of it fully
// transparent (0 gives an opaque image).
RgbaImage PartlyOpaqueImage(int width, int height, int firstOpaqueColumn);
// Writes the image as PNG into the bundle folder (creating folders); fails the test when it cannot.
void WriteBundlePng(const std::string& bundle, const std::string& name, const RgbaImage& image);
