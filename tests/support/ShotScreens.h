#pragma once
// How scripts/screens.sh files the shots in build/test-shots/: "<shot>.scene" beside a shot's PNG
// names the screen it shows, and "registered-screens.txt" lists the game's screens, so that the
// page shows every shot under its screen and names the screens no shot shows.
#include <string>
#include <string_view>

// Files the shot (its PNG's path) under the screen; nothing for an empty screen name.
void WriteShotScreen(const std::string& shotPath, std::string_view screen);

// Writes the list of the game's registered screens into the shots' folder, leaving out the probe
// screens that tests register.
void WriteRegisteredScreens(const std::string& folder);
