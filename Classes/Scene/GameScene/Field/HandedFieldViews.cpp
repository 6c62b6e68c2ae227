/*
 * The failure path shared by the HandedFieldViews instantiations; their operator-> relies on it
 * not returning, even after logging.
 */
#include "Scene/GameScene/Field/HandedFieldViews.h"

#include <cstdlib>

#include "App/Log.h"

void StopUnhandedFieldViews(const char* screen) {
    LogPrintf(
        "%s reached the town field before its feature registered: RegisterFeatures hands "
        "it the field's views, and nothing else can stand in for them\n",
        screen);
    std::abort();
}
