// The friend screen's search and friend strips: pages and batches placed as units, the caches they
// fill, and the rebuild of a strip from its cache.
#include <algorithm>
#include <cinttypes>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Graphics/TextureManager.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Dragons/DragonScreenWidgets.h"
#include "Scene/GameScene/Friends/ProfileImageManager.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"
#include "UI/UISpriteBox.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace kakao_friend_lists {
constexpr int kListPresentFeature = 0;
constexpr int64_t kListSecondsPerDay = 86400;
constexpr int64_t kListSecondsPerHour = 3600;
constexpr int64_t kListSecondsPerMinute = 60;
constexpr size_t kCountTextLimit = 511;
constexpr size_t kTimeTextLimit = 127;

void ShowUnitChild(UIElement* unit, const char* child, bool shown) {
    if (UIElement* widget = unit != nullptr ? unit->GetChild(child) : nullptr) widget->SetRender(shown);
}

void SetUnitText(UIElement* unit, const char* child, const std::string& text) {
    if (UIElement* widget = unit != nullptr ? unit->GetChild(child) : nullptr) widget->SetText(text);
}

// Where the master dragon stands in its unit, by its look.
void PlaceDragon(UIElement* sprite, const FriendEntry& entry) {
    auto* box = dynamic_cast<UISpriteBox*>(sprite);
    if (box == nullptr) return;
    if (entry.dragonIsHatchling) {
        dragon_screens::MoveBy(box, 8, -15);
        box->spriteScale = 1.2f;
    } else if (entry.dragonRace == 1) {
        dragon_screens::MoveBy(box, -30, entry.dragonCostume[4] != 0 ? 10 : 0);
        box->spriteScale = 0.7f;
    } else if (entry.dragonRace == 0) {
        dragon_screens::MoveBy(box, 5, 0);
        box->spriteScale = 0.7f;
    }
}

bool IsPlatformMember(int32_t memberNo) {
    const std::vector<TandrelManager::PlatformFriend>& friends = TandrelManager::Get().platformFriends;
    return std::ranges::any_of(friends, [memberNo](const auto& entry) { return entry.memberNo == memberNo; });
}

// Whether the portrait of the key is on hand already: recorded and loadable.
bool PictureOnHand(const std::string& key) {
    const ProfileImageManager& images = ProfileImageManager::Get();
    const auto file = images.fileNames.find(key);
    if (file == images.fileNames.end()) return false;
    return TextureManager::GetTexture(file->second) != nullptr ||
           TextureManager::GetSpriteTexture(file->second, 1) != nullptr;
}
}  // namespace kakao_friend_lists

void SceneKakaoFriend::ApplySearchList(const PropertyTree& tree) {
    if (currentTab != kSearchTab) return;
    const bool firstPage = !tree.HasKey("PAGE") || tree.GetInt("PAGE") == 1;
    if (firstPage) {
        searchCount = 0;
        DropPanel(searchPanel);
    }
    if (searchPanel == nullptr) searchPanel = MakeListPanel("SearchScrollPanel_KakaoFriend");
    BuildListUnits(searchPanel, tree);
}

void SceneKakaoFriend::ApplyFriendList(const PropertyTree& tree) {
    if (currentTab != kFriendTab) return;
    if (!tree.HasKey("LIST")) {
        friendCount = 0;
        DropPanel(friendPanel);
    }
    if (tree.HasKey("KAKAO_PRESENT_COUNT")) remainingPresentCount = tree.GetInt("KAKAO_PRESENT_COUNT");
    if (friendPanel == nullptr) friendPanel = MakeListPanel("AddScrollPanel_KakaoFriend");
    BuildListUnits(friendPanel, tree);
    UpdateFriendCountText();
}

bool SceneKakaoFriend::RequestNextFriendBatch() {
    if (pendingMemberNos.empty()) return false;
    const size_t count = std::min<size_t>(pendingMemberNos.size(), static_cast<size_t>(std::max(friendBatchSize, 1)));
    const std::vector<int64_t> batch(pendingMemberNos.rbegin(), pendingMemberNos.rbegin() + static_cast<std::ptrdiff_t>(count));
    if (RequestFriendKakaoFriendList(batch) == 0) return false;  // kept: asked again on the next pull
    pendingMemberNos.resize(pendingMemberNos.size() - count);
    SceneManager::Get().OpenScene("Loading");
    return true;
}

