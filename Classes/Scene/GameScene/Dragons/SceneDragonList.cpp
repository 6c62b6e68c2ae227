/*
 * Shows the dragons of the town being looked at as cards, with a second tab for the player's
 * stored dragons. BuildUI makes both rows and then selects the first tab; the cards carry the
 * dragon's number in their names, and MsgProc reads it back from a clicked name. From a card the
 * player goes on to the information screen, a mating request, placement on the field or a
 * retirement. In a friend's town there are no stored dragons, free slots or tabs. Making a row
 * anew can cover the widgets in front, so the refresh methods raise those again.
 */
#include "Scene/GameScene/Dragons/SceneDragonList.h"

#include <algorithm>
#include <memory>

#include "App/LevelText.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "App/TextFormat.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/DragonScreenWidgets.h"
#include "Scene/GameScene/Dragons/SceneDragonInfo.h"
#include "Scene/GameScene/Field/FieldPlacementOrders.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FeatureScreenHandoffs.h"
#include "Scene/GameScene/Shop/SceneShopCatalog.h"
#include "State/DragonRace.h"
#include "State/GameStateManager.h"
#include "State/MasterRows.h"
#include "State/TownObject.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TutorialManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

using dragon_screens::ChildNamed;
using dragon_screens::MoveBy;

