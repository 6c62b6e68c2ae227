// The friend screen's search and friend strips: pages and batches placed as units, the caches they
// fill, and the rebuild of a strip from its cache.
#include <algorithm>
#include <cinttypes>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/TextFormat.h"
#include "Network/RequestBuilders.h"
#include "Platform/TandrelManager.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Common/ProfileImageManager.h"
#include "Scene/GameScene/Friends/SceneKakaoFriend.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/TandrelInfo.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace kakao_friend_lists {
constexpr int64_t kListSecondsPerDay = 86400;
constexpr int64_t kListSecondsPerHour = 3600;
constexpr int64_t kListSecondsPerMinute = 60;
constexpr size_t kCountTextLimit = 511;
constexpr size_t kTimeTextLimit = 127;

void SetUnitText(UIElement* unit, const char* child, const std::string& text) {
    if (UIElement* widget = unit != nullptr ? unit->GetChild(child) : nullptr) widget->SetText(text);
}

// Where the master dragon stands in its unit, by its look.
void PlaceDragon(UIElement* sprite, const FriendEntry& entry) {
    // A sprite of another type, or none, is left alone. The hatchling test comes first, so a
    // hatchling gets the same place and scale whatever its race; adults of other races keep the
    // model's values.
    auto* box = dynamic_cast<UISpriteBox*>(sprite);
    if (box == nullptr) return;
    if (entry.dragonIsHatchling) {
        dragon_screens::MoveBy(box, 8, -15);
        box->spriteScale = 1.2f;
    } else if (entry.dragonRace == kEasternRace) {
        dragon_screens::MoveBy(box, -30, entry.dragonCostume[4] != 0 ? 10 : 0);
        box->spriteScale = 0.7f;
    } else if (entry.dragonRace == kWesternRace) {
        dragon_screens::MoveBy(box, 5, 0);
        box->spriteScale = 0.7f;
    }
}

// A linear search through the platform friends, run for each reply row that carries platform
// information.
bool IsPlatformMember(int32_t memberNo) {
    const std::vector<TandrelManager::PlatformFriend>& friends = TandrelManager::Get().platformFriends;
    return std::ranges::any_of(friends, [memberNo](const auto& entry) { return entry.memberNo == memberNo; });
}
}  // namespace kakao_friend_lists

// Takes a reply page or an empty tree. Page 1 and a tree without a page number replace the strip;
// page 2 and later keep it and add their units behind those shown. A reply that arrives after the
// player changed tabs is ignored.
void SceneKakaoFriend::ApplySearchList(const PropertyTree& tree) {
    if (currentTab != kSearchTab) return;
    const bool firstPage = !tree.HasKey("PAGE") || tree.GetInt("PAGE") == 1;
    if (firstPage) DropPanel(searchPanel);
    if (searchPanel == nullptr) searchPanel = MakeListPanel("SearchScrollPanel_KakaoFriend");
    BuildListUnits(searchPanel, tree);
}

void SceneKakaoFriend::ApplyFriendList(const PropertyTree& tree) {
    if (currentTab != kFriendTab) return;
    // A missing list means a rebuild from the cache: the shown count returns to 0 so that the
    // units are placed from the left edge again. A batch with a list keeps both and is appended.
    if (!tree.HasKey("LIST")) {
        friendCount = 0;
        DropPanel(friendPanel);
    }
    if (tree.HasKey("KAKAO_PRESENT_COUNT")) remainingPresentCount = tree.GetInt("KAKAO_PRESENT_COUNT");
    if (friendPanel == nullptr) friendPanel = MakeListPanel("AddScrollPanel_KakaoFriend");
    BuildListUnits(friendPanel, tree);
    // Needed here as well, because an empty batch skips the count update in BuildFriendUnits
    // although the present count above may have changed.
    UpdateFriendCountText();
}

