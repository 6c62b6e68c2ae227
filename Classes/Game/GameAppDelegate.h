#pragma once
// The application delegate: the program's launch, the engine's start-up sequence and the platform
// duties the launch performs. This is the one place that knows every feature subsystem; the engine
// core reaches features only through EngineHooks.
#include <string>

#include "App/LaunchOptions.h"

class AppShell;

// Creates the engine's singletons in their fixed order, starts the frame clock and shows the title.
// Runs once, on the main thread, after the GL view exists.
void StartEngine(unsigned int randomSeed);

class GameAppDelegate {
public:
    // The whole program: folders and configuration from the options, the view, the engine, the run
    // loop. executablePath locates the default bundle. Returns the exit status.
    static int Run(const LaunchOptions& options, const std::string& executablePath);

    // The launch without the run loop, shared by Run and the scenario tests that fire the shell's
    // timer themselves: folders and configuration from the options, the view opened on the shell,
    // then the engine. False (logged) when the game cannot start.
    static bool Launch(const LaunchOptions& options, const std::string& executablePath, AppShell& shell);
    // Releases what needs the GL context or the sound device, while the shell's view still exists.
    static void Shutdown();

private:
    static bool PrepareFolders(const LaunchOptions& options, const std::string& executablePath);
    static bool LoadConfiguration(const LaunchOptions& options);
    static void DidFinishLaunching(const LaunchOptions& options);
};
