#include "FuzzSupport.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "App/PropertyTree.h"
#include "App/ResourceFolders.h"
#include "support/TempFolders.h"

namespace fuzz {

namespace {
// Deeper nesting than any reply or bundle file has; bounds the walk on adversarial trees.
constexpr int kMaxDepth = 64;
// Elements read per array: indexed access walks the list, so reading all of a long one is quadratic.
constexpr int32_t kMaxElements = 256;

void ReadValues(const PropertyTree& tree, int depth) {
    std::vector<std::string> keys;
    tree.GetKeys(keys);
    for (const std::string& key : keys) {
        const int32_t count = tree.GetArraySize(key);
        for (int index = 0; index < std::clamp(count, 1, kMaxElements); ++index) {
            tree.GetInt(key, index);
            tree.GetInt64(key, index);
            tree.GetDouble(key, index);
            tree.GetString(key, index);
            tree.GetBool(key, index);
            tree.ReadElement(key, index, INT32_MIN, INT32_MAX);
            if (depth < kMaxDepth) {
                if (const PropertyTree* child = tree.GetObject(key, index)) ReadValues(*child, depth + 1);
            }
        }
        tree.HasKey(key);
        tree.ReadInteger(key, INT32_MIN, INT32_MAX);
    }
}
}  // namespace

void SilenceGameLog() {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::perror("stdout");
}

const std::string& UseSampleBundle() {
    static TempFolders folders;
    static const std::string caches = folders.Caches();
    ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    return caches;
}

void ReadEveryValue(const PropertyTree& tree) {
    ReadValues(tree, 0);
    tree.ToJson();
}

}  // namespace fuzz
