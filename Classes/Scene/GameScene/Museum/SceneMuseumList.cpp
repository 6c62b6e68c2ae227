// The museum's entry list, its chapter-reward panel and what their buttons do.
#include <algorithm>
#include <memory>
#include <utility>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/Sound/SoundManager.h"
#include "App/StringUtil.h"
#include "Data/DataManager.h"
#include "Data/DataTownView.h"
#include "Network/RequestBuilders.h"
#include "Scene/GameScene/Common/RewardItemList.h"
#include "Scene/GameScene/Museum/MuseumEntryLook.h"
#include "Scene/GameScene/Museum/SceneMuseum.h"
#include "Scene/GameScene/Museum/SceneMuseumInfo.h"
#include "Scene/GameScene/Museum/SceneMuseumReward.h"
#include "State/OwnTownDataView.h"
#include "UI/SceneManager.h"
#include "UI/ShowIfPresent.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"

namespace museum_list {
using museum_look::FindIn;
using museum_look::OwnLevel;
constexpr const char* kTemplate = "MuseumList";
constexpr const char* kScroll = "ScrollPanel_MuseumList";
// At most one of these three is on show at a time: BuildChapterRewardPanel hides them all and then
// shows the one that fits. BuildEntryList also raises them above a freshly built list.
constexpr const char* kRewardButtons[] = {"btn_chapter_reward_complete", "btn_chapter_reward",
                                          "btn_chapter_reward_clear"};
// These prefixes must match the names ShowUnitState gives the shown button, which are the template
// name, an underscore and the unit's index, as in btn_get_reward_3. If the two drift apart,
// OnEntryButton no longer recognises the click.
constexpr const char* kGetReward = "btn_get_reward_";
constexpr const char* kCheck = "btn_check_";
constexpr const char* kComplete = "btn_complete_";
constexpr int32_t kFirstUnitX = 6;
constexpr int32_t kUnitY = -5;
constexpr int32_t kLockedContentRight = 12;

std::string MuseumText(int index) { return GetText(TextKey("SceneMuseum", index)); }

// Null stands both for a missing data store and for an unknown chapter. The result points into the
// store's own container, so it is for use at once, not for keeping.
const MuseumChapterMasterRecord* FindChapter(int32_t chapterId) {
    const DataManager* store = GetDataManager();
    if (store == nullptr) return nullptr;
    const auto found = store->museumChapters.find(chapterId);
    return found == store->museumChapters.end() ? nullptr : &found->second;
}
// A null chapter counts as locked. Callers rely on this: once IsLocked has returned false, they
// dereference the pointer without another test.
bool IsLocked(const MuseumChapterMasterRecord* chapter) {
    return chapter == nullptr || OwnLevel() < chapter->min_level;
}
// A zero in either date means that the event has no window at all.
bool HasWindow(const MuseumChapterMasterRecord& chapter) {
    return chapter.event_start_date != 0 && chapter.event_end_date != 0;
}
// Both ends belong to the window: at exactly event_end_date the chapter is still open, one second
// later it is closed.
bool InWindow(const MuseumChapterMasterRecord& chapter) {
    const int64_t now = GetServerTimeSeconds();
    return now >= chapter.event_start_date && now <= chapter.event_end_date;
}

// The name's index after the prefix, when it is a decimal number.
bool IndexAfter(std::string_view name, std::string_view prefix, int32_t& index) {
    // The prefix test has to come first, because substr throws when it starts beyond the end of a
    // shorter name.
    return name.starts_with(prefix) && ParseDecimal(name.substr(prefix.size()), index);
}

// Over the own dragons of the entry's kind, the most required parts one of them fits.
int32_t BestPartCount(DataManager& store, int32_t museumId, const MuseumMasterRecord& entry) {
    // Without a town the count is 0, which ShowUnitState treats like no fitting part and hides the
    // count.
    const DataTownView* town = OwnTownDataView::Current();
    if (town == nullptr) return 0;
    int32_t best = 0;
    for (const DataDragon& dragon : town->PlacedDragons()) {
        if (dragon.hatchling != entry.dragon_is_hatchling || dragon.race != entry.dragon_race) continue;
        best = std::max(best, store.CountMuseumMatchingParts(dragon, museumId));
    }
    return best;
}

// Puts one list unit into one of three states: completed (reward taken), ready (a dragon fits,
// reward waiting) or in progress. Exactly one of the three flags is true, so exactly one of the
// three buttons is meant to show.
void ShowUnitState(UIElement& unit, int32_t index, int32_t museumId, const MuseumMasterRecord& entry,
                   DataManager& store) {
    const bool completed = entry.rewarded;
    // The store is asked for a fitting dragon only while the reward is unclaimed, so a rewarded
    // entry stays completed whatever dragons the town holds now.
    const bool ready = !completed && store.HasDragonForMuseum(museumId);
    const bool progress = !completed && !ready;
    const std::pair<const char*, bool> buttons[] = {
        {"btn_check", progress}, {"btn_get_reward", ready}, {"btn_complete", completed}};
    for (const auto& [button, shown] : buttons) {
        UIElement* widget = FindIn(&unit, button);
        ShowIfPresent(widget, shown);
        // Only the shown button is renamed, and only after it was looked up by its template name.
        // The suffix carries the unit's index to the click handler: the button of unit 2 becomes
        // btn_check_2, and OnEntryButton reads the 2 back.
        if (shown && widget != nullptr) {
            const std::string name = std::string(button) + "_" + std::to_string(index);
            widget->SetName(name);
            widget->SetTag(name);
        }
    }
    // An empty slot (an event entry gives one reward) would read a bare "0".
    ShowIfPresent(FindIn(&unit, "txt_reward_0"), !completed && entry.rewards[0].amount > 0);
    ShowIfPresent(FindIn(&unit, "txt_reward_1"), !completed && entry.rewards[1].amount > 0);
    ShowIfPresent(FindIn(&unit, "img_bg_none"), progress);
    // Ready and completed units share the clear background; the shadow sets the ready ones apart.
    ShowIfPresent(FindIn(&unit, "img_bg_clear"), !progress);
    ShowIfPresent(FindIn(&unit, "img_bg_shadow"), ready);
    // The walk over the town's dragons is spared for units that are not in progress. Their 0 hides
    // the count and its image below.
    const int32_t best = progress ? BestPartCount(store, museumId, entry) : 0;
    UIElement* bestText = FindIn(&unit, "txt_bg_clear");
    ShowIfPresent(bestText, best >= 1);
    ShowIfPresent(FindIn(&unit, "img_txt_bg_clear"), best >= 1);
    if (best >= 1 && bestText != nullptr) {
        // With 3 fitting parts out of 5 requirements this reads 3/5.
        bestText->SetText(std::to_string(best) + "/" + std::to_string(entry.costume_requirements.size()));
    }
}
}  // namespace museum_list

