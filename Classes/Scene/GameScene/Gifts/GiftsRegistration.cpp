#include "Scene/GameScene/Gifts/GiftsRegistration.h"

#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneMessageWall.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMessageWall.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMoneyTree.h"

void RegisterGiftsFeature(FeatureParts parts) {
    if (parts.accountHooks) RegisterGiftsAccountHooks();
    if (!parts.screens) return;
    SceneGiftbox::Register();
    SceneMoneyTreeList::Register();
    SceneMoneyTreeBoard::Register();
    SceneRubyGiftList::Register();
    SceneRubyGiftMessage::Register();
    SceneKakaoGiftPopup::Register();
    SceneMessageWall::Register();
    RegisterGiftboxReplyHandlers();
    RegisterMoneyTreeReplyHandlers();
    RegisterMessageWallReplyHandlers();
}
