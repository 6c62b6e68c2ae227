/*
 * Puts one tab per chapter on the museum screen and shows the chosen chapter's state and entries.
 * BuildUI runs once per OnInit: it measures the template's elements, swaps them for tabs made per
 * chapter, then calls RefreshChapterTabs and BuildEntryList. A tab click and Refresh repeat only
 * those last two steps, so the tabs themselves stay. The chapter id travels inside the tab's name,
 * which MsgProc parses back, and m_iChapterId remembers the shown chapter between calls.
 */
#include "Scene/GameScene/Museum/SceneMuseum.h"

#include <memory>

#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/Field/TownOnShow.h"
#include "Scene/GameScene/FieldCore/FieldHudReadouts.h"
#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/SceneDragonPartsGradeInfoPopup.h"
#include "Scene/GameScene/Museum/SceneMuseumCompletePopup.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/TiledBackground.h"
#include "UI/UIScrollablePanel.h"

namespace museum_tabs {
using museum_look::FindIn;
using museum_look::OwnLevel;
constexpr const char* kTemplate = "MuseumList";
constexpr const char* kTabPrefix = "Tab_Layer_MuseumList_";
constexpr const char* kBackPanel = "BackPanel_MuseumList";
constexpr const char* kExit = "ExitButton_MuseumList";
// Selected look, unselected look, touch layer; ordinary then event elements.
constexpr const char* kTabElements[2][3] = {
    {"Tab_On_MuseumList", "Tab_MuseumList", "Tab_Layer_MuseumList"},
    {"Tab_On_MuseumListEvent", "Tab_MuseumListEvent", "Tab_Layer_MuseumListEvent"}};
// Prefixes of the finished tabs, in the same column order as kTabElements; the chapter id is
// appended. The last one must stay equal to kTabPrefix, or MsgProc no longer recognises a tab
// click.
constexpr const char* kTabNames[3] = {"Tab_On_MuseumList_", "Tab_MuseumList_", "Tab_Layer_MuseumList_"};

}  // namespace museum_tabs

SceneMuseum::SceneMuseum() : Scene(kName) {}

SceneMuseum::~SceneMuseum() = default;

void SceneMuseum::Register(const MuseumViews& field) {
    // The views are static and stored before the scenes are registered, so a museum made later by
    // the factory finds them.
    field_.Keep(field);
    SceneManager::RegisterScene(kName, [] { return std::make_unique<SceneMuseum>(); });
    KeptScene<SceneMuseumReward>::Register(SceneMuseumReward::kName);
    SceneManager::RegisterScene(SceneMuseumCompletePopup::kName,
                                [] { return std::make_unique<SceneMuseumCompletePopup>(); });
    KeptScene<SceneDragonPartsGradeInfoPopup>::Register(SceneDragonPartsGradeInfoPopup::kName);
}

