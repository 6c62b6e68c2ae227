#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "Graphics/QuadBatch.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/EffectSprite.h"
#include "Scene/GameScene/Field/FieldWorldHost.h"
#include "Scene/GameScene/Field/NPCSprite.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FieldSelection.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/Sprite.h"
#include "UI/TextureImage.h"
#include "UI/UIElement.h"

namespace {

// Adds or takes away one mark of every cell of the rectangle; a cell whose count reaches 0 is free.
void CountCells(std::map<GridCell, int32_t>& cells, GridCell cell, GridSize size, bool set) {
    for (int32_t dy = 0; dy < size.height; ++dy) {
        for (int32_t dx = 0; dx < size.width; ++dx) {
            const GridCell c{cell.x + dx, cell.y + dy};
            if (set) {
                ++cells[c];
                continue;
            }
            const auto found = cells.find(c);
            if (found != cells.end() && --found->second <= 0) cells.erase(found);
        }
    }
}

GridCell FootprintCentre(GridCell cell, GridSize size) {
    return {(2 * cell.x + size.width) / 2, (2 * cell.y + size.height) / 2};
}

// Objects lower on the screen are drawn later; of two on one line the larger first.
float DepthKey(int32_t bottom, GridSize footprint) {
    const auto diagonal =
        static_cast<int32_t>(std::sqrt(static_cast<double>(footprint.width) * footprint.width +
                                       static_cast<double>(footprint.height) * footprint.height));
    return static_cast<float>(static_cast<double>(bottom) - 0.01 * diagonal);
}

// The entry of the id in a list of ids below nextId, ascending without repeats, or the list's end.
// Each id is at least its index, and at most its index plus the ids no longer listed (nextId minus
// the size), so only that window is searched: a few places at most while few objects went away.
template <typename List>
auto FindById(List& list, uint32_t id, uint32_t nextId) {
    const size_t size = list.size();
    if (id >= nextId || size == 0) return list.end();
    const size_t gone = nextId - size;
    const auto first = list.begin() + static_cast<std::ptrdiff_t>(id > gone ? id - gone : 0);
    const auto last = list.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(id, size - 1) + 1);
    const auto found = std::lower_bound(
        first, last, id, [](const auto& entry, uint32_t wanted) { return entry.first < wanted; });
    return found != last && found->first == id ? found : list.end();
}

}  // namespace

RanchOnTileObjectManager::RanchOnTileObjectManager(const FieldWorldHost* field) : field_(field) {}

RanchOnTileObjectManager::~RanchOnTileObjectManager() { RemoveAllObjects(); }

size_t RanchOnTileObjectManager::ObjectCount() const { return objects_.size(); }

void RanchOnTileObjectManager::SetGridSize(int32_t width, int32_t height) {
    SetGridOrigin({width / 2 + 9, 12 - height / 2});
    gridSize_ = {width, height};
    ReplaceAllObjects();
}

uint32_t RanchOnTileObjectManager::Enter(std::unique_ptr<RanchOnTileObjectInstance> object) {
    const uint32_t id = nextId_++;
    object->id = id;
    object->field = field_;
    object->neighbours = this;
    objects_.emplace_back(id, std::move(object));
    return id;
}

RanchOnTileObjectManager::ObjectList::iterator RanchOnTileObjectManager::FindEntry(uint32_t id) {
    return FindById(objects_, id, nextId_);
}

RanchOnTileObjectManager::ObjectList::const_iterator RanchOnTileObjectManager::FindEntry(uint32_t id) const {
    return FindById(objects_, id, nextId_);
}

void RanchOnTileObjectManager::TurnMainImage(RanchOnTileObjectInstance* object, bool mirrored) {
    if (!object->mainImage) return;
    auto* image = dynamic_cast<TextureImage*>(object->mainImage.get());
    if (image != nullptr && !object->mirrorImageName.empty()) {
        image->SetTexture(TextureManager::GetTexture(mirrored ? object->mirrorImageName : object->imageName));
    }
    object->mainImage->SetFlipX(mirrored);
}