// The level lock is tested first and holds for event chapters too. A chapter that is no event is
// then open without regard to its dates.
bool SceneMuseum::IsChapterOpen(int32_t chapterId) {
    using namespace museum_list;
    const MuseumChapterMasterRecord* chapter = FindChapter(chapterId);
    if (IsLocked(chapter)) return false;
    if (chapter->is_event < 1) return true;
    // InWindow alone would not do: a start date of 0 with an end date still ahead would pass it,
    // though the window is incomplete.
    return HasWindow(*chapter) && InWindow(*chapter);
}

// Returns true when it has put up a warning, which tells BuildEntryList to add no list. It takes a
// reference, so the caller must have ruled out a missing chapter.
bool SceneMuseum::WarnClosedEvent(const MuseumChapterMasterRecord& chapter) const {
    using namespace museum_list;
    if (chapter.is_event < 1) return false;
    // The first of three consecutive texts: title, message and button. An event without a window
    // uses 0 to 2, one outside its window 3 to 5, and -1 means there is nothing to warn about.
    int first = -1;
    if (!HasWindow(chapter)) {
        first = 0;
    } else if (!InWindow(chapter)) {
        first = 3;
    }
    if (first < 0) return false;
    SceneManager::Get().ShowBox(
        {.layout = "WarningPopup",
         .title = MuseumText(first),
         .message = MuseumText(first + 1),
         .buttons = {{.text = MuseumText(first + 2), .target = kName, .command = "exit_museum"}}});
    return true;
}

