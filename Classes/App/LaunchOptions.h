#pragma once
// The command-line options of the dragontown program.
#include <cstdint>
#include <optional>
#include <string>

struct LaunchOptions {
    bool headless = false;       // render off screen even when a display exists
    bool fixedStep = false;      // virtual clock: every timer firing advances it by one step
    bool devTools = false;       // the developer screens and requests ("--dev-tools")
    int64_t frameLimit = 0;      // stop after this many drawn frames; 0 runs until closed
    std::string screenshotPath;  // PNG of the last drawn frame, written on exit
    std::string serverUrl;       // game-server address replacing the configured one
    std::string assetsFolder;    // the application bundle
    std::string cachesFolder;
    std::string documentsFolder;
    std::optional<unsigned int> randomSeed;  // a fixed seed makes random choices repeatable

    // Reads argv[1..]. On failure returns false and describes the problem in error.
    bool Parse(int argc, const char* const* argv, std::string& error);

    static const char* Usage();
};
