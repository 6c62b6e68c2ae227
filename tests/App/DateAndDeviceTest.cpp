#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

#include "App/AppConfig.h"
#include "App/BuildDate.h"
#include "App/Clock.h"
#include "App/DateUtil.h"
#include "App/DeviceInfo.h"

namespace {

// Runs each test in a fixed zone eight hours east of UTC without summer time, so local dates
// differ visibly from UTC ones.
class LocalDate : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        if (zone != nullptr) savedZone_ = zone;
        hadZone_ = zone != nullptr;
        setenv("TZ", "CST-8", 1);
        tzset();
    }
    void TearDown() override {
        if (hadZone_) {
            setenv("TZ", savedZone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
        SetTimeSource({});
    }

private:
    std::string savedZone_;
    bool hadZone_ = false;
};

}  // namespace

TEST_F(LocalDate, ParseDateTime) {
    struct Case {
        std::string text;
        int64_t expected;
    } cases[] = {
        {"2024-03-05 12:34:56", 1709613296},
        {"1970-01-01 08:00:00", 0},
        {"2000-02-29 23:59:59", 951839999},
        {"", -1},
        {"2024-03-05", -1},
        {"2024-03-05 12:34:56 extra", -1},
        {"2024/03/05 12:34:56", -1},
        {"2024-13-05 12:34:56", -1},
        {std::string("2024-03-05 12:34:56\0x", 21), -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDateTime(c.text), c.expected) << c.text;
}

TEST_F(LocalDate, DatesAreLocal) {
    EXPECT_EQ(DateToYmd(0), 19700101);
    EXPECT_EQ(DateToYmd(1709613296), 20240305);
    EXPECT_EQ(DateToYmd(1709656200), 20240306);  // 16:30 UTC is already the next day here
    EXPECT_EQ(FormatMonthDayTime(1709656200), "3月 6日 00:30");
    EXPECT_EQ(FormatMonthDayTime(1709613296), "3月 5日 12:34");
    EXPECT_EQ(LocalMinuteOfDay(1709656200), 30);
    EXPECT_EQ(LocalMinuteOfDay(1709613296), 12 * 60 + 34);

    SetTimeSource([] { return int64_t{1735662600} * 1000; });  // 2024-12-31 16:30 UTC
    EXPECT_EQ(GetLocalYear(), 2025);
    EXPECT_EQ(GetLocalMonth(), 1);
    EXPECT_EQ(GetLocalDay(), 1);
}

TEST(DeviceInfo, CompareAppVersions) {
    struct Case {
        const char* a;
        const char* b;
        int order;
        bool valid;
    } cases[] = {
        {"1.0.10", "1.0.8", 1, true},  // numbers, not text
        {"1.0.8", "1.0.8", 0, true},  {"1.0.9", "1.0.10", -1, true},  {"1.1", "1.1.0", 0, true},
        {"2.0.0", "1.9.9", 1, true},  {"1.x.0", "1.0.0", 0, false},   {"", "1.0.0", 0, false},
        {"1..2", "1.0.0", 0, false},  {"1.2.3.4", "1.0.0", 0, false}, {"1.0.-1", "1.0.0", 0, false},
    };
    for (const auto& c : cases) {
        bool valid = !c.valid;
        const int order = CompareAppVersions(c.a, c.b, &valid);
        EXPECT_EQ(valid, c.valid) << c.a << " vs " << c.b;
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " vs " << c.b;
    }
}

TEST(DeviceInfo, AppVersionComesFromTheConfiguration) {
    const std::string saved = AppConfig::Get().GetString("app_version");
    AppConfig::Get().Set("app_version", "1.0.10");
    EXPECT_EQ(GetAppVersion(), "1.0.10");
    EXPECT_TRUE(IsAppVersionAtLeast("1.0.8"));
    EXPECT_TRUE(IsAppVersionAtLeast("1.0.10"));
    EXPECT_FALSE(IsAppVersionAtLeast("1.1.0"));
    EXPECT_FALSE(IsAppVersionAtLeast("garbage"));
    AppConfig::Get().Set("app_version", saved);
    EXPECT_EQ(GetPlatformName(), "IOS");
}

// A step of the device's clock either way moves the date only: the game clock goes on from the
// server's time by what passed on the boot-time clock, and the steady clock measures no step, on the
// system's clocks as on a replaced source.
TEST(Clocks, ADeviceClockStepMovesTheDateOnly) {
    constexpr int64_t kDayMs = int64_t{24} * 3600 * 1000;
    constexpr int64_t kServerMs = int64_t{1700000000} * 1000;
    int64_t sourceMs = int64_t{1800000000} * 1000;
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced source" : "system clocks");
        SetTimeSource(replaced ? std::function<int64_t()>([&sourceMs] { return sourceMs; }) : nullptr);
        SetServerTimeMs(kServerMs);
        const int64_t steadyStart = GetSteadyTimeMs();
        int64_t passedMs = 0;
        for (const int64_t step : {kDayMs, -kDayMs - 3600 * 1000, int64_t{3600} * 1000}) {
            const int64_t dateBefore = GetTimeMs();
            MoveDeviceClock(step);
            sourceMs += 250;
            passedMs += replaced ? 250 : 0;
            EXPECT_NEAR(static_cast<double>(GetTimeMs() - dateBefore), static_cast<double>(step), 1000)
                << "the date moves by the step";
            const int64_t steadyPassed = GetSteadyTimeMs() - steadyStart;
            EXPECT_GE(steadyPassed, passedMs);
            EXPECT_LT(steadyPassed, passedMs + 1000) << "the step is no time on screen";
            const int64_t gamePassed = GetServerTimeMs() - kServerMs;
            EXPECT_GE(gamePassed, passedMs);
            EXPECT_LT(gamePassed, passedMs + 1000) << "the game clock counts what passed";
        }
    }
    SetTimeSource({});
    SetServerTimeMs(GetTimeMs());
}

