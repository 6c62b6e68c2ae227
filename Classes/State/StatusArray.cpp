#include "State/StatusArray.h"

#include "App/PropertyTree.h"

#include <cjson/cJSON.h>

bool StatusArray::Read(const PropertyTree& tree, StatusArray& out) {
    if (tree.IsEmpty() || !cJSON_IsArray(cJSON_GetObjectItemCaseSensitive(tree.Node(), "T"))) return false;
    // The tree's integer reader gives the server's leniency: numeric text converts, a missing
    // element or one that is no 32-bit number reads -1.
    for (int i = 0; i < kCount; ++i) out.values[i] = tree.GetInt("T", i);
    return true;
}
