#include "Scene/GameScene/Friends/ServerMessageHandlerFriend.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/OBJECT_KIND.h"
#include "Network/NetworkServices.h"
#include "Network/ProtocolId.h"
#include "Network/ReplyDispatchTable.h"
#include "Network/ReplyHandlerSupport.h"
#include "Network/ServerMessageHandler.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Field/FieldMenus.h"
#include "Scene/GameScene/Field/FieldObjectBalloons.h"
#include "Scene/GameScene/Field/FieldReadouts.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/RanchOnTileObjectManager.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHelpPanels.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/FieldCore/FriendListView.h"
#include "Scene/GameScene/FieldCore/ProfileImagesView.h"
#include "Scene/GameScene/FieldCore/VisitorListView.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/DragonData.h"
#include "State/GameStateManager.h"
#include "State/SharedReplyParts.h"
#include "State/TandrelInfo.h"
#include "State/TownObject.h"
#include "UI/SceneLoading.h"
#include "UI/SceneManager.h"
#include "UI/TutorialManager.h"

namespace {

// The friend screen while it is shown, or null: replies touch its lists only then.
SceneKakaoFriend* ShownFriendScreen() {
    return SceneManager::Get().IsSceneShown(SceneKakaoFriend::kName) ? &SceneKakaoFriend::Get() : nullptr;
}

std::string FriendVisitKey(int32_t account) { return "friend_" + std::to_string(account); }

// The friend search screen while it is shown, or null: replies touch its list only then.
SceneFriendSearch* ShownFriendSearch() {
    return SceneManager::Get().IsSceneShown(SceneFriendSearch::kName) ? &SceneFriendSearch::Get() : nullptr;
}

// The field's friend list sub-panel is on show, so a reply may touch its panels.
bool FieldShown(const FriendReplyViews& field) { return field.held() && field.town().IsShown(); }

void HideLoadingSprite(const FriendReplyViews& field) {
    if (UIElement* loading = field.friendList().FindFriendListWidget("loading_sprite"))
        loading->SetRender(false);
}

// The reply's social towns and profiles into the game state; the data object, or null.
const PropertyTree* ReadSocialTowns(const PropertyTree& reply) {
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return nullptr;
    GameStateManager::Get().LoadSocialTowns(*data);
    LoadProfileList(*data);
    return data;
}

void ApplyOwnStatus(const PropertyTree* data) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own != nullptr && data != nullptr) own->ApplyStatusArray(*data);
}

// Rewards a reply may list for one present; more is a damaged reply.
constexpr int32_t kMaxPresentRewards = 16;
// Cool-down ends are server seconds; anything outside this range is a damaged value.
constexpr double kMaxServerSeconds = 4102444800.0;  // 2100-01-01
// The popup text of an invitation failure, cut like the buffer it was made for.
constexpr size_t kInviteFailureTextBytes = 299;

std::string FriendHandlerText(int index) { return GetText(TextKey("ServerMessageHandlerFriend", index)); }

void ShowFriendMessage(const std::string& text) { Net::ShowBox(OkNotice(text)); }

bool IsShownReward(const PropertyTree& reward) {
    const int32_t kind = reward.GetInt("OBJECT_KIND");
    return kind != OBJECT_KIND_NO_REWARD && kind != OBJECT_KIND_NOT_TAKEN;
}

// The town takes a reward the friend screen shows later while its reply is in hand (the reply's
// status array already counts it); the queued text carries the count taken, and a refused reward
// queues nothing. The text: "prefix;kind;id;count;".
void QueueTakenReward(const char* kind, const PropertyTree& reward) {
    TownObject* own = GameStateManager::Get().GetMyTown();
    if (own == nullptr || !IsShownReward(reward)) return;
    const int32_t objectKind = reward.GetInt("OBJECT_KIND");
    const int32_t id = reward.GetInt("REF_ID");
    own->TakeReward(objectKind, id, reward.GetInt("CNT"), -1, [&](int32_t taken) {
        SceneKakaoFriend::Get().pendingRewardEvents.push_back(
            std::string(kind) + ";" + std::to_string(objectKind) + ";" + std::to_string(id) + ";" +
            std::to_string(taken) + ";");
    });
}

