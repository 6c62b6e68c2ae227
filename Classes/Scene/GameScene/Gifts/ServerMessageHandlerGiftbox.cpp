/*
 * Carries the server's answers about the gift box into the box's tabs, the own town and the
 * field's lair balloon. Each handler closes "Loading", reads the status "S", answers the refusals
 * it knows with a message and returns 0, and hands other failures back to its caller. Page sizes
 * and reward counts are checked before rows or rewards are applied. The handlers for taking and
 * deleting read no row number from the reply: they act on the item the box holds as pending.
 */
#include "Scene/GameScene/Gifts/ServerMessageHandlerGiftbox.h"

#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ServerStatus.h"
#include "Platform/Analytics.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"

namespace giftbox_replies {
// The handlers share these statuses but each shows its own text: kOutOfDate brings up text 0 on
// taking a present, 3 on deleting one, 4 on the friend gift list and 5 on taking a friend gift.
constexpr int32_t kOutOfDate = -1;
constexpr int32_t kAlreadyTaken = -2;
constexpr int32_t kNotTaken = -3;
// The most of one reward the town takes from a reply: more is a damaged reply.
constexpr int32_t kMaxRewardCount = 9999;
// Popup texts held 1,024 bytes with their terminator.
constexpr size_t kPopupLimit = 1023;
constexpr const char* kPresentReason = "GM送礼";
constexpr const char* kFriendGiftReason = "好友送礼";

constexpr int32_t kDamagedGiftReply = ServerStatus::DamagedReply;

void ShowGiftboxMessage(int index) {
    Net::ShowBox(OkNotice(CutUtf8(GetText("ServerMessageHandlerGiftbox", index), kPopupLimit)));
}

// A page past the bounds a tab keeps is damaged: nothing of it is shown.
bool IsBoundedPage(const PropertyTree& data, const char* key) {
    // A page of exactly kMaxPageRows rows still passes.
    return data.GetArraySize(key) <= gift_rows::kMaxPageRows;
}

// The reward under "OBJECT_KIND" of the object: applied to the own town, reported when it is
// rubies, and the status array of the data applied. The caller has checked the count.
void ApplyNestedReward(const PropertyTree& holder, const PropertyTree& data, const char* reason) {
    const PropertyTree* reward = holder.GetObject("OBJECT_KIND");
    // Without a reward the status array is not applied either.
    if (reward == nullptr) return;
    const int32_t kind = reward->GetInt("OBJECT_KIND");
    const int32_t refId = reward->GetInt("REF_ID");
    const int32_t count = reward->GetInt("CNT");
    TownObject* own = GameStateManager::Get().GetMyTown();
    // Reported as the town took it: a purse at its cap gains nothing.
    const int32_t taken = own != nullptr ? own->ApplyRewardByKind(kind, refId, count, -1) : 0;
    // Reports the amount gained, not the amount sent: if the reply gives 50 and the purse has room
    // for 20, 20 is reported. With no own town `taken` is 0 and nothing is reported.
    if (refId == 1 && taken >= 1) TrackReward(reason, taken);
    if (own != nullptr) own->ApplyStatusArray(data);
}

void ApplyPresentLairs(const GiftboxReplyViews& field, const PropertyTree& present) {
    const PropertyTree* lairs = present.GetObject("DATA");
    // A present without lairs must leave the "lair" setting and the balloon as they are.
    if (lairs == nullptr || !lairs->HasKey("LAIR_LIST")) return;
    if (TownObject* own = GameStateManager::Get().GetMyTown()) own->LoadLairList(*lairs, true);
    SetUserSetting("lair", "n");
    // Comes last, so the balloon is refreshed with the new lairs and the setting already in place.
    field.balloons().RefreshLairBalloon();
}
}  // namespace giftbox_replies

int HandleInvenPresentList(ServerMessageHandler&, PropertyTree& reply) {
    using namespace giftbox_replies;
    // A reload this page may start opens "Loading" again after this close.
    Net::CloseScene("Loading");
    SceneGiftbox& box = SceneGiftbox::Get();
    const int32_t status = reply.GetInt("S");
    const PropertyTree* data = reply.GetObject("D");
    // Status 0 without data returns 0, so the caller sees no error; the list is not marked
    // complete and the page can be asked for again.
    if (status != 0 || data == nullptr) {
        // The tab may ask again: a failed page leaves no request in flight.
        box.presentsRequesting = false;
        return status;
    }
    if (!IsBoundedPage(*data, "PRESENTS")) {
        box.presentsRequesting = false;
        return kDamagedGiftReply;
    }
    if (data->HasKey("PRESENTS")) {
        // The request flag is not touched on this path, because ApplyPresentList may start a
        // reload of its own.
        box.ApplyPresentList(*data);
    } else {
        // A reply with data but no "PRESENTS" marks the end of the list, so no further page is
        // needed.
        box.presentsComplete = true;
        box.presentsRequesting = false;
    }
    return 0;
}

