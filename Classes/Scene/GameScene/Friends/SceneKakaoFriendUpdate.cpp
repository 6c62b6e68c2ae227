// The friend screen's step: paging of the strips, the present countdown, the typed search, the
// portrait batches and the reward events; the portraits as they arrive.
#include <algorithm>
#include <array>
#include <tuple>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "App/TextInputBridge.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Friends/SceneFriendSearch.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace kakao_friend_update {
// Counted in bytes, not characters: a single one-byte letter is too short to search for, while a
// single character stored in several bytes is enough.
constexpr size_t kMinSearchBytes = 2;
constexpr int32_t kListPictureSide = 64;
constexpr int32_t kInvitePictureSide = 85;

// The strip's end is in view when the offset equals the content width less the panel width. With
// 10 units of 200 in a panel 900 wide that is 1100, and the player must pull kPullPastEnd further
// before more is loaded.
bool PulledPastEnd(const UIScrollablePanel& panel, int32_t unitWidth, int32_t units) {
    const int32_t at =
        unitWidth * units + SceneKakaoFriend::kPullPastEnd - static_cast<int32_t>(panel.GetWidth());
    return panel.GetScrollOffset().x >= at;
}

// Puts a picture into one unit of a strip. The panel, the unit or its picture element may be
// absent, for instance when the portrait arrives after the strip was rebuilt, and then nothing
// happens. If the texture is not found, the old picture stays and only the size is set.
void SetPicture(UIScrollablePanel* panel, const std::string& unitName, const std::string& image,
                int32_t side) {
    UIElement* unit = panel != nullptr ? panel->GetChild(unitName) : nullptr;
    auto* picture = unit != nullptr ? dynamic_cast<UIPanelImage*>(unit->GetChild("profile_image")) : nullptr;
    if (picture == nullptr) return;
    if (const RC_TEXTURE* texture = TextureManager::GetTexture(image))
        picture->SetTexture(texture, false, false, true);
    picture->SetSize(side, side);
}

// Arrived pictures leave their queue; each one frees a place in the batch.
void TakeArrived(std::vector<SceneKakaoFriend::ImageRequest>& queue, std::vector<int32_t>& arrived,
                 int32_t& batch) {
    for (int32_t account : arrived) {
        const auto found = std::ranges::find(queue, account, &SceneKakaoFriend::ImageRequest::account);
        // An account that is no longer queued must not lower the batch count. This also covers an
        // account noted twice: the first entry removes it from the queue, the second finds
        // nothing.
        if (found == queue.end()) continue;
        queue.erase(found);
        --batch;
    }
    arrived.clear();
}
}  // namespace kakao_friend_update

// Runs once per step. The countdown comes before lastCountdownSecond is updated, since it compares
// the two to see whether a new second has begun; the other way round it would never run.
void SceneKakaoFriend::OnUpdate() {
    UpdatePaging();
    UpdateCountdown();
    lastCountdownSecond = GetServerTimeSeconds();
    UpdateSearchText();
    UpdateImages();
    // Reward events wait while another scene, such as "Loading" or a popup, lies on top.
    if (SceneManager::Get().GetSceneNameFromTop(0) == kName) CheckReward();
    // The retired elements are moved to a local list and destroyed when this method ends, after
    // the steps above are done with the panels. Anything retired during that destruction lands in
    // the emptied member and waits for the next step.
    std::vector<std::unique_ptr<UIElement>> doomed = std::move(retired_);
    retired_.clear();
}

