/*
 * Builds the visitor tab from the visitor towns in the game state and fits the backing behind it
 * to the cards. Each build empties or creates the panel, adds a unit per town through the shared
 * list helpers, restores the scroll position and then calls FitBacking. The scroll position lives
 * outside the panel, so it survives a Drop and is cleared only on request or by noting the scroll
 * without a panel.
 */
#include "Scene/GameScene/FieldPanels/FieldVisitorList.h"

#include <algorithm>
#include <memory>
#include <string>

#include "Scene/GameScene/FieldCore/FieldSubPanelSlots.h"
#include "Scene/GameScene/FieldPanels/FieldStrip.h"
#include "Scene/GameScene/FieldPanels/FriendListUnits.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"

void FieldVisitorList::BuildVisitorList(bool shown) {
    if (panel_ == nullptr)
        panel_ = CreateListPanel(slots_.GetSubPanel(EUGFriendList), "ScrollPanel_VisitorList");
    if (panel_ == nullptr) return;
    UIScrollablePanel& panel = *panel_;
    ClearListPanel(panel);
    SceneManager& scenes = SceneManager::Get();
    int32_t index = 0;
    for (const std::unique_ptr<TownObject>& visitor : GameStateManager::Get().visitorTowns) {
        std::unique_ptr<UIElement> unit = scenes.CreateUIElement(kFriendListGroup, "Unit_FriendList2");
        // A unit that cannot be created does not advance index, so the next one takes its place
        // without a gap.
        if (unit == nullptr) continue;
        FillUnitHeader(*unit, *visitor, "SceneMainField.0002");
        StandUnitDragon(*unit, *visitor);
        ShowUnitHelpMark(*unit, *visitor, true);
        PlaceListUnit(*unit, index, visitor->accountNo);
        ShowChildIfPresent(unit.get(), "img_newfriend", false);
        ShowChildIfPresent(unit.get(), "img_bestfriend", false);
        ShowChildIfPresent(unit.get(), "kakaofriend", IsPlatformFriend(*visitor));
        ShowChildIfPresent(unit.get(), "img_ismyfriend", visitor->isFriend);
        ShowChildIfPresent(unit.get(), "img_isnotmyfriend", !visitor->isFriend);
        panel.AddChild(std::move(unit), true);
        ++index;
    }
    // Counts units rather than towns, so the placeholder also appears when no visitor's unit could
    // be created.
    if (index == 0) {
        if (std::unique_ptr<UIElement> none =
                scenes.CreateUIElement(kFriendListGroup, "NoVisitorUnit_FriendList")) {
            none->SetPosition(0, 0);
            panel.AddChild(std::move(none), true);
        }
    }
    FinishListPanel(panel, shown, scroll_);
    // Must follow FinishListPanel, because the fitting reads the panel's render flag and its
    // loaded content bounds.
    FitBacking();
}

void FieldVisitorList::FitBacking() {
    constexpr int32_t kMargin = 10;  // the friend cards' own distance from the backing's left edge
    UIPanel* subPanel = slots_.GetSubPanel(EUGFriendList);
    UIElement* backing = SceneManager::FindChildByName(subPanel, "Background_FriendList", true);
    UIElement* blue = SceneManager::FindChildByName(backing, "VisitorList_BG", true);
    if (backing == nullptr || blue == nullptr) return;
    if (fullWidth_ == 0) fullWidth_ = backing->GetSize().width;
    const int32_t inset = blue->GetPosition().x;
    int32_t width = fullWidth_;
    // Zero keeps the header band hidden below whenever the visitor panel is missing or not shown.
    int32_t headerWidth = 0;
    if (panel_ != nullptr && panel_->IsRender()) {
        const int32_t left = backing->GetPosition().x;
        const int32_t cardsEnd = panel_->GetPosition().x + panel_->GetContentBounds().width;
        const UIElement* header = SceneManager::FindChildByName(subPanel, "AddFriendButton_FriendList", true);
        const int32_t headerEnd = header != nullptr ? header->GetPosition().x + header->GetSize().width : 0;
        // Take a backing at x 0 with full width 900, a panel at 10 with content 300 wide and a
        // header button ending at 500. The backing becomes 310 + 10 = 320, the header reaches 510,
        // and the band covers the 190 between them.
        width = std::min(fullWidth_, cardsEnd + kMargin - left);
        headerWidth = std::min(fullWidth_, headerEnd + kMargin - left);
    }
    backing->SetWidth(width);
    // The inner background keeps its left inset on the right side as well: an inset of 5 in a
    // backing of 320 leaves 310.
    blue->SetWidth(width - 2 * inset);
    // The header's row keeps its band under the tabs and buttons that reach past the cards, so the
    // buttons stand on the strip as on the friend tab while the bare field shows below them.
    if (UIElement* band = SceneManager::FindChildByName(backing, "HeaderBand_FriendList", true)) {
        band->SetPosition(width, 0);
        // When the cards reach further than the header's buttons the difference is negative; the
        // width is then held at 0 and the band is hidden.
        band->SetWidth(std::max(0, headerWidth - width));
        band->SetRender(headerWidth > width);
    }
}

void FieldVisitorList::RebuildVisitorList() {
    // Drop runs first as the argument: it reports whether the old panel was shown and clears
    // panel_, which makes the build create a new one. A list never built before is therefore built
    // hidden.
    BuildVisitorList(FieldStrip::Drop(slots_.GetSubPanel(EUGFriendList), panel_));
}

void FieldVisitorList::Drop() { FieldStrip::Drop(slots_.GetSubPanel(EUGFriendList), panel_); }

void FieldVisitorList::Forget() {
    Drop();
    scroll_ = 0;
}

// Must be called while the panel still exists; without one the remembered position becomes 0. Only
// the horizontal offset is kept.
void FieldVisitorList::NoteScroll() { scroll_ = panel_ ? panel_->GetScrollOffset().x : 0; }