// Rebuilds the list from nothing for one chapter. The position of an id in m_vMuseumIds is the
// index of its unit and of the unit's button names, so the ids are cleared together with the old
// panel and refilled by AddUnit.
void SceneMuseum::BuildEntryList(int32_t chapterId) {
    using namespace museum_list;
    SceneManager& manager = SceneManager::Get();
    // The old panel's owner is returned here and dropped at once, so m_pScrollPanel must be
    // cleared before anything can use it again.
    RemoveChild(kScroll);
    m_pScrollPanel = nullptr;
    m_vMuseumIds.clear();
    std::unique_ptr<UIElement> made = manager.CreateUIElement(kTemplate, kScroll);
    auto* list = dynamic_cast<UIScrollablePanel*>(made.get());
    const MuseumChapterMasterRecord* chapter = FindChapter(chapterId);
    DataManager* store = GetDataManager();
    // The lock test comes first for two reasons: it keeps a null chapter from being dereferenced,
    // and it spares a locked chapter the event warning. A locked chapter still gets a panel,
    // without units; a closed event gets none, and m_pScrollPanel stays null.
    if (list != nullptr && store != nullptr && (IsLocked(chapter) || !WarnClosedEvent(*chapter))) {
        int32_t width = 0;
        int32_t lastX = 0;
        if (IsLocked(chapter)) {
            list->SetContentBounds(0, 0, kLockedContentRight, 0);
        } else {
            // The index is the number of ids stored so far. A unit that could not be created
            // stores no id, so the next one takes its index and the row has no gap.
            for (const auto& [museumId, entry] : store->museums) {
                if (entry.chapter_id == chapterId)
                    AddUnit(*list, static_cast<int32_t>(m_vMuseumIds.size()), museumId, width, lastX);
            }
            // 4 + n × w for n units; -2 for a chapter without entries.
            list->SetContentBounds(0, 0, m_vMuseumIds.empty() ? -2 : width + lastX - 2, 0);
        }
        // This pointer does not own the panel. It is taken before the move below hands the panel
        // to the scene.
        m_pScrollPanel = list;
        list->Load();
        AddChild(std::move(made));
        // The offset is put back last, when the units and the content bounds it refers to are in
        // place.
        list->SetScrollOffset(m_ptScrollOffset.x, m_ptScrollOffset.y);
    }
    // The new list was added as the latest child, so the front panel has to be raised over it
    // again. Being untouchable, it leaves touches to what lies below.
    if (UIElement* front = GetChild("FrontPanel_MuseumList")) {
        BringChildToFront("FrontPanel_MuseumList");
        front->SetTouchable(false);
    }
    // Raised after the front panel, so that the reward buttons end up above it.
    for (const char* button : kRewardButtons) BringChildToFront(button);
    BuildChapterRewardPanel(chapterId);
}

// Adds one unit and its id. The caller must have checked the data store and must pass an id found
// in it. width and lastX are results: after the last call they hold the unit width and the x of
// the last unit, from which the caller works out the content bounds.
void SceneMuseum::AddUnit(UIPanel& list, int32_t index, int32_t museumId, int32_t& width, int32_t& lastX) {
    using namespace museum_list;
    DataManager& store = *GetDataManager();
    const MuseumMasterRecord& entry = store.museums.at(museumId);
    std::unique_ptr<UIElement> unit = SceneManager::Get().CreateUIElement(kTemplate, "Unit_MuseumList");
    // Leaves width, lastX and the id list as they were, so a failed unit takes up no room.
    if (!unit) return;
    width = unit->GetSize().width;
    LogPrintf("%d / %d\n", unit->GetSize().width, unit->GetSize().height);
    // With units 100 wide, unit 0 stands at 6, unit 1 at 106 and unit 2 at 206.
    lastX = kFirstUnitX + index * width;
    unit->SetPosition(lastX, kUnitY);
    const std::string name = "Unit_MuseumList_" + std::to_string(index);
    unit->SetName(name);
    unit->SetTag(name);
    // Players count from 1, while the names and m_vMuseumIds count from 0.
    if (UIElement* number = FindIn(unit.get(), "txt_item_num")) number->SetText(std::to_string(index + 1));
    if (UIElement* title = FindIn(unit.get(), "unit_name")) title->SetText(entry.dragon_name);
    ShowUnitState(*unit, index, museumId, entry, store);
    if (auto* dragon = dynamic_cast<UISpriteBox*>(FindIn(unit.get(), "unit_dragon")))
        museum_look::ShowTargetDragon(*dragon, entry);
    for (int i = 0; i < 2; ++i) {
        if (UIElement* text = FindIn(unit.get(), i == 0 ? "txt_reward_0" : "txt_reward_1"))
            text->SetText(museum_look::RewardText(entry.rewards[i]));
    }
    list.AddChild(std::move(unit));
    // Stored only once the unit is in the list, which keeps id i and unit i together.
    m_vMuseumIds.push_back(museumId);
}

