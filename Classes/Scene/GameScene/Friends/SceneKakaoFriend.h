#pragma once
// The friend screen ("KakaoFriend"): three tabs over one background. Tab 0 searches players by name
// and lists recommended ones, tab 1 lists the player's game-service friends who play the game with
// their daily presents, tab 2 lists game-service friends who do not play yet, for invitations. The
// lists arrive from the server a page or batch at a time, are cached here for the run and survive
// closing the screen; a login or a new load of the game-service friends forgets them
// (ClearFriendData). Rewards the replies grant wait in pendingRewardEvents and are shown one per
// step while the screen is on top.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Scene/GameScene/Common/FriendEntry.h"
#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "Scene/GameScene/Friends/FriendListPaging.h"
#include "UI/Scene.h"

class PropertyTree;
class UIPanel;
class UIScrollablePanel;

// The views of the field the friend screen uses.
using KakaoFriendViews = FieldViews<FieldLink::Held, FieldLink::Town, FieldLink::Readouts>;

class SceneKakaoFriend : public Scene {
public:
    static constexpr const char* kName = "KakaoFriend";
    static constexpr int32_t kSearchTab = 0;
    static constexpr int32_t kFriendTab = 1;
    static constexpr int32_t kInviteTab = 2;
    // Pulled this far past a strip's last unit, its next page is asked for.
    static constexpr int32_t kPullPastEnd = 60;
    // Profile pictures asked per list at a time.
    static constexpr int32_t kImageBatch = 30;
    // Invitation units built per pass.
    static constexpr int32_t kInviteUnitsPerPass = 50;

    // The one instance: the scene manager's once it took it over, else one held until then.
    static SceneKakaoFriend& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const KakaoFriendViews& field);

    SceneKakaoFriend();
    ~SceneKakaoFriend() override;

    void OnInit() override;
    void OnShow() override;
    void OnHide() override;
    void OnUpdate() override;
    void OnRelease() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void OnPopupResult(const std::string& command) override;
    void OnImageLoaded(int64_t account, const std::string& image, int32_t tag) override;

    void BuildUI();
    // Shows currentTab from the cache, or asks the server for its list.
    void RefreshTab();
    // Shows the oldest pending reward event while the screen is shown.
    void CheckReward();

    // Tab 0: a search or recommend page ("D"); an empty tree rebuilds the tab from its cache.
    void ApplySearchList(const PropertyTree& tree);
    // Tab 1: a batch reply ("D"); an empty tree rebuilds the tab from its cache.
    void ApplyFriendList(const PropertyTree& tree);
    // Sends the next batch of platform friends' member numbers (from the back of the list); true
    // when it was queued. A refused batch stays pending.
    bool RequestNextFriendBatch();
    void UpdateFriendCountText();
    // Tab 2: the invitation list from start (up to kInviteUnitsPerPass units); a tree holding
    // "KAKAO_INVITE_LIST" restarts it.
    void BuildInviteList(const PropertyTree& tree, int32_t start);
    void UpdateInviteRewards();

    // The units of the current tab (0 or 1) into the panel, from the reply's rows or the cache.
    void BuildListUnits(UIScrollablePanel* panel, const PropertyTree& data);
    // Rows one search page or friend batch may carry; a reply with more is damaged (its handler
    // refuses it before anything is applied).
    static constexpr int32_t kMaxListRows = 100;
    // "hh:mm:ss" of a time left; whole days are dropped.
    static std::string FormatTimeLeft(int64_t seconds);
    // What a friend add or removal changes in the caches.
    void DropSearchEntry(int32_t account, bool rebuild);
    void MarkFriendEntry(int32_t account, bool rebuild);
    void ClearFriendMark(int32_t account);

    // The present flow: the sender's own reward must fit, then the present popup opens.
    void CheckKakaoPresentRoom(int32_t account);
    void OpenKakaoPresentPopup(int32_t account);

    // Reply follow-ups.
    void OnInviteSent();
    void OnInviteImageLoaded(const std::string& friendKey, const std::string& fileName);
    // The portrait manager's word that the account's portrait will not come (the game service had
    // no usable photo): it frees its batch place as an arrival would.
    void OnImageUnavailable(int32_t account);
    void OnPresentSent(int32_t account, int64_t cooldownEnd);
    // A refused friend batch: the wait ends and its member numbers are asked again on the next pull.
    void OnFriendBatchRefused();

    // Forgets every list, cache and counter (a login, or the platform friends loaded again).
    void ClearFriendData();

    // Rewards the town took with their replies, waiting to be shown with the count taken, oldest
    // first: "invite_reward;kind;id;count;",
    // "event_reward;kind;id;count;", "kakao_present_reward;n;" + n times "kind;id;count;",
    // "CheckReward;account".
    std::vector<std::string> pendingRewardEvents;
    std::string searchText;
    // The search tab's paging, the same rule as the search screen's: units shown, page last asked
    // and last page, the loaded/appending/requesting flags and the cached first list.
    FriendListPaging searchPaging;
    int32_t searchUnitWidth = 0;
    bool friendRequesting = false;
    int32_t friendCount = 0;
    int32_t friendUnitWidth = 0;
    int32_t inviteShownCount = 0;
    int32_t inviteUnitWidth = 0;
    int32_t inviteUnitHeight = 0;
    int32_t currentTab = kSearchTab;
    int32_t friendBatchSize = 50;
    std::vector<int64_t> friendBatchAsked;  // the member numbers of the batch in flight, in list order
    int32_t eventInviteCount = 0;
    bool friendListLoaded = false;
    bool inviteListLoaded = false;
    std::vector<FriendEntry> friendEntries;
    // Platform player id → server second of the last invitation.
    std::map<std::string, int64_t> inviteTimes;
    UIScrollablePanel* searchPanel = nullptr;
    UIScrollablePanel* friendPanel = nullptr;
    UIScrollablePanel* invitePanel = nullptr;
    UIPanel* searchTabPanel = nullptr;
    UIPanel* friendTabPanel = nullptr;
    UIPanel* inviteTabPanel = nullptr;
    int32_t remainingPresentCount = 0;
    int32_t maxPresentCountOfDay = 30;
    std::string invitingPlayerId;
    int32_t inviteCooldownDays = 31;
    int32_t invitesToday = 0;
    std::vector<int64_t> pendingMemberNos;
    struct ImageRequest {
        int32_t account = 0;
        std::string key;
    };
    struct InviteImageRequest {
        std::string friendKey;
        std::string url;
    };
    std::vector<ImageRequest> searchImageQueue;
    std::vector<ImageRequest> friendImageQueue;
    std::vector<InviteImageRequest> inviteImageQueue;
    std::vector<int32_t> searchImagesLoaded;
    std::vector<int32_t> friendImagesLoaded;
    std::vector<std::string> inviteImagesLoaded;
    int32_t searchImageBatch = 0;
    int32_t friendImageBatch = 0;
    int32_t inviteImageBatch = 0;
    std::string rewardImageName;
    // Friend account → server second until which no further present may go to that friend.
    std::map<int32_t, int64_t> presentCooldownEnds;
    int32_t presentTargetAccount = 0;
    std::string presentTargetPlayerId;
    int64_t lastCountdownSecond = 0;
    // The invitation pictures the profile-image manager announced, by friend key.
    std::map<std::string, std::string> inviteImages;

