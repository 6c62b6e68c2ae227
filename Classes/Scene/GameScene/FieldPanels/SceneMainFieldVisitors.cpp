// The friend list sub-panel's two tabs (friends, visitors) with their one-time list requests, the
// visitor panel and the helps-left counter.
#include <memory>
#include <string>

#include "App/TextFormat.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHudWidgets.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"

namespace {}  // namespace

// Edit mode ends first, even when the switch stops early. A tab that is not loaded sends its list
// request here; while another request is running the function returns with the tabs unchanged. A
// value that is neither tab sends nothing and hides both lists.
void SceneMainField::SwitchFriendListTab(int32_t tab) {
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
    ShowIfPresent(friendListPanel, tab == kFriendsTab);
    // The visitor list also waits for its data, so a first tap shows the tab's background and the
    // loading sprite without the list.
    ShowIfPresent(visitorListPanel, tab == kVisitorsTab && state.visitorListLoaded);
    ShowIfPresent(FindFriendListWidget("RemoveFriendButton_FriendList"), tab == kFriendsTab);
    ShowIfPresent(FindFriendListWidget("FriendsListTab_Top"), tab == kFriendsTab);
    ShowIfPresent(FindFriendListWidget("VisitorsListTab_Top"), tab == kVisitorsTab);
    // Each tab has a top and a bottom picture, and exactly one of the two is meant to show: the
    // top one for the chosen tab.
    ShowIfPresent(FindFriendListWidget("FriendsListTab_Bottom"), tab != kFriendsTab);
    ShowIfPresent(FindFriendListWidget("VisitorsListTab_Bottom"), tab != kVisitorsTab);
    ShowIfPresent(FindFriendListWidget("FriendList_BG"), tab == kFriendsTab);
    ShowIfPresent(FindFriendListWidget("VisitorList_BG"), tab == kVisitorsTab);
    RefreshRemainArbeitPanel();
}

// Reuses the panel when there is one and creates it otherwise; when that fails nothing is built.
void SceneMainField::BuildVisitorList(bool shown) {
    if (visitorListPanel == nullptr)
        visitorListPanel = CreateListPanel(GetSubPanel(EUGFriendList), "ScrollPanel_VisitorList");
    if (visitorListPanel == nullptr) return;
    UIScrollablePanel& panel = *visitorListPanel;
    // Emptied before the refill, or the units of the last build would stay beside the new ones.
    ClearListPanel(panel);
    SceneManager& scenes = SceneManager::Get();
    int32_t index = 0;
    for (const std::unique_ptr<TownObject>& visitor : GameStateManager::Get().visitorTowns) {
        std::unique_ptr<UIElement> unit = scenes.CreateUIElement(kFriendListGroup, "Unit_FriendList2");
        // A unit that could not be made is skipped without advancing index, so the row has no gap.
        if (unit == nullptr) continue;
        FillUnitHeader(*unit, *visitor, "SceneMainField.0002");
        StandUnitDragon(*unit, *visitor);
        ShowUnitHelpMark(*unit, *visitor, true);
        PlaceListUnit(*unit, index, visitor->accountNo);
        // Visitor units never carry the new and best friend marks, so both are switched off; the
        // marks below depend on the visitor.
        ShowChildIfPresent(unit.get(), "img_newfriend", false);
        ShowChildIfPresent(unit.get(), "img_bestfriend", false);
        ShowChildIfPresent(unit.get(), "kakaofriend", IsPlatformFriend(*visitor));
        ShowChildIfPresent(unit.get(), "img_ismyfriend", visitor->isFriend);
        ShowChildIfPresent(unit.get(), "img_isnotmyfriend", !visitor->isFriend);
        // The panel takes the unit over here, so all filling has to be done before this line.
        panel.AddChild(std::move(unit), true);
        ++index;
    }
    // index counts units placed, so the notice also appears when there were visitors but no unit
    // could be created.
    if (index == 0) {
        if (std::unique_ptr<UIElement> none =
                scenes.CreateUIElement(kFriendListGroup, "NoVisitorUnit_FriendList")) {
            none->SetPosition(0, 0);
            panel.AddChild(std::move(none), true);
        }
    }
    FinishListPanel(panel, shown, visitorListScroll);
}

void SceneMainField::RebuildVisitorList() {
    // Drop runs before the build, being its argument, and its result decides whether the new list
    // is shown.
    BuildVisitorList(FieldStrip::Drop(GetSubPanel(EUGFriendList), visitorListPanel));
}

void SceneMainField::RefreshRemainArbeitPanel() {
    const TownObject* own = GameStateManager::Get().GetMyTown();
    // Twelve points read "12 / 30", and a missing town reads "0 / 30". The 30 is part of the text
    // and does not cap the number.
    const std::string count = FormatText("%d / 30", own != nullptr ? own->arbeitPoints : 0);
    UIElement* panel = FindFriendListWidget("RemainArbeitPanel_FriendList");
    UIElement* text = SceneManager::FindChildByName(panel, "remain_count", true);
    if (panel != nullptr && text != nullptr) {
        panel->SetRender(true);
        text->SetText(count);
    }
    const UIElement* background = FindFriendListWidget("Background_FriendList");
    // These marks of the background are hidden again on each refresh, whatever the count is.
    for (const char* mark : {"remain_arbeit", "NewImage_FriendList_0_1_2_3", "NewImage_FriendList_0_1_2"})
        ShowIfPresent(SceneManager::FindChildByName(background, mark, true), false);
}

// Clears the field's own list state only. The loaded flags in GameStateManager stay, so a later
// tab switch does not request a list again on account of this reset.
void SceneMainField::ForgetFriendLists() {
    FieldStrip::Drop(GetSubPanel(EUGFriendList), friendListPanel);
    FieldStrip::Drop(GetSubPanel(EUGFriendList), visitorListPanel);
    friendListScroll = visitorListScroll = 0;
    friendListEditMode = false;
    friendsBeingRemoved.clear();
}
