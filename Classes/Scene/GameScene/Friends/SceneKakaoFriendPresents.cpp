// The friend screen's presents and rewards: the room check before a present, the present popup,
// the popup answers that send presents and invitations, and the queued reward events.
#include <algorithm>
#include <charconv>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Data/OBJECT_KIND.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "Scene/GameScene/Gifts/SceneKakaoGiftPopup.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace kakao_friend_presents {
constexpr const char* kGiftPopup = SceneKakaoGiftPopup::kName;
// What follows this prefix is the player id to invite. TapInviteSlot spells the same prefix out in
// its own popup, so the two texts must change together or the answer matches no branch in
// OnPopupResult.
constexpr const char* kInviteCommand = "Invite_";
constexpr const char* kSendCommand = "send_kakao_gift";
// The account number follows this prefix, so the answer to the room warning carries its own target
// and does not depend on the stored one.
constexpr const char* kConfirmCommand = "ConfirmKakaoPresent_";
constexpr const char* kTreasureBoxEffect = "open_treasure_box";
constexpr size_t kWarningTextLimit = 2047;
// Rewards one event may carry; a larger count is a damaged event and shows nothing.
constexpr int32_t kMaxEventRewards = 16;

void ShowPresentOk(int index) { SceneManager::Get().ShowBox(OkNotice(::GetText("SceneKakaoFriend", index))); }

