/*
 * Holds the one set of calls in use. Get and Install share it, and it is never null, as a
 * do-nothing set stands in for null.
 */
#include "State/TownScreenCalls.h"

#include <utility>

namespace {
std::unique_ptr<TownScreenCalls>& InstalledCalls() {
    static std::unique_ptr<TownScreenCalls> calls = std::make_unique<TownScreenCalls>();
    return calls;
}
}  // namespace

TownScreenCalls& TownScreenCalls::Get() { return *InstalledCalls(); }

std::unique_ptr<TownScreenCalls> TownScreenCalls::Install(std::unique_ptr<TownScreenCalls> calls) {
    // References taken from Get earlier still point to the set handed back here.
    return std::exchange(InstalledCalls(), calls ? std::move(calls) : std::make_unique<TownScreenCalls>());
}
