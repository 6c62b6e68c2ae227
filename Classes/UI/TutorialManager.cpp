/*
 * Turns the tutorial script into phases of actions, then runs or hands out those of the current id
 * and phase. LoadFromText fills the script, SetTutorial and SetPhase choose the place in it, and
 * the action queries go through GetActiveActions, which asks the quest callbacks whether the
 * tutorial applies. Nothing is active until the master-quest and open-quest callbacks are set.
 * Placed arrows are remembered by scene and widget name, not by pointer, so that they can be
 * looked up again after scenes have closed.
 */
#include "UI/TutorialManager.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>

#include "App/Log.h"
#include "App/PropertyTree.h"
#include "App/UserSettingsStore.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIScrollablePanel.h"

namespace {
// A kind missing here is still loaded and only logged, so adding one takes an entry here as well
// as the code that acts on it. The size must match the list: a larger one would leave empty
// entries, and an empty kind would then count as known.
constexpr std::array<std::string_view, 19> kKnownKinds = {
    // run by the guide when their scene opens
    "UIArrow", "ScrollTo", "CloseScene",
    // read by the screens
    "DisableUI", "CameraMove", "DelayPopup", "AutoAdvanceQuest", "ShowReviewPopup", "VisitLairFirst",
    "FirstQuestNotComplete", "JumpToEndQuest", "DragonUIArrow", "EditModeUIArrow", "DropItemArrow",
    "DragonArrow", "ObjectArrow", "FriendObjectArrow", "ObjectEditModeArrow", "HarvestArrow"};

// The arrow and the offsets are overwritten only when their keys exist, which keeps the defaults
// of TutorialAction: the down arrow and offset 0, 0.
TutorialAction ReadAction(const PropertyTree& tree) {
    TutorialAction action;
    action.scene = tree.GetString("scene");
    action.type = tree.GetString("type");
    action.subtype = tree.GetString("subtype");
    action.uiUnit = tree.GetString("ui_unit");
    if (tree.HasKey("arrow")) action.arrow = tree.GetString("arrow");
    if (tree.HasKey("offsetX")) action.offsetX = tree.GetInt("offsetX");
    if (tree.HasKey("offsetY")) action.offsetY = tree.GetInt("offsetY");
    action.text = tree.GetString("text");
    return action;
}

// The whole key must be a number that fits 32 bits: "12" passes, while "12a", an empty key and
// "99999999999" are refused.
bool ParseId(const std::string& key, int32_t& id) {
    const char* end = key.data() + key.size();
    auto [ptr, ec] = std::from_chars(key.data(), end, id);
    return ec == std::errc() && ptr == end;
}
}  // namespace

bool TutorialManager::IsKnownActionKind(std::string_view kind) {
    return std::find(kKnownKinds.begin(), kKnownKinds.end(), kind) != kKnownKinds.end();
}

TutorialManager& TutorialManager::Get() {
    static TutorialManager manager;
    return manager;
}

// The file is written back to text and parsed again by LoadFromText, so both ways of loading share
// the same parse mode and entry checks. A failed read empties the script, and no tutorial is
// active from then on.
bool TutorialManager::Load() {
    PropertyTree tree;
    if (!tree.LoadFile(kFile)) {
        LogPrintf("Error : %s missing or damaged\n", kFile);
        script_.clear();
        return false;
    }
    return LoadFromText(tree.ToJson());
}

bool TutorialManager::LoadFromText(std::string_view text) {
    // Cleared before parsing, so damaged text leaves an empty script and not the previous one.
    script_.clear();
    PropertyTree tree;
    if (!tree.Parse(text, PropertyTree::RangeTexts::kRandom)) {
        LogPrintf("Error : tutorial script damaged\n");
        return false;
    }
    std::vector<std::string> keys;
    tree.GetKeys(keys);
    std::set<std::string> unknownKinds;
    for (const std::string& key : keys) {
        int32_t id = 0;
        const PropertyTree* entryTree = tree.GetObject(key);
        // A bad entry costs only itself; the load goes on and still returns true.
        if (!ParseId(key, id) || entryTree == nullptr) {
            LogPrintf("Error : tutorial entry %s skipped\n", key.c_str());
            continue;
        }
        Entry entry;
        entry.iconDisable = entryTree->GetBool("tutorial_icon_disable");
        const int32_t phases = entryTree->GetArraySize("phases");
        for (int32_t p = 0; p < phases; ++p) {
            std::vector<TutorialAction> actions;
            if (const PropertyTree* phase = entryTree->GetObject("phases", p)) {
                const int32_t count = phase->GetArraySize("actions");
                for (int32_t a = 0; a < count; ++a) {
                    const PropertyTree* action = phase->GetObject("actions", a);
                    if (action == nullptr) continue;
                    actions.push_back(ReadAction(*action));
                    // Kept, so HasActionType still answers for it, but nothing will act on it.
                    if (!IsKnownActionKind(actions.back().type) &&
                        unknownKinds.insert(actions.back().type).second)
                        LogPrintf("Error : tutorial %s uses the unknown action kind \"%s\"\n", key.c_str(),
                                  actions.back().type.c_str());
                }
            }
            // A phase that is not an object is added as an empty list, so later phases keep their
            // numbers.
            entry.phases.push_back(std::move(actions));
        }
        // Keys such as "7" and "07" give the same id, and the one read later replaces the earlier.
        script_[id] = std::move(entry);
    }
    return true;
}

