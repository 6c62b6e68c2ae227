// The gift box's two cached lists: pages appended as they arrive, tabs rebuilt from the cache, and
// the changes the accept and delete replies make.
#include <algorithm>
#include <type_traits>

#include "App/PropertyTree.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Gifts/SceneGiftbox.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"
#include "UI/ScrollBarIndicator.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace giftbox_lists {
constexpr const char* kSamplePicture = "2_friend\\voro_sample.png";
// What a sender shows until a portrait of theirs comes.
constexpr const char* kStockPicture = "2_friend\\picture.png";
constexpr int32_t kPresentPictureSide = 74;

// Chooses the cache by entry type at compile time. The two branches return different vector types,
// so a plain if would not compile here.
template <class Entry>
std::vector<Entry>& CacheOf(SceneGiftbox& box) {
    if constexpr (std::is_same_v<Entry, GiftboxEntry>) {
        return box.presents;
    } else {
        return box.friendGifts;
    }
}
}  // namespace giftbox_lists

// The flags decide what a tree does. While the tab is not loaded, the old cache and panel go
// first, so an empty tree yields an empty list and FillTab then asks the first page unless the tab
// is marked complete. A loaded tab with its panel in place takes a tree just while a request is in
// flight. A loaded tab without a panel always goes on: that is how RemovePendingPresent gets its
// rebuild.
void SceneGiftbox::ApplyPresentList(const PropertyTree& tree) {
    if (currentTab != kPresentTab) return;
    if (!presentsLoaded) {
        presents.clear();
        DropPanel(presentPanel);
    } else if (presentPanel != nullptr && !presentsRequesting) {
        return;  // a page nobody asked for
    }
    // MakeTabPanel may give null; FillTab then returns before it touches the loaded and requesting
    // flags.
    if (presentPanel == nullptr) presentPanel = MakeTabPanel("spnl_giftbox");
    FillPresentList(tree);
}

// Follows the same rules as ApplyPresentList, with the friend tab's own flags, cache and panel, so
// the state of one tab never lets a page into the other.
void SceneGiftbox::ApplyFriendGiftList(const PropertyTree& tree) {
    if (currentTab != kFriendGiftTab) return;
    if (!friendGiftsLoaded) {
        friendGifts.clear();
        DropPanel(friendGiftPanel);
    } else if (friendGiftPanel != nullptr && !friendGiftsRequesting) {
        return;
    }
    if (friendGiftPanel == nullptr) friendGiftPanel = MakeTabPanel("spnl_kakaogiftbox");
    FillFriendGiftList(tree);
}

UIScrollablePanel* SceneGiftbox::MakeTabPanel(const char* element) {
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kName, element);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    if (panel == nullptr) return nullptr;
    panel->SetContentBounds(0, 0, 0, 0);
    panel->SetName(element);
    panel->SetTag(element);
    panel->SetRender(true);
    // The child already bearing this name leaves before the new one is added, so that a lookup by
    // name cannot meet the old panel.
    Retire(RemoveChild(element));
    AddChild(std::move(made), false);
    return panel;
}

void SceneGiftbox::FillPresentList(const PropertyTree& tree) {
    FillTab<GiftboxEntry>(tree, presentPanel, "PRESENTS", kPresentTab);
}

void SceneGiftbox::FillFriendGiftList(const PropertyTree& tree) {
    FillTab<KakaoGiftboxEntry>(tree, friendGiftPanel, "KAKAO_INVENTORY", kFriendGiftTab);
}

