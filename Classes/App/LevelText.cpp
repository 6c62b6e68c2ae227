#include "App/LevelText.h"

#include "App/LocalizedTextTable.h"

std::string LevelText(int64_t level) { return "Lv." + std::to_string(level); }

std::string RequiredLevelText(int64_t level) { return GetText("SceneNPCTalk.0000") + " " + LevelText(level); }
