#include "State/StatusArray.h"

#include "App/PropertyTree.h"

#include <cjson/cJSON.h>

namespace {

// A whole status array holds only numbers that fit 32 bits; anything else is a damaged reply.
bool IsStatusNumber(const cJSON* item) {
    if (!cJSON_IsNumber(item)) return false;
    const double value = item->valuedouble;
    return value >= static_cast<double>(INT32_MIN) && value <= static_cast<double>(INT32_MAX);
}

}  // namespace

bool StatusArray::Read(const PropertyTree& tree, StatusArray& out) {
    if (tree.IsEmpty()) return false;
    const cJSON* array = cJSON_GetObjectItemCaseSensitive(tree.Node(), "T");
    if (!cJSON_IsArray(array) || cJSON_GetArraySize(array) < kCount) return false;
    StatusArray read;
    for (int i = 0; i < kCount; ++i) {
        const cJSON* item = cJSON_GetArrayItem(array, i);
        if (!IsStatusNumber(item)) return false;
        read.values[i] = static_cast<int32_t>(item->valuedouble);
    }
    out = read;
    return true;
}