// One more visit of a known friend: "<added ms>_<visits>", or "-1_1" when no record was kept.
void CountFriendVisit(int32_t account) {
    const std::string key = FriendVisitKey(account);
    const std::string record = GetUserSetting(key);
    const size_t split = record.find('_');
    if (record.empty() || split == std::string::npos) {
        SetUserSetting(key, "-1_1");
        return;
    }
    int32_t visits = 0;
    const char* first = record.data() + split + 1;
    const char* last = record.data() + record.size();
    if (std::from_chars(first, last, visits).ec != std::errc() || visits < 0) visits = 0;
    // A count at the largest number stays there: one more would overflow.
    if (visits < std::numeric_limits<int32_t>::max()) ++visits;
    SetUserSetting(key, record.substr(0, split) + "_" + std::to_string(visits));
}

// The players named by the visit reply: profiles, portraits, and the visited town's nickname.
void ReadVisitProfiles(const PropertyTree& data, TownObject& town) {
    const PropertyTree* members = data.GetObject("TANDREL_INFO");
    if (members == nullptr) return;
    std::vector<std::string> keys;
    members->GetKeys(keys);
    GameStateManager& state = GameStateManager::Get();
    for (const std::string& key : keys) {
        const PropertyTree* member = members->GetObject(key);
        int32_t account = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), account);
        if (member == nullptr || error != std::errc() || end != key.data() + key.size()) continue;
        const std::string nickname = member->GetString("NickName");
        const std::string profileKey = MakeServerProfileImageKey(member->GetString("ThirdPartyUserId"));
        state.profiles[account] = TandrelInfo{member->GetInt("MemberNo"), nickname, profileKey};
        ProfileImageManager::Get().RequestProfileImage(account, profileKey, -1);
        if (town.accountNo == account) town.nickname = nickname;
    }
}

void ReadMatingCooldowns(const PropertyTree& data, TownObject& town) {
    for (int32_t i = 0, size = data.GetArraySize("MATING_DRAGONS"); i < size; ++i) {
        const PropertyTree* row = data.GetObject("MATING_DRAGONS", i);
        DragonData* dragon = row ? town.GetDragonData(row->GetInt("DRAGON_NO")) : nullptr;
        if (dragon != nullptr)
            dragon->visitedMatingCooldownEndMs = int64_t{row->GetInt("DRAGON_COOLTIME")} * 1000;
    }
}

}  // namespace

int HandleFriendVisit(const FriendReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    // A reply without its town cannot be shown: the dispatcher's failure popup, nothing changed.
    if (data == nullptr || data->GetInt("NO") == -1) return -1;
    GameStateManager& state = GameStateManager::Get();
    const int32_t account = data->GetInt("NO");
    // The player's own town is never a visit: loading it as one would clear the home town under the
    // field that shows it. Such a reply is damaged.
    if (account == state.ownAccountNo) return kDamagedReply;
    if (!GameStateManager::TownRowsWithinBounds(*data)) return kDamagedReply;
    // The town on show visited again: its records are replaced below, so the field, which steps
    // on under "Loading" until it is built anew, lets go of them first.
    const TownObject* shown = state.GetCurrentTown();
    if (shown != nullptr && shown == state.GetTown(account)) field.town().Objects().ReleaseRecords();
    state.visitedAccountNo = account;
    state.visiting = true;
    std::unique_ptr<TownObject>& slot = state.towns[account];
    if (!slot) {
        slot = std::make_unique<TownObject>();
        slot->isFriend = false;
    } else {
        CountFriendVisit(account);
    }
    TownObject& town = *slot;
    town.level = data->GetInt("TOWN_LEVEL");
    town.accountNo = account;
    ReadVisitProfiles(*data, town);
    town.remainMatingCount = data->GetInt("TOWN_REMAIN_MATING_CNT");
    state.LoadDragons(*data, account, true);
    state.LoadFieldObjects(*data, account, true);
    town.arbeitRemainCount = data->GetInt("ARBEIT_REMAIN_COUNT");
    town.arbeitRemainObjects = data->HasKey("ARBEIT_REMAIN_FOBJECT") ? data->GetInt("ARBEIT_REMAIN_FOBJECT")
                                                                     : town.arbeitRemainCount;
    LoadResearches(*data, town, state.TownSlot());
    LoadTileGroups(*data, town);
    ReadMatingCooldowns(*data, town);
    field.town().ResetCameraOnEntry();
    if (SceneLoading* loading = SceneManager::Get().GetSceneLoading()) loading->armed = true;
    return 0;
}

