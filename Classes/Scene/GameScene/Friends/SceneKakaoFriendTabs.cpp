// The friend screen's tabs and clicks: which list a tab shows or asks for, and what each button
// and slot does.
#include <algorithm>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "App/TextInputBridge.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/GameStateManager.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace kakao_friend_tabs {
constexpr const char* kLoading = "Loading";
constexpr const char* kSearchSlot = "Slot_FriendSearch_";
constexpr const char* kFriendSlot = "Slot_FriendAdd_";
constexpr const char* kInviteSlot = "Slot_FriendInvite_";
// Used when the data tables are not there or do not hold the daily limit.
constexpr int32_t kDefaultInvitesPerDay = 20;
constexpr int64_t kSecondsPerDay = 86400;
constexpr UIColor kActiveTab{255, 255, 255, 255};
constexpr UIColor kIdleTab{150, 150, 150, 255};

// Takes the result of a request call, where anything but 0 means it was queued. A request that was
// not queued must not open the waiting scene, since no reply would follow it.
void OpenLoadingWhen(int queued) {
    if (queued != 0) SceneManager::Get().OpenScene(kLoading);
}

void CloseSearchKeyboard() { TextInputBridge::Get().CloseKeyboard(TextField::FriendSearch); }

void ShowOk(const std::string& text) { SceneManager::Get().ShowBox(OkNotice(text)); }

std::string FriendText(int index) { return ::GetText("SceneKakaoFriend", index); }

// The account after a slot prefix, read as atoi reads it: leading digits, 0 without any.
int32_t AccountAfter(const std::string& name, size_t prefixLength) {
    // Kept in 64 bits so the range test after each digit sees the true value: "2147483647" is
    // returned as it is, while "2147483648" is over the limit and gives 0.
    int64_t value = 0;
    for (size_t i = prefixLength; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
        value = value * 10 + (name[i] - '0');
        if (value > INT32_MAX) return 0;
    }
    return static_cast<int32_t>(value);
}
}  // namespace kakao_friend_tabs

// Brings the current tab up to date: a list already loaded is drawn again from memory, otherwise
// it is requested and its count starts from nothing. currentTab must be set before the call.
void SceneKakaoFriend::RefreshTab() {
    using namespace kakao_friend_tabs;
    TandrelManager& platform = TandrelManager::Get();
    // With nothing known from the platform, both flags are dropped as well, so the friend and
    // invite tabs take their request branches below instead of drawing lists built from older
    // platform data.
    if (platform.platformFriends.empty() && platform.inviteCandidates.empty()) {
        platform.LoadFriendsList();
        friendListLoaded = false;
        inviteListLoaded = false;
    }
    CloseSearchKeyboard();
    const PropertyTree rebuild;
    if (currentTab == kFriendTab) {
        // The present target does not outlive a refresh of this tab. A late reply for the earlier
        // friend then fails the comparison in OnPresentSent.
        presentTargetAccount = -1;
        presentTargetPlayerId.clear();
        GameStateManager& state = GameStateManager::Get();
        // The cached list is drawn only in the player's own town. While visiting, the tab goes to
        // the branches below even if its list was loaded.
        if (friendListLoaded && !state.visiting) {
            ApplyFriendList(rebuild);
            UpdateFriendCountText();
        } else if (!state.friendListLoaded) {
            // The friend-list reply shows this tab again once the game's friends are known.
            RequestFriendList(1);
            // Leaves before ShowTabPanels, so the panels and tab colours stay as they were until
            // the reply refreshes the tab.
            return;
        } else {
            ResetFriendTab();
        }
    } else if (currentTab == kInviteTab) {
        if (inviteListLoaded) {
            // Starts at the first candidate; UpdatePaging later continues from inviteShownCount as
            // the strip is pulled.
            BuildInviteList(rebuild, 0);
        } else {
            // A count of 0 also keeps UpdatePaging from adding units before the reply has built
            // the first ones.
            inviteShownCount = 0;
            OpenLoadingWhen(RequestFriendKakaoInviteList());
        }
    } else if (currentTab == kSearchTab) {
        if (searchPaging.loaded) {
            // The tab shown again shows its cached list; a further page or search appends anew.
            searchPaging.appending = false;
            ApplySearchList(rebuild);
            TandrelPlatformIOS::sharedInstance().loadFriendsData();
        } else {
            // The old recommendations or search results are emptied before the request, so the new
            // reply does not add to them.
            searchPaging.shownCount = 0;
            searchPaging.cachedEntries.clear();
            OpenLoadingWhen(RequestFriendRecommend());
        }
    }
    ShowTabPanels();
}

