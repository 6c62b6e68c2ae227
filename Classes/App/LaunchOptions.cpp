/*
 * Fills the options from the command line, left to right, and stops at the first argument it
 * cannot accept. Flags stand alone, while the names IsValueOption knows take the argument after
 * them. A repeated option overwrites the earlier value, and fields set before a failure keep what
 * they were given.
 */
#include "App/LaunchOptions.h"

#include <charconv>
#include <string_view>

namespace {
template <typename T>
bool ParseNumber(std::string_view text, T& out) {
    // Both tests are needed: "12x" parses as 12 but leaves ptr short of the end, while an empty
    // text or a number too large for T sets ec.
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// The last branch in Parse takes any listed name the earlier ones do not, so a name added here
// needs a branch of its own there, or its value becomes the documents folder.
bool IsValueOption(std::string_view option) {
    for (std::string_view known :
         {"--frames", "--seed", "--screenshot", "--server", "--assets", "--caches", "--documents"}) {
        if (option == known) return true;
    }
    return false;
}
}  // namespace

const char* LaunchOptions::Usage() {
    return "usage: dragontown [--headless] [--frames N] [--screenshot FILE] [--server URL]\n"
           "                  [--assets DIR] [--caches DIR] [--documents DIR] [--fixed-step] [--seed N]\n"
           "                  [--dev-tools]\n";
}

bool LaunchOptions::Parse(int argc, const char* const* argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--headless") {
            headless = true;
            continue;
        }
        if (option == "--fixed-step") {
            fixedStep = true;
            continue;
        }
        if (option == "--dev-tools") {
            devTools = true;
            continue;
        }
        if (!IsValueOption(option)) {
            error = std::string(option) + ": unknown option";
            return false;
        }
        if (i + 1 >= argc) {
            error = std::string(option) + " needs a value";
            return false;
        }
        // Taken whatever it looks like: "--screenshot --headless" sets the path to "--headless"
        // and leaves the flag off.
        const std::string_view value = argv[++i];
        if (option == "--frames") {
            if (!ParseNumber(value, frameLimit) || frameLimit < 1) {
                error = "--frames needs a positive number";
                return false;
            }
        } else if (option == "--seed") {
            unsigned int seed = 0;
            if (!ParseNumber(value, seed)) {
                error = "--seed needs a non-negative number";
                return false;
            }
            // Assigned only after a full parse, so 0 counts as a given seed, distinct from none.
            randomSeed = seed;
        } else if (option == "--screenshot") {
            screenshotPath = value;
        } else if (option == "--server") {
            serverUrl = value;
        } else if (option == "--assets") {
            assetsFolder = value;
        } else if (option == "--caches") {
            cachesFolder = value;
        } else {
            documentsFolder = value;
        }
        if (value.empty()) {
            error = std::string(option) + " needs a value";
            return false;
        }
    }
    return true;
}