// A sleep stops the monotonic clock but not the world: boot time and the device's date move on by
// the sleep, and with them the game clock (every timer keeps the server's pace through a laptop's
// lid closed for an hour) and the steady clock, while a device clock step after it still moves the
// date only.
TEST(Clocks, ASleepMovesTheGameAndSteadyClocksByItsLength) {
    constexpr int64_t kHourMs = int64_t{3600} * 1000;
    constexpr int64_t kServerMs = int64_t{1700000000} * 1000;
    constexpr int64_t kSourceMs = int64_t{1800000000} * 1000;  // the monotonic source stands throughout
    SetTimeSource([] { return kSourceMs; });
    SetServerTimeMs(kServerMs);
    const int64_t steadyBefore = GetSteadyTimeMs();
    const int64_t dateBefore = GetTimeMs();
    PassSleep(kHourMs);
    EXPECT_EQ(GetServerTimeMs(), kServerMs + kHourMs) << "the game clock counts the sleep";
    EXPECT_EQ(GetSteadyTimeMs(), steadyBefore + kHourMs) << "the steady clock counts the sleep";
    EXPECT_EQ(GetTimeMs(), dateBefore + kHourMs) << "the date moves on by the sleep";
    MoveDeviceClock(-kHourMs);
    EXPECT_EQ(GetServerTimeMs(), kServerMs + kHourMs) << "a step of the device's clock moves no timer";
    EXPECT_EQ(GetSteadyTimeMs(), steadyBefore + kHourMs);
    EXPECT_EQ(GetTimeMs(), dateBefore);
    PassSleep(-kHourMs);
    EXPECT_EQ(GetServerTimeMs(), kServerMs + kHourMs) << "no sleep is negative";
    SetTimeSource({});
    SetServerTimeMs(GetTimeMs());
}

// Every countdown counts whole seconds left: a part of a second counts as none, and an end that has
// come or passed leaves 0, never a negative count.
TEST(Clocks, SecondsUntilCountsWholeSecondsLeftAndNeverBelowNone) {
    constexpr int64_t kNowMs = int64_t{1700000000} * 1000 + 250;
    const struct {
        const char* label;
        int64_t endMs;
        int64_t seconds;
    } cases[] = {
        {"an end long past", kNowMs - int64_t{3600} * 1000, 0},
        {"an end a part of a second past", kNowMs - 1, 0},
        {"an end exactly now", kNowMs, 0},
        {"a part of a second left", kNowMs + 999, 0},
        {"exactly one second left", kNowMs + 1000, 1},
        {"a second and a part left", kNowMs + 1999, 1},
        {"a large end", kNowMs + int64_t{INT32_MAX} * 1000 + 999, INT32_MAX},
        {"a far end", INT64_MAX, (INT64_MAX - kNowMs) / 1000},
    };
    for (const auto& c : cases) EXPECT_EQ(SecondsUntil(c.endMs, kNowMs), c.seconds) << c.label;
}

// An age (a harvest's, a message's) counts the same way from its moment on: a moment still to come
// under a clock set back gives no age, never a negative one.
TEST(Clocks, SecondsSinceCountsWholeSecondsPassedAndNeverBelowNone) {
    constexpr int64_t kNowMs = int64_t{1700000000} * 1000 + 250;
    const struct {
        int64_t sinceMs;
        int64_t seconds;
    } cases[] = {
        {kNowMs - 3600000, 3600}, {kNowMs - 1999, 1}, {kNowMs - 999, 0}, {kNowMs, 0}, {kNowMs + 5000, 0}};
    for (const auto& c : cases) EXPECT_EQ(SecondsSince(c.sinceMs, kNowMs), c.seconds) << c.sinceMs;
}

// The build's date, the floor of every server time the game takes, is a day the system's clock has
// passed and lies after the installed data's earliest date.
TEST(Clocks, TheBuildsDateIsADayTheWorldHasPassed) {
    SetTimeSource({});
    const int64_t built = BuildDateMs();
    EXPECT_GT(built, int64_t{1546300800} * 1000);
    EXPECT_LE(built, GetTimeMs());
    EXPECT_EQ(built % (int64_t{24} * 3600 * 1000), 0) << "midnight UTC";
}
