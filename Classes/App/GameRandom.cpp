/*
 * Draws from the C generator's one shared state and maps its values into a range.
 */
#include "App/GameRandom.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

void SeedGameRandom(unsigned int seed) { std::srand(seed); }

int GameRand() { return std::rand(); }

int GameRandRange(int low, int high) {
    if (low > high) std::swap(low, high);
    // Counted in 64 bits, since INT_MIN to INT_MAX spans 2^32 values.
    const int64_t span = static_cast<int64_t>(high) - low + 1;
    return static_cast<int>(low + static_cast<int64_t>(GameRand()) % span);
}
