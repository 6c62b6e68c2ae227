#pragma once
// How every screen writes a level: "Lv." and the number ("Lv.5"). Plain-font widgets show this text;
// the "+ " and "^ " level markers are symbols only the graphic number fonts draw, so a system-font
// label that printed them would read as a sum or a price.
#include <cstdint>
#include <string>

std::string LevelText(int64_t level);
// A minimum level on a widget that has no label of its own: the "needs level" words, a blank and
// LevelText ("需要等级 Lv.30").
std::string RequiredLevelText(int64_t level);