void SceneKakaoFriend::UpdatePaging() {
    using namespace kakao_friend_update;
    // Loads more when a strip is pulled past its end. The search and friend tabs send a request
    // for it; the invite tab already has its candidates in memory and only builds further units.
    if (currentTab == kSearchTab && searchPanel != nullptr && searchPaging.CanAskNextPage() &&
        searchPaging.IsPulledPastEnd(static_cast<float>(searchPanel->GetScrollOffset().x),
                                     searchPanel->GetWidth(), static_cast<float>(searchUnitWidth))) {
        const int32_t page = searchPaging.BeginNextPage();
        const bool queued = RequestFriendFind(searchText, page) != 0;
        // Only a queued page waits behind "Loading"; a refused one is asked again on the next pull.
        searchPaging.OnPageRequest(queued, page);
        if (queued) SceneManager::Get().OpenScene("Loading");
    }
    // friendRequesting keeps a long pull from asking for the same batch at every step, and an
    // empty pendingMemberNos means that every friend has been asked for.
    if (currentTab == kFriendTab && friendCount >= 1 && !friendRequesting && !pendingMemberNos.empty() &&
        friendPanel != nullptr && PulledPastEnd(*friendPanel, friendUnitWidth, friendCount)) {
        // Only a queued batch waits behind "Loading"; a refused one is asked on the next pull.
        friendRequesting = RequestNextFriendBatch();
    }
    // Invite units stand two to a column, so the strip's width is half the shown count in units:
    // 20 shown candidates make 10 columns. An odd count rounds down.
    const auto candidates = static_cast<int32_t>(TandrelManager::Get().inviteCandidates.size());
    if (currentTab == kInviteTab && inviteShownCount >= 1 && inviteShownCount < candidates &&
        invitePanel != nullptr && PulledPastEnd(*invitePanel, inviteUnitWidth, inviteShownCount / 2)) {
        BuildInviteList(PropertyTree(), inviteShownCount);
    }
}

// Works at most once per server second, and only on the friend tab. Each running cooldown swaps
// its slot between the send button and the time left; at exactly 0 seconds left the present can be
// sent again.
void SceneKakaoFriend::UpdateCountdown() {
    const int64_t now = GetServerTimeSeconds();
    if (!FeatureManager::IsEnable(FeatureManager::kFriendGifts) || currentTab != kFriendTab ||
        friendPanel == nullptr || now == lastCountdownSecond)
        return;
    // Finished cooldowns are collected first and erased after the loop, because erasing the
    // current entry inside it would invalidate the iterator the loop stands on.
    std::vector<int32_t> ended;
    for (const auto& [account, end] : presentCooldownEnds) {
        UIElement* unit = friendPanel->GetChild("Slot_FriendAdd_" + std::to_string(account));
        // An entry whose unit is not in the strip is kept, so it is looked at again when the unit
        // is there.
        if (unit == nullptr) continue;
        const int64_t left = end - now;
        UIElement* send = unit->GetChild("btn_send_present");
        UIElement* wait = unit->GetChild("btn_left_time");
        if (send != nullptr) send->SetRender(left <= 0);
        if (wait != nullptr) wait->SetRender(left > 0);
        if (left <= 0) {
            ended.push_back(account);
        } else if (UIElement* time = wait != nullptr ? wait->GetChild("time") : nullptr) {
            time->SetText(FormatTimeLeft(left));
        }
    }
    for (int32_t account : ended) presentCooldownEnds.erase(account);
}

void SceneKakaoFriend::UpdateSearchText() {
    TextInputBridge& input = TextInputBridge::Get();
    // The field's text drawn in the input box as it is typed; an empty field asks for a name, as the
    // friend search screen's does.
    UIElement* box = searchTabPanel != nullptr ? searchTabPanel->GetChild("InputPanel_KakaoFriend") : nullptr;
    if (UIElement* shown = box != nullptr ? box->GetChild("txt_input") : nullptr) {
        const std::string text = SceneFriendSearch::SearchFieldText(input.Text(TextField::FriendSearch));
        // The text is set only when it differs, so an unchanged field costs no new text at every
        // step.
        if (shown->GetText() != text) shown->SetText(text);
    }
    if (!input.CheckInputText()) return;
    const std::optional<std::string> typed = input.GetInputText(TextField::FriendSearch);
    if (!typed) return;
    // Kept as a member because UpdatePaging asks for the further pages with the same text.
    searchText = *typed;
    if (searchText.size() < kakao_friend_update::kMinSearchBytes) return;
    // A new search starts again at page 1, so its further pages follow it.
    const int32_t page = searchPaging.BeginSearch();
    const bool queued = RequestFriendFind(searchText, page) != 0;
    // BeginSearch and this call belong together: the paging has to learn whether the page it
    // handed out was really queued.
    searchPaging.OnPageRequest(queued, page);
    if (queued) SceneManager::Get().OpenScene("Loading");
    input.CloseKeyboard(TextField::FriendSearch);
    input.clearInputText();
}