int HandleFriendList(const FriendReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ReadSocialTowns(reply);
    GameStateManager& state = GameStateManager::Get();
    if (!FieldShown(field) || state.friendListLoaded) return 0;
    field.friendList().BuildFriendList(true);
    field.profileImages().LoadFriendProfileImages();
    state.friendListLoaded = true;
    HideLoadingSprite(field);
    TutorialManager::Get().ShowTutorial(kMainFieldSceneName);
    if (SceneKakaoFriend* screen = ShownFriendScreen();
        screen != nullptr && screen->currentTab == SceneKakaoFriend::kFriendTab)
        screen->RefreshTab();
    return 0;
}

int HandleFriendVisitList(const FriendReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ReadSocialTowns(reply);
    GameStateManager& state = GameStateManager::Get();
    if (!FieldShown(field)) return 0;
    if (!state.visitorListLoaded) {
        field.visitorList().BuildVisitorList(true);
        state.visitorListLoaded = true;
        HideLoadingSprite(field);
    } else {
        field.visitorList().RebuildVisitorList();
    }
    field.profileImages().LoadFriendProfileImages();
    TutorialManager::Get().ShowTutorial(kMainFieldSceneName);
    return 0;
}

namespace {

// The popup text of each refused add: -2 (0006), -3 (0007), -4 and -5 (0008).
int FriendAddRefusalText(int32_t status) {
    switch (status) {
        case -2:
            return 6;
        case -3:
            return 7;
        case -4:
        case -5:
            return 8;
        default:
            return -1;
    }
}

// Asks whether to visit the new friend now, unless the player stands in that town already.
void OfferFriendVisit(int32_t account) {
    const GameStateManager& state = GameStateManager::Get();
    const TownObject* shown = state.GetCurrentTown();
    if (shown != nullptr && state.visiting && state.visitedAccountNo == account) {
        ShowFriendMessage(FriendHandlerText(2));
        return;
    }
    SceneManager::Get().ShowBox({.message = FriendHandlerText(3),
                                 .splitMessage = true,
                                 .buttons = {{.text = FriendHandlerText(4),
                                              .target = kMainFieldSceneName,
                                              .command = "Slot_FriendList_" + std::to_string(account)},
                                             {.text = FriendHandlerText(5)}}});
}

}  // namespace

// The reply names the new friend's town in "FRIEND_INFO" (a town row as the friend lists send it;
// "FRIEND" in older replies).
int HandleFriendAdd(const FriendReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (const int refusal = FriendAddRefusalText(status); refusal >= 0) {
        ShowFriendMessage(FriendHandlerText(refusal));
        Net::CloseScene("Loading");
        return 0;
    }
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    ApplyOwnStatus(data);
    const PropertyTree* row = data ? data->GetObject("FRIEND_INFO") : nullptr;
    if (row == nullptr && data != nullptr) row = data->GetObject("FRIEND");
    GameStateManager& state = GameStateManager::Get();
    int32_t account = -1;
    if (row != nullptr && row->GetInt("ACCOUNT_NO") != state.ownAccountNo) {
        account = row->GetInt("ACCOUNT_NO");
        std::unique_ptr<TownObject>& town = state.towns[account];
        if (!town) town = std::make_unique<TownObject>();
        town->LoadTownInfo(*row, true);
        SetUserSetting(FriendVisitKey(account), std::to_string(GetServerTimeMs()) + "_0");
    }
    if (SceneFriendSearch* search = ShownFriendSearch()) {
        if (field.held()) field.friendList().CloseFriendPopup();
        // The search screen's list changed: its new request keeps "Loading" open.
        if (!search->RestartList()) Net::CloseScene("Loading");
    } else if (SceneKakaoFriend* screen = ShownFriendScreen(); screen != nullptr && account != -1) {
        if (field.held()) field.friendList().CloseFriendPopup();
        if (screen->currentTab == SceneKakaoFriend::kFriendTab) {
            screen->friendListLoaded = false;
            screen->MarkFriendEntry(account, true);
        } else if (screen->currentTab == SceneKakaoFriend::kSearchTab) {
            screen->searchPaging.loaded = false;
            screen->searchPaging.appending = false;
            screen->DropSearchEntry(account, true);
        }
        Net::CloseScene("Loading");
    } else {
        Net::CloseScene("Loading");
    }
    if (FieldShown(field)) {
        if (state.friendListLoaded) {
            field.friendList().CloseFriendPopup();
            field.profileImages().LoadFriendProfileImages();
        }
        // A new friend may change what the town's objects offer: an open menu closes and the
        // balloons are built again.
        field.menus().CloseMenusAfterReply();
        field.balloons().RefreshRecordBalloons();
    }
    if (account != -1) OfferFriendVisit(account);
    return 0;
}

