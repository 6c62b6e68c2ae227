#pragma once
// The screens the game's lower layers send the player to or close, named by what they are for: the
// protocol, the player state and the platform services know a role, the screen that plays it gives
// its name when it registers. A role no screen has taken names no screen ("").
#include <string>

enum class ScreenRole {
    Title,            // the title: where a lost session or a forced update ends
    TownField,        // the player's town field, entered after the login
    Prologue,         // the first start's story, before the town exists
    SpotDiscount,     // the limited offer a bought event order closes
    LoginPopup,       // the platform's login question
    SwitchUserAlert,  // the platform's question whether to switch accounts
};

// Called by a screen's registration: that screen plays the role from now on.
void SetScreenOfRole(ScreenRole role, const std::string& scene);
// The name of the screen that plays the role, "" while none does.
const std::string& ScreenOf(ScreenRole role);