// A field of an event as a number; a missing or damaged field reads as 0.
int32_t FieldNumber(const std::vector<std::string>& fields, size_t index) {
    if (index >= fields.size()) return 0;
    int32_t value = 0;
    const std::string& text = fields[index];
    // The parse stops at the first character that is not part of the number, so "12x" reads as 12.
    // With no digits, or with a number too large for 32 bits, value keeps its 0. A minus sign is
    // accepted, so callers that need a positive number test for it themselves.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// Cuts an event at its semicolons. An empty field between two semicolons is kept, so later fields
// hold their positions, while an empty tail is dropped: "a;;b;" gives "a", "" and "b". An empty
// event gives no fields at all.
std::vector<std::string> SplitEvent(const std::string& event) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (start <= event.size()) {
        const size_t end = event.find(';', start);
        if (end == std::string::npos) {
            if (start < event.size()) fields.push_back(event.substr(start));
            break;
        }
        fields.push_back(event.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// The treasure boxes ("open_treasure_box_by_..." and the like); the plain effect is no box.
bool IsTreasureBox(int32_t itemId) {
    const DataManager* data = GetDataManager();
    // Without the data tables no item counts as a box, so HoldingCap falls back to the normal
    // usable-item cap.
    if (data == nullptr) return false;
    const auto item = data->usableItems.find(itemId);
    if (item == data->usableItems.end()) return false;
    const std::string& effect = item->second.effect_type_string;
    return effect.size() > std::char_traits<char>::length(kTreasureBoxEffect) &&
           effect.starts_with(kTreasureBoxEffect);
}

// The holding cap of an item the sender would get, by its kind.
int32_t HoldingCap(int32_t kind, int32_t itemId) {
    const GameConstants& constants = GameStateManager::Get().constants;
    switch (kind) {
        case OBJECT_KIND_FIELD_OBJECT:
            return constants.MAX_ITEM_CNT_FIELD_OBJECT;
        case OBJECT_KIND_COLLECTION_ITEM:
            return constants.MAX_ITEM_CNT_COLLECTION;
        case OBJECT_KIND_USABLE_ITEM:
            return IsTreasureBox(itemId) ? constants.MAX_ITEM_CNT_USABLE_ITEM_TREASURE
                                         : constants.MAX_ITEM_CNT_USABLE_ITEM_NORMAL;
        default:
            // A kind without a cap of its own gets 0, so CheckKakaoPresentRoom warns for a held
            // item of that kind as soon as the held count and the present add up to more than 0.
            return 0;
    }
}

// Usable items are named from their own table, the other kinds through GetObjectName. An unknown
// usable item, or absent data, gives an empty name, and the warning is still shown with nothing in
// that place.
std::string ItemName(int32_t kind, int32_t itemId) {
    const DataManager* data = GetDataManager();
    if (data == nullptr) return {};
    if (kind == OBJECT_KIND_USABLE_ITEM) {
        const auto item = data->usableItems.find(itemId);
        return item != data->usableItems.end() ? item->second.name : std::string();
    }
    return data->GetObjectName(kind, itemId);
}
}  // namespace kakao_friend_presents

// Takes one event per call, oldest first. OnUpdate calls it only while this scene is on top, so a
// popup opened for one event holds the next one back until it has closed.
void SceneKakaoFriend::CheckReward() {
    if (!IsShown() || pendingRewardEvents.empty()) return;
    const std::vector<std::string> fields = kakao_friend_presents::SplitEvent(pendingRewardEvents.front());
    // The event leaves the queue before it is acted on. A damaged one, which ShowRewardEvent drops
    // without showing anything, therefore cannot block those behind it.
    pendingRewardEvents.erase(pendingRewardEvents.begin());
    ShowRewardEvent(fields);
}

// The first field picks the layout of the rest. A single reward is kind, object kind, id, count
// taken; a present is kind, number of rewards, then three fields for each reward; a room check is
// kind, account. Any other first field is ignored.
void SceneKakaoFriend::ShowRewardEvent(const std::vector<std::string>& fields) {
    using namespace kakao_friend_presents;
    if (fields.empty()) return;
    const std::string& kind = fields[0];
    RewardItemList& rewards = RewardItemList::Get();
    if (kind == "invite_reward" || kind == "event_reward") {
        // The shared list is emptied before the count is tested, so an event with nothing taken
        // also removes the rewards of an earlier popup.
        rewards.Clear();
        const int32_t objectKind = FieldNumber(fields, 1);
        const int32_t id = FieldNumber(fields, 2);
        const int32_t taken = FieldNumber(fields, 3);
        // The town took the reward when its reply came, and the text carries the count it took.
        if (taken < 1) return;
        rewards.Add(objectKind, id, taken);
        SceneManager::Get().OpenScene(kind == "invite_reward" ? "TreasureCompletePopup" : "EventReward");
    } else if (kind == "kakao_present_reward") {
        // The size test covers the two leading fields and three for each reward: a count of 2
        // needs at least 8 fields. The range is tested first, so a negative count never reaches
        // the conversion to size_t, where it would turn into a huge number.
        const int32_t count = FieldNumber(fields, 1);
        // Every group the event names is read; one that the text does not hold makes it damaged.
        if (count < 1 || count > kMaxEventRewards || fields.size() < 2 + 3 * static_cast<size_t>(count))
            return;
        rewards.Clear();
        for (int32_t i = 0; i < count; ++i) {
            // Rewards start at field 2 and are three fields apart: reward 0 is read from fields 2
            // to 4, reward 1 from 5 to 7.
            const size_t at = 2 + 3 * static_cast<size_t>(i);
            rewards.Add(FieldNumber(fields, at), FieldNumber(fields, at + 1), FieldNumber(fields, at + 2));
        }
        SceneKakaoGiftPopup& popup = SceneKakaoGiftPopup::Get();
        // The popup object is shared with the sending side. Both values are set here, or a
        // received present would open with the mode and friend name left by OpenKakaoPresentPopup.
        popup.sendMode = false;
        popup.friendName.clear();
        SceneManager::Get().OpenScene(kGiftPopup);
    } else if (kind == "CheckReward") {
        // This event comes from TapFriendSlot, which queues it when the inventory has to be
        // fetched first; the present goes on from here.
        CheckKakaoPresentRoom(FieldNumber(fields, 1));
    }
}

// Tests whether the items the sender gets for a present still fit under their caps. The first one
// that does not brings up a question and ends the check; if all fit, or the data or the town is
// not there, the present popup opens directly.
void SceneKakaoFriend::CheckKakaoPresentRoom(int32_t account) {
    using namespace kakao_friend_presents;
    const DataManager* data = GetDataManager();
    const TownObject* own = GameStateManager::Get().GetMyTown();
    if (data != nullptr && own != nullptr) {
        for (const KakaoPresentMasterRecord& row : data->kakaoSenderPresents) {
            const auto held = own->items.find(row.ref_id);
            // An item the town does not hold yet is passed over without a look at its cap.
            if (held == own->items.end() || !held->second) continue;
            // The sum is made in 64 bits so that a large held count cannot overflow. Reaching the
            // cap exactly is allowed: with a cap of 99, holding 97 and getting 2 passes, while
            // holding 98 and getting 2 makes 100 and warns.
            if (int64_t{held->second->count} + row.cnt <= HoldingCap(row.object_kind, row.ref_id)) continue;
            SceneManager::Get().ShowBox(
                {.message = FormatTextLimited(kWarningTextLimit, ::GetText("SceneKakaoFriend", 6),
                                              ItemName(row.object_kind, row.ref_id)),
                 .splitMessage = true,
                 .buttons = {{.text = ::GetText("SceneKakaoFriend", 7),
                              .target = kName,
                              .command = kConfirmCommand + std::to_string(account)},
                             {.text = ::GetText("SceneManager.0001")}}});
            return;
        }
    }
    OpenKakaoPresentPopup(account);
}

// Runs its checks before it touches the shared reward list or the popup, so a refused present
// changes neither. It does not test the room again, which lets a player who confirmed the warning
// go on.
void SceneKakaoFriend::OpenKakaoPresentPopup(int32_t account) {
    using namespace kakao_friend_presents;
    // Indexing adds an entry of 0 for an account that has no cooldown. That lies before the
    // current server time, so it reads as already over.
    const int64_t end = presentCooldownEnds[account];
    const int64_t now = GetServerTimeSeconds();
    if (end - now > 0) {
        ShowPresentOk(9);
        return;
    }
    const std::map<int32_t, TandrelInfo>& profiles = GameStateManager::Get().profiles;
    const auto profile = profiles.find(account);
    if (profile == profiles.end()) {
        ShowPresentOk(8);
        return;
    }
    const std::vector<TandrelManager::PlatformFriend>& friends = TandrelManager::Get().platformFriends;
    // The profile is keyed by account and the platform list by member number, so memberNo links
    // the two. The platform entry is needed for its playerId; without one the tap ends here with
    // no notice.
    const auto platformFriend =
        std::ranges::find(friends, profile->second.memberNo, &TandrelManager::PlatformFriend::memberNo);
    if (platformFriend == friends.end()) return;
    RewardItemList& rewards = RewardItemList::Get();
    rewards.Clear();
    if (const DataManager* data = GetDataManager()) {
        for (const KakaoPresentMasterRecord& row : data->kakaoReceiverPresents)
            rewards.Add(row.object_kind, row.ref_id, row.cnt);
    }
    SceneKakaoGiftPopup& popup = SceneKakaoGiftPopup::Get();
    popup.sendMode = true;
    popup.friendName = profile->second.nickname;
    SceneManager::Get().OpenScene(kGiftPopup);
    // The target is set only once every check has passed. The send command carries no account, so
    // OnPopupResult sends to this one, and OnPresentSent compares the reply with it.
    presentTargetAccount = account;
    presentTargetPlayerId = platformFriend->playerId;
}

void SceneKakaoFriend::OnPopupResult(const std::string& command) {
    using namespace kakao_friend_presents;
    // A question left over from a friend screen that has closed since sends nothing.
    if (!IsShown()) return;
    if (command.starts_with(kInviteCommand)) {
        if (RequestFriendKakaoInvite(command.substr(std::char_traits<char>::length(kInviteCommand))) != 0)
            SceneManager::Get().OpenScene("Loading");
    } else if (command == kSendCommand) {
        if (RequestFriendKakaoPresent(presentTargetAccount) != 0) SceneManager::Get().OpenScene("Loading");
    } else if (command.starts_with(kConfirmCommand)) {
        OpenKakaoPresentPopup(
            FieldNumber({command.substr(std::char_traits<char>::length(kConfirmCommand))}, 0));
    }
}

// Puts the friend's slot on cooldown after a present went out. A reply for an account that is no
// longer the target, for example after RefreshTab has set it to -1, is ignored entirely.
void SceneKakaoFriend::OnPresentSent(int32_t account, int64_t cooldownEnd) {
    if (account != presentTargetAccount) return;
    RewardItemList::Get().Clear();
    // Stored before the slot is looked up, so OpenKakaoPresentPopup refuses a second present even
    // when the strip has no unit for this account.
    presentCooldownEnds[account] = cooldownEnd;
    UIElement* unit =
        friendPanel != nullptr ? friendPanel->GetChild("Slot_FriendAdd_" + std::to_string(account)) : nullptr;
    if (unit == nullptr) return;
    // The buttons are swapped at once instead of waiting for the countdown. The dashes stand in
    // until UpdateCountdown writes the real time left, which it does once the server second
    // changes.
    if (UIElement* send = unit->GetChild("btn_send_present")) send->SetRender(false);
    if (UIElement* left = unit->GetChild("btn_left_time")) {
        left->SetRender(true);
        if (UIElement* time = left->GetChild("time")) time->SetText("--:--:--");
    }
}
