#pragma once
// The start-up the screen benchmarks share: the sample bundle's configuration, master tables, texts,
// templates and animations loaded into the store, and the graphics of a context of that size ready,
// as the game has them before its first screen.
#include <cstdint>
#include <functional>
#include <memory>

class DataManager;
class TownObject;

void StartBenchBundle(DataManager& store, int width, int height);

// A town of `count` dragons numbered from 1, of both races and stages (every seventh a hatchling),
// with bodies 1 to 3 and heads 1 and 2, so most pairs of them differ in a part.
std::unique_ptr<TownObject> BenchTownOfDragons(int32_t account, int32_t count);

// The player state started with the town as the own town (shown, not visited), then the scene
// manager started anew with a bare town field and the scenes `registerScenes` files, and the
// scene named `scene` opened on top.
void OpenBenchScene(std::unique_ptr<TownObject> town, const std::function<void()>& registerScenes,
                    const char* scene);
