/*
 * Passes the engine's platform calls on to TandrelPlatformIOS and keeps what comes back: the
 * configuration values, the logged-in member and the friend lists. memberNo gates the login:
 * OnLoginPlatform acts only while it is -1, and OnLogout sets it back to -1 before the title is
 * shown. Pages go through OpenUrl, which records the address, or end in a notice that the service
 * is absent.
 */
#include "Platform/TandrelManager.h"

#include "App/AppConfig.h"
#include "App/Log.h"
#include "Network/HttpClient.h"
#include "Network/NetworkServices.h"
#include "Network/NetworkUnit.h"
#include "Network/RequestBuilders.h"
#include "Network/ScreenRoles.h"
#include "Network/ServerMessageHandler.h"
#include "Platform/GameService.h"
#include "Platform/TandrelPlatformIOS.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/GameStateManager.h"
#include "State/SceneCalls.h"
#include "State/TownObject.h"

TandrelManager& TandrelManager::Get() {
    static TandrelManager instance;
    return instance;
}

std::string TandrelManager::GetConfigInfo(const std::string& key) const {
    const auto found = configInfo.find(key);
    return found == configInfo.end() ? std::string() : found->second;
}

void TandrelManager::FetchConfiguration() {
    TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
    platform.loadConfig(TandrelPlatformIOS::ConfigAddress());
    // Replaces the whole map, so a key missing from this load reads as "" even if an earlier load
    // had it.
    configInfo = platform.AllConfigValues();
}

void TandrelManager::ProcessLogin() { TandrelPlatformIOS::sharedInstance().loginPlatform(); }

void TandrelManager::OnLoginPlatform(int32_t member, const std::string& account, const std::string& name,
                                     const std::string& profileUrl, const std::string& platformName,
                                     int32_t type) {
    if (memberNo != -1) return;
    memberNo = member;
    accountText = account;
    nickname = name;
    profileImageUrl = profileUrl;
    platformNickname = platformName;
    loginType = type;
    Net::CloseScene("Loading");
    RequestAuthLogin(memberNo, accountText, nickname);
}

void TandrelManager::LoadFriendsList() {
    const std::vector<TandrelPlayer> players = TandrelPlatformIOS::sharedInstance().friendsData();
    LogPrintf("friendsList : %zu\n", players.size());
    // All the lists are emptied first, so a second call replaces the friends instead of appending
    // them. The loop then fills three of them in step: one index means the same player in
    // platformFriends, friendPlayerIds and friendMemberNos.
    platformFriends.clear();
    friendPlayerIds.clear();
    friendMemberNos.clear();
    inviteCandidates.clear();
    for (const TandrelPlayer& player : players) {
        // The friend screens compare the low 32 bits with account numbers.
        const auto low = static_cast<int32_t>(static_cast<uint32_t>(player.memberNO));
        // Only the low half of the member number is kept: 4294967301 is stored as 5, the same as
        // member 5.
        platformFriends.push_back({player.playerId, low});
        friendPlayerIds.push_back(player.playerId);
        friendMemberNos.push_back(low);
    }
}

int TandrelManager::OnLogout() {
    LogPrintf("OnLogout!\n");
    memberNo = -1;
    nickname.clear();
    PostAccountNotice(AccountNotice::LoggedOut);
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->nickname.clear();
    ForgetAccountState();
    // A logged-out session signs nothing more, so a resume on the title cannot revive it, and
    // nothing counts as logged in until the next login's reply.
    NetworkUnit::Get().SetLoginKey("");
    // Nor send what it queued: a purchase or a request would go out unsigned, and its answer would
    // reach the title.
    NetworkUnit::Get().DropAccountRequests();
    ServerMessageHandler::Get().loginCompleted = false;
    // Empties the queue and the in-flight list in memory only. The record files stay on disk, so
    // the folder rescan can queue a paid order again once its buyer is logged in.
    ForgetQueuedPurchases();
    ReplaceScene(ScreenOf(ScreenRole::Title));
    return 1;
}

bool TandrelManager::PostWXShare(int target, const std::string& shareId) {
    return TandrelPlatformIOS::sharedInstance().postWXShare(target, shareId);
}

void TandrelManager::SwitchToAnotherGameCenterUser() {
    TandrelPlatformIOS::sharedInstance().switchToAnotherGameCenterUser();
}

void TandrelManager::OpenStoreReview(bool review) {
    OpenUrl(AppConfig::Get().GetString(review ? "store_review_url" : "store_page_url"));
}

std::string TandrelManager::ServiceAbsentText(const std::string& service) {
    // The service name leads the sentence: "公告" gives "公告在本系统上不可用。".
    return service + "在本系统上不可用。";
}

void TandrelManager::ShowServiceAbsent(const std::string& service) {
    Net::ShowBox({.message = ServiceAbsentText(service), .buttons = {{.text = "确定"}}});
}

int TandrelManager::ShowOption() {
    LogPrintf("ShowOption: no account screen on this system\n");
    ShowServiceAbsent("账号设置");
    return 0;
}

int TandrelManager::ShowNotice() {
    LogPrintf("ShowNotice: no notice screen on this system\n");
    ShowServiceAbsent("公告");
    return 0;
}

int TandrelManager::ShowEvent() {
    // Without an ACTIVITY_IP value the recorded address is ""; the notice is shown either way.
    OpenUrl(GetConfigInfo("ACTIVITY_IP"));
    ShowServiceAbsent("活动页面");
    return 0;
}

int TandrelManager::ShowProfile() {
    LogPrintf("ShowProfile: no profile screen on this system\n");
    ShowServiceAbsent("个人资料");
    return 0;
}

void TandrelManager::OpenGameServiceAccountPage() {
    // The shared_ptr holds the service for the length of the call. With no service, the address
    // below is only recorded and logged.
    if (std::shared_ptr<GameService> service = TandrelPlatformIOS::sharedInstance().GetGameService()) {
        service->OpenAccountPage();
        return;
    }
    OpenUrl("gamecenter:/me/account");
}

void TandrelManager::OpenUrl(const std::string& url) {
    // The full address is kept here, while the log line gets it through StripQuery.
    lastOpenedUrl = url;
    LogPrintf("open url: %s (not opened on this system)\n", StripQuery(url).c_str());
}
