#pragma once
// The museum against the local test server: the town field opened with the museum's scenes
// registered, the clock on the login fixture's server time.
#include "Field/FieldTestSupport.h"

class MuseumServerTest : public FieldShownOnServerTest {
protected:
    void SetUp() override;

    void RegisterSceneNeighbours() override;

    void Open(const char* scene);
};
