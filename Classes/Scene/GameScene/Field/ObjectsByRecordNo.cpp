#include "Scene/GameScene/Field/ObjectsByRecordNo.h"

#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "State/FieldObjectData.h"

ObjectsByRecordNo::ObjectsByRecordNo(const RanchOnTileObjectManager& objects) {
    byNumber_.reserve(objects.ObjectCount());
    // Ascending ids: the first object of a number stays, as the search by number finds it.
    for (const auto& [id, object] : objects.Objects()) {
        if (object && object->record != nullptr) byNumber_.emplace(object->record->number, object.get());
    }
}

RanchOnTileObjectInstance* ObjectsByRecordNo::Find(int32_t recordNo) const {
    const auto found = byNumber_.find(recordNo);
    return found != byNumber_.end() ? found->second : nullptr;
}
