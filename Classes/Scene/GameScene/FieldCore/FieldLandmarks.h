#pragma once
// The object ids of the town's one-of-a-kind buildings on show, found by their master tags as the
// field is populated (kNoObjectId: the town has none standing). The scene owns the record and hands
// it to the parts that tap, mark or decorate those buildings.
#include <cstdint>

#include "Scene/GameScene/FieldCore/FieldObjectId.h"

struct FieldLandmarks {
    uint32_t lairBuildingId = kNoObjectId;
    uint32_t mailboxId = kNoObjectId;
    uint32_t collectionBuildingId = kNoObjectId;
    uint32_t tournamentBuildingId = kNoObjectId;
    uint32_t spreadLabId = kNoObjectId;
};
