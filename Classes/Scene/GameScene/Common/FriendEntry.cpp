/*
 * Turns one element of a friend reply into a FriendEntry and, in separate steps, adds the friend
 * marks or registers the platform profile. Read leaves the marks at their defaults, so
 * ReadFriendMarks has to run on the entry afterwards where they are needed. Registration works on
 * the element alone and writes to the shared game state.
 */
#include "Scene/GameScene/Common/FriendEntry.h"

#include <algorithm>

#include "App/PropertyTree.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"

namespace {

// Cool-down ends are server seconds; a value outside this range is damaged and means no cool-down.
constexpr double kFriendEntryMaxServerSeconds = 4102444800.0;  // 2100-01-01

}  // namespace

FriendEntry FriendEntry::Read(const PropertyTree& element) {
    FriendEntry entry;
    entry.accountNo = element.GetInt("ACCOUNT_NO");
    entry.townLevel = element.GetInt("TOWN_LEVEL");
    if (const PropertyTree* info = element.GetObject("TANDREL_INFO"))
        entry.nickname = info->GetString("NickName");
    // A default dragon each time: a row without MASTER_DRAGON shows a plain western adult.
    if (const PropertyTree* row = element.GetObject("MASTER_DRAGON")) {
        DragonData dragon;
        dragon.Load(*row);
        entry.dragonRace = dragon.race;
        entry.dragonIsHatchling = dragon.IsHatchling();
        entry.dragonCostume = dragon.costume;
    }
    return entry;
}

void FriendEntry::ReadFriendMarks(const PropertyTree& element,
                                  const std::vector<int32_t>& platformMemberNos) {
    // Cleared first, so marks from an earlier call don't survive when FRIEND is missing.
    isFriend = false;
    presentCooldownEnd = 0;
    if (const PropertyTree* mark = element.GetObject("FRIEND")) {
        isFriend = mark->GetString("IS_FRIEND") == "Y";
        const double end = mark->HasKey("KAKAO_PRESENT_COOLTIME_END_DATE")
                               ? mark->GetDouble("KAKAO_PRESENT_COOLTIME_END_DATE")
                               : 0.0;
        // The range test comes before the cast because converting a double that int64_t can't hold
        // is undefined; NaN fails both comparisons and leaves 0. A fraction is cut off: 1000.9
        // becomes 1000.
        if (end >= 0.0 && end <= kFriendEntryMaxServerSeconds) presentCooldownEnd = static_cast<int64_t>(end);
    }
    const PropertyTree* info = element.GetObject("TANDREL_INFO");
    // HasKey is asked before the search, so a row without a member number can't match by whatever
    // GetInt returns for it.
    isPlatformFriend =
        info != nullptr && info->HasKey("MemberNo") &&
        std::ranges::find(platformMemberNos, info->GetInt("MemberNo")) != platformMemberNos.end();
}

void RegisterFriendEntryProfile(const PropertyTree& element, int32_t accountNo) {
    const PropertyTree* info = element.GetObject("TANDREL_INFO");
    // Returns before anything is written, so a profile already cached for the account stays as it
    // was.
    if (info == nullptr || info->GetString("ProfileImgUrl").empty()) return;
    // The key comes from the platform user id; the picture address is only tested for being empty.
    const std::string key = MakeServerProfileImageKey(info->GetString("ThirdPartyUserId"));
    GameStateManager::Get().profiles[accountNo] =
        TandrelInfo{info->GetInt("MemberNo"), info->GetString("NickName"), key};
    ProfileImageManager::Get().RequestProfileImage(accountNo, key, -1);
}
