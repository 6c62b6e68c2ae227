/*
 * Parses the command line and hands the result to the application delegate.
 */
#include <cstdio>
#include <string>

#include "App/LaunchOptions.h"
#include "App/StartupHeap.h"
#include "Game/GameAppDelegate.h"

int main(int argc, char** argv) {
    PrepareStartupHeap();
    LaunchOptions options;
    std::string error;
    if (!options.Parse(argc, argv, error)) {
        std::fprintf(stderr, "dragontown: %s\n%s", error.c_str(), LaunchOptions::Usage());
        // Status 2 marks a bad command line; Run returns 1 when the launch fails.
        return 2;
    }
    return GameAppDelegate::Run(options, argv[0]);
}
