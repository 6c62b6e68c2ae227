/*
 * Sets the resource folders, then loads the configuration, exiting with 1 on failure, and logs the
 * version.
 */
#include <cstdio>

#include "App/AppConfig.h"
#include "App/Log.h"
#include "App/ResourceFolders.h"

int main(int /*argc*/, char** argv) {
    ResourceFolders::Get().UseDefaults(argv[0]);
    if (!AppConfig::Get().LoadFromBundle()) return 1;
    LogPrintf("dragontown %s\n", AppConfig::Get().GetString("app_version", "0.0.0").c_str());
    return 0;
}
