// Populating the field from the town on show: buildings, dragons and the placeholders of dragons
// away, the special buildings, connected floor pieces, walking NPCs and effects.
#include <cstdlib>
#include <memory>
#include <string>

#include "App/GameRandom.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/FieldBalloons.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/Sprite.h"

namespace {

constexpr int32_t kNpcActionCodes = 4;

bool IsPlaceholderClass(int32_t classId) {
    return classId == FieldObjectData::kResearchKeeperObjectId ||
           classId == FieldObjectData::kTournamentKeeperObjectId;
}

GridCell CellOf(const FieldObjectData& record) { return {record.posX, record.posY}; }

// The placeholder that keeps the spot of a dragon away, or 0 when the dragon is at home.
int32_t AwayPlaceholderClass(const DragonData& dragon, const TownObject* own) {
    if (dragon.researchId != -1) return FieldObjectData::kResearchKeeperObjectId;
    const bool entered = own && own->tournament && own->tournament->enteredDragonNo == dragon.number;
    return entered ? FieldObjectData::kTournamentKeeperObjectId : 0;
}

// The own town's placeholder record for the dragon's home record: the one already made (by the
// login or an earlier entering) when it still exists, else a new one. Entering the field again
// therefore never piles up placeholder records.
FieldObjectData* PlaceholderRecord(TownObject& own, FieldObjectData& home, int32_t classId) {
    FieldObjectData* existing = own.GetFieldObjectData(home.placeholderObjectNo);
    if (existing && existing->masterObjectId == classId) return existing;
    return own.AddPlaceholderObject(home, classId);
}

// The first special-building tag the record carries, in the order the field asks for them.
uint32_t* SpecialBuildingSlot(FieldLandmarks& landmarks, const FieldObjectData& record) {
    const std::pair<const char*, uint32_t*> slots[] = {
        {"/lair/", &landmarks.lairBuildingId},
        {"/mailbox/", &landmarks.mailboxId},
        {"/collection/", &landmarks.collectionBuildingId},
        {"/tournament/", &landmarks.tournamentBuildingId},
        {"/spread_lab/", &landmarks.spreadLabId},
    };
    for (const auto& [tag, slot] : slots) {
        if (record.HasMasterTag(tag)) return slot;
    }
    return nullptr;
}

bool NpcConditionHolds(const NpcConditionMasterRecord& row, const TownObject& town) {
    if (row.condition_type == "town_level") return town.level >= ParseDecimalOr(row.condition_num, 0);
    if (row.condition_type == "have_object")
        return town.CountFieldObjectsOfClass(ParseDecimalOr(row.condition_num, 0)) > 0;
    return false;
}

}  // namespace

void SceneMainField::PlaceFieldObjects() {
    TownObject* town = GameStateManager::Get().GetCurrentTown();
    if (town == nullptr) return;
    // Placeholders made here get negative numbers, below every record still to come, so the
    // walk never meets them.
    for (const auto& [number, record] : town->fieldObjects) {
        if (IsPlaceholderClass(record->masterObjectId)) continue;
        if (record->masterObjectId == FieldObjectData::kDragonMasterObjectId) {
            PlaceDragonRecord(*town, *record);
        } else {
            PlaceBuildingRecord(*record);
        }
    }
}