uint32_t RanchOnTileObjectManager::AddObject(int32_t classId, GridCell cell, bool mirrored, bool skipPlacing,
                                             bool strict) {
    std::unique_ptr<RanchOnTileObjectInstance> created = CreateOnTileObject(classId);
    if (!created) return kNoObjectId;
    RanchOnTileObjectInstance* object = created.get();
    const uint32_t id = Enter(std::move(created));
    object->cell = cell;
    TurnMainImage(object, mirrored);
    if (object->landImage) object->landImage->SetFlipX(mirrored);
    if (skipPlacing) return id;
    if (CanPlaceObject(id, cell, mirrored, strict)) {
        PlaceObject(cell, object);
        return id;
    }
    EraseObject(id);
    --nextId_;  // the refused id goes to the next object
    return kNoObjectId;
}

bool RanchOnTileObjectManager::CanPlaceObject(uint32_t id, GridCell cell, bool mirrored, bool strict) const {
    const RanchOnTileObjectInstance* object = GetObjectById(id);
    if (object == nullptr) return false;
    if (object->classId == 4538 || object->classId == 4539) return true;
    const GridSize extent =
        mirrored ? GridSize{object->footprint.height, object->footprint.width} : object->footprint;
    // In 64 bits: a damaged record's cell may lie near the end of the 32-bit range.
    if (int64_t{cell.x} + extent.width - 1 >= gridSize_.width ||
        int64_t{cell.y} + extent.height - 1 >= gridSize_.height) {
        return false;
    }
    // Client-made records carry negative numbers and are not held to the unlocked tile groups.
    const bool unlocked = strict && (object->record == nullptr || object->record->number > 0);
    const GridSize footprint = object->GetFootprint();
    if (!object->IsPlacementType1()) return CanPlaceFootprint(cell, footprint, true, unlocked);
    // A building may overlap another's footprint, but its centre, at the place being tried, may
    // not lie in one.
    return CanPlaceFootprint(cell, footprint, false, unlocked) &&
           !IsBlockingCell(FootprintCentre(cell, footprint));
}

bool RanchOnTileObjectManager::CanPlaceFootprint(GridCell cell, GridSize size, bool blocking,
                                                 bool unlocked) const {
    const TownObject* town = unlocked ? GameStateManager::Get().GetCurrentTown() : nullptr;
    for (int32_t dy = 0; dy < size.height; ++dy) {
        for (int32_t dx = 0; dx < size.width; ++dx) {
            const GridCell c{cell.x + dx, cell.y + dy};
            if (c.y >= gridSize_.height || c.y < 0 || c.x >= gridSize_.width || c.x < 0) return false;
            if (IsOccupiedCell(c)) return false;
            if (unlocked && (town == nullptr || !town->IsInUnlockedTileGroup(c.x, c.y))) return false;
            if (blocking && IsBlockingCell(c)) return false;
        }
    }
    return true;
}

void RanchOnTileObjectManager::PlaceObject(GridCell cell, RanchOnTileObjectInstance* object) {
    if (object == nullptr) return;
    object->cell = cell;
    object->UpdateImageFromCell();
    MarkOccupiedCells(object, cell, object->GetFootprint(), true);
}

void RanchOnTileObjectManager::MarkBlockingCells(GridCell cell, GridSize size, bool set) {
    CountCells(blocking_, cell, size, set);
}

void RanchOnTileObjectManager::MarkOccupiedCells(const RanchOnTileObjectInstance* object, GridCell cell,
                                                 GridSize size, bool set) {
    if (object == nullptr) return;
    Unmark(object);
    if (!set) return;
    Marking marking{cell, size, object->IsPlacementType1(), false};
    marking.standing = object->record != nullptr &&
                       (marking.anchored || (!object->IsPlacementType2() && !object->IsPlacementType3()));
    ApplyMarking(marking, true);
    marks_[object] = marking;
}

void RanchOnTileObjectManager::ApplyMarking(const Marking& marking, bool set) {
    if (marking.anchored) {
        MarkBlockingCells(marking.cell, marking.size, set);
        const GridCell centre = FootprintCentre(marking.cell, marking.size);
        CountCells(occupied_, centre, {1, 1}, set);
        if (marking.standing) CountCells(standing_, centre, {1, 1}, set);
        return;
    }
    CountCells(occupied_, marking.cell, marking.size, set);
    if (marking.standing) CountCells(standing_, marking.cell, marking.size, set);
}

