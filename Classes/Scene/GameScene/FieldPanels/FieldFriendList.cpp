/*
 * Orders the towns of NPCs and friends, builds one unit per listed town into a scrollable panel,
 * and switches the sub-panel between the friends and the visitors. A build clears the panel, takes
 * the order from the game state and the stored visits, and ends by handing on the render flag and
 * the kept scroll offset. Building, tabs, edit mode and scrolling share one panel pointer, which
 * is null before the first build. Removals wait in a queue of their own until a reply takes them
 * out.
 */
#include "Scene/GameScene/FieldPanels/FieldFriendList.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "App/Clock.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "App/UserSettingsStore.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"

namespace {

constexpr const char* kVoroNickname = "VORO";
constexpr int64_t kNewFriendMs = 86400000;  // 24 hours
constexpr int32_t kBestFriendPlaces = 3;
constexpr int32_t kFirstUnitY = 100;

// What the player's settings keep of a friend ("friend_<account>" = "<stamp ms>_<visits>").
struct FriendVisit {
    // Tells a friend with no setting from one whose stamp reads as 0; only a stored friend can
    // count as new.
    bool stored = false;
    int64_t stamp = 0;
    int64_t sortStamp = -1;  // the stamp, or -1 when the text has no "_"
    int32_t visits = 0;
};

FriendVisit ReadFriendVisit(int32_t account) {
    const std::string text = GetUserSetting("friend_" + std::to_string(account));
    FriendVisit visit;
    visit.stored = !text.empty();
    // The whole text is handed over, so the stamp relies on the parser stopping at the "_".
    visit.stamp = ParseDecimalOr(text, int64_t{0});
    const size_t cut = text.find('_');
    if (cut != std::string::npos) {
        visit.sortStamp = visit.stamp;
        // A text ending in "_5" gives 5 visits; without a "_" the visits stay 0 and the sort stamp
        // stays -1.
        visit.visits = ParseDecimalOr(std::string_view(text).substr(cut + 1), 0);
    }
    return visit;
}

struct FriendCandidate {
    int32_t account;
    FriendVisit visit;
    int32_t level;
};

// The exchange sort of the list: position i takes every later entry that goes before it.
template <class Before>
void ExchangeSort(std::vector<FriendCandidate>& list, Before before) {
    // The sort does not keep the order of equal entries: sorting 5a, 5b, 9 from high to low first
    // swaps 9 with 5a and ends as 9, 5b, 5a. The comparison must be strict, or equal entries would
    // be swapped for nothing.
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            if (before(list[j], list[i])) std::swap(list[i], list[j]);
        }
    }
}

// The account number breaks the last tie, so with distinct accounts the result does not depend on
// the order the towns came in. With 2 visits and level 10 each, account 7 goes before account 9.
bool GoesBeforeByVisits(const FriendCandidate& a, const FriendCandidate& b) {
    if (a.visit.visits != b.visit.visits) return a.visit.visits > b.visit.visits;
    if (a.level != b.level) return a.level > b.level;
    return a.account < b.account;
}

// The NPC entries: the first NPC town called exactly "VORO" opens the list, the others follow.
void AppendNpcEntries(std::vector<FieldFriendList::FriendListEntry>& order) {
    const GameStateManager& state = GameStateManager::Get();
    // Stays -1 when no town matches; the second loop then adds every NPC account other than -1.
    int32_t voro = -1;
    for (const int32_t account : state.npcTowns) {
        const TownObject* town = state.GetTown(account);
        if (town == nullptr || account == -1 || account == state.ownAccountNo ||
            town->nickname != kVoroNickname)
            continue;
        voro = account;
        order.push_back({account, FieldFriendList::kNoFriendMark});
        break;
    }
    // Entries are added here without looking up their town; BuildFriendList drops the ones it
    // cannot list.
    for (const int32_t account : state.npcTowns) {
        if (account != voro) order.push_back({account, FieldFriendList::kNoFriendMark});
    }
}

