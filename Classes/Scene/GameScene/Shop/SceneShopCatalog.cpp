/*
 * Runs the frame of the shop screen: the opener's page is stored in the scene, OnInit builds the
 * widgets and writes the town's figures, and SelectTab shows the stored tab. Unit lists are built
 * lazily: SelectTab lets a few passes go by, then needs the limit list, and OnDraw calls it again
 * until the shown tab has its list. Later selections reuse that list unless the day number or
 * rebuildFlag asks for a new one. The pointers in tabs_ are renewed at every opening, while the
 * start tab, wait counters and limits outlive it. Widgets taken out of the tree pass through
 * retired_ and are freed in OnUpdate or OnRelease.
 */
#include "Scene/GameScene/Shop/SceneShopCatalog.h"

#include <algorithm>

#include "App/Clock.h"
#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Shop/ShopCatalogWidgets.h"
#include "State/GameStateManager.h"
#include "State/TownObject.h"
#include "UI/KeptScene.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TiledBackground.h"
#include "UI/TutorialManager.h"
#include "UI/UIGauge.h"
#include "UI/UIScrollablePanel.h"
#include "Utility/FeatureManager/FeatureManager.h"

namespace {

using shop_catalog::HasTag;

constexpr const char* kMusic = "shop_bgm_01";
constexpr const char* kBackground = "shop_24.png";
constexpr const char* kBackgroundInFolder = "2_shop\\shop_24.png";
constexpr int32_t kFirstBuildWaits = 2;  // calls that only wait: counters 0, 1 and 2 show the loading text
constexpr int32_t kFocusMargin = 25;

// The instance before the scene manager takes it over, and the instance wherever it lives.
const char* const kUnitTemplates[] = {"Unit_ShopCatalog",         "DragonUnit_ShopCatalog",
                                      "CashItemUnit_ShopCatalog", "DisableUnit_ShopCatalog",
                                      "ShortUnit_ShopCatalog",    "ShortDisableUnit_ShopCatalog"};

std::string Numbered(const char* prefix, int32_t n) { return prefix + std::to_string(n); }

// A null panel gives null, so callers can pass the result of GetChild straight in and test only
// the final widget.
UIElement* FindIn(const UIElement* panel, std::string_view name) {
    return panel != nullptr ? SceneManager::FindChildByName(panel, name, true) : nullptr;
}

// The cast also covers a null widget or one that is no gauge: nothing is written then.
void SetGauge(UIElement* widget, float amount) {
    if (auto* gauge = dynamic_cast<UIGauge*>(widget)) gauge->SetAmount(1, amount);
}

std::string Plain(int64_t value) { return FormatNumberWithCommas(value, kNumberPlain); }

}  // namespace

SceneShopCatalog& SceneShopCatalog::Get() { return KeptScene<SceneShopCatalog>::Get(); }

// The field views are stored before the scene is registered, so they are in place for whatever the
// registration sets going.
void SceneShopCatalog::Register(const ShopCatalogViews& field) {
    field_.Keep(field);
    KeptScene<SceneShopCatalog>::Register(kSceneName);
}

// An empty path differs from null: it replaces the kept word and so cancels a pending focus.
void SceneShopCatalog::SetPage(const char* path, int32_t tab) {
    SceneShopCatalog& shop = Get();
    if (path != nullptr) shop.pathWord = path;
    shop.startTab = tab;
}

// The page is written first because OnInit reads startTab when the scene opens.
void SceneShopCatalog::OpenAt(const char* path, int32_t tab) {
    SetPage(path, tab);
    SceneManager::Get().ReplaceScene(kSceneName);
}

SceneShopCatalog::SceneShopCatalog() : Scene(kSceneName) { KeptScene<SceneShopCatalog>::Keep(this); }

SceneShopCatalog::~SceneShopCatalog() { KeptScene<SceneShopCatalog>::Forget(this); }

// Clears only the members that outlive an opening; tabs_ and retired_ are left to BuildUI,
// OnUpdate and OnRelease.
void SceneShopCatalog::Reset() {
    startTab = 0;
    savedScroll = {};
    buildDelay = {};
    dayStamps = {};
    pendingShopId = 0;
    pathWord.clear();
    shownInfoId = -1;
    ForgetAccount();
}

// A new account asks for its own purchase records: the old table would count another player's
// purchases, and a set rebuild flag would rebuild every tab for nothing.
void SceneShopCatalog::ForgetAccount() {
    limits.Clear();
    limitListReceived = false;
    rebuildFlag = false;
}

