#pragma once
// The id of an object standing on the town field, as the object manager hands them out.
#include <cstdint>

// All bits set: no object, in results, arguments and the field's selection alike.
inline constexpr uint32_t kNoObjectId = 0xFFFFFFFFu;
