#pragma once
// Optional features switched on by the application version and by flags of the login reply.
//
//   0  friend gifts: feature 2 on, version >= 1.0.8 and INCLUDE_KAKAO_INVENTORY > 0
//   1  never defined: always off
//   2  present inventory: version >= 1.0.8 and INCLUDE_PRESENT_INVENTORY > 0 (off before the first login)
//   3  daily mating count: version >= 1.0.10 and INCLUDE_REMAIN_MATING_CNT_OF_DAY > 0
//   4  field visitor list and friend-list tabs: always on
//   5  parts-transfer laboratory: version >= 1.1.0
//   6  treasure-box group lists: version >= 1.1.0
//   7  off on this platform
// Numbers outside 0 to 7 are a programming error: they report an assertion and read as off.
#include <cstdint>

// The login reply's server switches, as the server sent them (on when greater than 0); all 0 until
// a login reply set them. This is the one copy: the game reads the switches here.
struct LoginFeatureFlags {
    int32_t includeKakaoInventory = 0;        // INCLUDE_KAKAO_INVENTORY
    int32_t includePresentInventory = 0;      // INCLUDE_PRESENT_INVENTORY
    int32_t includeRemainMatingCntOfDay = 0;  // INCLUDE_REMAIN_MATING_CNT_OF_DAY
    int32_t includeRubyPresent = 0;           // INCLUDE_RUBY_PRESENT
};

class FeatureManager {
public:
    static constexpr int kFeatureCount = 8;
    static constexpr int kFriendGifts = 0;
    static constexpr int kPresentInventory = 2;
    static constexpr int kDailyMatingCount = 3;
    static constexpr int kVisitorListAndFriendTabs = 4;
    static constexpr int kPartsTransferLab = 5;
    static constexpr int kTreasureBoxGroupLists = 6;

    static bool IsEnable(int feature);

    // The login handler hands over the reply's switches; clearing them (logout, account switch)
    // turns the flag-gated features off again.
    static void SetLoginFlags(const LoginFeatureFlags& flags);
    static void ClearLoginFlags();
    static const LoginFeatureFlags& GetLoginFlags();
};