int HandleFriendRemove(const FriendReplyViews& field, ServerMessageHandler& handler, PropertyTree& reply) {
    // A refused removal leaves the queue too, so the next reply acts on the friend it answers.
    const int32_t account = field.friendList().TakeAnsweredRemoval(handler.AnsweredRequestNumber("a"));
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ApplyOwnStatus(reply.GetObject("D"));
    Net::CloseScene("Loading");
    if (account != -1) {
        if (TownObject* town = GameStateManager::Get().GetTown(account)) town->isFriend = false;
        SceneKakaoFriend::Get().ClearFriendMark(account);
        RemoveUserSetting(FriendVisitKey(account));
    }
    field.friendList().CloseFriendPopup();
    field.profileImages().LoadFriendProfileImages();
    field.friendList().SetFriendListEditMode(true);
    // Both search screens ask the server again when next shown: the marks changed.
    SceneFriendSearch::Get().paging.loaded = false;
    SceneKakaoFriend::Get().searchPaging.loaded = false;
    return 0;
}

// 6012 and 6007: the helps the server counted; the field's help panels show what remains.
int HandleFriendArbeitBatch(const FriendReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    ApplyOwnStatus(reply.GetObject("D"));
    if (field.held()) field.helpPanels().RefreshHelpPanels();
    return 0;
}

int HandleFriendKakaoInvite(const FriendReplyViews& field, ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) {
        std::string text;
        if (status == -1 || status == -2) {
            text = FriendHandlerText(status == -1 ? 9 : 10);
        } else {
            text =
                FormatTextLimited(kInviteFailureTextBytes, FriendHandlerText(status == -3 ? 11 : 12), status);
        }
        ShowFriendMessage(text);
        Net::CloseScene("Loading");
        return 0;
    }
    const PropertyTree* data = reply.GetObject("D");
    ApplyOwnStatus(data);
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    if (const PropertyTree* invite = data ? data->GetObject("INVITE_REWARD") : nullptr)
        QueueTakenReward("invite_reward", *invite);
    const PropertyTree* event = data ? data->GetObject("EVENT_REWARD") : nullptr;
    if (const PropertyTree* reward = event ? event->GetObject("REWARD") : nullptr) {
        QueueTakenReward("event_reward", *reward);
        const PropertyTree* lairs = event->GetObject("DATA");
        TownObject* own = GameStateManager::Get().GetMyTown();
        if (lairs != nullptr && lairs->HasKey("LAIR_LIST") && own != nullptr) {
            own->LoadLairList(*lairs, false);
            SetUserSetting("lair", "n");
            if (field.held()) field.balloons().RefreshLairBalloon();
        }
    }
    if (data != nullptr && data->HasKey("EVENT_INVITE_COUNT")) {
        screen.eventInviteCount = data->GetInt("EVENT_INVITE_COUNT");
        screen.UpdateInviteRewards();
    }
    screen.OnInviteSent();
    Net::CloseScene("Loading");
    return 0;
}