void RanchOnTileObjectManager::Unmark(const RanchOnTileObjectInstance* object) {
    const auto found = marks_.find(object);
    if (found == marks_.end()) return;
    ApplyMarking(found->second, false);
    marks_.erase(found);
}

bool RanchOnTileObjectManager::TryMoveObject(uint32_t id, GridCell cell) {
    RanchOnTileObjectInstance* object = GetObjectById(id);
    if (object == nullptr) return false;
    const GridCell old = object->cell;
    Unmark(object);
    if (CanPlaceObject(id, cell, false, true)) {
        PlaceObject(cell, object);
        return true;
    }
    PlaceObject(old, object);
    return false;
}

bool RanchOnTileObjectManager::SetObjectMirrored(uint32_t id, bool mirrored) {
    RanchOnTileObjectInstance* object = GetObjectById(id);
    if (object == nullptr) return false;
    Unmark(object);
    TurnMainImage(object, mirrored);
    if (CanPlaceObject(id, object->cell, mirrored, true)) {
        if (object->landImage) object->landImage->SetFlipX(mirrored);
        PlaceObject(object->cell, object);
        return true;
    }
    TurnMainImage(object, !mirrored);
    PlaceObject(object->cell, object);
    return false;
}

void RanchOnTileObjectManager::LiftObject(uint32_t id) {
    if (const RanchOnTileObjectInstance* object = GetObjectById(id)) Unmark(object);
}

void RanchOnTileObjectManager::TurnObject(uint32_t id, bool mirrored) {
    RanchOnTileObjectInstance* object = GetObjectById(id);
    if (object == nullptr) return;
    TurnMainImage(object, mirrored);
    if (object->landImage) object->landImage->SetFlipX(mirrored);
    object->UpdateImageFromCell();
}

void RanchOnTileObjectManager::EraseObject(uint32_t id) {
    const auto found = FindEntry(id);
    if (found == objects_.end()) return;
    std::unique_ptr<RanchOnTileObjectInstance> object = std::move(found->second);
    objects_.erase(found);
    if (object) Unmark(object.get());
}

bool RanchOnTileObjectManager::RemoveObject(uint32_t id, bool immediate) {
    const auto found = FindEntry(id);
    if (found == objects_.end()) return false;
    if (!found->second) {
        objects_.erase(found);
        return true;
    }
    if (!immediate) {
        found->second->removalFlag = true;
        return true;
    }
    found->second->DeleteAllChildren();
    EraseObject(id);
    return true;
}

void RanchOnTileObjectManager::RemoveAllObjects() {
    while (!objects_.empty()) RemoveObject(objects_.begin()->first, true);
    objectDrawList_.clear();
    landDrawList_.clear();
    nextId_ = 0;
}

void RanchOnTileObjectManager::ReleaseRecords() {
    for (const auto& [id, object] : objects_) object->record = nullptr;
}

void RanchOnTileObjectManager::UpdateObjects() {
    std::vector<uint32_t> ids;
    ids.reserve(objects_.size());
    for (const auto& [id, object] : objects_) ids.push_back(id);
    std::vector<uint32_t> gone;
    for (const uint32_t id : ids) {
        // An update may flag, add or remove other objects; each is looked up again.
        const auto found = FindEntry(id);
        if (found == objects_.end()) continue;
        if (!found->second || found->second->removalFlag) {
            gone.push_back(id);
            continue;
        }
        found->second->UpdateBalloons();
    }
    for (const uint32_t id : gone) RemoveObject(id, true);
}

void RanchOnTileObjectManager::RefreshRecordBalloons() {
    for (const auto& [id, object] : objects_) {
        if (object && !object->removalFlag) object->UpdateRecordBalloons();
    }
}

void RanchOnTileObjectManager::RebuildOccupancy() {
    occupied_.clear();
    blocking_.clear();
    standing_.clear();
    marks_.clear();
    for (const auto& [id, object] : objects_) {
        if (object) MarkOccupiedCells(object.get(), object->cell, object->GetFootprint(), true);
    }
}

void RanchOnTileObjectManager::ReplaceAllObjects() {
    for (const auto& [id, object] : objects_) {
        if (object) PlaceObject(object->cell, object.get());
    }
}

