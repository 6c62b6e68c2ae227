/*
 * Holds the process's single hook set, built at the first call.
 */
#include "App/EngineHooks.h"

EngineHooks& EngineHooks::Get() {
    static EngineHooks hooks;
    return hooks;
}