int HandleInvenKakaoList(ServerMessageHandler&, PropertyTree& reply) {
    using namespace giftbox_replies;
    Net::CloseScene("Loading");
    SceneGiftbox& box = SceneGiftbox::Get();
    const int32_t status = reply.GetInt("S");
    if (status != 0) {
        box.friendGiftsRequesting = false;
        // The flag is already cleared by now, so the tab can ask again after either kind of
        // failure. Only kOutOfDate is dealt with here, which is why it returns 0.
        if (status != kOutOfDate) return status;
        ShowGiftboxMessage(4);
        return 0;
    }
    const PropertyTree* data = reply.GetObject("D");
    if (data != nullptr && !IsBoundedPage(*data, "KAKAO_INVENTORY")) {
        box.friendGiftsRequesting = false;
        return kDamagedGiftReply;
    }
    // Unlike the present list, a missing "D" also counts as the end of the friend gifts.
    if (data != nullptr && data->HasKey("KAKAO_INVENTORY")) {
        box.ApplyFriendGiftList(*data);
    } else {
        box.friendGiftsComplete = true;
        box.friendGiftsRequesting = false;
    }
    return 0;
}

int HandleInvenPresentAccept(const GiftboxReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    using namespace giftbox_replies;
    Net::CloseScene("Loading");
    SceneGiftbox& box = SceneGiftbox::Get();
    const int32_t status = reply.GetInt("S");
    if (status == kOutOfDate) {
        ShowGiftboxMessage(0);
        box.ReloadPresentTab();
        return 0;
    }
    if (status == kAlreadyTaken) {
        ShowGiftboxMessage(1);
        // The present was taken earlier, so its slot is only marked; no reward is applied a second
        // time.
        box.MarkPendingPresentAccepted();
        return 0;
    }
    if (status == kNotTaken) {
        // The present stays unmarked and the town unchanged.
        ShowGiftboxMessage(2);
        return 0;
    }
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    const PropertyTree* present = data != nullptr ? data->GetObject("PRESENT") : nullptr;
    if (present == nullptr) return 0;
    if (present->HasKey("OBJECT_KIND")) {
        const PropertyTree* reward = present->GetObject("OBJECT_KIND");
        // Refused before the slot is marked, so a damaged reply changes neither the box nor the
        // town: a count of 9999 passes, 10000 does not.
        if (reward == nullptr || reward->GetInt("CNT") > kMaxRewardCount) return kDamagedGiftReply;
        box.MarkPendingPresentAccepted();
        ApplyNestedReward(*present, *data, kPresentReason);
        // Must follow the reward, because the rows are counted against what the town now holds.
        box.RecountRewards();
    }
    // Outside the reward's branch, since lairs can come with a reward or without one.
    ApplyPresentLairs(field, *present);
    return 0;
}

int HandleInvenPresentRemove(ServerMessageHandler&, PropertyTree& reply) {
    using namespace giftbox_replies;
    Net::CloseScene("Loading");
    SceneGiftbox& box = SceneGiftbox::Get();
    const int32_t status = reply.GetInt("S");
    if (status == kOutOfDate) {
        ShowGiftboxMessage(3);
        box.ReloadPresentTab();
        return 0;
    }
    if (status != 0) return status;
    // Only the presence of "D" matters; nothing in it is read.
    if (reply.HasKey("D")) box.RemovePendingPresent();
    return 0;
}

int HandleInvenKakaoAccept(ServerMessageHandler&, PropertyTree& reply) {
    using namespace giftbox_replies;
    Net::CloseScene("Loading");
    SceneGiftbox& box = SceneGiftbox::Get();
    const int32_t status = reply.GetInt("S");
    if (status == kOutOfDate) {
        ShowGiftboxMessage(5);
        box.ReloadFriendGiftTab();
        return 0;
    }
    if (status == kAlreadyTaken) {
        ShowGiftboxMessage(6);
        return 0;
    }
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return 0;
    const PropertyTree* reward = data->GetObject("REWARD");
    const PropertyTree* nested = reward != nullptr ? reward->GetObject("OBJECT_KIND") : nullptr;
    // A gift without a nested reward is not treated as damaged here, unlike a present whose reward
    // cannot be read: it leaves the list and the town gains nothing. The check runs before the
    // removal, so a refused gift keeps its row.
    if (nested != nullptr && nested->GetInt("CNT") > kMaxRewardCount) return kDamagedGiftReply;
    box.RemovePendingFriendGift();
    if (reward != nullptr) ApplyNestedReward(*reward, *data, kFriendGiftReason);
    // The tab was rebuilt before the purse took the gift: the rows are counted against it now.
    box.RecountRewards();
    return 0;
}

void RegisterGiftboxReplyHandlers(const GiftboxReplyViews& field) {
    using namespace ProtocolId;
    RegisterReplyHandler(InvenPresentList, HandleInvenPresentList);
    // The only handler here that needs the field, for the lair balloon. WithField supplies that
    // first argument, so it can be registered like the others.
    RegisterReplyHandler(InvenPresentAccept, WithField(field, HandleInvenPresentAccept));
    RegisterReplyHandler(InvenPresentRemove, HandleInvenPresentRemove);
    RegisterReplyHandler(InvenKakaoList, HandleInvenKakaoList);
    RegisterReplyHandler(InvenKakaoAccept, HandleInvenKakaoAccept);
}
