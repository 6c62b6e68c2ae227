#include <gtest/gtest.h>

#include "App/ScreenMetrics.h"

namespace {
struct MetricsCase {
    int width, height;  // as the render buffer reports them
    int expectW, expectH, flags, extraW, extraH;
};

class ScreenMetricsTest : public ::testing::TestWithParam<MetricsCase> {
protected:
    void TearDown() override {
        SetScreenSize(kDesignScreenWidth, kDesignScreenHeight);
        InitScreenMetrics();
    }
};

TEST_P(ScreenMetricsTest, SizeFlagsAndExtraAgainstTheDesignScreen) {
    const MetricsCase& c = GetParam();
    SetScreenSize(c.width, c.height);
    InitScreenMetrics();
    EXPECT_EQ(ScreenWidth(), c.expectW);
    EXPECT_EQ(ScreenHeight(), c.expectH);
    EXPECT_EQ(ScreenSize().W, c.expectW);
    EXPECT_EQ(ScreenSize().H, c.expectH);
    EXPECT_EQ(GetScreenFlags(), c.flags);
    EXPECT_EQ(GetExtraScreenWidth(), c.extraW);
    EXPECT_EQ(GetExtraScreenHeight(), c.extraH);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenMetricsTest,
    ::testing::Values(MetricsCase{960, 640, 960, 640, kScreenFlagRetina, 0, 0},
                      MetricsCase{640, 960, 960, 640, kScreenFlagRetina, 0, 0},  // portrait buffer
                      MetricsCase{1136, 640, 1136, 640, kScreenFlagRetina, 176, 0},
                      MetricsCase{2048, 1536, 2048, 1536, kScreenFlagRetina | kScreenFlagTablet, 1088, 896},
                      MetricsCase{1024, 768, 1024, 768, kScreenFlagRetina | kScreenFlagTablet, 64, 128},
                      MetricsCase{800, 600, 800, 600, kScreenFlagTablet, 0, 0},
                      MetricsCase{480, 320, 480, 320, 0, 0, 0},
                      MetricsCase{0, 0, 960, 640, kScreenFlagRetina, 0, 0}));  // refused

TEST(ScreenMetricsFixedTest, UIScaleIsOneAndPrefixIsTheUIFolder) {
    EXPECT_EQ(GetUIScaleX(), 1.0f);
    EXPECT_EQ(GetUIScaleY(), 1.0f);
    EXPECT_EQ(GetUIScale().x, 1.0f);
    EXPECT_EQ(GetUIScale().y, 1.0f);
    EXPECT_STREQ(GetUIPathPrefix(), "ui\\");
}
}  // namespace