void SceneMuseum::OnInit() {
    BuildUI();
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

void SceneMuseum::OnHide() {
    // The HUD is reached only while the field is held, since the museum can also be hidden when
    // there is no field behind it.
    if (field_->held()) field_->hud().RefreshMuseumIndicator();
}

void SceneMuseum::OnDraw(UIPoint offset) { DrawTiledBackground("mu_24.png", "2-museum\\mu_24.png", offset); }

void SceneMuseum::BuildUI() {
    using namespace museum_tabs;
    SceneManager& manager = SceneManager::Get();
    manager.BuildUITemplate(kTemplate, this);
    RemoveChild("Unit_MuseumList");
    const UIElement* complete = GetChild("btn_chapter_reward_complete");
    // Box positions are kept relative to the reward button: a box at x 340 in a button at x 300 is
    // stored as 40. If either element is absent, the stored offset is left as it was.
    for (int i = 0; i < 2; ++i) {
        const UIElement* box = FindIn(complete, i == 0 ? "pnl_item_0" : "pnl_item_1");
        if (complete != nullptr && box != nullptr) {
            const UIPoint at = box->GetAbsolutePosition();
            const UIPoint origin = complete->GetAbsolutePosition();
            m_ptRewardItemPos[i] = {at.x - origin.x, at.y - origin.y};
        }
    }
    // Must come before the refresh calls at the end: AddTab sets m_iChapterId, which both of them
    // receive.
    BuildTabs();
    // The template's panel is removed only once its replacement exists, so a failed creation
    // leaves the first one in place.
    if (std::unique_ptr<UIElement> back = manager.CreateUIElement(kTemplate, kBackPanel)) {
        RemoveChild(kBackPanel);
        back->SetName(kBackPanel);
        back->SetTag(kBackPanel);
        AddChild(std::move(back));
    }
    // The back panel has just been added after the tabs, so their touch layers are brought forward
    // again. The exit button goes last and ends up in front of them.
    for (const std::string& layer : m_vTabLayerNames) BringChildToFront(layer);
    BringChildToFront(kExit);
    RefreshChapterTabs(m_iChapterId);
    BuildEntryList(m_iChapterId);
}

// Reads the positions of the ordinary elements before removing them, since they are the starting
// point for the first tab. Without a data manager the template's tabs are still gone, no new ones
// appear and m_iChapterId keeps its value.
void SceneMuseum::BuildTabs() {
    using namespace museum_tabs;
    std::array<UIPoint, 3> positions{};
    for (int i = 0; i < 3; ++i) {
        if (const UIElement* first = GetChild(kTabElements[0][i])) positions[i] = first->GetPosition();
    }
    for (const auto& elements : kTabElements) {
        for (const char* element : elements) RemoveChild(element);
    }
    m_iSelectedTab = 0;
    m_vTabLayerNames.clear();
    const DataManager* store = GetDataManager();
    if (store == nullptr) return;
    // The ordinal runs on through both passes: ordinary chapters 1 and 2 and event chapter 9 get
    // 0, 1 and 2. As m_iSelectedTab is 0, the first ordinary chapter is selected, or the first
    // event chapter when there are no ordinary ones.
    int32_t ordinal = 0;
    for (const bool event : {false, true}) {
        for (const auto& [chapterId, chapter] : store->museumChapters) {
            if ((chapter.is_event >= 1) != event) continue;
            AddTab(chapterId, event, ordinal++, positions);
        }
    }
}

// Makes the two looks and the touch layer of one tab. The positions are both input and output: an
// ordinary tab uses them and then moves them 95 to the right, so tabs starting at x 20 stand at
// 20, 115 and 210. Event tabs keep their template's position and leave the array alone.
void SceneMuseum::AddTab(int32_t chapterId, bool event, int32_t ordinal, std::array<UIPoint, 3>& positions) {
    using namespace museum_tabs;
    SceneManager& manager = SceneManager::Get();
    std::unique_ptr<UIElement> made[3];
    for (int i = 0; i < 3; ++i) {
        made[i] = manager.CreateUIElement(kTemplate, kTabElements[event ? 1 : 0][i]);
        // An empty panel takes the place of an element that could not be made, so the naming below
        // and made[2] can rely on a non-null pointer.
        if (!made[i]) made[i] = std::make_unique<UIPanel>();
        const std::string name = kTabNames[i] + std::to_string(chapterId);
        made[i]->SetName(name);
        made[i]->SetTag(name);
        if (!event) made[i]->SetPosition(positions[i].x, positions[i].y);
    }
    m_vTabLayerNames.push_back(made[2]->GetName());
    if (!event) {
        // Only the two looks carry the number; the touch layer has none. It is the tab's place in
        // the row and not the chapter id, so chapter 7 in first place reads 1.
        for (int i = 0; i < 2; ++i) {
            if (UIElement* text = FindIn(made[i].get(), "txt_chapter"))
                text->SetText(std::to_string(ordinal + 1));
        }
    }
    if (ordinal == m_iSelectedTab) m_iChapterId = chapterId;
    for (auto& widget : made) AddChild(std::move(widget));
    if (!event) {
        for (UIPoint& at : positions) at.x += kTabStep;
    }
}

// Switches looks for each chapter and remembers the given one as shown. The lock image and level
// text belong to the single back panel, so only the selected chapter's branch writes them.
void SceneMuseum::RefreshChapterTabs(int32_t chapterId) {
    using namespace museum_tabs;
    DataManager* store = GetDataManager();
    if (store == nullptr) return;
    for (const auto& [id, chapter] : store->museumChapters) {
        UIElement* selected = GetChild(kTabNames[0] + std::to_string(id));
        UIElement* unselected = GetChild(kTabNames[1] + std::to_string(id));
        if (id != chapterId) {
            ShowIfPresent(selected, false);
            ShowIfPresent(unselected, true);
            // Only unselected tabs have their mark updated, and one rewardable museum is enough to
            // show it.
            ShowIfPresent(FindIn(unselected, "img_new"), store->CountRewardableMuseumsInChapter(id) >= 1);
            continue;
        }
        ShowIfPresent(selected, true);
        ShowIfPresent(unselected, false);
        // Reaching the level exactly unlocks: with min_level 12, level 11 is locked and shows "-
        // 12", while level 12 shows the count, such as "3/8" for three rewarded museums of eight.
        const bool locked = OwnLevel() < chapter.min_level;
        UIElement* back = GetChild(kBackPanel);
        UIElement* count = FindIn(selected, "txt_clear_count");
        ShowIfPresent(count, !locked);
        ShowIfPresent(FindIn(selected, "building_balloon"), !locked);
        ShowIfPresent(FindIn(back, "img_lock"), locked);
        UIElement* level = FindIn(back, "txt_town_level");
        ShowIfPresent(level, locked);
        if (locked && level != nullptr) level->SetText("- " + std::to_string(chapter.min_level));
        if (!locked && count != nullptr) {
            count->SetText(std::to_string(store->CountRewardedMuseums(id)) + "/" +
                           std::to_string(store->CountMuseumsInChapter(id)));
        }
    }
    m_iChapterId = chapterId;
}

void SceneMuseum::Refresh() {
    // The reply may arrive after the museum was left (or before it was ever opened): there are no
    // widgets then, and building them on a closed scene would leave them behind.
    if (!IsShown()) return;
    RefreshChapterTabs(m_iChapterId);
    BuildEntryList(m_iChapterId);
}

int32_t SceneMuseum::MsgProc(const std::string& name, int32_t event, UIElement*) {
    using namespace museum_tabs;
    if (event != kEventClick) return 1;
    if (name == kExit) {
        // Read before the scene is closed, while the scroll panel can still be asked.
        SaveScrollOffset();
        SceneManager::Get().CloseScene(kName);
        vesk::SoundManager::Get().PlaySound("Sound_UI_006", false);
    } else if (name == "btn_chapter_reward_complete") {
        TakeChapterReward();
    } else if (name.starts_with(kTabPrefix)) {
        vesk::SoundManager::Get().PlaySound("Sound_UI_007", false);
        int32_t chapter = 0;
        // "Tab_Layer_MuseumList_12" yields chapter 12. A suffix that is no number ends here, after
        // the sound but before the shown chapter changes.
        if (!ParseDecimal(std::string_view(name).substr(std::string_view(kTabPrefix).size()), chapter))
            return 1;
        // Drops the offset remembered for the previous chapter before the new list is built.
        m_ptScrollOffset = {0, 0};
        RefreshChapterTabs(chapter);
        BuildEntryList(chapter);
    } else {
        OnEntryButton(name);
    }
    return 1;
}

int32_t SceneMuseum::HandlePopupCommand(const std::string& command) {
    if (command != "exit_museum") return 0;
    SceneManager::Get().ReplaceScene(kMainFieldSceneName);
    return 1;
}

void SceneMuseum::SaveScrollOffset() {
    // Without a panel the last saved offset is kept.
    if (m_pScrollPanel != nullptr) m_ptScrollOffset = m_pScrollPanel->GetScrollOffset();
}

int32_t SceneMuseum::MuseumIdAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(m_vMuseumIds.size())) return -1;
    return m_vMuseumIds[static_cast<size_t>(index)];
}
