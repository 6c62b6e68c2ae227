#pragma once
// The developer switch: the developer screens, requests and buttons work only while it is on. It is
// on in a developer build (the CMake option DT_DEVELOPER_BUILD) or when the program was started with
// the launch option "--dev-tools"; never from a setting, the bundle, a patch or a reply.
class DeveloperSwitch {
public:
    static bool IsOn();
    // The launch option's part; the start-up sets it from the command line before the scenes exist.
    static void SetLaunchOption(bool on);
    // Whether this program was built as a developer build.
    static bool IsDeveloperBuild();
};