// Moves member numbers from pendingMemberNos to friendBatchAsked and sends them. With 120 pending
// and a batch size of 50, three calls leave 70, 20 and 0. False means nothing was sent, either
// because none are left or because the request was not queued.
bool SceneKakaoFriend::RequestNextFriendBatch() {
    if (pendingMemberNos.empty()) return false;
    // The lower bound of 1 matters: a size of 0 would send empty batches without ever shrinking
    // the list, and a negative one would turn into a huge unsigned number.
    const size_t count =
        std::min<size_t>(pendingMemberNos.size(), static_cast<size_t>(std::max(friendBatchSize, 1)));
    // Sent in reverse, last number first; the pending list itself stays untouched until the
    // request is queued.
    const std::vector<int64_t> batch(pendingMemberNos.rbegin(),
                                     pendingMemberNos.rbegin() + static_cast<std::ptrdiff_t>(count));
    if (RequestFriendKakaoFriendList(batch) == 0) return false;  // kept: asked again on the next pull
    // Copied in list order before the resize cuts these numbers off, so that OnFriendBatchRefused
    // can put them back exactly where they were.
    friendBatchAsked.assign(pendingMemberNos.end() - static_cast<std::ptrdiff_t>(count),
                            pendingMemberNos.end());
    pendingMemberNos.resize(pendingMemberNos.size() - count);
    SceneManager::Get().OpenScene("Loading");
    return true;
}

// The text has two meanings. With gifts enabled it shows the presents left and the daily maximum;
// otherwise it counts the cached players who are not friends yet, which are the ones the strip
// shows in that case.
void SceneKakaoFriend::UpdateFriendCountText() {
    using namespace kakao_friend_lists;
    UIElement* text =
        friendTabPanel != nullptr ? friendTabPanel->GetChild("FriendCount_KakaoFriend") : nullptr;
    if (text == nullptr) return;
    if (FeatureManager::IsEnable(FeatureManager::kFriendGifts)) {
        text->SetText(FormatTextLimited(kCountTextLimit, "可赠送礼物的GameCenter好友 : %d / %d",
                                        remainingPresentCount, maxPresentCountOfDay));
        return;
    }
    const auto notFriends =
        std::ranges::count_if(friendEntries, [](const FriendEntry& entry) { return !entry.isFriend; });
    text->SetText(FormatTextLimited(kCountTextLimit, "GameCenter 好友 : %d", static_cast<int>(notFriends)));
}

// Each part is a remainder of the next larger unit. 93784 seconds are one day, 2 hours, 3 minutes
// and 4 seconds and give "02:03:04". MakeListUnit passes only values above zero; a negative one
// would give negative parts.
std::string SceneKakaoFriend::FormatTimeLeft(int64_t seconds) {
    using namespace kakao_friend_lists;
    const int64_t hours = (seconds % kListSecondsPerDay) / kListSecondsPerHour;
    const int64_t minutes = (seconds % kListSecondsPerHour) / kListSecondsPerMinute;
    const int64_t rest = seconds % kListSecondsPerMinute;
    return FormatTextLimited(kTimeTextLimit, "%02d:%02d:%02d", static_cast<int>(hours),
                             static_cast<int>(minutes), static_cast<int>(rest));
}

void SceneKakaoFriend::BuildListUnits(UIScrollablePanel* panel, const PropertyTree& data) {
    if (panel == nullptr) return;
    // The current tab alone picks the builder, so the panel passed in must belong to it; any tab
    // other than the friend tab takes the search path.
    if (currentTab == kFriendTab) {
        BuildFriendUnits(*panel, data);
    } else {
        BuildSearchUnits(*panel, data);
    }
    panel->SetRender(true);
}

// Works on an entry already read from the row. Without platform information it leaves pictureKey
// as the caller set it, and an empty key later means that no portrait is asked.
void SceneKakaoFriend::ReadRowProfile(const PropertyTree& row, FriendEntry& entry, std::string& pictureKey) {
    // A zero leaves an earlier recorded end in place, so a row without a cool-down does not erase
    // one already known.
    if (entry.presentCooldownEnd != 0) presentCooldownEnds[entry.accountNo] = entry.presentCooldownEnd;
    const PropertyTree* info = row.GetObject("TANDREL_INFO");
    if (info == nullptr) return;
    pictureKey = MakeServerProfileImageKey(info->GetString("ThirdPartyUserId"));
    // Files the profile under the account number, replacing any earlier one.
    GameStateManager::Get().profiles[entry.accountNo] =
        TandrelInfo{info->GetInt("MemberNo"), entry.nickname, pictureKey};
    entry.isPlatformFriend = kakao_friend_lists::IsPlatformMember(info->GetInt("MemberNo"));
}

