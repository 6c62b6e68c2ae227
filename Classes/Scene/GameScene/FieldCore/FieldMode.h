#pragma once
// What the town field is doing: the HUD, the touches and the drawing follow it.
#include <cstdint>

// FieldMode: 0 normal, 1 move one selected object, 2 edit the whole town, 3 screenshot.
enum FieldMode : int32_t { kFieldNormal = 0, kFieldMoveOne = 1, kFieldEditTown = 2, kFieldScreenshot = 3 };
