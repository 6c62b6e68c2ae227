/*
 * Combines a compile-time answer with a launch flag that starts false; clearing the flag cannot
 * turn a developer build off.
 */
#include "App/DeveloperSwitch.h"

namespace {
bool g_developerLaunchOption = false;
}  // namespace

bool DeveloperSwitch::IsOn() { return IsDeveloperBuild() || g_developerLaunchOption; }

void DeveloperSwitch::SetLaunchOption(bool on) { g_developerLaunchOption = on; }

bool DeveloperSwitch::IsDeveloperBuild() {
#ifdef DT_DEVELOPER_BUILD
    return true;
#else
    return false;
#endif
}
