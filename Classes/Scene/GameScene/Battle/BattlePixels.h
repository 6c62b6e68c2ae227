#pragma once
// The battle screens place widgets at whole pixels, truncating toward zero as they compute.
#include <cstdint>

inline int32_t WholePixels(float v) { return static_cast<int32_t>(v); }
