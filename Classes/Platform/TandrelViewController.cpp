/*
 * Turns four platform notifications into game actions through static handlers, which Create
 * subscribes to the default centre. A login result either starts the game login or leads to a
 * nickname screen or an error box, depending on its code. The switch offer and the friends refresh
 * reach the screens through functions that other code sets beforehand; they are kept in
 * function-local statics, and unset ones are skipped. Most handlers read their text from the
 * notification's object, and an object of another type counts as empty. The player's state is
 * written before the screens are told to read it.
 */
#include "Platform/TandrelViewController.h"

#include <any>
#include <utility>

#include "App/Log.h"
#include "App/TextFormat.h"
#include "App/Utf8.h"
#include "Network/NetworkServices.h"
#include "Network/ScreenRoles.h"
#include "Platform/Analytics.h"
#include "Platform/LoginResultCode.h"
#include "Platform/NotificationCenter.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Platform/UserInfoModel.h"
#include "State/AccountNotices.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace {
constexpr size_t kQuestionBufferSize = 300;

// The object of a notification as text ("" when it is none).
std::string ObjectText(const PlatformNotification& notification) {
    // The pointer form of any_cast gives null for another type instead of throwing. The type must
    // be exactly std::string: an object holding a const char* also ends as "".
    const auto* text = std::any_cast<std::string>(&notification.object);
    return text ? *text : std::string();
}

void ReportLoginFailure(int64_t code) {
    AnalyticsEvent("登录失败", AnalyticsData{{"ErrorNo", std::to_string(code)}});
}

// The failures after which the player can type another nickname.
void ShowNicknameFailure(const char* message, int64_t code) {
    Net::ShowBox(
        {.message = message,
         .buttons = {{.text = "确定", .target = ScreenOf(ScreenRole::Title), .command = "ReEnterNickName"}}});
    ReportLoginFailure(code);
}

// The failures that end the application once the player read them.
void ShowFatalLoginFailure(const char* message, int64_t code) {
    Net::CloseScene("Loading");
    Net::ShowBox(
        {.message = message,
         .buttons = {{.text = "确定", .target = ScreenOf(ScreenRole::Title), .command = "QuitApplication"}}});
    ReportLoginFailure(code);
}
}  // namespace

void TandrelViewController::Create() {
    NotificationCenter& center = NotificationCenter::Default();
    center.AddObserver(kNotifyPlatformLogin, afterLoginPlatformDid);
    center.AddObserver(kNotifySwitchUserAlert, switchUserAlert);
    center.AddObserver(kNotifyFriendsDataLoaded, afterLoadFriendsData);
    center.AddObserver(kNotifyNicknameChanged, afterNicknameChanged);
}

void TandrelViewController::afterLoginPlatformDid(const PlatformNotification& notification) {
    const auto found = notification.userInfo.find("Error");
    // A notification without an "Error" entry is read as kLoginNoReply, not as success, and ends
    // in the fatal box of the default case.
    const int64_t code = found == notification.userInfo.end() ? int64_t{kLoginNoReply} : found->second;
    switch (code) {
        case kLoginOk: {
            const auto* model = std::any_cast<UserInfoModel>(&notification.object);
            // Success without the account's data cannot log anyone in, so it is handled like a
            // login that got no reply.
            if (!model) return ShowFatalLoginFailure("登录错误", kLoginNoReply);
            // The member, nickname and login id identify the player: they are not logged.
            LogPrintf("afterLoginPlatformDid Call - LoginType : %d\n", model->loginType);
            // The platform id is stored before OnLoginPlatform starts the game login, so code run
            // from there already finds it.
            GameStateManager::Get().platformUserId = model->kakaoUserId;
            TandrelManager::Get().OnLoginPlatform(model->memberNo, "", model->nickName, "", model->nickName,
                                                  model->loginType);
            TandrelPlatformIOS::sharedInstance().loginGameCenter();
            return;
        }
        case kLoginNicknameNeeded:
            // The popup is opened first, so the explanation of a lost identity is shown after it
            // and not covered by it.
            Net::OpenScene(ScreenOf(ScreenRole::LoginPopup));
            // A player whose stored identity was lost to a damaged keychain is asked for a name as
            // a new player: the platform says why, so the lost town is not a silent mystery.
            if (TandrelPlatformIOS::sharedInstance().KeychainDamaged())
                Net::ShowBox({.message = kIdentityLostText, .buttons = {{.text = "确定"}}});
            return;
        case kLoginCreateFailed:
            return ShowNicknameFailure("创建昵称失败，昵称已存在。", code);
        case kLoginIllegalNickname:
            return ShowNicknameFailure("创建昵称失败，昵称包含非法字符。", code);
        case kLoginNoServer:
            return ShowFatalLoginFailure("服务器配置错误", code);
        default:
            return ShowFatalLoginFailure("登录错误", code);
    }
}