namespace {
constexpr const char* kListTemplate = "DragonList";
constexpr const char* kListTownList = "ScrollPanel_DragonList";
constexpr const char* kListInventoryElement = "ScrollPanel_DragonListInven";
constexpr const char* kListInventoryList = "ScrollPanel_DragonInven";
constexpr const char* kListUnit = "Unit_DragonList";
constexpr const char* kListEmptyUnit = "EmptyUnit_DragonList";
constexpr const char* kListFront = "FrontPanel_DragonList";
constexpr const char* kListTownTab = "TownDragonListTab";
constexpr const char* kListInventoryTab = "InvenDragonListTab";
constexpr const char* kListExpand = "ExpandDragonInven";
constexpr const char* kListRemove = "RemoveFromDragonInven";
// The town tab's count of the matings left today, shown when the daily count is switched on.
constexpr const char* kListMatingPanel = "MatingCountPanel_DragonList";
// MsgProc and TapInventoryUnit cut these prefixes off by fixed lengths: 16, 21 and 23 characters,
// the closing underscore included. Whoever changes a prefix must change its number there too, or
// the dragon's number is read wrongly.
constexpr const char* kListSlotPrefix = "Slot_DragonList_";
constexpr const char* kListInventoryPrefix = "InvenSlot_DragonList_";
constexpr const char* kListMatePrefix = "MateRequest_DragonList_";
// The popup texts' buffers held 128 bytes with their terminator.
constexpr size_t kListPopupLimit = 127;
constexpr int32_t kListCashShopTab = 6;

std::string ListText(int index) { return ::GetText(TextKey("SceneDragonList", index)); }
std::string ListNumbered(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

// The number after a name's prefix; -1 when it is not a whole decimal number.
int32_t ListNumberAfter(const std::string& name, size_t prefixLength) {
    int32_t value = -1;
    return name.size() > prefixLength && ParseDecimal(std::string_view(name).substr(prefixLength), value)
               ? value
               : -1;
}

bool ListStartsWith(const std::string& name, std::string_view prefix) { return name.starts_with(prefix); }

// The town on the screen, which in friend mode is the friend's. What concerns the player's own
// purse, matings and storage is read from MyTown instead.
TownObject* ListShownTown() { return GameStateManager::Get().GetCurrentTown(); }

// Keeps a capacity between 0 and kMaxUnits, so a wrong count can neither go negative nor fill the
// panel without end.
int32_t ListBounded(int32_t count) { return std::clamp(count, 0, SceneDragonList::kMaxUnits); }
}  // namespace

SceneDragonList::SceneDragonList() : Scene(kSceneName) {}

void SceneDragonList::Register(const DragonListViews& field) {
    // The views are kept before the scene can be made, because building it asks them whether this
    // is a friend's town.
    field_.Keep(field);
    SceneManager::RegisterScene(kSceneName, [] { return std::make_unique<SceneDragonList>(); });
}

SceneDragonList* SceneDragonList::Find() { return SceneManager::Get().GetScene<SceneDragonList>(kSceneName); }

int32_t SceneDragonList::DailyMatingLimit(int32_t dragonSlots) {
    // A slot count without a row of its own falls back to the default limit.
    const int32_t* row = FindMasterRow(&DataManager::dragonSlots, dragonSlots);
    return row != nullptr ? *row : kDefaultMatingLimit;
}

std::string SceneDragonList::MatingCountText(int32_t remaining, int32_t limit) {
    // Shows the matings used, not those left: with a limit of 10 and 3 remaining it reads "7/10".
    // A remainder above the limit reads "0/10" and not a negative count.
    return std::to_string(std::max(0, limit - remaining)) + "/" + std::to_string(limit);
}

bool SceneDragonList::IsFriendTown() const { return field_->town().IsFriendFieldMode(); }

void SceneDragonList::OnInit() { BuildUI(); }

void SceneDragonList::BuildUI() {
    // Set to a tab that does not exist, so that SelectTab(0) below does its work; it returns at
    // once when the tab is already the current one.
    currentTab_ = -1;
    removeMode_ = false;
    // A sale whose reply never came (the request was given up) must not block the next one.
    saleDragonNo = -1;
    townListPanel_ = nullptr;
    inventoryListPanel_ = nullptr;
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"));
    manager.BuildUITemplate(kListTemplate, this);
    // The card and the empty slot built with the layout are hidden; the rows are filled with
    // copies made separately.
    ShowOrHideIfPresent(GetChild(kListUnit), false);
    ShowOrHideIfPresent(GetChild(kListEmptyUnit), false);
    BuildTownList();
    BuildInventoryList();
    // The tabs and the storage buttons belong to the player's own town only. They are added before
    // SelectTab, which marks the current tab and sets the buttons' order.
    if (!IsFriendTown()) {
        for (const char* name : {kListTownTab, kListInventoryTab, kListExpand, kListRemove}) {
            AddChild(manager.CreateUIElement("UtilityUI2", name));
        }
    }
    SelectTab(0);
    ShowOrHideIfPresent(GetChild("BuyLairButton_DragonList"), false);
    ShowOrHideIfPresent(GetChild("AccountClearButton_DragonList"), false);
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

// Makes one card for any of three uses: a friend's dragon with its mating button, an own dragon on
// the field with its ball, or a stored dragon with its place button. Children are looked up by
// their layout names before they are renamed, since a renamed child is no longer found under the
// old name. Returns null when the layout gives no panel.
std::unique_ptr<UIElement> SceneDragonList::MakeDragonUnit(const DragonData& dragon, bool friendTown,
                                                           bool inventory) {
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kListTemplate, kListUnit);
    auto* unit = dynamic_cast<UIPanel*>(made.get());
    if (unit == nullptr) return nullptr;
    unit->SetRender(true);
    UIElement* change = unit->GetChild("ChangeButton_DragonList");
    UIElement* mate = unit->GetChild("MateRequest_DragonList");
    UIElement* forbidden = unit->GetChild("MateRequestForbidden_DragonList");
    if (friendTown) {
        ShowOrHideIfPresent(change, false);
        ShowOrHideIfPresent(mate, !dragon.noMatingReceipt);
        ShowOrHideIfPresent(forbidden, dragon.noMatingReceipt);
        // The number goes into the button's own name, as "MateRequest_DragonList_12" for dragon
        // 12, because a click brings only the name to MsgProc.
        if (mate != nullptr) mate->SetName(ListNumbered(kListMatePrefix, dragon.number));
    } else {
        // A stored dragon's change button would stand blank and answer nothing: the card shows
        // its place button there instead, and a tap on it is the card's, which places the dragon.
        ShowOrHideIfPresent(change, !inventory);
        ShowOrHideIfPresent(mate, false);
        ShowOrHideIfPresent(forbidden, false);
        UIElement* ball = ChildNamed(change, "dragonball_image");
        if (inventory) {
            ShowOrHideIfPresent(ball, false);
        } else {
            dragon_screens::ShowBallImage(ball, dragon.ballId);
        }
        if (change != nullptr) change->SetName(ListNumbered("ChangeButton_DragonList_", dragon.number));
    }
    UIElement* picture = unit->GetChild("unit_dragon");
    dragon_screens::ShowDragonSprite(picture, dragon, dragon.costume, dragon.IsHatchling(), "stand_00");
    // Each shape is moved by its own amount to sit well in the card. The hatchling is tested
    // first: it is moved as a hatchling whatever its race.
    if (dragon.IsHatchling()) {
        MoveBy(picture, 5, -10);
    } else if (dragon.race == kEasternRace) {
        MoveBy(picture, -35, 0);
    } else if (dragon.race == kWesternRace) {
        MoveBy(picture, 22, -6);
    }
    ShowOrHideIfPresent(unit->GetChild("icon_force_hatchling"), !friendTown && dragon.forcedHatchling);
    if (UIElement* name = unit->GetChild("unit_name")) {
        name->SetText(LevelText(dragon.level) + " " + dragon.name);
    }
    // Only the holder that is shown gets its star row: the hidden one would never be drawn, and
    // the rows are most of a unit's building time.
    if (auto* parent = dynamic_cast<UIPanel*>(
            unit->GetChild(friendTown ? "FriendStarParent_UnitDragonList" : "StarParent_UnitDragonList"))) {
        std::unique_ptr<UIElement> stars =
            SceneManager::Get().CreateUIElement("UtilityUI3", "RankedStarsPanel");
        // Taken before the holder becomes the owner; the pointer stays good, as only the ownership
        // moves.
        auto* row = dynamic_cast<UIPanel*>(stars.get());
        parent->AddChild(std::move(stars));
        SceneManager::Get().SetRankStars(row, dragon.partsGrade, dragon.partsPrice);
    }
    ShowOrHideIfPresent(unit->GetChild("FriendStarParent_UnitDragonList"), friendTown);
    ShowOrHideIfPresent(unit->GetChild("StarParent_UnitDragonList"), !friendTown);
    ShowOrHideIfPresent(unit->GetChild("master_dragon"), !inventory && dragon.isMaster);
    ShowOrHideIfPresent(unit->GetChild("PlaceDragon"), inventory);
    if (inventory) {
        if (unit->GetChild("PlaceDragon") != nullptr) {
            // Raised by its layout name and renamed afterwards; the other way round the name would
            // no longer be found.
            unit->BringChildToFront("PlaceDragon");
            unit->GetChild("PlaceDragon")->SetName(ListNumbered("PlaceDragon_", dragon.number));
        }
        unit->SetName(ListNumbered(kListInventoryPrefix, dragon.number));
        // A card made while the retire mode is on comes with its marks shown, in step with the
        // others.
        ShowRemoveMarks(*unit, removeMode_);
        unit->BringChildToFront("remove_back");
        // Raised after the back, so that the icon lies on top of it.
        unit->BringChildToFront("remove_icon");
    } else {
        unit->SetName(ListNumbered(kListSlotPrefix, dragon.number));
        ShowRemoveMarks(*unit, false);
    }
    unit->SetTag(kListUnit);
    return made;
}

void SceneDragonList::ShowRemoveMarks(UIElement& unit, bool show) {
    ShowOrHideIfPresent(unit.GetChild("remove_back"), show);
    ShowOrHideIfPresent(unit.GetChild("remove_icon"), show);
}

// Places a unit by its index: with a width of 150, index 2 stands at 300 plus kFirstUnitX. A card
// that could not be made is left out here, but its caller has already counted the index, so its
// place stays free.
void SceneDragonList::AddUnit(UIScrollablePanel& panel, std::unique_ptr<UIElement> unit, int32_t index) {
    if (!unit) return;
    const float x = static_cast<float>(index) * unit->GetWidth() + static_cast<float>(kFirstUnitX);
    unit->SetPosition(static_cast<int32_t>(x), 0);
    panel.AddChild(std::move(unit), true);
}

// Goes on from the index after the last card: with 3 dragons and room for 5 it adds slots 3 and 4.
// With as many dragons as places, or more, it adds none.
void SceneDragonList::AddEmptyUnits(UIScrollablePanel& panel, int32_t index, int32_t capacity) {
    for (; index < ListBounded(capacity); ++index) {
        std::unique_ptr<UIElement> unit = SceneManager::Get().CreateUIElement(kListTemplate, kListEmptyUnit);
        if (!unit) return;
        unit->SetRender(true);
        unit->SetName(ListNumbered("EmptySlot_DragonList_", index));
        unit->SetTag(kListEmptyUnit);
        // A free slot reads the same on both tabs.
        if (UIElement* text = unit->GetChild("NewText_DragonList")) text->SetText(ListText(8));
        AddUnit(panel, std::move(unit), index);
    }
}

// Can be called while the screen is up, as the information screen does on its way back: the old
// row is removed by name before a new one is made.
void SceneDragonList::BuildTownList() {
    RemoveChild(kListTownList);
    // The panel it pointed to has just been removed; if the new one cannot be made, the pointer
    // must stay null.
    townListPanel_ = nullptr;
    std::unique_ptr<UIElement> made = SceneManager::Get().CreateUIElement(kListTemplate, kListTownList);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    const TownObject* town = ListShownTown();
    if (panel == nullptr || town == nullptr) return;
    panel->SetScrollOffset(0, 0);
    const bool friendTown = IsFriendTown();
    int32_t index = 0;
    // Runs from the back, so the last entry of the town's dragons stands first in the row. An
    // entry without data is skipped and takes no place.
    for (auto it = town->dragons.rbegin(); it != town->dragons.rend() && index < kMaxUnits; ++it) {
        if (!it->second) continue;
        AddUnit(*panel, MakeDragonUnit(*it->second, friendTown, false), index++);
    }
    // Free slots are shown only for the player's own town, up to the number of dragons it may
    // hold.
    if (!friendTown) AddEmptyUnits(*panel, index, town->maxDragon);
    townListPanel_ = panel;
    AddChild(std::move(made));
}

// Does not remove an earlier row itself, so RefreshInventoryList does that before calling it. In a
// friend's town nothing is made and inventoryListPanel_ stays null.
void SceneDragonList::BuildInventoryList() {
    if (IsFriendTown()) return;
    std::unique_ptr<UIElement> made =
        SceneManager::Get().CreateUIElement(kListTemplate, kListInventoryElement);
    auto* panel = dynamic_cast<UIScrollablePanel*>(made.get());
    const TownObject* town = ListShownTown();
    if (panel == nullptr || town == nullptr) return;
    // The panel goes by another name on the screen than in the layout; it has to be removed under
    // this one.
    panel->SetName(kListInventoryList);
    panel->SetScrollOffset(0, 0);
    int32_t index = 0;
    for (auto it = town->inventoryDragons.rbegin(); it != town->inventoryDragons.rend() && index < kMaxUnits;
         ++it) {
        if (!it->second) continue;
        AddUnit(*panel, MakeDragonUnit(*it->second, false, true), index++);
    }
    AddEmptyUnits(*panel, index, town->dragonInventoryCount);
    inventoryListPanel_ = panel;
    AddChild(std::move(made));
}

// Shows one row and hides the other, then brings the header and the front widgets in line.
// currentTab_ is written first because both refresh methods read it.
void SceneDragonList::SelectTab(int32_t tab) {
    if (tab == currentTab_) return;
    currentTab_ = tab;
    ShowOrHideIfPresent(townListPanel_, tab == 0);
    ShowOrHideIfPresent(inventoryListPanel_, tab == 1);
    RefreshCountTexts();
    RefreshFrontWidgets();
}

void SceneDragonList::RefreshCountTexts() {
    const TownObject* town = ListShownTown();
    if (town == nullptr) return;
    // The header depends on the view: a friend's nickname with the dragon count, the stored
    // dragons against the storage size, or the dragons in town against the town's limit.
    std::string header;
    if (IsFriendTown()) {
        ShowOrHideIfPresent(GetChild("DragonListPanel_DragonList"), false);
        header = FormatTextLimited(kListPopupLimit, ListText(9), town->nickname,
                                   static_cast<int32_t>(town->dragons.size()));
    } else {
        if (currentTab_ == 1) {
            header = FormatTextLimited(kListPopupLimit, ListText(12),
                                       static_cast<int32_t>(town->inventoryDragons.size()),
                                       town->dragonInventoryCount);
        } else {
            header = FormatTextLimited(kListPopupLimit, ListText(11),
                                       static_cast<int32_t>(town->dragons.size()), town->maxDragon);
        }
        ShowRemoveCaption();
    }
    if (UIElement* count = ChildNamed(GetChild(kListFront), "dragon_count")) count->SetText(header);
}

// The retire button's caption follows the mode.
void SceneDragonList::ShowRemoveCaption() {
    UIElement* caption = ChildNamed(GetChild(kListRemove), "NewText_DragonList");
    if (caption != nullptr) caption->SetText(ListText(removeMode_ ? 13 : 14));
}

void SceneDragonList::RaiseChild(std::string_view name) { BringChildToFront(name); }

// Settles which widgets are shown and which lie in front. The order of the calls matters: what is
// raised later covers what was raised before, so the front panel goes up first and the buttons
// that must stay visible follow.
void SceneDragonList::RefreshFrontWidgets() {
    const bool dailyCount = FeatureManager::IsEnable(FeatureManager::kDailyMatingCount);
    UIElement* matingPanel = GetChild(kListMatingPanel);
    if (dailyCount && !IsFriendTown() && matingPanel != nullptr) {
        if (currentTab_ == 1) {
            ShowOrHideIfPresent(matingPanel, false);
        } else if (const TownObject* own = dragon_screens::MyTown()) {
            // The limit follows the number of dragons the town may hold, not the number it has.
            const int32_t limit = DailyMatingLimit(own->maxDragon);
            if (UIElement* count = ChildNamed(matingPanel, "MatingCount")) {
                count->SetText(MatingCountText(own->remainMatingCount, limit));
            }
            ShowOrHideIfPresent(matingPanel, true);
            RaiseChild(kListMatingPanel);
        }
    } else {
        ShowOrHideIfPresent(matingPanel, false);
    }
    RaiseChild(kListFront);
    RaiseChild("ExitButton_DragonList");
    RaiseChild("AccountClearButton_DragonList");
    // Raised again here because the front panel has been raised since and would cover it.
    if (dailyCount) RaiseChild(kListMatingPanel);
    // The front panel lies over the cards, so it takes no touches itself.
    if (UIElement* front = GetChild(kListFront)) front->SetTouchable(false);
    // Only the storage tab raises these two buttons; on the town tab they stay behind the front
    // panel raised above.
    if (currentTab_ == 1) {
        if (UIElement* expand = GetChild(kListExpand)) {
            const GameConstants& constants = GameStateManager::Get().constants;
            const TownObject* own = dragon_screens::MyTown();
            // With the storage at its largest there is nothing left to buy, and the button is
            // hidden instead of priced.
            if (own != nullptr && own->dragonInventoryCount >= constants.DRAGON_INVENTORY_MAX) {
                ShowOrHideIfPresent(expand, false);
            } else {
                RaiseChild(kListExpand);
                if (UIElement* cost = ChildNamed(expand, "expand_cost")) {
                    cost->SetText(std::to_string(constants.DRAGON_INVENTORY_EXPAND_RUBY));
                }
            }
        }
        RaiseChild(kListRemove);
    }
    for (const auto& [tabName, tab] : {std::pair{kListTownTab, 0}, std::pair{kListInventoryTab, 1}}) {
        UIElement* button = GetChild(tabName);
        UIElement* mark = button ? button->GetChild("Tab_Top") : nullptr;
        if (mark == nullptr) continue;
        ShowOrHideIfPresent(mark, currentTab_ == tab);
        // Only the current tab is raised, so it lies over its neighbour.
        if (currentTab_ == tab) RaiseChild(tabName);
    }
}

void SceneDragonList::RefreshInventoryList() {
    // Switched off before the row is made, since the new cards take their retire marks from it.
    removeMode_ = false;
    if (inventoryListPanel_ != nullptr) {
        RemoveChild(inventoryListPanel_->GetName());
        inventoryListPanel_ = nullptr;
        BuildInventoryList();
    }
    RefreshCountTexts();
    // The new row was added after the front widgets, so they are raised once more to lie above it.
    RefreshFrontWidgets();
}

// Sorts clicks by the start of the name, which carries the dragon's number at its end.
// "InvenSlot_DragonList_5" is not taken by the "Slot_DragonList" test, as the comparison begins at
// the first character.
int32_t SceneDragonList::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 1;
    if (name == "ExitButton_DragonList") {
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
        SceneManager::Get().CloseScene(kSceneName);
        // The guide is put back to the main field's first phase once the list has closed.
        TutorialManager::Get().SetPhase(0, false);
        TutorialManager::Get().ShowTutorial("MainField");
    } else if (ListStartsWith(name, "ChangeButton_DragonList")) {
        return 1;
    } else if (ListStartsWith(name, "Slot_DragonList")) {
        // "Slot_DragonList_12" gives dragon 12. A friend's dragon has no information screen, so a
        // tap on its card does nothing.
        if (!IsFriendTown()) OpenDragonInfo(ListNumberAfter(name, 16));
    } else if (ListStartsWith(name, "MateRequest_DragonList")) {
        // The target is handed over before the mating screen opens.
        FeatureScreenHandoffs::Get().breeding.setMatingTarget(ListNumberAfter(name, 23));
        SceneManager::Get().OpenScene("MatingRequest");
    } else if (name == kListTownTab) {
        SelectTab(0);
    } else if (name == kListInventoryTab) {
        SelectTab(1);
    } else if (ListStartsWith(name, "PlaceDragon_")) {
        return 1;
    } else if (ListStartsWith(name, kListInventoryPrefix)) {
        TapInventoryUnit(name);
    } else if (name == kListExpand) {
        ExpandInventory();
    } else if (name == kListRemove) {
        // ToggleRemoveMode uses the panel without a check, so a click without a storage row must
        // stop here.
        if (inventoryListPanel_ == nullptr) return 0;
        ToggleRemoveMode();
    }
    return 1;
}