void SceneMainField::PlaceDragonRecord(const TownObject& town, FieldObjectData& record) {
    const DragonData* dragon = town.GetDragonData(record.dragonNo);
    if (dragon == nullptr || own_.dragonSprites.Has(dragon->number)) return;
    const bool hatchling = dragon->IsHatchling();
    const bool cloud = DragonSprite::RidesCloud(dragon->race, dragon->costume);
    std::unique_ptr<DragonSprite> sprite = own_.objects.CreateDragonSprite(dragon->race, hatchling, cloud);
    if (!sprite) return;
    DragonSprite::SetDragon(sprite.get(), *dragon);
    sprite->classId = FieldObjectData::kDragonMasterObjectId;
    sprite->record = &record;
    if (Sprite* body = sprite->GetSprite()) {
        const std::string set = dragon->GetSpriteSet();
        body->SetSpriteSet(set);
        body->SetParts(dragon->costume, set);
        body->SetMotion("stand_00");
        body->SetOwnerSceneName(kSceneName);
    }
    DragonSprite* added = own_.objects.AddDragonSprite(CellOf(record), std::move(sprite), hatchling, cloud,
                                                       record.direction == 1, false);
    if (added != nullptr) own_.dragonSprites.Bind(dragon->number, added->id);
    PlaceAwayPlaceholder(*dragon, added);
}

void SceneMainField::PlaceAwayPlaceholder(const DragonData& dragon, RanchOnTileObjectInstance* sprite) {
    const int32_t classId = AwayPlaceholderClass(dragon, GameStateManager::Get().GetMyTown());
    if (classId != 0) KeepSpotOfSprite(dragon, sprite, classId);
}

void SceneMainField::KeepDragonSpot(const DragonData& dragon, int32_t keeperClass) {
    KeepSpotOfSprite(dragon, own_.objects.GetObjectById(own_.dragonSprites.IdOf(dragon.number)), keeperClass);
}

void SceneMainField::KeepSpotOfSprite(const DragonData& dragon, RanchOnTileObjectInstance* sprite,
                                      int32_t classId) {
    GameStateManager& state = GameStateManager::Get();
    TownObject* own = state.GetMyTown();
    // Lifted through the manager, so that standing the dragon there again later takes exactly its
    // own cells and never the keeper's.
    if (sprite != nullptr) own_.objects.LiftObject(sprite->id);
    // Dragon numbers are unique within one account only: in a friend's town the own town's
    // records say nothing about this dragon, so no placeholder is made there.
    if (own == nullptr || state.visiting) return;
    FieldObjectData* home = own->GetFieldObjectOfDragon(dragon.number);
    if (home == nullptr) return;
    FieldObjectData* placeholder = PlaceholderRecord(*own, *home, classId);
    if (placeholder == nullptr) return;
    const uint32_t id =
        own_.objects.AddObject(classId, CellOf(*placeholder), placeholder->direction == 1, false, true);
    if (RanchOnTileObjectInstance* object = own_.objects.GetObjectById(id)) object->record = placeholder;
}

RanchOnTileObjectInstance* SceneMainField::PlaceBuildingRecord(FieldObjectData& record, bool strict) {
    const GridCell cell = CellOf(record);
    const uint32_t id =
        own_.objects.AddObject(record.masterObjectId, cell, record.direction == 1, false, strict);
    RanchOnTileObjectInstance* object = own_.objects.GetObjectById(id);
    if (object == nullptr) return nullptr;
    object->record = &record;
    if (auto* sprited = dynamic_cast<SpritedObject*>(object); sprited && sprited->GetSprite()) {
        sprited->GetSprite()->SetOwnerSceneName(kSceneName);
    }
    // Records come in ascending number, so the highest number of a tag stays stored.
    if (!record.isTileGroupObject) {
        if (uint32_t* slot = SpecialBuildingSlot(own_.landmarks, record)) *slot = id;
    }
    if (object->IsPlacementType3()) Balloons().ApplyFloorImage(object, record.masterObjectId, cell, nullptr);
    return object;
}

