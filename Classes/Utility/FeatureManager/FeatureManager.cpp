/*
 * Answers whether a numbered feature is on by combining the application version with the switches
 * of the last login reply. The switches live in one static copy and no answer is cached, so
 * setting or clearing them shows in the next IsEnable call.
 */
#include "Utility/FeatureManager/FeatureManager.h"

#include "App/DeviceInfo.h"
#include "App/Log.h"

namespace {

LoginFeatureFlags& Flags() {
    static LoginFeatureFlags flags;
    return flags;
}

bool PresentInventoryOn() { return IsAppVersionAtLeast("1.0.8") && Flags().includePresentInventory > 0; }

}  // namespace

bool FeatureManager::IsEnable(int feature) {
    switch (feature) {
        case 0:
            // Feature 0 depends on feature 2: with includeKakaoInventory at 1 but
            // includePresentInventory at 0, it stays off.
            return PresentInventoryOn() && IsAppVersionAtLeast("1.0.8") && Flags().includeKakaoInventory > 0;
        case 1:
            return false;
        case 2:
            return PresentInventoryOn();
        case 3:
            return IsAppVersionAtLeast("1.0.10") && Flags().includeRemainMatingCntOfDay > 0;
        case 4:
            return true;
        case 5:
        case 6:
            return IsAppVersionAtLeast("1.1.0");
        case 7:
            return false;
        default:
            GAME_ASSERT(feature >= 0 && feature < kFeatureCount);
            return false;
    }
}

void FeatureManager::SetLoginFlags(const LoginFeatureFlags& flags) { Flags() = flags; }

void FeatureManager::ClearLoginFlags() { Flags() = LoginFeatureFlags{}; }

const LoginFeatureFlags& FeatureManager::GetLoginFlags() { return Flags(); }