void SceneDragonList::OpenDragonInfo(int32_t dragonNo) {
    // Written before the ball list is checked, so the number is already in place if the list has
    // to be fetched first.
    if (SceneDragonInfo* info = SceneDragonInfo::Find()) info->dragonNo = dragonNo;
    if (GameStateManager::Get().dragonBallListLoaded) {
        SceneManager::Get().OpenScene(SceneDragonInfo::kSceneName);
    } else if (RequestDragonBallList() != 0) {
        SceneManager::Get().OpenScene("Loading");
    }
}

// One tap has two meanings: with the retire mark shown on the card it opens the retire question,
// otherwise it begins placing the dragon on the field. The choice goes by the mark on the tapped
// card itself.
void SceneDragonList::TapInventoryUnit(const std::string& name) {
    const int32_t dragonNo = ListNumberAfter(name, 21);
    const UIElement* unit = inventoryListPanel_ ? inventoryListPanel_->GetChild(name) : nullptr;
    const UIElement* back = unit ? unit->GetChild("remove_back") : nullptr;
    if (back != nullptr && back->IsRender()) {
        if (SceneCustomPopup* popup = SceneManager::Get().GetSceneCustomPopup()) {
            popup->kind = "DragonRetireFromDragonInven";
            popup->argument = std::to_string(dragonNo);
        }
        SceneManager::Get().OpenScene(SceneCustomPopup::kName);
        return;
    }
    const TownObject* own = dragon_screens::MyTown();
    const DragonData* dragon = own ? own->GetInventoryDragonData(dragonNo) : nullptr;
    // The dragon is no longer stored, so the row is out of date; the player is told and the screen
    // closes.
    if (dragon == nullptr) {
        SceneManager::Get().ShowBox(OkNotice(ListText(2)));
        SceneManager::Get().CloseScene(kSceneName);
        return;
    }
    // The order carries its own copy of the name, race, form and costume, so the field can show
    // the dragon while it is being placed without this screen.
    PendingPlacement order;
    order.kind = PendingPlacement::kFromDragonList;
    order.shopId = 0;
    order.masterObjectId = FieldObjectData::kDragonMasterObjectId;
    order.extraValue = 0;
    order.width = 1;
    order.height = 2;
    order.dragonNo = dragonNo;
    order.name = dragon->name;
    order.lairNo = -1;
    order.race = dragon->race;
    order.hatchling = dragon->IsHatchling() ? 1 : 0;
    // Copies as many parts as the dragon's costume has, so the order's array must be at least that
    // long.
    std::copy(dragon->costume.begin(), dragon->costume.end(), order.costumeParts.begin());
    // Handed to the field before the list closes and leaves the town in view.
    field_->placement().SetPendingPlacement(order);
    SceneManager::Get().CloseScene(kSceneName);
}