RanchOnTileObjectInstance* RanchOnTileObjectManager::GetObjectById(uint32_t id) const {
    const auto found = FindEntry(id);
    return found != objects_.end() ? found->second.get() : nullptr;
}

RanchOnTileObjectInstance* RanchOnTileObjectManager::FindObjectByRecordNo(int32_t objectNo) const {
    for (const auto& [id, object] : objects_) {
        if (object && object->record != nullptr && object->record->number == objectNo) return object.get();
    }
    return nullptr;
}

bool RanchOnTileObjectManager::IsObjectInGrid(uint32_t id) const {
    const RanchOnTileObjectInstance* object = GetObjectById(id);
    if (object == nullptr) return false;
    const GridCell cell = object->cell;
    return cell.x >= 0 && cell.y >= 0 && cell.x <= gridSize_.width && cell.y <= gridSize_.height;
}

bool RanchOnTileObjectManager::IsAreaWalkable(GridCell cell, GridSize size) const {
    for (int32_t dy = 0; dy < size.height; ++dy) {
        for (int32_t dx = 0; dx < size.width; ++dx) {
            const GridCell c{cell.x + dx, cell.y + dy};
            // Row 0 and column 0 are never walked on.
            if (c.x < 1 || c.x >= gridSize_.width || c.y < 1 || c.y >= gridSize_.height) return false;
            if (IsStandingCell(c)) return false;
        }
    }
    return true;
}

bool RanchOnTileObjectManager::IsOccupiedCell(GridCell cell) const { return occupied_.contains(cell); }

bool RanchOnTileObjectManager::IsBlockingCell(GridCell cell) const { return blocking_.contains(cell); }

bool RanchOnTileObjectManager::IsStandingCell(GridCell cell) const { return standing_.contains(cell); }

std::unique_ptr<DragonSprite> RanchOnTileObjectManager::CreateDragonSprite(int32_t race, bool hatchling,
                                                                           bool cloud) const {
    auto sprite = std::make_unique<DragonSprite>(race, hatchling, cloud);
    sprite->field = field_;
    sprite->footprint = {1, 2};
    if (hatchling) {
        sprite->imageRect = {1, 1};
        sprite->baseOffsetV = 1;
    } else {
        sprite->imageRect = {1, 2};
    }
    return sprite;
}

DragonSprite* RanchOnTileObjectManager::AddDragonSprite(GridCell cell, std::unique_ptr<DragonSprite> sprite,
                                                        bool, bool, bool mirrored, bool skipPlacing) {
    if (!sprite) return nullptr;
    DragonSprite* added = sprite.get();
    added->cell = cell;
    if (added->mainImage) added->mainImage->SetFlipX(mirrored);
    added->UpdateImageFromCell();
    Enter(std::move(sprite));
    // Dragons are not tested: they may stand over other objects, which occupancy counts allow.
    if (!skipPlacing) PlaceObject(cell, added);
    return added;
}

NPCSprite* RanchOnTileObjectManager::AddNPCSprite(int32_t npcClassId) {
    auto sprite = std::make_unique<NPCSprite>(npcClassId);
    NPCSprite* added = sprite.get();
    added->cell = {-1, -1};
    if (added->mainImage) added->mainImage->SetFlipX(false);
    Enter(std::move(sprite));
    return added;
}

EffectSprite* RanchOnTileObjectManager::AddEffectSprite(std::string_view spriteSet, std::string_view motion,
                                                        UIPoint position, bool loop, bool mirrored,
                                                        float scale) {
    auto effect = std::make_unique<EffectSprite>(spriteSet, motion);
    EffectSprite* added = effect.get();
    added->cell = {-1, -1};
    added->scale = scale;
    if (Sprite* sprite = added->GetSprite()) {
        // The field hears when the motion ends (and removes a finished one-shot effect).
        sprite->SetOwnerSceneName(kMainFieldSceneName);
        sprite->SetPosition(position.x, position.y);
        sprite->SetFlipX(mirrored);
        sprite->Scale(scale);
        sprite->SetLoop(loop);
    }
    Enter(std::move(effect));
    return added;
}

// ---- Drawing and picking ----------------------------------------------------------------------

void RanchOnTileObjectManager::SortDrawList(DrawList& list) {
    // Between two frames few objects pass one another, so the list is mostly in order already.
    if (!std::is_sorted(list.begin(), list.end())) std::sort(list.begin(), list.end());
}