// Shows the chapter's next unclaimed reward, either as progress towards it or as ready to take.
// Safe to repeat when the chapter changes, since it starts by hiding what an earlier call had
// shown.
void SceneMuseum::BuildChapterRewardPanel(int32_t chapterId) {
    using namespace museum_list;
    for (const char* button : kRewardButtons) ShowIfPresent(GetChild(button), false);
    DataManager* store = GetDataManager();
    if (store == nullptr || !IsChapterOpen(chapterId)) {
        PlaceRewardBoxes(false);
        return;
    }
    // The number of rewarded entries the next unclaimed reward asks for; below 1 there is none
    // left to claim.
    const int32_t next = store->GetFirstUnclaimedChapterClearCount(chapterId);
    if (next < 1) {
        // "All claimed" only where there was something to claim: a chapter without rewards
        // (an event chapter may have none) shows no panel.
        const auto chapter = store->museumChapters.find(chapterId);
        const bool anyReward = chapter != store->museumChapters.end() && !chapter->second.rewards.empty();
        ShowIfPresent(GetChild("btn_chapter_reward_clear"), anyReward);
        PlaceRewardBoxes(false);
        return;
    }
    // With 3 entries done and 5 needed, the plain button shows text 7 and "3 / 5". With 5 done,
    // the complete button shows text 6 and no count is written.
    const int32_t done = store->CountRewardedMuseums(chapterId);
    UIElement* button = GetChild(done < next ? "btn_chapter_reward" : "btn_chapter_reward_complete");
    if (button == nullptr) return;
    button->SetRender(true);
    if (UIElement* title = FindIn(button, "txt_title"))
        title->SetText(std::to_string(next) + MuseumText(done < next ? 7 : 6));
    if (done < next) {
        if (UIElement* count = FindIn(button, "txt_count"))
            count->SetText(std::to_string(done) + " / " + std::to_string(next));
    }
    // The boxes are filled before they are placed, because the placing depends on how many got a
    // reward.
    int32_t filled = 0;
    FillChapterRewardBoxes(*button, chapterId, next, filled);
    PlaceRewardBoxes(filled == 1);
}

// Puts up to two rewards of one clear count into the button's boxes and adds to filled for each
// box used. It tests neither the store nor filled, so the caller must have a store and start the
// count at 0.
void SceneMuseum::FillChapterRewardBoxes(UIElement& button, int32_t chapterId, int32_t clearCount,
                                         int32_t& filled) {
    using namespace museum_list;
    const DataManager* store = GetDataManager();
    for (int32_t i = 0; i < 2; ++i) {
        const MuseumRewardSlot* slot = store->GetMuseumChapterReward(chapterId, clearCount, i);
        auto* box = dynamic_cast<UIPanel*>(FindIn(&button, i == 0 ? "pnl_item_0" : "pnl_item_1"));
        if (slot == nullptr || slot->amount <= 0 || box == nullptr) continue;
        RewardItemList::Get().SetItemBoxImage(box, slot->type, slot->id, slot->amount, false, false, false,
                                              nullptr, -1, -1, 1.0f);
        ++filled;
    }
}