// Fills a tab in one of two ways. A tree holding the list key is a page whose rows are appended to
// panel and cache together; any other tree has the slots built again from the cache. Both ways end
// by marking the tab loaded and its request answered, which must come before RequestNextPage, or
// the mark of the new request would be wiped.
template <class Entry>
void SceneGiftbox::FillTab(const PropertyTree& tree, UIScrollablePanel* panel, const char* listKey,
                           int32_t tab) {
    using namespace giftbox_lists;
    if (panel == nullptr) return;
    std::vector<Entry>& cache = CacheOf<Entry>(*this);
    const bool presentsTab = tab == kPresentTab;
    std::map<int32_t, std::string>& queue = presentsTab ? presentImageQueue : friendGiftImageQueue;
    auto build = [this](const Entry& entry, int32_t index) {
        if constexpr (std::is_same_v<Entry, GiftboxEntry>) {
            return CreatePresentUnit(entry, index);
        } else {
            return CreateFriendGiftUnit(entry, index);
        }
    };
    const bool page = !tree.IsEmpty() && tree.HasKey(listKey);
    if (page) {
        for (int32_t i = 0, size = tree.GetArraySize(listKey); i < size; ++i) {
            const PropertyTree* row = tree.GetObject(listKey, i);
            // Once the cache holds kMaxCachedRows entries, the remaining rows of the page are
            // passed over.
            if (row == nullptr || static_cast<int32_t>(cache.size()) >= gift_rows::kMaxCachedRows) continue;
            const Entry entry = Entry::Read(*row);
            // The slot's index is the cache size, not i: with 20 rows cached, a page's first row
            // gets index 20, and a skipped row leaves no gap.
            std::unique_ptr<UIPanel> unit = build(entry, static_cast<int32_t>(cache.size()));
            if (!unit) continue;  // no slot: the row is neither shown nor kept
            // Taken before the move, since unit is null afterwards while the picture steps still
            // need the slot.
            UIPanel& shown = *unit;
            panel->AddChild(std::move(unit), true);
            cache.push_back(entry);
            // The stock picture goes on first; done after PictureFromReply, it would cover the
            // sample or portrait set there.
            SetSamplePicture(shown, true);
            PictureFromReply(shown, *row, entry.fromAccountNo, queue, presentsTab);
        }
    } else {
        // Slots are placed by their present index in the cache, so the entries behind a removed
        // one move up by one.
        for (size_t i = 0; i < cache.size(); ++i) {
            std::unique_ptr<UIPanel> unit = build(cache[i], static_cast<int32_t>(i));
            if (!unit) continue;
            UIPanel& shown = *unit;
            panel->AddChild(std::move(unit), true);
            SetSamplePicture(shown, true);
            PictureFromCache(shown, cache[i].fromAccountNo, cache[i].senderName, queue);
        }
    }
    (presentsTab ? presentsLoaded : friendGiftsLoaded) = true;
    (presentsTab ? presentsRequesting : friendGiftsRequesting) = false;
    panel->Load();
    panel->SetRender(true);
    AttachScrollBar(panel);
    // A rebuild goes on where the cache ends; the request is marked in flight so that its page is
    // appended when it comes.
    if (!page && !(presentsTab ? presentsComplete : friendGiftsComplete)) RequestNextPage(tab);
}

void SceneGiftbox::SetSamplePicture(UIPanel& unit, bool stock) {
    using namespace giftbox_lists;
    auto* picture = dynamic_cast<UIPanelImage*>(unit.GetChild("profile_image"));
    if (picture == nullptr) return;
    const char* name = stock ? kStockPicture : kSamplePicture;
    // Without a loaded texture the widget gets the picture by name instead. The sample is then
    // forced to 74 by 74 either way.
    if (const RC_TEXTURE* texture = TextureManager::GetTexture(name)) {
        picture->SetTexture(texture, false, false, true);
    } else {
        picture->SetImageName(name);
    }
    // The stock picture keeps the slot's own size, as its template gives it.
    if (!stock) picture->SetSize(kPresentPictureSide, kPresentPictureSide);
}

// Without platform info a present's slot gets the sample picture, while a friend gift's slot keeps
// the stock one.
void SceneGiftbox::PictureFromReply(UIPanel& unit, const PropertyTree& row, int32_t account,
                                    std::map<int32_t, std::string>& queue, bool sampleWithoutInfo) {
    const PropertyTree* info = row.GetObject("FROM_TANDREL_INFO");
    if (info == nullptr) {
        if (sampleWithoutInfo) SetSamplePicture(unit);
        return;
    }
    TandrelInfo profile;
    profile.memberNo = info->GetInt("MemberNo");
    profile.nickname = info->GetString("NickName");
    profile.profileImageKey = MakeServerProfileImageKey(info->GetString("ThirdPartyUserId"));
    // Filed under the row's sender account, not under memberNo, and replaces whatever profile was
    // held for that account.
    GameStateManager::Get().profiles[account] = profile;
    QueueSenderImage(queue, account, profile.profileImageKey);
}

// On a rebuild there is no reply row to read, so the key comes from the account's known URL. A
// missing and an empty URL count alike: a sender with a name keeps the stock picture, one without
// gets the sample.
void SceneGiftbox::PictureFromCache(UIPanel& unit, int32_t account, const std::string& senderName,
                                    std::map<int32_t, std::string>& queue) {
    const std::map<int32_t, std::string>& known = ProfileImageManager::Get().accountUrls;
    const auto found = known.find(account);
    const std::string key = found == known.end() ? std::string() : found->second;
    if (key.empty()) {
        if (senderName.empty()) SetSamplePicture(unit);
        return;
    }
    QueueSenderImage(queue, account, key);
}

