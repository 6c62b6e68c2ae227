#pragma once
// The store's links to its neighbours. Unset links use the engine's own: lang.csv texts, the sprite
// registry and the game state's own town; tests and tools put their own in place.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class DataTownView;

struct DataManagerServices {
    // The localised text of a lang.csv key ("" when absent).
    std::function<std::string(std::string_view key)> getText;
    // Loads and registers a sprite description under a key, unless the key is registered already.
    std::function<void(const std::string& fileName, const std::string& key)> loadSpriteXml;
    // Replaces a registered sprite's touch rectangle; false when no sprite has the key.
    std::function<bool(const std::string& key, int32_t x1, int32_t y1, int32_t x2, int32_t y2)> setTouchArea;
    // The player's own town, or null before login.
    std::function<DataTownView*()> myTown;
};
