#pragma once
// One spot beside a research building where a dragon at research stands, as ResearchTrail.json
// gives it: the offset from the building's drawn position, whether the dragon is drawn mirrored
// there, and the motion it plays.
#include <cstdint>
#include <string>

struct ResearchTrailPoint {
    int32_t position = 0;  // index of the point within its class's "index" array
    int32_t posX = 0;
    int32_t posY = 0;
    bool flip = false;
    std::string motion;
};