// Lets the paging rule decide which entries become units and where, then builds them. The reader
// passed to MergePage also collects each row and its portrait key, so both lists run parallel to
// merge.units for a reply page. The row pointers point into data and are used only during this
// call.
void SceneKakaoFriend::BuildSearchUnits(UIScrollablePanel& panel, const PropertyTree& data) {
    const int64_t now = GetServerTimeSeconds();
    // The rows the paging rule takes, in the order of its units, with their portraits.
    std::vector<const PropertyTree*> rows;
    std::vector<std::string> pictureKeys;
    const FriendListPaging::Merge merge = searchPaging.MergePage(data, [&](const PropertyTree& row) {
        FriendEntry entry = FriendEntry::Read(row);
        entry.ReadFriendMarks(row, {});
        std::string key;
        ReadRowProfile(row, entry, key);
        rows.push_back(&row);
        pictureKeys.push_back(key);
        return entry;
    });
    if (merge.showEmptyMessage) SceneManager::Get().ShowBox(OkNotice(::GetText("SceneKakaoFriend", 10)));
    // The empty message and the panel are decided separately: a search may show the box and still
    // stop here without touching the strip or the friend tab's state.
    if (!merge.showPanel) return;
    // Any search-tab result makes the friend tab ask its list again.
    friendListLoaded = false;
    if (!merge.fromCache) ReadPresentCounts(data);
    std::vector<ImageRequest> pictures;
    for (size_t i = 0; i < merge.units.size(); ++i) {
        const FriendEntry& entry = merge.units[i];
        // Cached entries have no rows behind them, so rows and pictureKeys may be indexed only
        // when the page came from a reply.
        std::unique_ptr<UIPanel> unit = MakeListUnit(entry, merge.fromCache ? nullptr : rows[i], now);
        if (!unit) continue;
        searchUnitWidth = static_cast<int32_t>(unit->GetWidth());
        // firstIndex continues the strip. With firstIndex 20 and width 150, the fourth unit of the
        // page (i = 3) lands at 23 * 150 = 3450.
        unit->SetPosition((merge.firstIndex + static_cast<int32_t>(i)) * searchUnitWidth, 0);
        panel.AddChild(std::move(unit), true);
        // The key read from a row is not kept in the cache list, so a rebuild asks the image
        // manager for the address it knows.
        pictures.push_back({entry.accountNo, merge.fromCache
                                                 ? ProfileImageManager::Get().KnownProfileUrl(entry.accountNo)
                                                 : pictureKeys[i]});
    }
    panel.Load();
    QueuePictures(pictures);
    UpdateFriendCountText();
}

// The portraits are asked once their units stand loaded, so one on hand lands on its unit at once.
void SceneKakaoFriend::QueuePictures(const std::vector<ImageRequest>& pictures) {
    for (const ImageRequest& picture : pictures) {
        if (!picture.key.empty()) QueuePicture(picture.account, picture.key);
    }
}

// Each count changes only when the reply carries it; otherwise the last value stands.
void SceneKakaoFriend::ReadPresentCounts(const PropertyTree& data) {
    if (data.HasKey("REMAIN_KAKAO_PRESENT_CNT"))
        remainingPresentCount = data.GetInt("REMAIN_KAKAO_PRESENT_CNT");
    if (data.HasKey("MAX_KAKAO_PRESENT_CNT_OF_DAY"))
        maxPresentCountOfDay = data.GetInt("MAX_KAKAO_PRESENT_CNT_OF_DAY");
}

