#pragma once
// One object moved or turned in town edit and not yet sent: where the server has it (from) and
// where the player put it last (to).
#include <cstdint>

struct EditMoveRecord {
    int32_t objectNo = 0;
    int32_t fromX = 0;
    int32_t fromY = 0;
    int32_t toX = 0;
    int32_t toY = 0;
    int32_t fromDirection = 0;
    int32_t toDirection = 0;
};