void SceneMainField::PlaceDragonSprites() {
    GameStateManager& state = GameStateManager::Get();
    const TownObject* town = state.GetCurrentTown();
    if (town == nullptr) return;
    const TownObject* own = state.GetMyTown();
    const int32_t ownTournament = own ? own->GetTournamentState() : TownObject::kTournamentNone;
    for (const auto& [dragonNo, dragon] : town->dragons) {
        if (!own_.dragonSprites.Has(dragonNo)) continue;
        auto* sprite =
            dynamic_cast<DragonSprite*>(own_.objects.GetObjectById(own_.dragonSprites.IdOf(dragonNo)));
        if (sprite == nullptr) continue;
        const bool atTournament = ownTournament != 0 && ownTournament != 1 && own->tournament &&
                                  own->tournament->enteredDragonNo == dragonNo;
        if (atTournament) continue;
        if (!StandOnTrail(*sprite)) StandDragon(*town, *sprite);
    }
}

void SceneMainField::StandDragon(const TownObject& town, DragonSprite& sprite) {
    if (Sprite* body = sprite.GetSprite()) body->SetMotion("stand_00");
    sprite.SetDrawOffset({0, 0});
    sprite.UpdateImageFromCell();
    for (const auto& [number, record] : town.fieldObjects) {
        if (record->dragonNo == sprite.dragonNo && sprite.mainImage)
            sprite.mainImage->SetFlipX(record->direction != 0);
    }
}

// A dragon away at research stands on its trail point beside the research building: the
// building's foot plus the point's offset, mirrored with the building.
bool SceneMainField::StandOnTrail(DragonSprite& sprite) {
    const int32_t slot = GameStateManager::Get().TownSlot();
    ResearchTrailPoint point;
    int32_t buildingNo = -1;
    const ResearchTrailTable& trail = ResearchTrailTable::Get();
    if (!trail.GetDragonBuilding(sprite.dragonNo, buildingNo, slot) ||
        !trail.GetDragonTrailPoint(sprite.dragonNo, point, slot))
        return false;
    const RanchOnTileObjectInstance* building = own_.objects.FindObjectByRecordNo(buildingNo);
    if (building == nullptr) return false;
    const bool mirrored = building->IsMirrored();
    const UIPoint foot = building->GetBasePoint();
    const UIPoint spot{foot.x + (mirrored ? -point.posX : point.posX), foot.y + point.posY};
    if (Sprite* body = sprite.GetSprite()) body->SetMotion(point.motion.empty() ? "stand_00" : point.motion);
    sprite.SetDrawOffset({0, 0});
    sprite.UpdateImageFromCell();
    const UIPoint own = sprite.GetBasePoint();
    sprite.SetDrawOffset({spot.x - own.x, spot.y - own.y});
    sprite.UpdateImageFromCell();
    if (sprite.mainImage) sprite.mainImage->SetFlipX(point.flip != mirrored);
    return true;
}

void SceneMainField::SpawnNPCs() {
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const DataManager* store = GetDataManager();
    if (town == nullptr || store == nullptr) return;
    for (const auto& [id, row] : store->npcConditions) {
        if (!NpcConditionHolds(row, *town)) continue;
        NPCSprite* npc = own_.objects.AddNPCSprite(row.npc_classid);
        if (npc == nullptr) continue;
        npc->actionCode = GameRand() % kNpcActionCodes;
        if (npc->GetSprite() != nullptr) npcs_.push_back(npc);
    }
}

void SceneMainField::RemoveNPCs() {
    for (NPCSprite* npc : npcs_) own_.objects.RemoveObject(npc->id, false);
    npcs_.clear();
}

void SceneMainField::NpcsRemarkOnLevelUp(int32_t dragonNo) {
    for (NPCSprite* npc : npcs_) npc->ShowTalkBalloon(dragonNo);
}

void SceneMainField::AddEffectSprite(std::string_view spriteSet, std::string_view motion, int32_t x,
                                     int32_t y, bool loop, bool flip, float scale) {
    EffectSprite* effect = own_.objects.AddEffectSprite(spriteSet, motion, {x, y}, loop, flip, scale);
    if (effect == nullptr) return;
    effectSprites_[effect->id] = effect;
    if (effect->GetSprite() != nullptr) effect->GetSprite()->SetOwnerSceneName(kSceneName);
}
