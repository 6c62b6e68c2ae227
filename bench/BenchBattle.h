#pragma once
// The mission battle as its benchmarks open it.
#include <cstdint>
#include <functional>

class SceneMissionBattle;

// An own town whose one level-10 dragon `dragonNo` fights the sample's enemy 6001 in mission 0: the
// scene manager started anew with the scenes `registerScenes` files (the battle's own among them)
// and the battle opened on top.
SceneMissionBattle& OpenBenchBattle(int32_t account, int32_t dragonNo,
                                    const std::function<void()>& registerScenes);