std::optional<float> RanchOnTileObjectManager::DrawKey(const RanchOnTileObjectInstance& object, bool land) {
    const GridSize footprint = object.GetFootprint();
    if (land) {
        if (!object.landImage) return std::nullopt;
        const int32_t bottom = object.landImage->GetAbsolutePosition().y + object.GetImageSize().height;
        return DepthKey(bottom, footprint);
    }
    if (!object.mainImage) return std::nullopt;
    const float key = DepthKey(object.GetImageRect().y1, footprint);
    // Effects float above every object.
    return dynamic_cast<const EffectSprite*>(&object) != nullptr ? key + 1000.0f : key;
}

void RanchOnTileObjectManager::RefillDrawList(DrawList& list, bool land) {
    // Last frame's order is kept: the keys are rewritten in place, objects gone or without the
    // picture drop out, and objects new to the list join at its end.
    if (++drawListStamp_ == 0) {
        std::fill(drawListedStamp_.begin(), drawListedStamp_.end(), 0);
        drawListStamp_ = 1;
    }
    if (drawListedStamp_.size() < nextId_) drawListedStamp_.resize(nextId_, 0);
    size_t kept = 0;
    for (const auto& [oldKey, id] : list) {
        const RanchOnTileObjectInstance* object = GetObjectById(id);
        const std::optional<float> key = object ? DrawKey(*object, land) : std::nullopt;
        if (!key) continue;
        list[kept++] = {*key, id};
        drawListedStamp_[id] = drawListStamp_;
    }
    list.resize(kept);
    for (const auto& [id, object] : objects_) {
        if (!object || drawListedStamp_[id] == drawListStamp_) continue;
        if (const std::optional<float> key = DrawKey(*object, land)) list.emplace_back(*key, id);
    }
    SortDrawList(list);
}

void RanchOnTileObjectManager::RebuildDrawOrder(uint32_t onTopId) {
    RefillDrawList(objectDrawList_, false);
    RefillDrawList(landDrawList_, true);
    ArrangeLayers(onTopId);
}

bool RanchOnTileObjectManager::MarkChildrenListed(uint32_t id) {
    if (id >= childrenListedStamp_.size()) childrenListedStamp_.resize(static_cast<size_t>(id) + 1, 0);
    if (childrenListedStamp_[id] == childrenListCall_) return true;
    childrenListedStamp_[id] = childrenListCall_;
    return false;
}

uint8_t RanchOnTileObjectManager::ChildGroupOf(const RanchOnTileObjectInstance* object) {
    if (object == nullptr) return kNoChildGroup;
    const bool dragon = dynamic_cast<const DragonSprite*>(object) != nullptr;
    return static_cast<uint8_t>((object->CarriesCard() ? 2 : 0) + (dragon ? 1 : 0));
}

void RanchOnTileObjectManager::ArrangeLayers(uint32_t onTopId) {
    if (++childrenListCall_ == 0) {
        // The stamp wrapped around: forget every old stamp so none can equal the new one.
        std::fill(childrenListedStamp_.begin(), childrenListedStamp_.end(), 0);
        childrenListCall_ = 1;
    }
    layersOnTopId_ = onTopId;
    layers_.clear();
    layers_.reserve(2 * (landDrawList_.size() + objectDrawList_.size()));
    // The land pass goes under the object pass. What the player holds (a preview being placed, an
    // object picked up in town edit) is drawn over the town: behind a house it would be hidden, and
    // only its buttons would show.
    for (const auto& [key, id] : landDrawList_) layers_.push_back({Layer::Land, id});
    const uint32_t held = HeldObjectId();
    for (const auto& [key, id] : objectDrawList_) {
        if (id != held) layers_.push_back({Layer::Picture, id});
    }
    if (held != kNoObjectId) layers_.push_back({Layer::Picture, held});
    // Each object's children once. The dragons' cards and balloons come after the buildings': a
    // dragon walks in front of the buildings, and its card (a mating receipt with the partner's
    // picture and name) would otherwise lie under the small balloons of the buildings in front of it.
    // The objects that carry a card come last of all: a small balloon of the dragon beside it would
    // otherwise cover the partner's or the helper's picture.
    const auto listOnce = [this, onTopId](uint32_t id) {
        if (id != onTopId && !MarkChildrenListed(id)) layers_.push_back({Layer::Children, id});
    };
    // Each object is asked its group once (a card looked up among its children, a type test):
    // asked again in each of the four passes, that was most of this step's time.
    childGroups_.clear();
    for (const auto& [key, id] : objectDrawList_) childGroups_.push_back(ChildGroupOf(GetObjectById(id)));
    for (uint8_t group = 0; group < kChildGroups; ++group) {
        for (size_t at = 0; at < objectDrawList_.size(); ++at) {
            if (childGroups_[at] == group) listOnce(objectDrawList_[at].second);
        }
    }
    for (const auto& [key, id] : landDrawList_) listOnce(id);
    // The selected object's balloon or menu lies on top of everything.
    if (onTopId != kNoObjectId && GetObjectById(onTopId) != nullptr)
        layers_.push_back({Layer::Children, onTopId});
}