// A new friend tab: the platform friends asked in batches from the end of their list. The old
// strip goes with it, so the first batch does not land on units of the previous list.
void SceneKakaoFriend::ResetFriendTab() {
    DropPanel(friendPanel);
    // UpdatePaging asks for further batches only when at least one friend is shown, so 0 here
    // leaves the first request to the call at the end of this method.
    friendCount = 0;
    friendEntries.clear();
    pendingMemberNos.clear();
    friendBatchAsked.clear();
    presentCooldownEnds.clear();
    for (const TandrelManager::PlatformFriend& platformFriend : TandrelManager::Get().platformFriends) {
        // A platform friend with member number 0 is left out, as the number is what the batches
        // ask by.
        if (platformFriend.memberNo != 0) pendingMemberNos.push_back(platformFriend.memberNo);
    }
    RequestNextFriendBatch();
}

void SceneKakaoFriend::ShowTabPanels() {
    using namespace kakao_friend_tabs;
    // Any value other than the friend or invite tab counts as the search tab, so one set of panels
    // is always chosen and one button stands out.
    const int32_t shown = currentTab == kFriendTab || currentTab == kInviteTab ? currentTab : kSearchTab;
    ShowIfPresent(searchTabPanel, shown == kSearchTab);
    ShowIfPresent(friendTabPanel, shown == kFriendTab);
    ShowIfPresent(inviteTabPanel, shown == kInviteTab);
    ShowIfPresent(searchPanel, shown == kSearchTab);
    ShowIfPresent(friendPanel, shown == kFriendTab);
    ShowIfPresent(invitePanel, shown == kInviteTab);
    // The chosen tab's button stands out; the others are greyed.
    const std::pair<const char*, int32_t> buttons[] = {{"SearchTab_KakaoFriend", kSearchTab},
                                                       {"AddTab_KakaoFriend", kFriendTab},
                                                       {"InviteTab_KakaoFriend", kInviteTab}};
    for (const auto& [name, tab] : buttons) {
        if (UIElement* button = GetChild(name)) button->SetColor(tab == shown ? kActiveTab : kIdleTab);
    }
}

// Handles clicks only and returns 0 for every other event. A click returns 1 even when its name
// matches no branch. Slot names carry their account or player id after a prefix, which is cut off
// before the tap is handled.
int32_t SceneKakaoFriend::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace kakao_friend_tabs;
    if (event != kEventClick) return 0;
    TextInputBridge& input = TextInputBridge::Get();
    if (name == "SearchTab_KakaoFriend") {
        currentTab = kSearchTab;
        RefreshTab();
    } else if (name == "AddTab_KakaoFriend") {
        currentTab = kFriendTab;
        RefreshTab();
    } else if (name == "InviteTab_KakaoFriend") {
        // Unlike the other two tab buttons, this one leaves currentTab alone and does not refresh.
        // It hands over to the platform: a signed-in player invites friends who are not in the
        // game, others are sent to the account page.
        TandrelPlatformIOS& platform = TandrelPlatformIOS::sharedInstance();
        if (platform.isUserAuthenticated()) {
            platform.inviteFriendJoinGameCenter(platform.friendsNotInGame());
        } else {
            TandrelManager::Get().OpenGameServiceAccountPage();
        }
    } else if (name == "CloseButton_KakaoFriend") {
        TutorialManager::Get().SetPhase(0, false);
        CloseSearchKeyboard();
        SceneManager::Get().CloseScene(kName);
    } else if (name == "InputPanel_KakaoFriend") {
        // The field is emptied before the keyboard opens, so each tap starts a new search text.
        input.SetInputText(TextField::FriendSearch, "");
        input.OpenKeyboard(TextField::FriendSearch);
    } else if (name == "SearchButton_KakaoFriend") {
        // No request is sent here. The search goes out from UpdateSearchText, in the step where
        // CheckInputText reports an input.
        input.setInputText();
    } else if (name == "RecommendButton_KakaoFriend") {
        // Paging is reset before the request, so it starts afresh even if the request is not
        // queued. The keyboard closes only when it is.
        searchPaging.Reset();
        if (RequestFriendRecommend() != 0) {
            SceneManager::Get().OpenScene(kLoading);
            CloseSearchKeyboard();
        }
    } else if (name.starts_with(kSearchSlot)) {
        if (RequestFriendAdd(AccountAfter(name, std::char_traits<char>::length(kSearchSlot))) != 0) {
            CloseSearchKeyboard();
            SceneManager::Get().OpenScene(kLoading);
        }
    } else if (name.starts_with(kFriendSlot)) {
        TapFriendSlot(AccountAfter(name, std::char_traits<char>::length(kFriendSlot)));
    } else if (name.starts_with(kInviteSlot)) {
        TapInviteSlot(name.substr(std::char_traits<char>::length(kInviteSlot)));
    }
    return 1;
}

