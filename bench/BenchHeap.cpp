// Fixed allocator rules for the whole benchmark program. glibc moves its mmap and trim thresholds
// up to the largest block freed so far, so a benchmark that allocates and frees a few hundred
// kilobytes per iteration (zlib's deflate state, a reply buffer) either reuses warm heap pages or
// maps and faults in fresh ones, depending on which benchmarks ran before it: its ratio to the
// bare library calls then moves with the run order. With the thresholds set once, before any
// benchmark, every block below 32 MiB comes from the heap and freed pages stay for the next
// iteration, whatever ran before.
#include <malloc.h>

namespace {
constexpr int kMmapThreshold = 32 * 1024 * 1024;  // glibc's largest allowed value on 64-bit
constexpr int kTrimThreshold = 256 * 1024 * 1024;

const bool kFixedHeapRules = [] {
    return mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
}();
}  // namespace