// Drops the callbacks too, so SetQuestSource has to be called again before any tutorial can be
// active. Arrow records are forgotten without touching the widgets.
void TutorialManager::Clear() {
    script_.clear();
    arrows_.clear();
    id_ = -1;
    phase_ = 0;
    quests_ = {};
    hideObjectArrows_ = nullptr;
}

// Only stores the place in the script: no arrow is removed and no action run. After SetTutorial(5,
// 2), SetPhase(2) returns at once unless forced.
void TutorialManager::SetTutorial(int32_t id, int32_t phase) {
    id_ = id;
    phase_ = phase;
}

bool TutorialManager::IsIconDisabled(int32_t id) const {
    auto found = script_.find(id);
    return found != script_.end() && found->second.iconDisable;
}

// An unset master-quest or open-quest callback counts as a no, whereas an unset quest mark
// callback blocks nothing.
bool TutorialManager::IsActive(bool ignoreQuestMark) const {
    if (id_ == -1 || !script_.contains(id_)) return false;
    if (!quests_.isMasterQuest || !quests_.isMasterQuest(id_)) return false;
    if (!quests_.isOpenQuest || !quests_.isOpenQuest(id_)) return false;
    if (!ignoreQuestMark && quests_.questMark && quests_.questMark(id_) == "n") return false;
    return true;
}

int32_t TutorialManager::GetActiveActions(std::vector<TutorialAction>& actions, bool ignoreQuestMark) const {
    actions.clear();
    if (!IsActive(ignoreQuestMark)) return 0;
    // IsActive has already found the id in the script, so at() cannot throw here.
    const Entry& entry = script_.at(id_);
    // With three phases only 0 to 2 are valid; moving on to phase 3 gives an empty list, not an
    // error.
    if (phase_ < 0 || phase_ >= static_cast<int32_t>(entry.phases.size())) return 0;
    actions = entry.phases[static_cast<size_t>(phase_)];
    return static_cast<int32_t>(actions.size());
}

bool TutorialManager::HasActionType(std::string_view type, bool ignoreQuestMark) const {
    std::vector<TutorialAction> actions;
    GetActiveActions(actions, ignoreQuestMark);
    return std::any_of(actions.begin(), actions.end(),
                       [&](const TutorialAction& a) { return a.type == type; });
}

bool TutorialManager::IsUIDisabled(std::string_view widget, std::string& text) const {
    std::vector<TutorialAction> actions;
    // The quest mark is ignored, so a widget stays disabled even while the mark is "n". The first
    // matching action supplies the text, which is left untouched when none matches.
    GetActiveActions(actions, true);
    for (const TutorialAction& action : actions) {
        if (action.type == "DisableUI" && action.uiUnit == widget) {
            text = action.text;
            return true;
        }
    }
    return false;
}

bool TutorialManager::BlockDisabledUI(std::string_view widget, const std::string& buttonText) const {
    std::string text;
    if (!IsUIDisabled(widget, text)) return false;
    SceneManager::Get().ShowBox({.message = text, .buttons = {{.text = buttonText}}});
    return true;
}

// Loops over a copy of the actions, so an action that closes a scene or leads to a phase change
// cannot invalidate the loop.
void TutorialManager::ShowTutorial(std::string_view scene) {
    std::vector<TutorialAction> actions;
    GetActiveActions(actions);
    for (const TutorialAction& action : actions) {
        if (action.scene == scene) RunAction(action);
    }
}

