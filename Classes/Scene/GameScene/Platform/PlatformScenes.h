#pragma once
// The platform layer's screens: the nickname popup and the switch-user alert, registered with the
// scene manager, and the alert's question written by the account view controller's switch offer.
void RegisterPlatformScenes();
// The roles the two screens play for the platform layer (the login question, the switch question);
// registered with the screens' account hooks, before any login can ask.
void RegisterPlatformSceneRoles();