namespace {

// The sender's rewards for a present, applied and queued as one reward text of those the town
// took (none taken, no text); false when the list is damaged (then nothing is applied).
bool ApplyPresentRewards(const PropertyTree& data) {
    const int32_t count = data.GetArraySize("MY_REWARDS");
    if (count <= 0 || data.GetObject("MY_REWARDS", 0) == nullptr) return true;
    if (count > kMaxPresentRewards) return false;
    TownObject* own = GameStateManager::Get().GetMyTown();
    for (int32_t i = 0; i < count; ++i) {
        const PropertyTree* row = data.GetObject("MY_REWARDS", i);
        if (row == nullptr || row->GetObject("REWARD") == nullptr) return false;
    }
    std::string taken;
    int32_t takenCount = 0;
    for (int32_t i = 0; i < count && own != nullptr; ++i) {
        const PropertyTree& reward = *data.GetObject("MY_REWARDS", i)->GetObject("REWARD");
        const int32_t kind = reward.GetInt("OBJECT_KIND");
        const int32_t id = reward.GetInt("REF_ID");
        own->TakeReward(kind, id, reward.GetInt("CNT"), -1, [&](int32_t kept) {
            taken += std::to_string(kind) + ";" + std::to_string(id) + ";" + std::to_string(kept) + ";";
            ++takenCount;
        });
    }
    if (takenCount > 0)
        SceneKakaoFriend::Get().pendingRewardEvents.push_back("kakao_present_reward;" +
                                                              std::to_string(takenCount) + ";" + taken);
    if (own != nullptr) own->ApplyStatusArray(data);
    return true;
}

}  // namespace

int HandleFriendKakaoPresent(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status == -1 || status == -2 || status == -3) {
        ShowFriendMessage(FriendHandlerText(12 - status));
        Net::CloseScene("Loading");
        return 0;
    }
    Net::CloseScene("Loading");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data == nullptr) return 0;
    SceneKakaoFriend& screen = SceneKakaoFriend::Get();
    if (const PropertyTree* target = data->GetObject("FRIEND_ACCOUNT")) {
        const double end = target->GetDouble("KAKAO_PRESENT_COOLTIME_END_DATE");
        // A damaged date leaves no cool-down rather than an undefined one.
        const int64_t seconds = end >= 0.0 && end <= kMaxServerSeconds ? static_cast<int64_t>(end) : 0;
        screen.OnPresentSent(target->GetInt("ACCOUNT_NO"), seconds);
    }
    if (!ApplyPresentRewards(*data)) return -1;
    if (data->HasKey("REMAIN_KAKAO_PRESENT_CNT")) {
        screen.remainingPresentCount = data->GetInt("REMAIN_KAKAO_PRESENT_CNT");
        screen.UpdateFriendCountText();
    }
    if (data->HasKey("MAX_KAKAO_PRESENT_CNT_OF_DAY")) {
        screen.maxPresentCountOfDay = data->GetInt("MAX_KAKAO_PRESENT_CNT_OF_DAY");
        screen.UpdateFriendCountText();
    }
    return 0;
}

namespace {

// The own town's status from a list reply; the status unless it is 0. A list longer than any page
// or batch the screens ask for is a damaged reply, and nothing of it is applied.
int ApplyListReplyStatus(PropertyTree& reply) {
    const int32_t status = reply.GetInt("S");
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (data != nullptr && data->GetArraySize("LIST") > SceneKakaoFriend::kMaxListRows) return kDamagedReply;
    ApplyOwnStatus(data);
    return 0;
}

}  // namespace

namespace {

// A failed list reply ends the wait of whichever search list asked it, so the strip can page again
// (a failed further page is asked again).
int EndFriendSearchRequestOnFailure(int32_t status) {
    if (status != 0) {
        if (SceneFriendSearch* search = ShownFriendSearch()) search->paging.OnPageFailed();
        if (SceneKakaoFriend* screen = ShownFriendScreen()) screen->searchPaging.OnPageFailed();
    }
    return status;
}

}  // namespace

// 6003: the recommended players, for whichever search screen is shown.
int HandleFriendRecommend(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = EndFriendSearchRequestOnFailure(ApplyListReplyStatus(reply));
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (SceneFriendSearch* search = ShownFriendSearch(); search != nullptr && data != nullptr)
        search->ApplyList(*data);
    if (SceneKakaoFriend* screen = ShownFriendScreen(); screen != nullptr && data != nullptr)
        screen->ApplySearchList(*data);
    Net::CloseScene("Loading");
    return 0;
}

