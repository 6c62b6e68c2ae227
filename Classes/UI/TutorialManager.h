#pragma once
// The tutorial guide. Tutorial.json maps a tutorial id (a quest id) to its phases, each a list of
// actions; the guide keeps the current id (-1 when none) and phase, places arrows on the widgets
// of every scene that opens, and answers the screens' questions about the current phase.
//
// Action kinds. Run by the guide when their scene opens: "UIArrow" (an arrow on the widget
// ui_unit), "ScrollTo" (the scrollable panel ui_unit scrolled to offsetX, offsetY), "CloseScene"
// (closes ui_unit, or the scene itself). Read by the screens through the guide: "DisableUI"
// (IsUIDisabled), "CameraMove" (TakeCameraMove), "DelayPopup", "AutoAdvanceQuest",
// "ShowReviewPopup", "VisitLairFirst", "FirstQuestNotComplete", "JumpToEndQuest" (HasActionType)
// and the arrows the screens hang on things of their own with CreateArrow: "DragonUIArrow",
// "EditModeUIArrow", "DropItemArrow", "DragonArrow", "ObjectArrow", "FriendObjectArrow",
// "ObjectEditModeArrow", "HarvestArrow". A script naming any other kind is logged when it loads.
//
// Tutorial.json: { "<id>": { "tutorial_icon_disable": bool, "phases": [ { "actions": [ {
//   "scene", "type", "subtype", "ui_unit", "arrow", "offsetX", "offsetY", "text" } ] } ] } }
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UI/TutorialAction.h"
#include "UI/UIGeometry.h"

class UIElement;

class TutorialManager {
public:
    static constexpr const char* kFile = "Tutorial.json";
    static constexpr const char* kArrowName = "TutorialArrow";
    static constexpr const char* kArrowGroup = "TutorialUI";
    // The per-user mark (indexed by tutorial id) saying that tutorial's camera move has run.
    static constexpr const char* kCameraMark = "camera_move";

    static bool IsKnownActionKind(std::string_view kind);

    // What the guide needs of the quests, filled by the quest side: whether an id is a master
    // quest, whether it is an open quest, and its mark (the user setting "quest_" + id).
    struct QuestSource {
        std::function<bool(int32_t id)> isMasterQuest;
        std::function<bool(int32_t id)> isOpenQuest;
        std::function<std::string(int32_t id)> questMark;
    };

    static TutorialManager& Get();

    bool Load();
    bool LoadFromText(std::string_view text);
    void Clear();

    void SetQuestSource(QuestSource source) { quests_ = std::move(source); }
    // Takes away the arrows the town field hangs on its objects.
    void SetObjectArrowHider(std::function<void()> hider) { hideObjectArrows_ = std::move(hider); }

    void SetTutorial(int32_t id, int32_t phase = 0);
    int32_t GetTutorialId() const { return id_; }
    int32_t GetPhase() const { return phase_; }
    bool HasScript(int32_t id) const { return script_.contains(id); }
    bool IsIconDisabled(int32_t id) const;

    // Copies the current phase's actions into the list and returns their number. None while the
    // id is -1, not a master quest, not an open quest, without a script entry, or (unless ignored)
    // while its quest mark is "n".
    int32_t GetActiveActions(std::vector<TutorialAction>& actions, bool ignoreQuestMark = false) const;
    bool HasActionType(std::string_view type, bool ignoreQuestMark = false) const;
    // A "DisableUI" action of the current phase names the widget; `text` gets its message.
    bool IsUIDisabled(std::string_view widget, std::string& text) const;
    // When the widget is disabled, shows its message in an OK box and returns true.
    bool BlockDisabledUI(std::string_view widget, const std::string& buttonText) const;

    // The field camera's target of the current phase's "CameraMove" action, once per tutorial and
    // user: true (and the mark set) only while the tutorial's camera mark is still empty.
    bool TakeCameraMove(UIPoint& target);
    // The arrow of an action: its "arrow" element of "TutorialUI", named "TutorialArrow", at the
    // action's offset, not touchable; null when the template has no such element.
    static std::unique_ptr<UIElement> CreateArrow(const TutorialAction& action);

    // Runs the current phase's actions that name the scene (called whenever a scene opens).
    void ShowTutorial(std::string_view scene);
    // Moves to the phase: removes the old arrows and shows the phase on every stacked scene.
    void SetPhase(int32_t phase, bool force = false);
    // Removes every arrow placed for that tutorial id, and the town field's object arrows.
    void RemoveTutorialArrows(int32_t id);
    size_t PlacedArrowCount() const { return arrows_.size(); }

private:
    struct Entry {
        bool iconDisable = false;
        std::vector<std::vector<TutorialAction>> phases;
    };
    struct PlacedArrow {
        int32_t id;
        std::string scene;
        std::string widget;
    };

    bool IsActive(bool ignoreQuestMark) const;
    void PlaceArrow(const TutorialAction& action);
    void RunAction(const TutorialAction& action);

    std::map<int32_t, Entry> script_;
    int32_t id_ = -1;
    int32_t phase_ = 0;
    QuestSource quests_;
    std::function<void()> hideObjectArrows_;
    std::vector<PlacedArrow> arrows_;
};
