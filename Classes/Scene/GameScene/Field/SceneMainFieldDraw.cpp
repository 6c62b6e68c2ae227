// Drawing the town field: sky and scenery, the tile map, rocks and grass around it, the edit-mode
// grids, the objects in depth order, the highlight of a chosen land, the counts rewards left, then
// the balloons on top.
#include <GLES/gl.h>

#include <vector>

#include "App/GameRandom.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/ObjectsByRecordNo.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Field/TownRewardManager.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/UIElement.h"

namespace {

// One fixed piece of scenery, at an offset from the draw offset.
struct FixedPiece {
    const char* image;
    int32_t x;
    int32_t y;
    bool rotatedScaled;  // mirrored, drawn about the point; else plain from the top-left corner
};

constexpr FixedPiece kScenery[] = {
    {"mountain_02.png", 1740, 470, true},  {"mountain_01.png", 2078, 545, true},
    {"mountain_03.png", 2378, 632, true},  {"mountain_02.png", 2860, 1000, true},
    {"cloud_01.png", 2018, 532, true},     {"mountain_01.png", 1285, 446, false},
    {"mountain_02.png", 1000, 490, false}, {"mountain_03.png", 620, 640, false},
    {"mountain_02.png", 210, 860, false},  {"cloud_01.png", 450, 790, false},
    {"cloud_01.png", 960, 500, false},     {"cloud_02.png", 1110, 265, false},
    {"top_00.png", 787, 396, false},
};

// Rocks of one pass, relative to (X, Y) for the mirrored ones and (U, V) for the plain ones.
constexpr FixedPiece kRocks[] = {
    {"rock_03.png", 0, 0, true},     {"rock_04.png", 205, 108, true},  {"rock_02.png", 430, 230, true},
    {"rock_03.png", 630, 313, true}, {"rock_01.png", 730, 358, true},  {"rock_01.png", 660, 0, false},
    {"rock_02.png", 434, 69, false}, {"rock_03.png", 242, 163, false}, {"rock_04.png", 0, 253, false},
};

// Grass and vines of one pass, relative to (G, H) for the mirrored ones and (P, Q) for the plain
// ones; the third piece's y is K of the pass, marked by kUseK.
constexpr int32_t kUseK = -100000;
constexpr FixedPiece kGrass[] = {
    {"grass_02.png", 0, 0, true},       {"grass_04.png", 104, 51, true},
    {"grass_03.png", 116, kUseK, true}, {"grass_04.png", 226, 116, true},
    {"grass_03.png", 218, 116, true},   {"vine_00.png", 585, 229, true},
    {"vine_00.png", 795, 346, true},    {"grass_04.png", 306, 160, true},
    {"grass_03.png", 490, 246, true},   {"grass_02.png", 578, 285, true},
    {"grass_01.png", 590, 299, true},   {"grass_01.png", 1455, 372, false},
    {"grass_04.png", 1340, 429, false}, {"grass_04.png", 1310, 444, false},
    {"grass_03.png", 1320, 443, false}, {"grass_04.png", 1264, 470, false},
    {"vine_00.png", 1405, 342, false},  {"vine_00.png", 1155, 435, false},
    {"grass_03.png", 1016, 595, false}, {"grass_02.png", 916, 635, false},
    {"grass_01.png", 876, 655, false},  {"grass_03.png", 866, 673, false},
    {"grass_04.png", 806, 703, false},
};

constexpr uint32_t kHighlightColour = 0x7FFFFFFFu;
constexpr float kHighlightScaleX = 1.7345452f;
constexpr float kHighlightScaleY = 0.8672726f;
constexpr int32_t kHighlightGroups = 4;

void DrawPiece(const FixedPiece& piece, int32_t x, int32_t y) {
    const RC_TEXTURE* texture = TextureManager::GetTexture(piece.image);
    if (texture == nullptr) return;
    if (piece.rotatedScaled) {
        texture->DrawRotatedScaled(x, y, 0, 1.0f, 1.0f, 0, true);
    } else {
        texture->Draw(x, y, kAnchorTopLeft, false);
    }
}

void DrawSky(UIPoint offset) {
    if (const RC_TEXTURE* sky = TextureManager::GetTexture("sky_01.png")) {
        const int width = static_cast<int>(sky->GetWidth() * 1524.0);
        const int height = static_cast<int>(sky->GetHeight() * 1.2);
        DrawTextureQuad(sky->GetGlId(), offset.x - 700, offset.y, width, height, sky->GetRect());
    }
    for (const FixedPiece& piece : kScenery) DrawPiece(piece, offset.x + piece.x, offset.y + piece.y);
    if (const RC_TEXTURE* skyM = TextureManager::GetTexture("sky_m_02.png")) {
        skyM->Draw(offset.x + 1210, offset.y + 47, kAnchorTopLeft, false);
    }
}

void DrawRocksAndGrass(UIPoint offset) {
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t x = 1548 + 860 * i, y = 360 + 430 * i, u = 749 - 710 * i, v = 266 + 355 * i;
        for (const FixedPiece& rock : kRocks) {
            const int32_t baseX = rock.rotatedScaled ? x : u;
            const int32_t baseY = rock.rotatedScaled ? y : v;
            DrawPiece(rock, offset.x + baseX + rock.x, offset.y + baseY + rock.y);
        }
    }
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t g = 1540 + 860 * i, h = 404 + 430 * i, k = 465 + 438 * i, p = -710 * i, q = 355 * i;
        for (const FixedPiece& grass : kGrass) {
            const int32_t baseX = grass.rotatedScaled ? g : p;
            const int32_t y = grass.y == kUseK ? k : (grass.rotatedScaled ? h : q) + grass.y;
            DrawPiece(grass, offset.x + baseX + grass.x, offset.y + y);
        }
    }
}