// The NPC's portrait and balloon pictures from its master row; the stock ones for "VORO" and for
// an NPC without a row.
void ShowNpcPictures(const UIElement& unit, const TownObject& town) {
    // The row is found by the town's nickname, not by its account.
    const FriendNpcMasterRecord* row =
        town.nickname == kVoroNickname ? nullptr : FindMasterRow(&DataManager::friendNpcs, town.nickname);
    ShowUnitPicture(unit.GetChild("portrait_image"), row ? row->image : std::string(kStockNpcPortrait));
    ShowUnitPicture(unit.GetChild("balloon_image"),
                    row ? row->balloon_image : std::string(kStockProfilePicture));
}

// NPC entries pass through this test as well, so an NPC town that is not flagged as a friend gets
// no unit.
bool IsListedTown(const TownObject* town, int32_t account) {
    const GameStateManager& state = GameStateManager::Get();
    return town != nullptr && account != -1 && account != state.ownAccountNo && town->isFriend;
}

}  // namespace

std::vector<FieldFriendList::FriendListEntry> FieldFriendList::OrderFriendList() {
    const GameStateManager& state = GameStateManager::Get();
    std::vector<FriendListEntry> order;
    AppendNpcEntries(order);
    std::vector<FriendCandidate> fresh;
    std::vector<FriendCandidate> rest;
    const int64_t now = GetServerTimeMs();
    for (const auto& [account, town] : state.towns) {
        // The NPC towns are in the order already; without this test an NPC flagged as a friend
        // would be listed twice.
        if (state.npcTowns.count(account) > 0 || !town->isFriend) continue;
        const FriendCandidate candidate{account, ReadFriendVisit(account), town->level};
        // The limit itself still counts: a stamp of 1000000000 is new at 1086400000 and no longer
        // new one millisecond later. A stamp ahead of the server's time gives a negative age and
        // is new too.
        const bool isNew = candidate.visit.stored && now - candidate.visit.stamp <= kNewFriendMs;
        (isNew ? fresh : rest).push_back(candidate);
    }
    // Newest stamp first; a setting without "_" sorts as -1 and so falls behind the dated ones.
    ExchangeSort(fresh, [](const FriendCandidate& a, const FriendCandidate& b) {
        return a.visit.sortStamp > b.visit.sortStamp;
    });
    ExchangeSort(rest, GoesBeforeByVisits);
    for (const FriendCandidate& candidate : fresh) order.push_back({candidate.account, kNewFriendMark});
    for (size_t i = 0; i < rest.size(); ++i) {
        // Places are counted among the remaining friends only, so new friends take none. With
        // visits 6, 2, 0, 0 the first two get the mark, and the third place stays unmarked because
        // it has no visit.
        const bool best = static_cast<int32_t>(i) < kBestFriendPlaces && rest[i].visit.visits >= 1;
        order.push_back({rest[i].account, best ? kBestFriendMark : kNoFriendMark});
    }
    return order;
}

