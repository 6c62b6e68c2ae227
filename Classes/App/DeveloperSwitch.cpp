#include "App/DeveloperSwitch.h"

bool DeveloperSwitch::IsOn() { return false; }
