#pragma once
// The game's random numbers come from the C generator, seeded once at start-up. Tests seed it
// to make random choices repeatable.

// Seeds the generator; start-up passes the time, tests a fixed value.
void SeedGameRandom(unsigned int seed);

// A value in [0, RAND_MAX].
int GameRand();

// A value in [low, high] (the bounds may come in either order).
int GameRandRange(int low, int high);