void FieldFriendList::BuildFriendList(bool shown) {
    SceneManager& scenes = SceneManager::Get();
    // The panel is made only when none is kept; if that fails, nothing is built and the next call
    // tries again.
    if (panel_ == nullptr)
        panel_ = CreateListPanel(slots_.GetSubPanel(EUGFriendList), "ScrollPanel_FriendList");
    if (panel_ == nullptr) return;
    UIScrollablePanel& panel = *panel_;
    // A kept panel still holds the units of the last build, which would otherwise stand beside the
    // new ones.
    ClearListPanel(panel);
    const GameStateManager& state = GameStateManager::Get();
    const std::vector<FriendListEntry> order = OrderFriendList();
    // Counts the units really placed, while k counts entries, so a skipped entry leaves no gap in
    // the row.
    int32_t placed = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        const FriendListEntry& entry = order[k];
        const TownObject* town = state.GetTown(entry.account);
        if (!IsListedTown(town, entry.account)) continue;
        const bool npc = state.npcTowns.count(entry.account) > 0;
        std::unique_ptr<UIElement> unit =
            scenes.CreateUIElement(kFriendListGroup, npc ? "VoroUnit_FriendList" : "Unit_FriendList2");
        if (unit == nullptr) continue;
        FillUnitHeader(*unit, *town, "SceneMainField.0001");
        if (npc) {
            ShowNpcPictures(*unit, *town);
        } else {
            StandUnitDragon(*unit, *town);
        }
        const TownObject* own = state.GetMyTown();
        // Friends pass true here whatever the player's town says; for an NPC it depends on the
        // help flag of the player's own town, and a missing own town counts as no.
        ShowUnitHelpMark(*unit, *town, !npc || (own != nullptr && own->npcTownHelpFlag != 0));
        PlaceListUnit(*unit, placed, entry.account);
        ShowChildIfPresent(unit.get(), "img_newfriend", entry.mark == kNewFriendMark);
        ShowChildIfPresent(unit.get(), "img_bestfriend", entry.mark == kBestFriendMark);
        ShowChildIfPresent(unit.get(), "kakaofriend", IsPlatformFriend(*town));
        ShowChildIfPresent(unit.get(), "img_isnotmyfriend", false);
        // The panel takes over the unit here, so everything that changes the unit has to come
        // before this line.
        panel.AddChild(std::move(unit), true);
        // Tied to the first entry of the order, not to the first unit placed: if that entry was
        // skipped above, no later one brings this extra element.
        if (k == 0) {
            if (std::unique_ptr<UIElement> first =
                    scenes.CreateUIElement(kFriendListGroup, "FirstUnit_FriendList")) {
                first->SetPosition(0, kFirstUnitY);
                first->Load();
                panel.AddChild(std::move(first), true);
            }
        }
        ++placed;
    }
    FinishListPanel(panel, shown, scroll_);
}

void FieldFriendList::CloseFriendPopup() {
    // The drop runs first, as the argument, and its result becomes the render flag of the new
    // build. The kept scroll offset is not touched, so the new panel opens at the same place.
    BuildFriendList(FieldStrip::Drop(slots_.GetSubPanel(EUGFriendList), panel_));
}

void FieldFriendList::SetFriendListEditMode(bool on) {
    editMode_ = on;
    const GameStateManager& state = GameStateManager::Get();
    std::vector<UIElement*> units;
    if (panel_ != nullptr) panel_->GetChildren(units);
    const size_t prefixLength = std::string_view(kFriendUnitPrefix).size();
    for (UIElement* unit : units) {
        // The panel also holds children that are not friend units; those without a remove backing
        // are passed over.
        if (dynamic_cast<UIPanel*>(unit) == nullptr || unit->GetChild("remove_back") == nullptr) continue;
        ShowChildIfPresent(unit, "remove_back", on);
        ShowChildIfPresent(unit, "remove_icon", on);
        const std::string& name = unit->GetName();
        // The account is read back from the unit's name, as the digits after the prefix: prefix
        // plus "42" gives 42, and a name no longer than the prefix gives 0. A change to how units
        // are named must keep this form.
        const int32_t account =
            name.size() > prefixLength ? ParseDecimalOr(std::string_view(name).substr(prefixLength), 0) : 0;
        // NPC towns cannot be removed: their units show the backing without the remove symbol.
        if (state.npcTowns.count(account) > 0) ShowChildIfPresent(unit, "remove_icon", false);
    }
    // The add and remove buttons give way to the confirm button while editing, and come back when
    // it ends.
    if (UIElement* add = FindFriendListWidget("AddFriendButton_FriendList")) add->SetRender(!on);
    if (UIElement* remove = FindFriendListWidget("RemoveFriendButton_FriendList")) remove->SetRender(!on);
    if (UIElement* confirm = FindFriendListWidget("ConfirmFriendEditButton_FriendList"))
        confirm->SetRender(on);
}

UIElement* FieldFriendList::FindFriendListWidget(std::string_view name) const {
    return SceneManager::FindChildByName(slots_.GetSubPanel(EUGFriendList), name, true);
}

