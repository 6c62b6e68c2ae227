#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "App/StartupHeap.h"

#if defined(__SANITIZE_ADDRESS__)
#define DT_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DT_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {
// The heap's mappings together: marking a part of it splits it in two or three.
struct HeapMapping {
    bool found = false;
    size_t sizeKb = 0;
    size_t largePagesKb = 0;
    bool marked = false;  // some part is marked for large pages
};

HeapMapping ReadHeapMapping() {
    std::ifstream smaps("/proc/self/smaps");
    HeapMapping heap;
    bool inHeap = false;
    for (std::string line; std::getline(smaps, line);) {
        const bool header = !line.empty() && line.find(':') > line.find(' ');
        if (header) {
            inHeap = line.ends_with("[heap]");
            heap.found = heap.found || inHeap;
            continue;
        }
        if (!inHeap) continue;
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        size_t kb = 0;
        if (key == "Size:" && fields >> kb) heap.sizeKb += kb;
        if (key == "AnonHugePages:" && fields >> kb) heap.largePagesKb += kb;
        if (key == "VmFlags:") heap.marked = heap.marked || (line + " ").find(" hg ") != std::string::npos;
    }
    return heap;
}

bool LargePagesOnRequest() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(setting, text);
    return text.find("[always]") != std::string::npos || text.find("[madvise]") != std::string::npos;
}

// In a child: exit code 0 when the heap ahead is reserved and marked, a code per fault otherwise.
int CheckPreparedHeapInThisProcess() {
    // The test runs set glibc's own large-page setting, with which the reserve is left out.
    unsetenv("GLIBC_TUNABLES");
    const size_t reserved = PrepareStartupHeap();
    const HeapMapping heap = ReadHeapMapping();
    if (!heap.found) return 2;
    if (heap.sizeKb < (48u << 10)) return 3;  // the reserve was never taken
    if (reserved == 0 || !heap.marked) return 4;
    // A picture-sized buffer written in full lands on large pages.
    constexpr size_t kPicture = 6u << 20;
    auto* picture = static_cast<char*>(std::malloc(kPicture));
    std::memset(picture, 1, kPicture);
    const HeapMapping touched = ReadHeapMapping();
    std::free(picture);
    if (touched.largePagesKb == 0) return 5;
    return 0;
}
}  // namespace

// The reserve is taken at once and marked for 2 MiB pages, so start-up's fresh heap costs a few
// page faults per picture instead of one per 4 KiB. Run as the game runs it: first thing in a
// fresh process.
TEST(StartupHeap, ReservesTheHeapAheadOnLargePages) {
#ifdef DT_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of its own to reserve";
#endif
    if (!LargePagesOnRequest()) GTEST_SKIP() << "the kernel gives no large pages on request";
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, not a copy of this one's heap
    EXPECT_EXIT(std::exit(CheckPreparedHeapInThisProcess()), testing::ExitedWithCode(0), "");
}

// With glibc's own large-page setting on, the heap already grows on large pages: a reserve on top
// would only keep more memory resident.
TEST(StartupHeap, ReservesNothingWhereGlibcPutsTheHeapOnLargePagesItself) {
#ifdef DT_SANITIZER_ALLOCATOR
    GTEST_SKIP() << "the sanitizer's allocator keeps no heap of its own to reserve";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* tunables : {"glibc.malloc.hugetlb=1", "glibc.malloc.check=0:glibc.malloc.hugetlb=2"}) {
        EXPECT_EXIT(
            {
                setenv("GLIBC_TUNABLES", tunables, 1);
                std::exit(PrepareStartupHeap() == 0 ? 0 : 1);
            },
            testing::ExitedWithCode(0), "")
            << tunables;
    }
}
