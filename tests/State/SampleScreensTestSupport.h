#pragma once
// Screens over the sample bundle on the state fixture: the bundle's master tables, constants,
// templates and texts loaded, the scene manager emptied with plain stand-ins for the screens a test
// only opens, and all of it dropped again after the test.
#include <initializer_list>

#include "State/StateTestSupport.h"

class SampleScreensTest : public StateTest {
protected:
    // Loads the bundle and registers a plain scene under each of `standIns`; the test registers
    // its real scenes after it and starts the scene manager. False when the master tables fail.
    bool LoadSampleScreens(std::initializer_list<const char*> standIns);

    // The scenes, their registrations, the templates and the queued requests dropped.
    static void ReleaseSampleScreens();

    void TearDown() override;
};
