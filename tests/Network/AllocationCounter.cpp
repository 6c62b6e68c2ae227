/*
 * Replaces the global new and delete operators so that heap use through them is tallied in two
 * shared atomics, the bytes now held and their peak. Constructing a counter records the current
 * total and restarts the peak from it, so a later counter also resets what an earlier one reads.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<size_t> held{0};
std::atomic<size_t> peak{0};

// Each block carries its size in front, so deleting needs no size from the caller.
constexpr size_t kHeader = alignof(std::max_align_t);

void* CountedNew(size_t size) {
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<size_t*>(block) = size;
    // fetch_add returns the old total, so size is added again: 100 held plus a 24-byte request
    // gives 124. Header bytes are not counted.
    const size_t now = held.fetch_add(size) + size;
    size_t seen = peak.load();
    // A failed exchange reloads seen, so the loop ends once another thread has stored an equal or
    // higher peak.
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void CountedDelete(void* pointer) {
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    held.fetch_sub(*static_cast<size_t*>(block));
    std::free(block);
}
}  // namespace

AllocationCounter::AllocationCounter() : start_(held.load()) { peak.store(start_); }

size_t AllocationCounter::PeakAboveStart() const {
    const size_t top = peak.load();
    // The comparison keeps the unsigned subtraction from wrapping.
    return top > start_ ? top - start_ : 0;
}

void* operator new(size_t size) { return CountedNew(size); }
void* operator new[](size_t size) { return CountedNew(size); }
void operator delete(void* pointer) noexcept { CountedDelete(pointer); }
void operator delete[](void* pointer) noexcept { CountedDelete(pointer); }
void operator delete(void* pointer, size_t) noexcept { CountedDelete(pointer); }
void operator delete[](void* pointer, size_t) noexcept { CountedDelete(pointer); }
// CountedNew reports failure by throwing, which must become null here because an exception leaving
// a noexcept function terminates the program.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { CountedDelete(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { CountedDelete(pointer); }
