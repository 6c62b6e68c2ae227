/*
 * Wires the gift screens into the game in three steps: the account hooks if asked for, the
 * functions the town field calls, and then the screens with their reply handlers. The caller picks
 * the parts through FeatureParts, while the handoffs are installed on every call.
 */
#include "Scene/GameScene/Gifts/GiftsRegistration.h"

#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Gifts/GiftsAccountHooks.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeBoard.h"
#include "Scene/GameScene/Gifts/SceneMoneyTreeList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftList.h"
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"
#include "Scene/GameScene/Gifts/ServerMessageHandlerMoneyTree.h"

namespace {

// The town field names the money tree the list hangs money on, and has the wall of the town it
// leaves asked afresh.
void RegisterGiftsHandoffs() {
    FeatureScreenHandoffs::Gifts& gifts = FeatureScreenHandoffs::Get().gifts;
    gifts.setMoneyTree = [](int32_t treeObjectNo) { SceneMoneyTreeList::Get().treeObjectNo = treeObjectNo; };
    gifts.forgetMessageWall = [] { SceneMessageWall::Get().ClearEntries(); };
}

}  // namespace

void RegisterGiftsFeature(FeatureParts parts, const GiftsFeatureViews& field) {
    if (parts.accountHooks) RegisterGiftsAccountHooks();
    RegisterGiftsHandoffs();
    // The handoffs above are set even when no screens are wanted, so callers of those functions
    // find them in place either way.
    if (!parts.screens) return;
    SceneGiftbox::Register();
    SceneMoneyTreeList::Register();
    SceneMoneyTreeBoard::Register();
    SceneRubyGiftList::Register();
    SceneRubyGiftMessage::Register();
    SceneKakaoGiftPopup::Register();
    SceneMessageWall::Register(field);
    RegisterGiftboxReplyHandlers(field);
    RegisterMoneyTreeReplyHandlers();
    RegisterMessageWallReplyHandlers(field);
}
