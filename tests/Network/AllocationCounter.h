#pragma once
// Counts the bytes this test program holds through operator new, so tests can measure the peak
// memory of a call instead of inferring it. The counting operators replace the global ones for the
// whole program (see AllocationCounter.cpp); they only add bookkeeping.
#include <cstddef>

class AllocationCounter {
public:
    // Starts a measurement: the peak from now on is counted above what is held now.
    AllocationCounter();
    // The most bytes held at once since construction, above what was held then.
    size_t PeakAboveStart() const;

private:
    size_t start_;
};
