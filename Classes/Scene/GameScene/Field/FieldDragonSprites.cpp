/*
 * Looks up a dragon's object without inserting an entry, so unbound numbers yield kNoObjectId.
 */
#include "Scene/GameScene/Field/FieldDragonSprites.h"

#include "Scene/GameScene/FieldCore/FieldObjectId.h"

uint32_t FieldDragonSprites::IdOf(int32_t dragonNo) const {
    const auto entry = ids_.find(dragonNo);
    return entry == ids_.end() ? kNoObjectId : entry->second;
}