// Asks for portraits in batches of up to kImageBatch. Arrived ones are taken out first, and a new
// batch starts only when the previous one has come down to 0, so one slow picture holds back the
// next batch but not its own neighbours.
void SceneKakaoFriend::UpdateImages() {
    using namespace kakao_friend_update;
    TakeArrived(searchImageQueue, searchImagesLoaded, searchImageBatch);
    TakeArrived(friendImageQueue, friendImagesLoaded, friendImageBatch);
    ProfileImageManager& images = ProfileImageManager::Get();
    // The tuples hold pointers, so the copies made by the loop below still change the members
    // themselves.
    const std::array lists = {std::tuple{&searchImageQueue, &searchImageBatch, &searchImagesLoaded},
                              std::tuple{&friendImageQueue, &friendImageBatch, &friendImagesLoaded}};
    for (auto [queue, batch, arrived] : lists) {
        if (queue->empty() || *batch >= 1) continue;
        *batch = std::min<int32_t>(static_cast<int32_t>(queue->size()), kImageBatch);
        // A picture may arrive before the request returns: the batch is asked from a copy.
        const std::vector<ImageRequest> asked(queue->begin(), queue->begin() + *batch);
        for (const ImageRequest& request : asked) {
            // A portrait that cannot come counts as done, so it holds up no later one.
            if (!images.RequestProfileImage(request.account, request.key, -1))
                arrived->push_back(request.account);
        }
    }
    // Invite pictures keep no list of arrivals: OnInviteImageLoaded takes them from the queue
    // directly. That can happen while the requests are still being made, so the loop runs over a
    // copy.
    if (!inviteImageQueue.empty() && inviteImageBatch < 1) {
        inviteImageBatch = std::min<int32_t>(static_cast<int32_t>(inviteImageQueue.size()), kImageBatch);
        const std::vector<InviteImageRequest> asked(inviteImageQueue.begin(),
                                                    inviteImageQueue.begin() + inviteImageBatch);
        for (const InviteImageRequest& request : asked)
            images.RequestKakaoProfileImage(request.friendKey, request.url);
    }
}

// The same account can stand in the search strip and the friend strip, so both are tried.
void SceneKakaoFriend::OnImageLoaded(int64_t account, const std::string& image, int32_t) {
    using namespace kakao_friend_update;
    const std::string suffix = std::to_string(account);
    SetPicture(searchPanel, "Slot_FriendSearch_" + suffix, image, kListPictureSide);
    SetPicture(friendPanel, "Slot_FriendAdd_" + suffix, image, kListPictureSide);
    NotePictureDone(static_cast<int32_t>(account));
}

void SceneKakaoFriend::OnImageUnavailable(int32_t account) { NotePictureDone(account); }

// Only notes the account and leaves the queues alone, as this may be called while UpdateImages is
// handing out requests. TakeArrived does the removal, and an account waiting in both queues is
// noted for both.
void SceneKakaoFriend::NotePictureDone(int32_t account) {
    // Arrived or not coming, the picture leaves its queue at the next step.
    if (std::ranges::find(searchImageQueue, account, &ImageRequest::account) != searchImageQueue.end())
        searchImagesLoaded.push_back(account);
    if (std::ranges::find(friendImageQueue, account, &ImageRequest::account) != friendImageQueue.end())
        friendImagesLoaded.push_back(account);
}

void SceneKakaoFriend::OnInviteImageLoaded(const std::string& friendKey, const std::string& fileName) {
    // Recorded before the strip is touched, so the file name is kept even when the unit is not
    // there at the moment.
    inviteImages[friendKey] = fileName;
    kakao_friend_update::SetPicture(invitePanel, "Slot_FriendInvite_" + friendKey, fileName,
                                    kakao_friend_update::kInvitePictureSide);
    const auto found = std::ranges::find(inviteImageQueue, friendKey, &InviteImageRequest::friendKey);
    // A picture that was not queued, or that arrives a second time, leaves the batch count as it
    // is; otherwise the count would fall too far and the next batch would start early.
    if (found == inviteImageQueue.end()) return;
    inviteImageQueue.erase(found);
    --inviteImageBatch;
}
