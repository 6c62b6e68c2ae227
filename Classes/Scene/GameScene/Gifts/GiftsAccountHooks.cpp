/*
 * Ties the gift screens' caches to account events: a login reply resets the gift lists, forgetting
 * the account also empties the message wall and the money tree rows, and a new-present notice is
 * passed to the gift box.
 */
#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"

#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/LoginReplyTable.h"

void RegisterGiftsAccountHooks() {
    RegisterLoginReplyPart(LoginReplyPart::GiftLists,
                           [](const LoginReply&) { SceneGiftbox::Get().ResetGiftLists(); });
    AddAccountStateForgetter([] {
        SceneGiftbox::Get().ResetGiftLists();
        SceneMessageWall::Get().ClearEntries();
        SceneMoneyTreeBoard::Get().ForgetRows();
    });
    ObserveAccountNotice(AccountNotice::NewPresent,
                         [](const std::string&) { SceneGiftbox::Get().NoteNewPresent(); });
}
