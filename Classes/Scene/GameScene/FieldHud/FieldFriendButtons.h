#pragma once
// The town field's buttons that deal with other players: the friend list and its tabs and edit
// mode, the friend search and the announcement that leads to the friend screen, the bar shown while
// visiting a town, and the arbeit menu's buttons for the player who helped at a building (add as a
// friend, visit).
#include <cstdint>
#include <string>

class FieldAnswers;
class FieldFriendList;
class FieldHud;
class FieldMarks;
class FieldSceneCalls;
class FieldSceneStepsHandle;
class FieldSelection;

class FieldFriendButtons {
public:
    // The buttons open and close the HUD's sub-panels, act on its friend list, close what the list
    // replaces on the field (the selected object's menus, the dragon's balloon menu, the locked
    // land's unlock balloon), answer a friend's slot as the field's question of that name, go home
    // through the scene and clear the new-ball mark the gift button answers.
    struct Targets {
        FieldHud& hud;
        FieldFriendList& friendList;
        FieldSceneCalls& scene;
        const FieldSceneStepsHandle& steps;
        const FieldSelection& selection;
        FieldMarks& marks;
        FieldAnswers& answers;
    };
    explicit FieldFriendButtons(const Targets& targets)
        : hud_(targets.hud),
          friendList_(targets.friendList),
          scene_(targets.scene),
          steps_(targets.steps),
          selection_(targets.selection),
          marks_(targets.marks),
          answers_(targets.answers) {}

    // A friend's slot is answered as the popup command of the same name: a visit, or in edit mode
    // the question whether to remove that friend.
    void OnFriendSlotClick(const std::string& name, int32_t number);
    void OnFriendListOpenClick(const std::string& name, int32_t number);
    void OnFriendTabClick(const std::string& name, int32_t number);
    void OnBackHomeClick(const std::string& name, int32_t number);
    void OnAddVisitedFriendClick(const std::string& name, int32_t number);
    void OnRubyGiftClick(const std::string& name, int32_t number);
    void OnAvatarClick(const std::string& name, int32_t number);
    void OnFriendSearchClick(const std::string& name, int32_t number);
    void OnAnnounceClick(const std::string& name, int32_t number);
    void OnFriendEditClick(const std::string& name, int32_t number);
    void OnAddWorkerClick(const std::string& name, int32_t number);
    void OnVisitWorkerClick(const std::string& name, int32_t accountNo);
    // The friend screen on a tab (0 search and recommendation, 1 friend list).
    void OpenFriendScreen(int32_t tab);

private:
    FieldHud& hud_;
    FieldFriendList& friendList_;
    FieldSceneCalls& scene_;
    const FieldSceneStepsHandle& steps_;
    const FieldSelection& selection_;
    FieldMarks& marks_;
    FieldAnswers& answers_;
};
