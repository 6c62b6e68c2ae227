#pragma once
// The developer switch: the developer screens, requests and buttons work only while it is on. It
// comes from the build or an explicit launch option, never from a setting, the bundle, a patch or a
// reply; no build or option turns it on yet, so it answers off.
class DeveloperSwitch {
public:
    static bool IsOn();
};
