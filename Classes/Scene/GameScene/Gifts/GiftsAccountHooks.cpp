#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"

#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/AccountNotices.h"
#include "State/AccountReset.h"
#include "State/LoginReplyTable.h"

void RegisterGiftsAccountHooks() {
    RegisterLoginReplyPart(LoginReplyPart::GiftLists,
                           [](const LoginReply&) { SceneGiftbox::Get().ResetGiftLists(); });
    AddAccountStateForgetter([] { SceneGiftbox::Get().ResetGiftLists(); });
    ObserveAccountNotice(AccountNotice::NewPresent,
                         [](const std::string&) { SceneGiftbox::Get().NoteNewPresent(); });
}