// BuildUI has to come first: the building count is written into a tab mark it looks up, and
// SelectTab shows and hides the widgets it stores.
void SceneShopCatalog::OnInit() {
    shownInfoId = -1;
    BuildUI();
    if (TownObject* town = GameStateManager::Get().GetMyTown()) {
        const auto& levels = GetDataManager()->townLevels;
        const auto row = levels.find(town->level);
        // A level without a row counts as 0 available, so 12 buildings would read "12/0"; with a
        // row allowing 40 they read "12/40".
        const int32_t available = row != levels.end() ? row->second.available_fobject_cnt : 0;
        if (UIElement* count = FindIn(tabs_[1].mark, "building_count")) {
            count->SetText(std::to_string(town->CountShopBuildings()) + "/" + std::to_string(available));
        }
    }
    RefreshTopPanel();
    SelectTab(startTab);
}

void SceneShopCatalog::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    manager.BuildUITemplate(kSceneName, this);
    for (const char* name : kUnitTemplates) ShowChildIfPresent(this, name, false);
    // Unlike the unit templates above, which stay in the tree, these panels are taken out of it
    // and handed to Retire, which ignores a null when one is absent.
    for (const char* info : {"InfoUnit_ShopCatalog", "ShortInfoUnit_ShopCatalog", "CashInfoUnit_ShopCatalog"})
        Retire(RemoveChild(info));
    AddTopPanels();
    for (int32_t n = 0; n < kTabCount; ++n) {
        tabs_[n].button = GetChild(Numbered("Tab_ShopCatalog_", n));
        tabs_[n].mark = GetChild(Numbered("Tab_On_ShopCatalog_", n));
        tabs_[n].layer = GetChild(Numbered("Tab_Layer_ShopCatalog_", n));
        // A null panel marks the tab as not built in this opening, which is what makes SelectTab
        // and OnDraw build it.
        tabs_[n].panel = nullptr;
    }
    vesk::SoundManager::Get().PlayMusic(kMusic);
    RequestLimitListIfNeeded();
}

// RefreshTopPanel finds these two panels again by their names, so they must be added before it
// runs.
void SceneShopCatalog::AddTopPanels() {
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("MainField", "LevelPanel_MainField"), false);
    AddChild(manager.CreateUIElement("MainField", "ResourcePanel_MainField"), false);
    const TownObject* town = GameStateManager::Get().GetMyTown();
    if (UIElement* name = FindIn(GetChild("LevelPanel_MainField"), "town_name"); name && town) {
        name->SetText(town->nickname);
    }
}

// The list is asked at every opening until a reply has set the flag; with no limited row at all
// there is nothing to ask.
void SceneShopCatalog::RequestLimitListIfNeeded() {
    if (limitListReceived) return;
    const auto& shop = GetDataManager()->shopItems;
    const bool anyLimited = std::any_of(shop.begin(), shop.end(),
                                        [](const auto& entry) { return entry.second.limit_buy_count > 0; });
    if (anyLimited) {
        RequestShopLimitList();
    } else {
        // SelectTab builds no first list while this flag is false, so without a request to wait
        // for it has to be set here, or the loading text would stay.
        limitListReceived = true;
    }
}

// A scene that is not loaded has no panels, so nothing is written.
void SceneShopCatalog::RefreshTopPanel() {
    TownObject* town = GameStateManager::Get().GetMyTown();
    if (town == nullptr) return;
    UIElement* levelPanel = GetChild("LevelPanel_MainField");
    UIElement* resources = GetChild("ResourcePanel_MainField");
    const int32_t energy = town->GetCurrentEnergy();
    const int32_t maxEnergy = town->GetMaxEnergy();
    if (UIElement* w = FindIn(levelPanel, "Level")) w->SetText(Plain(town->level));
    UIElement* energyCount = FindIn(resources, "energy_count");
    if (energyCount) energyCount->SetText(Plain(energy));
    if (UIElement* w = FindIn(resources, "money")) w->SetText(Plain(town->gold));
    if (UIElement* w = FindIn(resources, "cash_count")) w->SetText(Plain(town->cash));
    if (UIElement* w = FindIn(resources, "food_count")) w->SetText(Plain(town->hearts));
    if (energyCount) {
        // Yellow says the energy is above what the level holds (a pack bought past the maximum).
        energyCount->SetColor(255, 255, energy > maxEnergy ? 0 : 255, 255);
    }
    const auto& levels = GetDataManager()->townLevels;
    const auto row = levels.find(town->level);
    // A level without a row, or with 0 required xp, leaves the gauge as it is and avoids a
    // division by zero.
    if (row != levels.end() && row->second.required_xp != 0) {
        const float xp = static_cast<float>(town->townXp) / static_cast<float>(row->second.required_xp);
        // The share is squeezed into part of the gauge's range: 0 gives 0.15, one half gives about
        // 0.56 and a full 1 gives about 0.96.
        SetGauge(FindIn(levelPanel, "exp_gauge"), xp / 1.23f + 0.15f);
    }
    // A maximum of 0 shows a full gauge. Energy above the maximum, such as 120 of 100, gives 1.2
    // and is cut to 1.0 below, while the count still shows 120.
    const float energyShare =
        maxEnergy > 0 ? static_cast<float>(energy) / static_cast<float>(maxEnergy) : 1.0f;
    SetGauge(FindIn(resources, "energy_gauge"), std::min(energyShare, 1.0f));
}

