#pragma once
// "Lv." and the number ("Lv.5"), the level form of the dragon list, the dragon's information screen,
// the tournament list and the laboratory's result popup.
#include <cstdint>
#include <string>

std::string LevelText(int64_t level);
