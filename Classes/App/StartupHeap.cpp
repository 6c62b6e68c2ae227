#include "App/StartupHeap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {
constexpr uintptr_t kLargePage = 2u << 20;
// Enough for what start-up and the first screens allocate; the rest of a run grows the heap in
// steps of this size, each reserved (not touched) ahead of its use.
constexpr size_t kHeapAhead = 64u << 20;

// Pictures are decoded into buffers of a few megabytes that live only until their texture is made.
// By default each buffer is mapped fresh from the system and unmapped again, so the next picture
// faults every page in anew, which at start-up costs more than decoding. Kept in the heap, a buffer
// reuses the pages the previous one freed. Blocks from 8 MB up (the field's texture page) are still
// mapped apart, and free memory at the heap's top is given back once it passes 16 MB, all but the
// reserve kept ahead.
void KeepPictureBuffersInTheHeap() {
    constexpr int kMappedApartFrom = 8 << 20;
    constexpr int kGivenBackPast = 16 << 20;
    mallopt(M_MMAP_THRESHOLD, kMappedApartFrom);
    mallopt(M_TRIM_THRESHOLD, kGivenBackPast);
}

uintptr_t HeapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

// glibc's own large-page setting for malloc ("glibc.malloc.hugetlb" in GLIBC_TUNABLES, set by the
// test runs) already marks the heap as it grows, in large-page steps; a reserve kept on top of that
// only holds more memory resident (a 600-frame run peaked 40 MB higher with both).
bool AllocatorUsesLargePagesAlready() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables == nullptr) return false;
    constexpr std::string_view kSetting = "glibc.malloc.hugetlb=";
    const std::string_view text(tunables);
    const size_t at = text.find(kSetting);
    return at != std::string_view::npos && at + kSetting.size() < text.size() &&
           text[at + kSetting.size()] != '0';
}
}  // namespace

size_t PrepareStartupHeap() {
    KeepPictureBuffersInTheHeap();
    if (AllocatorUsesLargePagesAlready()) return 0;
    mallopt(M_TOP_PAD, static_cast<int>(kHeapAhead));
    // A block larger than the heap's free top, and its release, grow the heap by the reserve at
    // once. Through a volatile pointer, so that the compiler cannot drop the pair as unused.
    void* volatile block = std::malloc(mallinfo2().keepcost + kLargePage);
    std::free(block);
    // The free top is now the reserve: marked, it is backed by large pages as it comes into use.
    const uintptr_t end = HeapEnd();
    const uintptr_t start = (end - mallinfo2().keepcost + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t markedEnd = end & ~(kLargePage - 1);
    if (markedEnd <= start) return 0;
    if (madvise(reinterpret_cast<void*>(start), markedEnd - start, MADV_HUGEPAGE) != 0) return 0;
    return markedEnd - start;
}