// Handles three inputs: a list with rows is appended and cached, a list without rows adds nothing,
// and a tree without a list redraws the cached entries. ApplyFriendList has reset friendCount in
// the last case, so the redraw starts at position 0.
void SceneKakaoFriend::BuildFriendUnits(UIScrollablePanel& panel, const PropertyTree& data) {
    const int32_t rows = data.HasKey("LIST") ? data.GetArraySize("LIST") : 0;
    const int32_t shownBefore = friendCount;
    int32_t built = 0;
    const int64_t now = GetServerTimeSeconds();
    std::vector<ImageRequest> pictures;
    // Places one unit behind those already there. built grows only when a unit was really made, so
    // a failed or skipped row leaves no hole within the batch. The pictures are only noted here
    // and asked after the panel is loaded.
    auto place = [&](std::unique_ptr<UIPanel> unit, const FriendEntry& entry, const std::string& key) {
        if (!unit) return;
        friendUnitWidth = static_cast<int32_t>(unit->GetWidth());
        unit->SetPosition((shownBefore + built) * friendUnitWidth, 0);
        panel.AddChild(std::move(unit), true);
        ++built;
        pictures.push_back({entry.accountNo, key});
    };
    const bool presentsOn = FeatureManager::IsEnable(FeatureManager::kFriendGifts);
    if (data.HasKey("LIST") && rows <= 0) {
        // The box appears only when a list had been loaded before; an empty first answer passes
        // silently.
        if (friendListLoaded) SceneManager::Get().ShowBox(OkNotice(::GetText("SceneKakaoFriend", 10)));
    } else {
        friendListLoaded = false;
        if (rows > 0) {
            ReadPresentCounts(data);
            for (int32_t i = 0; i < rows; ++i) {
                const PropertyTree* row = data.GetObject("LIST", i);
                if (row == nullptr) continue;
                // Each row starts from a fresh entry: nothing of the previous row carries over.
                FriendEntry entry = FriendEntry::Read(*row);
                entry.ReadFriendMarks(*row, {});
                // With gifts off, friends have nothing to do on this tab. They are skipped before
                // their profile is filed, so they do not enter the cache either.
                if (entry.isFriend && !presentsOn) continue;
                std::string key;
                ReadRowProfile(*row, entry, key);
                place(MakeListUnit(entry, row, now), entry, key);
                // Cached whether or not a unit could be made, so a later rebuild can try the entry
                // again.
                FriendEntry::Append(friendEntries, entry);
            }
        } else {
            // The loop walks a copy, which lives until the loop ends, so a change to friendEntries
            // meanwhile cannot invalidate it.
            for (const FriendEntry& entry : std::vector<FriendEntry>(friendEntries)) {
                if (entry.isFriend && !presentsOn) continue;
                place(MakeListUnit(entry, nullptr, now), entry,
                      ProfileImageManager::Get().KnownProfileUrl(entry.accountNo));
            }
        }
        panel.Load();
        QueuePictures(pictures);
        UpdateFriendCountText();
    }
    // Reached by every path, the empty reply included: the wait ends, the next batch may be asked,
    // and the answered numbers are forgotten so that they are not queued again.
    friendCount = static_cast<int32_t>(friendEntries.size());
    friendRequesting = false;
    friendBatchAsked.clear();
    friendListLoaded = true;
}

// Restores the list as it was before the request. From 1 2 3 4 5 with a batch of 2, the numbers 5
// and 4 are sent, 4 and 5 are remembered and 1 2 3 stay; appending gives 1 2 3 4 5 again, and the
// next request takes the same two.
void SceneKakaoFriend::OnFriendBatchRefused() {
    friendRequesting = false;
    pendingMemberNos.insert(pendingMemberNos.end(), friendBatchAsked.begin(), friendBatchAsked.end());
    friendBatchAsked.clear();
}