// Tests the limit before the money, so a player with the largest storage is neither offered an
// expansion nor sent to the shop. Having exactly the price is enough: at a price of 30, 30 leads
// to the question and 29 to the shop offer.
void SceneDragonList::ExpandInventory() {
    const TownObject* own = dragon_screens::MyTown();
    if (own == nullptr) return;
    const GameConstants& constants = GameStateManager::Get().constants;
    SceneManager& manager = SceneManager::Get();
    if (own->dragonInventoryCount >= constants.DRAGON_INVENTORY_MAX) {
        manager.ShowBox(OkNotice(ListText(7)));
    } else if (own->cash >= constants.DRAGON_INVENTORY_EXPAND_RUBY) {
        manager.ShowBox(
            {.message =
                 FormatTextLimited(kListPopupLimit, ListText(3), constants.DRAGON_INVENTORY_EXPAND_RUBY),
             .splitMessage = true,
             .buttons = {{.text = ListText(4), .target = kSceneName, .command = "ConfirmExpandInven"},
                         {.text = ::GetText("SceneManager.0001")}}});
    } else {
        manager.ShowBox({.message = ListText(5),
                         .splitMessage = true,
                         .buttons = {{.text = ListText(6), .target = kSceneName, .command = "GotoCashShop"},
                                     {.text = ::GetText("SceneManager.0001")}}});
    }
}

// Needs inventoryListPanel_ to be set, which MsgProc checks. The cards are changed in place, so
// the row is not made anew.
void SceneDragonList::ToggleRemoveMode() {
    removeMode_ = !removeMode_;
    std::vector<UIElement*> units;
    inventoryListPanel_->GetChildren(units);
    for (UIElement* unit : units) ShowRemoveMarks(*unit, removeMode_);
    // Called for the button's caption, which follows the mode; the header's counts stay the same.
    RefreshCountTexts();
}

// Receives the commands named by the buttons in ExpandInventory; gives 1 for a command it knows
// and 0 for others.
int32_t SceneDragonList::HandlePopupCommand(const std::string& command) {
    if (command == "ConfirmExpandInven") {
        if (RequestDragonAddDragonInven() != 0) SceneManager::Get().OpenScene("Loading");
        return 1;
    }
    if (command == "GotoCashShop") {
        SceneShopCatalog& shop = SceneShopCatalog::Get();
        // The path word and the tab are set before the shop takes this screen's place, so it opens
        // on them.
        shop.pathWord = "/ruby/";
        shop.startTab = kListCashShopTab;
        SceneManager::Get().ReplaceScene(SceneShopCatalog::kSceneName);
        return 1;
    }
    return 0;
}
