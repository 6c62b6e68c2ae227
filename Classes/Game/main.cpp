#include <malloc.h>

#include <cstdio>
#include <string>

#include "Game/GameAppDelegate.h"
#include "App/LaunchOptions.h"

namespace {
// Pictures are decoded into buffers of a few megabytes that live only until their texture is made.
// By default each buffer is mapped fresh from the system and unmapped again, so the next picture
// faults every page in anew, which at start-up costs more than decoding. Kept in the heap, a buffer
// reuses the pages the previous one freed. Blocks from 8 MB up (the field's texture page) are still
// mapped apart, and free memory past 16 MB at the heap's top is still given back.
void KeepPictureBuffersInTheHeap() {
    constexpr int kMappedApartFrom = 8 << 20;
    constexpr int kGivenBackPast = 16 << 20;
    mallopt(M_MMAP_THRESHOLD, kMappedApartFrom);
    mallopt(M_TRIM_THRESHOLD, kGivenBackPast);
}
}  // namespace

int main(int argc, char** argv) {
    KeepPictureBuffersInTheHeap();
    LaunchOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "dragontown: %s\n%s", error.c_str(), LaunchOptions::Usage());
        return 2;
    }
    return GameAppDelegate::Run(options, argv[0]);
}
