#pragma once
#include <cstdint>

// The town's field is a square of this many cells each way: the grid every footprint lies in.
constexpr int32_t kTownFieldCells = 44;