private:
    static inline HandedFieldViews<KakaoFriendViews> field_{"SceneKakaoFriend"};
    // A fresh, empty copy of the template's list panel in the scene, under its own name.
    UIScrollablePanel* MakeListPanel(const char* element);
    // Takes the panel out of the scene; it is freed after the current step.
    void DropPanel(UIScrollablePanel*& panel);
    void ShowTabPanels();
    void ResetFriendTab();
    // A fresh copy of a unit model, its stock portrait and platform mark set.
    static std::unique_ptr<UIElement> MakeUnitFromModel(const char* model);
    // One unit of the current tab for the entry (from a reply row when given).
    std::unique_ptr<UIPanel> MakeListUnit(const FriendEntry& entry, const PropertyTree* row, int64_t now);
    void QueuePicture(int32_t account, const std::string& key);
    void QueuePictures(const std::vector<ImageRequest>& pictures);
    // The account's picture arrived or will not come: it leaves the queues that hold it.
    void NotePictureDone(int32_t account);
    // The search tab's units: a page merged by the paging rule, or the cache rebuilt.
    void BuildSearchUnits(UIScrollablePanel& panel, const PropertyTree& data);
    void BuildFriendUnits(UIScrollablePanel& panel, const PropertyTree& data);
    // A reply row's cool-down and platform information: the profile filed, the platform-friend mark
    // set, and the portrait's key.
    void ReadRowProfile(const PropertyTree& row, FriendEntry& entry, std::string& pictureKey);
    void ReadPresentCounts(const PropertyTree& data);
    // The present slot: a non-friend is added, a friend gets a present.
    void TapFriendSlot(int32_t account);
    void TapInviteSlot(const std::string& playerId);
    void UpdatePaging();
    void UpdateCountdown();
    void UpdateSearchText();
    void UpdateImages();
    void ShowRewardEvent(const std::vector<std::string>& fields);
    void Retire(std::unique_ptr<UIElement> widget);

    std::vector<std::unique_ptr<UIElement>> retired_;
};
