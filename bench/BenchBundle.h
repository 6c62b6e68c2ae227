#pragma once
// The start-up the screen benchmarks share: the sample bundle's configuration, master tables, texts,
// templates and animations loaded into the store, and the graphics of a context of that size ready,
// as the game has them before its first screen.
class DataManager;

void StartBenchBundle(DataManager& store, int width, int height);