void RanchOnTileObjectManager::DrawObjects() {
    // The land pass goes under the object pass without a flush between them: the batch keeps
    // the order of whatever overlaps, and both passes mostly draw from one texture page.
    for (const DrawnLayer& layer : layers_) {
        if (layer.layer == Layer::Children) continue;
        if (RanchOnTileObjectInstance* object = GetObjectById(layer.id))
            object->DrawLayer(layer.layer == Layer::Land);
    }
    FlushQuadBatch();
}

void RanchOnTileObjectManager::DrawAllChildren(uint32_t lastId) {
    if (lastId != layersOnTopId_) ArrangeLayers(lastId);
    // The rising figures go after every balloon: a cost or gain rising from a building behind
    // another would otherwise be cut by the balloon of the one in front.
    drawnArea_ = MenuPlacement::ScreenArea(field_ != nullptr ? field_->MenuHud() : nullptr);
    drawnMarks_ = PlacedMarks(*drawnArea_);
    for (const auto pass : {ChildPass::Balloons, ChildPass::Figures}) DrawChildPass(pass);
    drawnMarks_.reset();
    drawnArea_.reset();
}

MenuPlacement::Area RanchOnTileObjectManager::MenuArea() const {
    if (drawnArea_) return *drawnArea_;
    return MenuPlacement::ScreenArea(field_ != nullptr ? field_->MenuHud() : nullptr);
}

void RanchOnTileObjectManager::DrawChildPass(ChildPass pass) {
    for (const DrawnLayer& layer : layers_) {
        if (layer.layer != Layer::Children) continue;
        if (RanchOnTileObjectInstance* object = GetObjectById(layer.id)) object->DrawChildren(pass);
    }
}

bool RanchOnTileObjectManager::SkipsDragonAtResearch(const RanchOnTileObjectInstance* object) const {
    const auto* dragon = dynamic_cast<const DragonSprite*>(object);
    if (dragon == nullptr || field_ == nullptr || field_->Selection().Mode() != kFieldEditTown) return false;
    const TownObject* town = GameStateManager::Get().GetCurrentTown();
    const DragonData* data = town != nullptr ? town->GetDragonData(dragon->dragonNo) : nullptr;
    return data != nullptr && data->researchId != -1;
}

uint32_t RanchOnTileObjectManager::HeldObjectId() const {
    const uint32_t selected = field_ != nullptr ? field_->Selection().ObjectId() : kNoObjectId;
    const RanchOnTileObjectInstance* object = GetObjectById(selected);
    return object != nullptr && object->IsSelectedForEditing() ? selected : kNoObjectId;
}

uint32_t RanchOnTileObjectManager::PickObjectAt(UIPoint world) const {
    const uint32_t selected = field_ != nullptr ? field_->Selection().ObjectId() : kNoObjectId;
    if (const RanchOnTileObjectInstance* object = GetObjectById(selected);
        object != nullptr && object->IsSelectedForEditing()) {
        if (object->HitTestImage(world, false) || object->HitTestRect(world, false)) return selected;
    }
    // Exact hits over every picture come before rectangle hits.
    for (const bool exact : {true, false}) {
        for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
            if (layer->layer == Layer::Children) continue;
            const bool land = layer->layer == Layer::Land;
            const RanchOnTileObjectInstance* object = GetObjectById(layer->id);
            if (object == nullptr || (!land && SkipsDragonAtResearch(object))) continue;
            if (exact ? object->HitTestImage(world, land) : object->HitTestRect(world, land))
                return layer->id;
        }
    }
    return kNoObjectId;
}