void SceneKakaoFriend::UpdateFriendCountText() {
    using namespace kakao_friend_lists;
    UIElement* text = friendTabPanel != nullptr ? friendTabPanel->GetChild("FriendCount_KakaoFriend") : nullptr;
    if (text == nullptr) return;
    if (FeatureManager::IsEnable(kListPresentFeature)) {
        text->SetText(FormatTextLimited(kCountTextLimit, "可赠送礼物的GameCenter好友 : %d / %d", remainingPresentCount,
                                        maxPresentCountOfDay));
        return;
    }
    const auto notFriends = std::ranges::count_if(friendEntries, [](const FriendEntry& entry) { return !entry.isFriend; });
    text->SetText(FormatTextLimited(kCountTextLimit, "GameCenter 好友 : %d", static_cast<int>(notFriends)));
}

std::string SceneKakaoFriend::FormatTimeLeft(int64_t seconds) {
    using namespace kakao_friend_lists;
    const int64_t hours = (seconds % kListSecondsPerDay) / kListSecondsPerHour;
    const int64_t minutes = (seconds % kListSecondsPerHour) / kListSecondsPerMinute;
    const int64_t rest = seconds % kListSecondsPerMinute;
    return FormatTextLimited(kTimeTextLimit, "%02d:%02d:%02d", static_cast<int>(hours), static_cast<int>(minutes),
                             static_cast<int>(rest));
}

void SceneKakaoFriend::BuildListUnits(UIScrollablePanel* panel, const PropertyTree& data) {
    if (panel == nullptr) return;
    const bool friendTab = currentTab == kFriendTab;
    bool& loaded = friendTab ? friendListLoaded : searchListLoaded;
    const int32_t rows = data.HasKey("LIST") ? data.GetArraySize("LIST") : 0;
    int32_t& shown = friendTab ? friendCount : searchCount;
    const int32_t shownBefore = shown;
    int32_t built = 0;
    const int64_t now = GetServerTimeMs() / 1000;
    auto place = [&](std::unique_ptr<UIPanel> unit) {
        if (!unit) return;
        const int32_t width = static_cast<int32_t>(unit->GetWidth());
        unit->SetPosition((shownBefore + built) * width, 0);
        (friendTab ? friendUnitWidth : searchUnitWidth) = width;
        panel->AddChild(std::move(unit), true);
        ++built;
    };
    auto presentsOn = [] { return FeatureManager::IsEnable(kakao_friend_lists::kListPresentFeature); };
    bool fromRows = rows > 0;
    if (data.HasKey("LIST") && rows <= 0) {
        if (loaded) SceneManager::Get().ShowOkPopup(::GetText("SceneKakaoFriend", 10), ::GetText("SceneManager.0002"), "", "");
        fromRows = false;
    } else {
        if (friendTab) {
            friendListLoaded = false;
        } else {
            if (!searchListLoaded) searchMaxPage = std::max(searchMaxPage, 1);
            friendListLoaded = false;
            // A loaded list that asked nothing shows its cache instead of this reply's rows.
            if (searchListLoaded && !searchAppending) fromRows = false;
        }
        if (fromRows) {
            if (data.HasKey("REMAIN_KAKAO_PRESENT_CNT")) remainingPresentCount = data.GetInt("REMAIN_KAKAO_PRESENT_CNT");
            if (data.HasKey("MAX_KAKAO_PRESENT_CNT_OF_DAY"))
                maxPresentCountOfDay = data.GetInt("MAX_KAKAO_PRESENT_CNT_OF_DAY");
            const bool cacheRows = friendTab || !searchListLoaded;
            for (int32_t i = 0; i < rows; ++i) {
                const PropertyTree* row = data.GetObject("LIST", i);
                if (row == nullptr) continue;
                // Each row starts from a fresh entry: nothing of the previous row carries over.
                FriendEntry entry = FriendEntry::Read(*row);
                entry.ReadFriendMarks(*row, {});
                if (friendTab && entry.isFriend && !presentsOn()) continue;
                if (entry.presentCooldownEnd != 0) presentCooldownEnds[entry.accountNo] = entry.presentCooldownEnd;
                if (const PropertyTree* info = row->GetObject("TANDREL_INFO")) {
                    const std::string key = MakeServerProfileImageKey(info->GetString("ThirdPartyUserId"));
                    GameStateManager::Get().profiles[entry.accountNo] =
                        TandrelInfo{info->GetInt("MemberNo"), entry.nickname, key};
                    entry.isPlatformFriend = kakao_friend_lists::IsPlatformMember(info->GetInt("MemberNo"));
                    QueuePicture(entry.accountNo, key);
                }
                place(MakeListUnit(entry, row, now));
                if (cacheRows) FriendEntry::Append(friendTab ? friendEntries : searchEntries, entry);
            }
        } else {
            for (const FriendEntry& entry : std::vector<FriendEntry>(friendTab ? friendEntries : searchEntries)) {
                if (friendTab && entry.isFriend && !presentsOn()) continue;
                place(MakeListUnit(entry, nullptr, now));
                const auto url = ProfileImageManager::Get().accountUrls.find(entry.accountNo);
                if (url != ProfileImageManager::Get().accountUrls.end() && !url->second.empty())
                    QueuePicture(entry.accountNo, url->second);
            }
        }
        panel->Load();
        UpdateFriendCountText();
    }
    // The count is what stands on the strip, so the next page lines up with the last unit placed.
    shown = friendTab ? static_cast<int32_t>(friendEntries.size()) : shownBefore + built;
    (friendTab ? friendRequesting : searchRequesting) = false;
    loaded = true;
    panel->SetRender(true);
}

