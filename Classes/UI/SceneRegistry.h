#pragma once
// The names of the registered screens (SceneManager::RegisterScene), in ascending order: the page of
// every screen lists them.
#include <string>
#include <vector>

std::vector<std::string> RegisteredSceneNames();
