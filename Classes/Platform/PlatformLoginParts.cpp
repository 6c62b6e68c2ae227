#include "Platform/PlatformLoginParts.h"

#include "App/Log.h"
#include "Platform/Analytics.h"
#include "Platform/TandrelManager.h"
#include "State/AccountNotices.h"
#include "State/LoginReplyTable.h"
#include "State/StatusArray.h"

namespace {
// The level as the town takes it from the status array (the login is refused before this part
// when the array cannot be read).
void ReportAnalyticsAccount(const LoginReply& login) {
    StatusArray status;
    const int32_t level = StatusArray::Read(login.data, status) ? status[StatusArray::kLevel] : -1;
    LogPrintf("等级：%d\n", level);
    ReportPlayerAccount(level);
}
}  // namespace

void RegisterPlatformLoginParts() {
    RegisterLoginReplyPart(LoginReplyPart::AccountReport, ReportAnalyticsAccount);
    RegisterLoginReplyPart(LoginReplyPart::PlatformFriends,
                           [](const LoginReply&) { TandrelManager::Get().LoadFriendsList(); });
    // The member number goes back to "nobody" (-1), the value the platform login needs to go on to
    // the game-server login that the title's automatic login starts.
    ObserveAccountNotice(AccountNotice::Withdrawn,
                         [](const std::string&) { TandrelManager::Get().memberNo = -1; });
}