RanchOnTileObjectManager::TouchTarget RanchOnTileObjectManager::TouchLayers(int32_t touchId, UIPoint hud,
                                                                            UIPoint world, int32_t phase,
                                                                            int32_t travel) {
    // Every child widget is drawn over every picture: the children's layers come first.
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        if (layer->layer != Layer::Children) continue;
        RanchOnTileObjectInstance* object = GetObjectById(layer->id);
        if (object == nullptr) continue;
        const auto met = object->TouchChildren(touchId, hud, phase, travel);
        if (met == RanchOnTileObjectInstance::ChildTouch::Took) return {layer->id, Met::WidgetTook};
        if (met == RanchOnTileObjectInstance::ChildTouch::Shown) return {layer->id, Met::WidgetShown};
    }
    return {PickObjectAt(world), Met::Picture};
}

std::vector<UIRect> RanchOnTileObjectManager::ShownMarks(uint32_t exceptId,
                                                         const MenuPlacement::Area& area) const {
    std::vector<UIRect> boxes;
    for (const PlacedMark& placed : PlacedMarks(area)) {
        if (placed.owner != exceptId) boxes.push_back(placed.reach);
    }
    return boxes;
}

std::vector<RanchOnTileObjectManager::PlacedMark> RanchOnTileObjectManager::PlacedMarks(
    const MenuPlacement::Area& area) const {
    if (drawnMarks_ && drawnArea_ && area.controls == drawnArea_->controls &&
        area.screen == drawnArea_->screen)
        return *drawnMarks_;
    std::vector<PlacedMark> cards, balloons;
    for (const auto& [id, object] : objects_) {
        // Most objects carry no balloon; their anchor is not worth working out.
        if (object->Children().empty()) continue;
        const UIPoint anchor = object->GetBalloonAnchor();
        for (const auto& [name, child] : object->Children()) {
            if (!child->IsRender() || !RanchOnTileObjectInstance::IsMark(*child)) continue;
            const UIRect extent = child->ShownBounds();
            if (extent.IsEmpty()) continue;
            auto& list = RanchOnTileObjectInstance::IsCard(name) ? cards : balloons;
            const UIRect reach = child->ReachBounds();
            list.push_back({id,
                            child.get(),
                            anchor,
                            {anchor.x + extent.x, anchor.y + extent.y, extent.width, extent.height},
                            {anchor.x + reach.x, anchor.y + reach.y, reach.width, reach.height}});
        }
    }
    // A card stands where it hangs, over the marks around it; the balloons step aside. Each step is
    // worked out over the balloons' whole bobs, so that no balloon jumps as one beside it bobs.
    MenuPlacement::Area placing = area;
    for (const PlacedMark& card : cards) placing.controls.push_back(card.reach);
    for (PlacedMark& balloon : balloons) {
        UIPoint move = MenuPlacement::ClearOfControls(balloon.reach, placing);
        const UIRect moved{balloon.reach.x + move.x, balloon.reach.y + move.y, balloon.reach.width,
                           balloon.reach.height};
        if (!MenuPlacement::ClearOfAll(moved, area.controls))
            move = MenuPlacement::ClearOfControls(balloon.reach, area);
        balloon.anchor = {balloon.anchor.x + move.x, balloon.anchor.y + move.y};
        balloon.box = {balloon.box.x + move.x, balloon.box.y + move.y, balloon.box.width, balloon.box.height};
        balloon.reach = {balloon.reach.x + move.x, balloon.reach.y + move.y, balloon.reach.width,
                         balloon.reach.height};
        placing.controls.push_back(balloon.reach);
    }
    cards.insert(cards.end(), balloons.begin(), balloons.end());
    return cards;
}

std::vector<uint32_t> RanchOnTileObjectManager::GetDrawOrder() const {
    std::vector<uint32_t> ids;
    ids.reserve(objectDrawList_.size());
    for (const auto& [key, id] : objectDrawList_) ids.push_back(id);
    return ids;
}
