// Any JSON text as a bundle file or a decoded reply would bring it, read through every getter.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "App/PropertyTree.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::SilenceGameLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PropertyTree tree;
    if (tree.Parse(std::string_view(reinterpret_cast<const char*>(data), size))) fuzz::ReadEveryValue(tree);
    return 0;
}