namespace {
std::function<bool(const std::string&)>& SwitchQuestionWriter() {
    static std::function<bool(const std::string&)> writer;
    return writer;
}
}  // namespace

void TandrelViewController::SetSwitchQuestionWriter(std::function<bool(const std::string& question)> writer) {
    SwitchQuestionWriter() = std::move(writer);
}

std::string TandrelViewController::SwitchQuestion(const std::string& name) {
    // The limit leaves one of the 300 bytes for a terminator. The fixed text takes 25 bytes in
    // UTF-8, so names up to 274 bytes fit whole; a longer one costs the question its ending.
    return FormatTextLimited(kQuestionBufferSize - 1, "是否切换到%s的家园?", name);
}

void TandrelViewController::switchUserAlert(const PlatformNotification& notification) {
    const std::string question = SwitchQuestion(ObjectText(notification));
    // The question is written before the scene is opened, because the writer fills the alert that
    // is about to open. Without a writer, or when it returns false, the alert still opens and only
    // the log tells.
    if (!SwitchQuestionWriter() || !SwitchQuestionWriter()(question))
        LogPrintf("Error : no switch-user alert to ask with\n");
    Net::OpenScene(ScreenOf(ScreenRole::SwitchUserAlert));
}

namespace {
TandrelViewController::FriendsLoadedSteps& FriendsLoaded() {
    static TandrelViewController::FriendsLoadedSteps steps;
    return steps;
}

void RunStep(const std::function<void()>& step) {
    if (step) step();
}
}  // namespace

void TandrelViewController::SetFriendsLoadedSteps(FriendsLoadedSteps steps) {
    FriendsLoaded() = std::move(steps);
}

void TandrelViewController::afterLoadFriendsData(const PlatformNotification& notification) {
    const std::string playerId = ObjectText(notification);
    GameStateManager& state = GameStateManager::Get();
    state.platformUserId = playerId;
    const FriendsLoadedSteps& steps = FriendsLoaded();
    // Both 0 and -1 stand for no own account yet; a profile stored under either would belong to
    // nobody.
    if (state.ownAccountNo != 0 && state.ownAccountNo != -1) {
        // The whole profile entry is replaced, not just its picture. For the player id "G1" the
        // address ends in "G1_prof.jpg". It must be stored before the next step, which makes the
        // field ask for its portraits again.
        state.profiles[state.ownAccountNo] = {0, "",
                                              "url://tandrel/game/gc/profimg/" + playerId + "_prof.jpg"};
        RunStep(steps.reloadFieldPortraits);
    }
    // The order matters: the friend screen forgets its old lists, the friend list is loaded, and
    // only then does the screen ask again. A refresh before the load would show the old friends.
    RunStep(steps.clearFriendScreen);
    TandrelManager::Get().LoadFriendsList();
    RunStep(steps.refreshFriendScreen);
}

void TandrelViewController::afterNicknameChanged(const PlatformNotification& notification) {
    const std::string name = ObjectText(notification);
    // The name is shown on every town plate and sent to friends: what a login would refuse is not taken.
    if (name.empty() || name.size() > TandrelPlatformIOS::kMaxNicknameBytes || !IsValidUtf8(name)) {
        // The limit counts bytes, not characters, and a Chinese character usually takes three in
        // UTF-8. Only the length is logged, not the name.
        LogPrintf("platform: a changed nickname of %zu bytes is refused\n", name.size());
        return;
    }
    TownObject* own = GameStateManager::Get().GetMyTown();
    // Before the own town exists there is nothing to rename: the new name is dropped here and no
    // notice is posted.
    if (own == nullptr) return;
    // The town takes the name before the notice goes out, so a screen that reads it on the notice
    // finds the new one.
    own->nickname = name;
    PostAccountNotice(AccountNotice::TownNameChanged);
}
