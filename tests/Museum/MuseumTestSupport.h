#pragma once
// The museum against the local test server: the town field opened with the museum's scenes
// registered, the clock on the login fixture's server time.
#include <array>
#include <cstdint>
#include <string>

#include "Field/FieldTestSupport.h"

class DragonData;

// One look a dragon takes on the museum's and the laboratory's screens: its race, its stage and
// whether it rides its cloud; each look has its own placement there.
struct DragonLook {
    int32_t race;
    bool hatchling;
    int32_t cloud;

    std::string Name() const;
    // Gives the dragon this look.
    void Dress(DragonData& dragon) const;
};

inline constexpr std::array<DragonLook, 5> kEveryDragonLook = {
    {{0, false, 0}, {0, true, 0}, {1, false, 0}, {1, false, 3}, {1, true, 0}}};

class MuseumServerTest : public FieldShownOnServerTest {
protected:
    void SetUp() override;

    void RegisterSceneNeighbours() override;

    void Open(const char* scene);
};
