/*
 * Joins the prefix and the plain decimal number, without padding.
 */
#include "App/LevelText.h"

std::string LevelText(int64_t level) { return "Lv." + std::to_string(level); }
