#pragma once
// The name a town goes by on screen. A town whose owner never gave a nickname (the server sends an
// empty one) would otherwise show a blank name plate, so every screen that names a town asks here.
#include <string>

std::string ShownTownName(const std::string& nickname);