std::unique_ptr<UIPanel> SceneKakaoFriend::MakeListUnit(const FriendEntry& entry, const PropertyTree* row,
                                                        int64_t now) {
    using namespace kakao_friend_lists;
    const bool friendTab = currentTab == kFriendTab;
    const char* model = friendTab ? "AddUnit_KakaoFriend" : "SearchUnit_KakaoFriend";
    std::unique_ptr<UIElement> made = MakeUnitFromModel(model);
    if (dynamic_cast<UIPanel*>(made.get()) == nullptr) return nullptr;
    std::unique_ptr<UIPanel> unit(static_cast<UIPanel*>(made.release()));
    unit->SetRender(true);
    SetUnitText(unit.get(), "town_level", ::GetText("SceneKakaoFriend", row != nullptr ? 11 : 12) +
                                          std::to_string(entry.townLevel));
    SetUnitText(unit.get(), "town_name", entry.nickname);
    UIElement* sprite = unit->GetChild("dragon_sprite");
    if (row != nullptr && row->GetObject("MASTER_DRAGON") == nullptr) {
        if (sprite != nullptr) sprite->SetRender(false);
    } else if (dragon_screens::ShowDragonLook(sprite, entry.dragonRace, entry.dragonIsHatchling, entry.dragonCostume,
                                              "stand_00")) {
        PlaceDragon(sprite, entry);
    }
    if (friendTab) {
        const bool presentsOn = FeatureManager::IsEnable(kListPresentFeature);
        const auto cooldown = presentCooldownEnds.find(entry.accountNo);
        const int64_t left = cooldown == presentCooldownEnds.end() ? 0 : cooldown->second - now;
        const bool expired = left <= 0;
        ShowUnitChild(unit.get(), "btn_send_present", entry.isFriend && expired && presentsOn);
        ShowUnitChild(unit.get(), "btn_left_time", entry.isFriend && !expired && presentsOn);
        if (entry.isFriend && !expired) {
            if (UIElement* button = unit->GetChild("btn_left_time")) SetUnitText(button, "time", FormatTimeLeft(left));
        }
        ShowUnitChild(unit.get(), "btn_add_friend", !entry.isFriend);
        ShowUnitChild(unit.get(), "img_ismyfriend", entry.isFriend);
        ShowUnitChild(unit.get(), "img_isnotmyfriend", !entry.isFriend);
    }
    if (UIElement* mark = unit->GetChild("img_ismykakaofr")) {
        mark->SetRender(entry.isPlatformFriend);
        unit->MoveChildToEnd("img_ismykakaofr");
    }
    const std::string name = std::string(friendTab ? "Slot_FriendAdd_" : "Slot_FriendSearch_") +
                             std::to_string(entry.accountNo);
    unit->SetName(name);
    unit->SetTag(model);
    return unit;
}

// A portrait on hand comes at once; the rest waits for the update step's batches.
void SceneKakaoFriend::QueuePicture(int32_t account, const std::string& key) {
    if (kakao_friend_lists::PictureOnHand(key)) {
        ProfileImageManager::Get().RequestProfileImage(account, key, -1);
        return;
    }
    (currentTab == kFriendTab ? friendImageQueue : searchImageQueue).push_back({account, key});
}

void SceneKakaoFriend::DropSearchEntry(int32_t account, bool rebuild) {
    const auto found = std::ranges::find(searchEntries, account, &FriendEntry::accountNo);
    if (found != searchEntries.end()) searchEntries.erase(found);
    if (!rebuild) return;
    ApplySearchList(PropertyTree());
    MarkFriendEntry(account, false);
}

void SceneKakaoFriend::MarkFriendEntry(int32_t account, bool rebuild) {
    const auto found = std::ranges::find(friendEntries, account, &FriendEntry::accountNo);
    if (found != friendEntries.end()) {
        found->isFriend = true;
        UpdateFriendCountText();
    }
    if (!rebuild) return;
    ApplyFriendList(PropertyTree());
    DropSearchEntry(account, false);
}

void SceneKakaoFriend::ClearFriendMark(int32_t account) {
    const auto found = std::ranges::find(friendEntries, account, &FriendEntry::accountNo);
    if (found != friendEntries.end()) found->isFriend = false;
}