// Builds a unit for the current tab. A null row marks an entry from the cache, which changes the
// level label and the dragon check below. The caller sets the position and adds the unit to a
// panel; null is returned when the model gives no panel.
std::unique_ptr<UIPanel> SceneKakaoFriend::MakeListUnit(const FriendEntry& entry, const PropertyTree* row,
                                                        int64_t now) {
    using namespace kakao_friend_lists;
    const bool friendTab = currentTab == kFriendTab;
    const char* model = friendTab ? "AddUnit_KakaoFriend" : "SearchUnit_KakaoFriend";
    std::unique_ptr<UIElement> made = MakeUnitFromModel(model);
    // The type is tested while made still owns the widget, so a wrong one is freed on return and
    // the cast after release() is known to fit.
    if (dynamic_cast<UIPanel*>(made.get()) == nullptr) return nullptr;
    std::unique_ptr<UIPanel> unit(static_cast<UIPanel*>(made.release()));
    unit->SetRender(true);
    SetUnitText(unit.get(), "town_level",
                ::GetText("SceneKakaoFriend", row != nullptr ? 11 : 12) + std::to_string(entry.townLevel));
    SetUnitText(unit.get(), "town_name", entry.nickname);
    UIElement* sprite = unit->GetChild("dragon_sprite");
    // A reply row without a master dragon hides the sprite. A cached entry has no row to ask, so
    // its stored look is used.
    if (row != nullptr && row->GetObject("MASTER_DRAGON") == nullptr) {
        if (sprite != nullptr) sprite->SetRender(false);
    } else if (dragon_screens::ShowDragonLook(sprite, entry.dragonRace, entry.dragonIsHatchling,
                                              entry.dragonCostume, "stand_00")) {
        PlaceDragon(sprite, entry);
    }
    if (friendTab) {
        const bool presentsOn = FeatureManager::IsEnable(FeatureManager::kFriendGifts);
        const auto cooldown = presentCooldownEnds.find(entry.accountNo);
        // No recorded end counts as expired. With an end of 1000 and now at 940, 60 seconds are
        // left and the button reads "00:01:00"; at 1000 exactly the present may be sent.
        const int64_t left = cooldown == presentCooldownEnds.end() ? 0 : cooldown->second - now;
        const bool expired = left <= 0;
        // The three buttons exclude each other: a friend gets either the send button or the time
        // left, a non-friend gets the add button. With gifts off, a friend gets none of them.
        ShowChildIfPresent(unit.get(), "btn_send_present", entry.isFriend && expired && presentsOn);
        ShowChildIfPresent(unit.get(), "btn_left_time", entry.isFriend && !expired && presentsOn);
        if (entry.isFriend && !expired) {
            if (UIElement* button = unit->GetChild("btn_left_time"))
                SetUnitText(button, "time", FormatTimeLeft(left));
        }
        ShowChildIfPresent(unit.get(), "btn_add_friend", !entry.isFriend);
        ShowChildIfPresent(unit.get(), "img_ismyfriend", entry.isFriend);
        ShowChildIfPresent(unit.get(), "img_isnotmyfriend", !entry.isFriend);
    }
    if (UIElement* mark = unit->GetChild("img_ismykakaofr")) {
        mark->SetRender(entry.isPlatformFriend);
        unit->MoveChildToEnd("img_ismykakaofr");
    }
    const std::string name =
        std::string(friendTab ? "Slot_FriendAdd_" : "Slot_FriendSearch_") + std::to_string(entry.accountNo);
    // The account number in the name tells units of one strip apart, and the prefix tells the two
    // tabs apart.
    unit->SetName(name);
    unit->SetTag(model);
    return unit;
}

// A portrait on hand comes at once; the rest waits for the update step's batches.
void SceneKakaoFriend::QueuePicture(int32_t account, const std::string& key) {
    // The tab decides which queue a waiting portrait joins, so this must run while the tab the
    // unit was built for is still current.
    if (ProfileImageManager::Get().IsPortraitOnHand(key)) {
        ProfileImageManager::Get().RequestProfileImage(account, key, -1);
        return;
    }
    (currentTab == kFriendTab ? friendImageQueue : searchImageQueue).push_back({account, key});
}

// Used when a player becomes a friend and no longer belongs among the search results. With rebuild
// set, it redraws the search strip and also marks the player in the friend cache. The partner call
// passes false, which keeps the two methods from calling each other without end.
void SceneKakaoFriend::DropSearchEntry(int32_t account, bool rebuild) {
    std::vector<FriendEntry>& cached = searchPaging.cachedEntries;
    const auto found = std::ranges::find(cached, account, &FriendEntry::accountNo);
    // Erasing the end iterator would be undefined, so an account that is not cached is passed
    // over.
    if (found != cached.end()) cached.erase(found);
    if (!rebuild) return;
    // An empty tree has no page number, so the strip is dropped and built again from the cache,
    // now without this entry.
    ApplySearchList(PropertyTree());
    MarkFriendEntry(account, false);
}

// The counterpart for the friend tab: the entry stays in the list but changes from addable to
// friend. With rebuild set, the strip is redrawn and the player leaves the search cache.
void SceneKakaoFriend::MarkFriendEntry(int32_t account, bool rebuild) {
    const auto found = std::ranges::find(friendEntries, account, &FriendEntry::accountNo);
    if (found != friendEntries.end()) {
        found->isFriend = true;
        UpdateFriendCountText();
    }
    if (!rebuild) return;
    // Runs after the mark is set, so the redrawn unit shows the friend state; with gifts off, the
    // redraw leaves the new friend out.
    ApplyFriendList(PropertyTree());
    DropSearchEntry(account, false);
}

// Changes only the cached mark. Neither the strip nor the count text is redrawn here, so the
// change shows with their next update; an unknown account changes nothing.
void SceneKakaoFriend::ClearFriendMark(int32_t account) {
    const auto found = std::ranges::find(friendEntries, account, &FriendEntry::accountNo);
    if (found != friendEntries.end()) found->isFriend = false;
}
