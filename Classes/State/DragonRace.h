#pragma once
// A dragon's race as the server sends it ("RACE") and the master rows hold it. It picks the
// dragon's sprite set; another value has none.
#include <cstdint>

enum DragonRace : int32_t {
    kWesternRace = 0,
    kEasternRace = 1,
};
