#pragma once
// One game-service friend who has a platform account.
#include <cstdint>
#include <string>

struct TandrelPlayer {
    std::string playerId;
    int64_t memberNO = 0;

    bool operator==(const TandrelPlayer&) const = default;
};