void FieldFriendList::SwitchFriendListTab(int32_t tab) {
    // Must come before the widgets are switched below: leaving edit mode shows the remove button
    // again, and the visitors' tab then has to hide it. It also takes effect when the wait for a
    // list returns early.
    SetFriendListEditMode(false);
    const GameStateManager& state = GameStateManager::Get();
    UIElement* loading = FindFriendListWidget("loading_sprite");
    if (tab == kFriendsTab || tab == kVisitorsTab) {
        const bool loaded = tab == kVisitorsTab ? state.visitorListLoaded : state.friendListLoaded;
        if (loaded) {
            ShowIfPresent(loading, false);
        } else {
            // The sprite marks a list request under way, whichever tab asked.
            if (loading != nullptr && loading->IsRender()) return;
            const int queued = tab == kVisitorsTab ? RequestFriendVisitList() : RequestFriendList(1);
            // Only a queued request has a reply to end the wait; otherwise the next tap asks again.
            ShowIfPresent(loading, queued == 1);
        }
    }
    // The friend panel follows the tab alone, while the visitor panel also waits until its list is
    // loaded.
    ShowIfPresent(panel_, tab == kFriendsTab);
    ShowIfPresent(visitors_.Panel(), tab == kVisitorsTab && state.visitorListLoaded);
    ShowIfPresent(FindFriendListWidget("RemoveFriendButton_FriendList"), tab == kFriendsTab);
    // Each tab has a top and a bottom picture, and one of the two is shown: on the friends' tab
    // these are the friends' top and the visitors' bottom.
    ShowIfPresent(FindFriendListWidget("FriendsListTab_Top"), tab == kFriendsTab);
    ShowIfPresent(FindFriendListWidget("VisitorsListTab_Top"), tab == kVisitorsTab);
    ShowIfPresent(FindFriendListWidget("FriendsListTab_Bottom"), tab != kFriendsTab);
    ShowIfPresent(FindFriendListWidget("VisitorsListTab_Bottom"), tab != kVisitorsTab);
    ShowIfPresent(FindFriendListWidget("FriendList_BG"), tab == kFriendsTab);
    ShowIfPresent(FindFriendListWidget("VisitorList_BG"), tab == kVisitorsTab);
    visitors_.FitBacking();
    RefreshRemainArbeitPanel();
}

void FieldFriendList::RefreshRemainArbeitPanel() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // With 12 points the text is "12 / 30"; without an own town it is "0 / 30".
    const std::string count = FormatText("%d / 30", own != nullptr ? own->arbeitPoints : 0);
    UIElement* panel = FindFriendListWidget("RemainArbeitPanel_FriendList");
    UIElement* text = SceneManager::FindChildByName(panel, "remain_count", true);
    // The panel is shown only together with its count, so it does not appear with a stale or empty
    // text.
    if (panel != nullptr && text != nullptr) {
        panel->SetRender(true);
        text->SetText(count);
    }
    const UIElement* background = FindFriendListWidget("Background_FriendList");
    for (const char* mark : {"remain_arbeit", "NewImage_FriendList_0_1_2_3", "NewImage_FriendList_0_1_2"})
        ShowIfPresent(SceneManager::FindChildByName(background, mark, true), false);
}

void FieldFriendList::ForgetFriendLists() {
    Drop();
    visitors_.Forget();
    scroll_ = 0;
    editMode_ = false;
    // A removal reply that comes in after this finds nothing waiting and gets -1, so it cannot be
    // matched to the former player's friend.
    removals_.clear();
}

void FieldFriendList::Drop() { FieldStrip::Drop(slots_.GetSubPanel(EUGFriendList), panel_); }

// Without a panel the offset becomes 0 instead of keeping its last value.
void FieldFriendList::NoteScroll() { scroll_ = panel_ ? panel_->GetScrollOffset().x : 0; }

// With 11, 22, 33 waiting, asking for 22 returns 22 and leaves 11, 33; asking for -1, or for an
// account that is not waiting, returns 11 and leaves 22, 33. Each call takes out one entry at
// most, so an account noted twice needs two replies.
int32_t FieldFriendList::TakeAnsweredRemoval(int64_t asked) {
    const auto named = std::ranges::find(removals_, asked);
    if (asked >= 0 && named != removals_.end()) {
        removals_.erase(named);
        return static_cast<int32_t>(asked);
    }
    if (removals_.empty()) return -1;
    const int32_t oldest = removals_.front();
    removals_.pop_front();
    return oldest;
}
