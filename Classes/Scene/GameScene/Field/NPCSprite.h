#pragma once
// A walking NPC of the town field: picks a free spot and walks there, over and over.
#include <cstdint>

#include "Scene/GameScene/Field/SpritedObject.h"

class NPCSprite : public SpritedObject {
public:
    explicit NPCSprite(int32_t npcClassId);
    ~NPCSprite() override;

    // The walking step.
    void UpdateBalloons() override;

    int32_t npcClassId = 0;
    // -1 lets the NPC choose anew; the field sets 0 to 3 when it creates it.
    int32_t actionCode = -1;
};