// Whole days of server time by integer division: 172799999 ms is day 1 and 172800000 ms is day 2.
// SelectTab compares it with a tab's stamp to notice a change of day.
int64_t SceneShopCatalog::TodayNumber() { return GetServerTimeMs() / kDayMs; }

int32_t SceneShopCatalog::LeadingNumber(std::string_view text) {
    int32_t value = 0;
    return ParseDecimal(text, value) ? value : 0;
}

// Null means either a tab number out of range or a list not built yet.
UIScrollablePanel* SceneShopCatalog::GetTabPanel(int32_t tab) const {
    return tab >= 0 && tab < kTabCount ? tabs_[tab].panel : nullptr;
}

void SceneShopCatalog::ShowLoadingText(bool show) {
    ShowOrHideIfPresent(FindIn(GetChild("BackPanel_ShopCatalog"), "loading_text"), show);
}

// The tab layers take the taps of the unselected tabs, so they must lie over a new unit list.
void SceneShopCatalog::RaiseTabLayers() {
    for (int32_t n = 0; n < kTabCount; ++n) RemoveChildFromList(Numbered("Tab_Layer_ShopCatalog_", n));
}

// Besides taps, this also serves as the retry step of a pending build, so it runs repeatedly for
// the same tab and must stay repeatable. A tab outside 0 to 6 changes nothing, not even startTab.
void SceneShopCatalog::SelectTab(int32_t tab) {
    if (tab < 0 || tab >= kTabCount) return;
    RemoveInfoUnit();
    shownInfoId = -1;
    startTab = tab;
    ShowOrHideIfPresent(GetChild("RubyDragonCommentPanel_ShopCatalog"), tab == 0);
    for (int32_t n = 0; n < kTabCount; ++n) {
        TabWidgets& widgets = tabs_[n];
        const bool selected = n == tab;
        ShowOrHideIfPresent(widgets.button, !selected);
        ShowOrHideIfPresent(widgets.layer, !selected);
        ShowOrHideIfPresent(widgets.mark, selected);
        if (widgets.panel == nullptr) continue;
        ShowOrHideIfPresent(widgets.panel, selected);
        if (selected) {
            // The list's own offset is written back unchanged, so returning to a tab keeps its
            // scroll position.
            const UIPoint offset = widgets.panel->GetScrollOffset();
            widgets.panel->SetScrollOffset(offset.x, offset.y);
        }
    }
    const bool hasBackPanel = GetChild("BackPanel_ShopCatalog") != nullptr;
    if (tabs_[tab].panel == nullptr) {
        // With the counter at 0, three passes raise it to 3 and the fourth may build. Only Reset
        // sets the counters back, so a later opening of the shop builds the tab without these
        // waits.
        if (buildDelay[tab] <= kFirstBuildWaits) {
            ++buildDelay[tab];
            if (hasBackPanel) ShowLoadingText(true);
        } else if (limitListReceived) {
            BuildCatalogTab(tab);
            if (hasBackPanel) {
                ShowLoadingText(false);
                RaiseTabLayers();
            }
        } else if (hasBackPanel) {
            // The waits are over but the limit list has not arrived; the text stays up and a later
            // draw tries again.
            ShowLoadingText(true);
        }
    } else {
        // A list already built is rebuilt when its stamp differs from today's number, or when
        // rebuildFlag is set.
        if (dayStamps[tab] != TodayNumber() || rebuildFlag) {
            // One rebuild answers the change that set the flag; keeping it set would rebuild the
            // tabs at every later selection for nothing.
            rebuildFlag = false;
            BuildCatalogTab(tab);
        }
        // The focus needs an existing list. The word is cleared even when no row matched, so it
        // moves the list once and later selections leave the scroll alone.
        if (!pathWord.empty()) {
            FocusOnPathWord(tab, ListedRows(tab));
            pathWord.clear();
        }
    }
    TutorialManager::Get().ShowTutorial(kSceneName);
}