// 6004: a search closes "Loading" only on the screen that searched; with neither friend screen
// shown only the own town's status is kept. MAX_PAGE 0 or no LIST: nobody was found.
int HandleFriendFind(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = EndFriendSearchRequestOnFailure(ApplyListReplyStatus(reply));
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    const bool found = data != nullptr && data->GetInt("MAX_PAGE") != 0 && data->HasKey("LIST");
    if (SceneFriendSearch* search = ShownFriendSearch()) {
        if (found) {
            search->paging.lastPage = data->GetInt("MAX_PAGE");
            search->ApplyList(*data);
        } else {
            ShowFriendMessage(FriendHandlerText(0));
            // The search screen's own text: the friend screen's search is not this one.
            search->ForgetSearch();
        }
        Net::CloseScene("Loading");
    } else if (SceneKakaoFriend* screen = ShownFriendScreen()) {
        if (found) {
            screen->searchPaging.lastPage = data->GetInt("MAX_PAGE");
            screen->ApplySearchList(*data);
        } else {
            // Nobody found: the search ends, so the strip asks no further page of it.
            ShowFriendMessage(FriendHandlerText(1));
            screen->searchText.clear();
            screen->searchPaging.EndSearch();
        }
        Net::CloseScene("Loading");
    }
    return 0;
}

int HandleFriendKakaoFriendList(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = ApplyListReplyStatus(reply);
    if (status != 0) {
        if (SceneKakaoFriend* screen = ShownFriendScreen()) screen->OnFriendBatchRefused();
        return status;
    }
    const PropertyTree* data = reply.GetObject("D");
    if (SceneKakaoFriend* screen = ShownFriendScreen(); screen != nullptr && data != nullptr)
        screen->ApplyFriendList(*data);
    Net::CloseScene("Loading");
    return 0;
}

int HandleFriendKakaoInviteList(ServerMessageHandler&, PropertyTree& reply) {
    const int32_t status = ApplyListReplyStatus(reply);
    if (status != 0) return status;
    const PropertyTree* data = reply.GetObject("D");
    if (SceneKakaoFriend* screen = ShownFriendScreen(); screen != nullptr && data != nullptr)
        screen->BuildInviteList(*data, 0);
    Net::CloseScene("Loading");
    return 0;
}

TandrelViewController::FriendsLoadedSteps ScreenStepsAfterFriendsLoaded(const FriendReplyViews& field) {
    return {[field] {
                if (FieldShown(field)) field.profileImages().LoadFriendProfileImages();
            },
            [] { SceneKakaoFriend::Get().ClearFriendData(); },
            [] {
                if (SceneKakaoFriend* screen = ShownFriendScreen()) screen->RefreshTab();
            }};
}

void RegisterFriendReplyHandlers(const FriendReplyViews& field) {
    RegisterReplyHandler(ProtocolId::FriendList, WithField(field, HandleFriendList));
    RegisterReplyHandler(ProtocolId::FriendAdd, WithField(field, HandleFriendAdd));
    RegisterReplyHandler(ProtocolId::FriendRemove, WithField(field, HandleFriendRemove));
    RegisterReplyHandler(ProtocolId::FriendVisitList, WithField(field, HandleFriendVisitList));
    RegisterReplyHandler(ProtocolId::FriendVisit, WithField(field, HandleFriendVisit));
    RegisterReplyHandler(ProtocolId::FriendArbeitBatch, WithField(field, HandleFriendArbeitBatch));
    RegisterReplyHandler(ProtocolId::Friend6007, WithField(field, HandleFriendArbeitBatch));
    RegisterReplyHandler(ProtocolId::FriendKakaoInvite, WithField(field, HandleFriendKakaoInvite));
    RegisterReplyHandler(ProtocolId::FriendKakaoPresent, HandleFriendKakaoPresent);
    RegisterReplyHandler(ProtocolId::FriendRecommend, HandleFriendRecommend);
    RegisterReplyHandler(ProtocolId::FriendFind, HandleFriendFind);
    RegisterReplyHandler(ProtocolId::FriendKakaoFriendList, HandleFriendKakaoFriendList);
    RegisterReplyHandler(ProtocolId::FriendKakaoInviteList, HandleFriendKakaoInviteList);
}
