#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App/LaunchOptions.h"

namespace {
bool Parse(std::vector<const char*> args, LaunchOptions& options, std::string& error) {
    args.insert(args.begin(), "dragontown");
    return options.Parse(static_cast<int>(args.size()), args.data(), error);
}

TEST(LaunchOptionsTest, ReadsEveryOption) {
    LaunchOptions options;
    std::string error;
    ASSERT_TRUE(Parse({"--headless", "--frames", "120", "--screenshot", "out.png", "--server", "http://h:1/",
                       "--assets", "a", "--caches", "c", "--documents", "d", "--fixed-step", "--seed", "42"},
                      options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.fixedStep);
    EXPECT_EQ(options.frameLimit, 120);
    EXPECT_EQ(options.screenshotPath, "out.png");
    EXPECT_EQ(options.serverUrl, "http://h:1/");
    EXPECT_EQ(options.assetsFolder, "a");
    EXPECT_EQ(options.cachesFolder, "c");
    EXPECT_EQ(options.documentsFolder, "d");
    EXPECT_EQ(options.randomSeed, 42u);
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
