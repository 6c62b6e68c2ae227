/*
 * Ties the title to the account's events through callbacks. Parts of the login reply load the
 * notices, name the player's own town and let the title wait for a tap. Account notices only set a
 * flag on the title, which its next OnInit reads.
 */
#include "Scene/GameScene/Startup/TitleAccountHooks.h"

#include <string>

#include "Network/ScreenRoles.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/NoticeManager.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/StartOfFieldFlags.h"
#include "Scene/GameScene/Startup/ScenePrologue.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "State/AccountNotices.h"
#include "State/GameStateManager.h"
#include "State/LoginReplyTable.h"
#include "State/TownObject.h"

namespace {

// The field shows the notices of this login, once they are read.
void LoadNotices(StartOfFieldFlags& flags, const LoginReply& login) {
    flags.SetNoticePending(false);
    NoticeManager::Get().ParseNoticeList(login.data);
}

// The platform's nickname wins; if it is empty, the name stored by SetAccountName is used. Without
// an own town nothing is written.
void NameOwnTown(const LoginReply&) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (!own) return;
    const std::string& platformNickname = TandrelManager::Get().nickname;
    own->nickname = platformNickname.empty() ? SceneTitle::Get().AccountName() : platformNickname;
}

}  // namespace

void RegisterTitleAccountHooks(const TitleHookViews& field) {
    // The views are captured by value, because the callback runs after this function's reference
    // parameter has gone.
    RegisterLoginReplyPart(LoginReplyPart::Notices,
                           [field](const LoginReply& login) { LoadNotices(field.startFlags(), login); });
    RegisterLoginReplyPart(LoginReplyPart::OwnNickname, NameOwnTown);
    RegisterLoginReplyPart(LoginReplyPart::TitleWaitsForTap,
                           [](const LoginReply&) { SceneTitle::Get().waitingForTap = true; });
    // The title logs in again by itself after the account was given up.
    ObserveAccountNotice(AccountNotice::Withdrawn,
                         [](const std::string&) { SceneTitle::Get().autoLogin = true; });
    // Nothing is sent here: the login starts when the title is next opened with its patch work
    // applied.
    ObserveAccountNotice(AccountNotice::LoggedOut,
                         [](const std::string&) { SceneTitle::Get().autoLogin = true; });
    SetScreenOfRole(ScreenRole::Title, SceneTitle::kName);
    SetScreenOfRole(ScreenRole::Prologue, ScenePrologue::kName);
}