// The point of the highlight of land (i, j), each division truncating toward zero.
UIPoint HighlightPoint(int32_t i, int32_t j) {
    return {1478 + 3600 * i / 11 - 3600 * j / 11, 375 + 1800 * i / 11 + 1800 * j / 11};
}

}  // namespace

void SceneMainField::OnDraw(UIPoint offset) {
    GetFieldCamera().ApplyProjection();
    // The NPCs walk in the update step only (UpdateObjects); walking them here as well made their
    // pace follow the frame rate.
    RemoveFinishedEffects();
    ClearOneLeafObject();
    DrawSky(offset);
    tileMap_.Draw(-1);
    DrawRocksAndGrass(offset);
    if (own_.selection.InEditMode()) DrawEditGrids();
    // The objects and the land highlight blend with source factor one (their colour is added,
    // the ground shows through by their alpha); the balloons and menus after them, and every
    // other scene, blend by source alpha as usual.
    QuadBatch::Get().SetBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    own_.objects.RebuildDrawOrder();
    own_.objects.DrawObjects();
    DrawTileGroupHighlight();
    QuadBatch::Get().ResetBlendFunc();
    GetUICamera().ApplyProjection();
    // Rewards move with drawn frames only: while the field is not drawn nothing drops or flies.
    TownRewardManager::Get().UpdateTownRewardObject(*this, own_.hud);
    // The counts the rewards leave mark places on the town and lie under the balloons and menus
    // over it, which take the tap where they are drawn.
    TownRewardManager::Get().DrawCounts(*this, offset);
    own_.objects.DrawAllChildren(own_.selection.ObjectId());
    FlushQuadBatch();
}

void SceneMainField::RemoveFinishedEffects() {
    std::vector<uint32_t> finished;
    for (const auto& [id, effect] : effectSprites_) {
        if (effect->mainImage == nullptr || !effect->mainImage->IsRender()) finished.push_back(id);
    }
    for (uint32_t id : finished) {
        own_.objects.RemoveObject(id, false);
        effectSprites_.erase(id);
    }
}

void SceneMainField::ClearOneLeafObject() {
    // Ids whose object is already gone are dropped first, so the list empties and a stale id is
    // never picked over and over.
    std::erase_if(leafObjects_, [this](uint32_t id) { return own_.objects.GetObjectById(id) == nullptr; });
    if (leafObjects_.empty()) return;
    const size_t pick = static_cast<size_t>(GameRand()) % leafObjects_.size();
    const uint32_t id = leafObjects_[pick];
    const UIPoint base = own_.objects.GetObjectById(id)->GetBasePoint();
    AddEffectSprite("effect_general", "leaf_01", base.x, base.y, false, GameRand() % 2 == 0, 1.0f);
    own_.objects.RemoveObject(id, false);
    leafObjects_.erase(leafObjects_.begin() + static_cast<std::ptrdiff_t>(pick));
}

