#pragma once
// What the game tells the server about the application and the device it runs on.
#include <string>
#include <string_view>

// The application's short version ("1.1.2"): the configuration's "app_version", else this build's.
std::string GetAppVersion();

// Compares two dotted versions part by part as numbers (a missing part counts as 0): negative,
// zero or positive as a is below, equal to or above b. False in *valid when either text is not
// a dotted list of at most three decimal numbers.
int CompareAppVersions(std::string_view a, std::string_view b, bool* valid = nullptr);

// True when GetAppVersion() is at least the given version; false when either is malformed.
bool IsAppVersionAtLeast(std::string_view version);

// The platform name the server expects: "IOS".
std::string GetPlatformName();

// The operating system's version text (the kernel release on Linux).
std::string GetOsVersion();

// The user's first preferred language as a language tag ("zh-Hans", "en-US"): the configuration's
// "preferred_language", else derived from the locale environment; "en" when there is none.
std::string GetPreferredLanguage();

// The device's name (the host name on Linux).
std::string GetDeviceName();

// The remote-notification device token the login sends: this client registers for no remote
// notifications, so it holds none and the text is empty.
std::string GetPushToken();
