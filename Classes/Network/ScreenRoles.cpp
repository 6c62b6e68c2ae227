/*
 * Keeps one scene name per role in a static table indexed by the enum's value.
 */
#include "Network/ScreenRoles.h"

#include <array>

namespace {
// A role appended after SwitchUserAlert must take its place here.
constexpr size_t kRoleCount = static_cast<size_t>(ScreenRole::SwitchUserAlert) + 1;

std::array<std::string, kRoleCount>& Roles() {
    static std::array<std::string, kRoleCount> roles;
    return roles;
}
}  // namespace

void SetScreenOfRole(ScreenRole role, const std::string& scene) {
    Roles()[static_cast<size_t>(role)] = scene;
}

const std::string& ScreenOf(ScreenRole role) { return Roles()[static_cast<size_t>(role)]; }