void SceneGiftbox::QueueSenderImage(std::map<int32_t, std::string>& queue, int32_t account,
                                    const std::string& key) {
    // The picture already at hand is put on the slot at once; others wait for the update's batch.
    if (ProfileImageManager::Get().IsPortraitOnHand(key)) {
        ProfileImageManager::Get().RequestProfileImage(account, key, -1);
        return;
    }
    // emplace keeps an account's first key, so several gifts from one sender take up a single
    // place in the queue.
    queue.emplace(account, key);
}

void SceneGiftbox::AttachScrollBar(UIScrollablePanel* panel) {
    if (panel == nullptr) return;
    // One indicator serves both tabs; it is made for the first panel and then pointed at whichever
    // panel was filled last.
    if (scrollBar) {
        scrollBar->SetScrollPanel(panel);
    } else {
        scrollBar = std::make_unique<ScrollBarIndicator>(this, panel);
    }
}

void SceneGiftbox::MarkPendingPresentAccepted() {
    if (pendingPresentNo == -1) return;
    const std::string number = std::to_string(pendingPresentNo);
    UIElement* unit = presentPanel != nullptr ? presentPanel->GetChild("Unit_Giftbox_" + number) : nullptr;
    if (unit != nullptr) {
        if (UIElement* accept = unit->GetChild("AcceptGift")) accept->SetRender(false);
        if (UIElement* remove = unit->GetChild("DeleteGift")) remove->SetRender(true);
    }
    // The cached flag must change as well as the buttons: CreatePresentUnit reads it when the tab
    // is rebuilt, and RecountRewards leaves accepted presents alone.
    for (GiftboxEntry& entry : presents) {
        if (entry.no == pendingPresentNo) entry.accepted = true;
    }
}

// Erases the present from the cache and builds the tab anew, so the later slots close the gap. The
// panel has to be dropped first: with it in place and no request in flight, ApplyPresentList would
// ignore the empty tree. If the other tab is current, just the erase and the drop take effect
// here. A pending number of -1 means there is nothing to remove.
void SceneGiftbox::RemovePendingPresent() {
    if (pendingPresentNo == -1) return;
    const int32_t removed = pendingPresentNo;
    const auto found = std::find_if(presents.begin(), presents.end(),
                                    [removed](const GiftboxEntry& entry) { return entry.no == removed; });
    if (found != presents.end()) presents.erase(found);
    DropPanel(presentPanel);
    ApplyPresentList(PropertyTree());
}

void SceneGiftbox::RemovePendingFriendGift() {
    if (pendingFriendGiftNo == -1) return;
    const int32_t removed = pendingFriendGiftNo;
    const auto found =
        std::find_if(friendGifts.begin(), friendGifts.end(),
                     [removed](const KakaoGiftboxEntry& entry) { return entry.no == removed; });
    if (found != friendGifts.end()) friendGifts.erase(found);
    // A full rebuild is needed because the slots behind the gap change column too: the gift at
    // index 5, right in row 2, becomes index 4, left in row 2.
    DropPanel(friendGiftPanel);
    ApplyFriendGiftList(PropertyTree());
}

void SceneGiftbox::ReloadPresentTab() {
    // With the loaded flag off, the next ApplyPresentList discards cache and panel; the complete
    // flag must go too, or no page would be asked after an empty rebuild.
    presentsRequesting = presentsComplete = presentsLoaded = false;
    ShowTab();
}

void SceneGiftbox::ReloadFriendGiftTab() {
    friendGiftsRequesting = friendGiftsComplete = friendGiftsLoaded = false;
    ShowTab();
}

void SceneGiftbox::NoteNewPresent() {
    if (IsShown()) {
        listsOutdated = true;
        return;
    }
    ResetGiftLists();
}

void SceneGiftbox::ResetGiftLists() {
    listsOutdated = false;
    presents.clear();
    friendGifts.clear();
    // The panels stay where they are; the cleared loaded flags make the next Apply call of each
    // tab drop its own. The unit sizes are measured again when the next slot is built.
    presentsLoaded = friendGiftsLoaded = false;
    presentsRequesting = friendGiftsRequesting = false;
    presentsComplete = friendGiftsComplete = false;
    presentUnitHeight = friendGiftUnitHeight = friendGiftUnitWidth = 0;
}
