/*
 * Checks which features are on for an app version and a set of login flags, both shared by the
 * whole process, so the tests put back or clear what they set.
 */
#include <gtest/gtest.h>

#include "App/AppConfig.h"
#include "Utility/FeatureManager/FeatureManager.h"

TEST(FeatureManager, VersionAndLoginFlagsGateTheFeatures) {
    struct Case {
        const char* version;
        LoginFeatureFlags flags;  // kakao, present, mating
        // Read by position: "00101110" has 2, 4, 5 and 6 on, so the present flag alone turns on 2
        // but not 0.
        const char* expected;     // features 0 to 7, '1' = on
    } cases[] = {
        {"1.1.2", {0, 0, 0}, "00001110"},  // before the first login reply
        {"1.1.2", {1, 1, 1}, "10111110"},
        {"1.1.2", {1, 0, 1}, "00011110"},  // friend gifts need the present inventory
        {"1.1.2", {0, 1, 0}, "00101110"},
        {"1.0.8", {1, 1, 1}, "10101000"},   // the mating count needs 1.0.10
        {"1.0.10", {1, 1, 1}, "10111000"},  // compared as numbers, not text
        {"1.0.7", {1, 1, 1}, "00001000"},
        {"1.1.0", {-1, -1, -1}, "00001110"},
    };
    const std::string saved = AppConfig::Get().GetString("app_version");
    for (const auto& c : cases) {
        AppConfig::Get().Set("app_version", c.version);
        FeatureManager::SetLoginFlags(c.flags);
        std::string got;
        for (int feature = 0; feature < FeatureManager::kFeatureCount; ++feature)
            got.push_back(FeatureManager::IsEnable(feature) ? '1' : '0');
        // A mismatch does not end the test, so the version is still restored below.
        EXPECT_EQ(got, c.expected) << c.version;
    }
    AppConfig::Get().Set("app_version", saved);
    FeatureManager::ClearLoginFlags();
}

TEST(FeatureManager, UnknownFeaturesAreOff) {
    // With each flag set, an off result below cannot come from a missing flag.
    FeatureManager::SetLoginFlags({1, 1, 1});
    for (int feature : {-1, 8, 100}) EXPECT_FALSE(FeatureManager::IsEnable(feature)) << feature;
    FeatureManager::ClearLoginFlags();
    // Feature 2 needs the present flag, so clearing must turn it off.
    EXPECT_FALSE(FeatureManager::IsEnable(2));
}