// Kinds the screens read for themselves match no branch here and have no effect.
void TutorialManager::RunAction(const TutorialAction& action) {
    if (action.type == "UIArrow") {
        PlaceArrow(action);
        return;
    }
    Scene* scene = SceneManager::Get().FindScene(action.scene);
    if (scene == nullptr) return;
    if (action.type == "ScrollTo") {
        // The cast gives null both for a widget that is not found and for one that is not a
        // scrollable panel; either way the scroll is skipped.
        auto* panel =
            dynamic_cast<UIScrollablePanel*>(SceneManager::FindChildByName(scene, action.uiUnit, true));
        if (panel != nullptr) panel->SetScrollOffset(action.offsetX, action.offsetY);
    } else if (action.type == "CloseScene") {
        SceneManager::Get().CloseScene(action.uiUnit.empty() ? action.scene : action.uiUnit);
    }
}

bool TutorialManager::TakeCameraMove(UIPoint& target) {
    if (!script_.contains(id_)) return false;
    std::vector<TutorialAction> actions;
    GetActiveActions(actions);
    for (const TutorialAction& action : actions) {
        // The mark is kept per tutorial id, not per phase, so once one camera move is taken, those
        // in later phases of the same tutorial are passed over.
        if (action.type != "CameraMove" || !GetUserSettingIndexed(kCameraMark, id_).empty()) continue;
        SetUserSettingIndexed(kCameraMark, id_, "c");
        target = {action.offsetX, action.offsetY};
        return true;
    }
    return false;
}

std::unique_ptr<UIElement> TutorialManager::CreateArrow(const TutorialAction& action) {
    std::unique_ptr<UIElement> arrow = SceneManager::Get().CreateUIElement(kArrowGroup, action.arrow);
    if (!arrow) return nullptr;
    // PlaceArrow detects an existing arrow by this name and RemoveTutorialArrows removes by it, so
    // it replaces whatever name the template gave.
    arrow->SetName(kArrowName);
    arrow->SetPosition(action.offsetX, action.offsetY);
    arrow->SetTouchable(false);
    return arrow;
}

void TutorialManager::PlaceArrow(const TutorialAction& action) {
    Scene* scene = SceneManager::Get().FindScene(action.scene);
    auto* target = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(scene, action.uiUnit, true));
    // A widget carries one arrow at most: a second action for the same widget adds nothing while
    // the first arrow is there.
    if (target == nullptr || target->GetChild(kArrowName) != nullptr) return;
    std::unique_ptr<UIElement> arrow = CreateArrow(action);
    if (!arrow) return;
    target->AddChild(std::move(arrow));
    // A scene opened again gets its arrow again; it is remembered once.
    std::erase_if(arrows_, [&](const PlacedArrow& p) {
        return p.id == id_ && p.scene == action.scene && p.widget == action.uiUnit;
    });
    arrows_.push_back({id_, action.scene, action.uiUnit});
}

// Rebuilds the list with the records of other ids. A record of this id is dropped even if its
// widget can no longer be found.
void TutorialManager::RemoveTutorialArrows(int32_t id) {
    std::vector<PlacedArrow> kept;
    for (const PlacedArrow& placed : arrows_) {
        if (placed.id != id) {
            kept.push_back(placed);
            continue;
        }
        // Found again by name: the scene may have been closed and its widgets deleted meanwhile.
        Scene* scene = SceneManager::Get().FindScene(placed.scene);
        auto* target = dynamic_cast<UIPanel*>(SceneManager::FindChildByName(scene, placed.widget, true));
        if (target != nullptr) target->RemoveChild(kArrowName);
    }
    arrows_ = std::move(kept);
    // Runs on each call, even when no placed arrow belonged to the id.
    if (hideObjectArrows_) hideObjectArrows_();
}

void TutorialManager::SetPhase(int32_t phase, bool force) {
    if (phase == phase_ && !force) return;
    // Must come before the new phase is shown, since PlaceArrow skips a widget that still has an
    // arrow.
    RemoveTutorialArrows(id_);
    phase_ = phase;
    // With three scenes the depths run 2, 1, 0. Counting down means that a scene closing itself
    // does not shift the depths, measured from the top, of the scenes still to come.
    for (int32_t depth = static_cast<int32_t>(SceneManager::Get().StackSize()); depth-- > 0;) {
        ShowTutorial(SceneManager::Get().GetSceneNameFromTop(depth));
    }
}