void SceneMainField::DrawEditGrids() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (own == nullptr || town == nullptr) return;
    if (const RC_TEXTURE* grid = TextureManager::GetTexture("2_main\\grid.png")) {
        for (int32_t key : own->unlockedTileGroups) {
            RanchOnTileObjectInstance::DrawCellGrid({(key % 100) * 9, (key / 100) * 9}, {9, 9}, {grid, grid},
                                                    RanchOnTileObjectInstance::CellOrder::Columns);
        }
    }
    DrawSelectedFootprint();
    const ObjectsByRecordNo byRecord(own_.objects);
    const auto cellGrid = RanchOnTileObjectInstance::FindFootprintPieces(1);
    for (const auto& [number, record] : town->fieldObjects) {
        if (!record->insideUnlockedArea || IsAwayOrEntered(*town, *own, *record)) continue;
        const RanchOnTileObjectInstance* object = byRecord.Find(number);
        if (object != nullptr && object->id != own_.selection.ObjectId()) object->DrawFootprintGrid(cellGrid);
    }
}

bool SceneMainField::IsAwayOrEntered(const TownObject& town, const TownObject& own,
                                     const FieldObjectData& record) {
    if (const DragonData* dragon = town.GetDragonData(record.dragonNo); dragon && dragon->researchId != -1)
        return true;
    const bool entered = own.tournament && own.tournament->enteredDragonNo == record.dragonNo;
    return record.masterObjectId == FieldObjectData::kDragonMasterObjectId && entered;
}

void SceneMainField::DrawSelectedFootprint() {
    RanchOnTileObjectInstance* selected = own_.objects.GetObjectById(own_.selection.ObjectId());
    if (selected == nullptr) return;
    const bool allowed =
        own_.objects.CanPlaceObject(selected->id, selected->cell, selected->IsMirrored(), true);
    selected->DrawFootprintGrid(allowed ? 2 : 3);
    UIElement* panel = selected->GetChildElement("EditModePanel_MainField");
    if (panel == nullptr) return;
    UIElement* confirm = panel->GetChild("ConfirmButton_EditScene");
    UIElement* cancel = panel->GetChild("CancelMoveButton_EditScene");
    // The buttons change only when the outcome of the test changes.
    if (confirm == nullptr || confirm->IsRender() == allowed) return;
    confirm->SetRender(allowed);
    if (own_.selection.Mode() == kFieldEditTown && cancel != nullptr) cancel->SetRender(!allowed);
}

void SceneMainField::DrawTileGroupHighlight() {
    const RC_TEXTURE* alpha = TextureManager::GetTexture("alphatex.png");
    const RC_TEXTURE* first = TextureManager::GetTexture("land_selected.png");
    const RC_TEXTURE* next = TextureManager::GetTexture("land_selected_02.png");
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const DataManager* store = GetDataManager();
    if (!alpha || !first || !next || !town || !store ||
        town->unlockedTileGroups.count(own_.selection.TileGroup()))
        return;
    const int32_t i = own_.selection.TileGroup() % 100, j = own_.selection.TileGroup() / 100;
    if (own_.selection.TileGroup() < 0 || i >= kHighlightGroups || j >= kHighlightGroups) return;
    const auto row = store->tileGroups.find(own_.selection.TileGroup());
    if (row == store->tileGroups.end()) return;
    const uint32_t colour = GetDrawColor();
    SetDrawColor(kHighlightColour);
    const std::vector<int32_t>& preceding = row->second.ref_tile_group_ids;
    if (preceding.empty()) {
        const UIPoint at = HighlightPoint(i, j);
        first->DrawRotatedScaled(at.x, at.y, 45, kHighlightScaleX, kHighlightScaleY);
    } else {
        const int32_t p = preceding.front();
        UIPoint at = HighlightPoint(i, j);
        int32_t angle = 45;
        if (p == own_.selection.TileGroup() - 1) {
            at = HighlightPoint(i - 1, j);
        } else if (p == own_.selection.TileGroup() - 100) {
            at = HighlightPoint(i + 1, j - 1);
            angle = 135;
        } else if (p == own_.selection.TileGroup() + 100) {
            at = HighlightPoint(i + 1, j);
            angle = 135;
        }
        next->DrawRotatedScaled(at.x, at.y, angle, kHighlightScaleX, kHighlightScaleY);
    }
    SetDrawColor(colour);
}