// A tap on someone who is not yet a friend sends a friend request. On a friend it starts a
// present, which must pass the feature switch, the remaining count, the loaded inventory and the
// room check, in that order.
void SceneKakaoFriend::TapFriendSlot(int32_t account) {
    using namespace kakao_friend_tabs;
    const auto found = std::ranges::find(friendEntries, account, &FriendEntry::accountNo);
    // Also catches the 0 that AccountAfter returns for an unreadable name, as long as no entry has
    // that number.
    if (found == friendEntries.end()) return;
    if (!found->isFriend) {
        OpenLoadingWhen(RequestFriendAdd(account));
        return;
    }
    if (!FeatureManager::IsEnable(FeatureManager::kFriendGifts)) return;
    if (remainingPresentCount <= 0) {
        ShowOk(FriendText(0));
        return;
    }
    if (!GameStateManager::Get().inventoryLoaded) {
        // The room check needs the held items: it runs once the inventory reply is in.
        if (RequestInvenList() != 0) {
            SceneManager::Get().OpenScene(kLoading);
            // Queued only when the inventory request was, otherwise the check would run without
            // the held items. For account 42 the text is "CheckReward;42"; CheckReward picks it up
            // once this scene is on top again, after "Loading" has gone.
            pendingRewardEvents.push_back("CheckReward;" + std::to_string(account));
        }
        return;
    }
    CheckKakaoPresentRoom(account);
}

// Tests a candidate against three limits in turn and shows the notice of the first that applies.
// Only when none does is the player asked to confirm, and the invitation itself is sent from
// OnPopupResult.
void SceneKakaoFriend::TapInviteSlot(const std::string& playerId) {
    using namespace kakao_friend_tabs;
    invitingPlayerId = playerId;
    const std::vector<TandrelManager::InviteCandidate>& candidates = TandrelManager::Get().inviteCandidates;
    const auto found =
        std::ranges::find(candidates, invitingPlayerId, &TandrelManager::InviteCandidate::playerId);
    if (found == candidates.end()) return;
    // -1 stands for no known invitation and passes the cooldown test. Otherwise whole days are
    // counted, rounded down: with a cooldown of 3 days, 302400 seconds make 3.5 days, count as 3
    // and still block, and the candidate is free again from 345600 seconds, which is day 4.
    int64_t days = -1;
    if (const auto time = inviteTimes.find(found->playerId); time != inviteTimes.end())
        days = (GetServerTimeSeconds() - time->second) / kSecondsPerDay;
    const DataManager* data = GetDataManager();
    const int32_t perDay = data != nullptr
                               ? data->GetConstantOr("MAX_KAKAO_INVITE_CNT_OF_DAY", kDefaultInvitesPerDay)
                               : kDefaultInvitesPerDay;
    if (found->cannotInvite) {
        ShowOk(FriendText(1));
    } else if (days >= 0 && days <= inviteCooldownDays) {
        ShowOk(FriendText(2));
    } else if (invitesToday >= perDay) {
        ShowOk(FriendText(3));
    } else {
        // The player id travels in the button's command, so the answer invites the person named in
        // this question. The second button has no command and sends nothing.
        SceneManager::Get().ShowBox(
            {.message = FormatTextLimited(2047, FriendText(4), found->displayName),
             .splitMessage = true,
             .buttons = {{.text = FriendText(5), .target = kName, .command = "Invite_" + invitingPlayerId},
                         {.text = ::GetText("SceneManager.0001")}}});
    }
}
