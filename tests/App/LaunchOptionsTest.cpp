#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/DeveloperSwitch.h"
#include "App/LaunchOptions.h"

namespace {
bool Parse(std::vector<const char*> args, LaunchOptions& options, std::string& error) {
    args.insert(args.begin(), "dragontown");
    return options.Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(LaunchOptionsTest, ReadsEveryOption) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(Parse(
        {"--headless", "--frames", "120", "--screenshot", "out.png", "--server", "http://h:1/", "--assets",
         "a", "--caches", "c", "--documents", "d", "--fixed-step", "--seed", "42", "--dev-tools"},
        options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.fixedStep);
    EXPECT_TRUE(options.devTools);
    EXPECT_EQ(options.frameLimit, 120);
    EXPECT_EQ(options.screenshotPath, "out.png");
    EXPECT_EQ(options.serverUrl, "http://h:1/");
    EXPECT_EQ(options.assetsFolder, "a");
    EXPECT_EQ(options.cachesFolder, "c");
    EXPECT_EQ(options.documentsFolder, "d");
    EXPECT_EQ(options.randomSeed, 42u);
}

// The developer tools are off unless asked for, and the developer switch follows the option alone.
TEST(LaunchOptionsTest, DeveloperToolsAreOffUnlessAskedFor) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--fixed-step"}, options, error)) << error;
    EXPECT_FALSE(options.devTools);
    ASSERT_FALSE(DeveloperSwitch::IsDeveloperBuild()) << "the test build is no developer build";
    EXPECT_FALSE(DeveloperSwitch::IsOn());
    DeveloperSwitch::SetLaunchOption(true);
    EXPECT_TRUE(DeveloperSwitch::IsOn());
    DeveloperSwitch::SetLaunchOption(false);
    EXPECT_FALSE(DeveloperSwitch::IsOn());
}

TEST(LaunchOptionsTest, RefusesBadCommandLines) {
    const std::vector<std::vector<const char*>> bad = {
        {"--frames"},     {"--frames", "0"}, {"--frames", "-3"}, {"--frames", "12x"},
        {"--seed", "-1"}, {"--bogus"},       {"--assets", ""},   {"extra"},
    };
    for (const auto& args : bad) {
        LaunchOptions options;
        std::string error;
        EXPECT_FALSE(Parse(args, options, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}
}  // namespace