// Places the boxes of both buttons, whichever is on show. It works from the stored positions, not
// from where the boxes are now, so repeated calls do not make them wander.
void SceneMuseum::PlaceRewardBoxes(bool single) {
    using namespace museum_list;
    const UIPoint first = m_ptRewardItemPos[0];
    const UIPoint second = m_ptRewardItemPos[1];
    for (const char* name : {"btn_chapter_reward", "btn_chapter_reward_complete"}) {
        const UIElement* button = GetChild(name);
        UIElement* box0 = FindIn(button, "pnl_item_0");
        UIElement* box1 = FindIn(button, "pnl_item_1");
        if (box0 != nullptr) {
            if (single) {
                // Halfway between the two places: with x at 10 and 70, a single box goes to 10 +
                // 60 / 2 = 40.
                box0->SetPosition(first.x + (second.x - first.x) / 2, first.y);
            } else {
                box0->SetPosition(first.x, first.y);
            }
        }
        if (box1 != nullptr) {
            box1->SetPosition(second.x, second.y);
            // Set in both cases, so that the second box comes back when a chapter with two rewards
            // follows one with a single reward.
            box1->SetRender(!single);
        }
    }
}

// Routes a click on a unit's button by the name ShowUnitState gave it. A completed entry just
// answers with a sound, so its index is not parsed.
void SceneMuseum::OnEntryButton(std::string_view name) {
    using namespace museum_list;
    int32_t index = -1;
    if (IndexAfter(name, kGetReward, index)) {
        TakeEntryReward(index);
    } else if (IndexAfter(name, kCheck, index)) {
        CheckEntry(index);
    } else if (name.starts_with(kComplete)) {
        vesk::SoundManager::Get().PlaySound("Sound_UI_001", false);
    }
}

void SceneMuseum::TakeEntryReward(int32_t index) {
    // The index comes from a widget name: one outside the list asks for nothing.
    const int32_t museumId = MuseumIdAt(index);
    DataManager* store = GetDataManager();
    // The fit is asked again at the click, because the town may have changed since the button was
    // drawn.
    if (museumId < 0 || store == nullptr || !store->HasDragonForMuseum(museumId)) return;
    // Saved before the scenes change, so that the rebuilt list can return to the same place.
    SaveScrollOffset();
    // Any result but 1 ends here, with no loading screen and the reward popup's entry unchanged.
    if (RequestMuseumRewardMuseum(museumId) != 1) return;
    // The reward popup looks up its dragon by this id when it opens, so it must be set beforehand.
    SceneMuseumReward::Get().SetMuseumId(museumId);
    SceneManager::Get().OpenScene("Loading");
}

void SceneMuseum::CheckEntry(int32_t index) {
    const int32_t museumId = MuseumIdAt(index);
    DataManager* store = GetDataManager();
    if (museumId < 0 || store == nullptr) return;
    // The button shows only while no own dragon completes the entry; the first dragon is asked
    // again in case the town changed since. A town without dragons still opens the detail.
    const DataTownView* town = OwnTownDataView::Current();
    const std::vector<DataDragon> dragons =
        town != nullptr ? town->PlacedDragons() : std::vector<DataDragon>{};
    if (!dragons.empty() && store->GetMuseumMatchRate(dragons.front(), museumId) > 99) return;
    // The detail has to know its entry before it opens.
    SceneMuseumInfo::Get().SetMuseumEntry(m_iChapterId, museumId, index);
    SceneManager::Get().OpenScene(SceneMuseumInfo::kName);
}

// The clear count is worked out again at the click instead of being remembered from the panel, so
// it follows the store's present state. The loading screen opens only when the request returns 1.
void SceneMuseum::TakeChapterReward() {
    const DataManager* store = GetDataManager();
    if (store == nullptr) return;
    const int32_t clearCount = store->GetFirstUnclaimedChapterClearCount(m_iChapterId);
    if (RequestMuseumRewardChapter(m_iChapterId, clearCount) == 1) SceneManager::Get().OpenScene("Loading");
}