// The first listed row whose string_id contains the word wins, so the order of the rows decides
// between several matches. Without a match, or without a unit for the matched row, the scroll
// stays put.
void SceneShopCatalog::FocusOnPathWord(int32_t tab, const std::vector<int32_t>& ordered) {
    UIScrollablePanel* panel = tabs_[tab].panel;
    if (panel == nullptr || pathWord.empty()) return;
    const auto& shop = GetDataManager()->shopItems;
    const auto match = std::find_if(ordered.begin(), ordered.end(), [&](int32_t id) {
        const auto row = shop.find(id);
        return row != shop.end() && row->second.string_id.find(pathWord) != std::string::npos;
    });
    if (match == ordered.end()) return;
    const UIElement* unit = panel->GetChild(Numbered("Slot_ShopCatalog_", *match));
    if (unit == nullptr) return;
    // The margin keeps the unit a little off the left edge: a unit at x 400 scrolls the list to
    // 375. The vertical offset is kept.
    panel->SetScrollOffset(unit->GetAbsolutePosition().x - kFocusMargin, panel->GetScrollOffset().y);
}

void SceneShopCatalog::OnDraw(UIPoint offset) {
    // Each draw without a list makes another SelectTab pass. This moves the wait counter on and
    // picks up a limit list that arrived meanwhile, with no other trigger needed.
    if (GetTabPanel(startTab) == nullptr) SelectTab(startTab);
    DrawTiledBackground(kBackground, kBackgroundInFolder, offset);
}

// Widgets retired earlier are destroyed here and not where they were removed, since the code
// removing one may still be running inside its message.
void SceneShopCatalog::OnUpdate() { FreeRetired(); }

// The tab pointers do not own their widgets, so they are dropped before the base class releases
// the scene and cannot be left dangling.
void SceneShopCatalog::OnRelease() {
    for (TabWidgets& widgets : tabs_) widgets = {};
    FreeRetired();
    Scene::OnRelease();
}

void SceneShopCatalog::OnHide() { vesk::SoundManager::Get().StopMusic(); }

void SceneShopCatalog::OnSuspend() { vesk::SoundManager::Get().StopMusic(); }

void SceneShopCatalog::OnResume() { vesk::SoundManager::Get().PlayMusic(kMusic); }

void SceneShopCatalog::Retire(std::unique_ptr<UIElement> widget) {
    if (widget) retired_.push_back(std::move(widget));
}

void SceneShopCatalog::FreeRetired() {
    // Moved out first: a widget's destructor must not see the list half emptied.
    std::vector<std::unique_ptr<UIElement>> doomed = std::move(retired_);
    // The widgets die when doomed leaves scope, after this clear, so one retired by a destructor
    // stays in the list for the next pass.
    retired_.clear();
}

// Follows the shop row to its usable item, then the item's stats to the treasure box; a missing
// link ends in false. The background is untouched on those early exits, but is written once the
// box is found, even if its list is not displayed, so callers must go by the result.
bool SceneShopCatalog::IsTreasureBoxGroupItem(int32_t shopId, std::string& background) const {
    if (!FeatureManager::IsEnable(FeatureManager::kTreasureBoxGroupLists)) return false;
    const DataManager* data = GetDataManager();
    const auto row = data->shopItems.find(shopId);
    if (row == data->shopItems.end()) return false;
    const auto item = data->usableItems.find(row->second.object_id);
    if (item == data->usableItems.end() || item->second.effect_type_string != "open_treasure_box")
        return false;
    // The stats text carries the box's key as a number: "12" looks up box 12, and text without a
    // readable number looks up 0.
    const auto box = data->treasureBoxes.find(LeadingNumber(item->second.stats));
    if (box == data->treasureBoxes.end()) return false;
    background = box->second.bg_res;
    return box->second.is_display_list;
}
