#pragma once
// The quest list ("QuestList"): one open quest per page with its conditions, the progress on each
// and the cash price of finishing it at once, beside what the quest is about and what it pays; the
// player pages through the open quests in id order, finishes the shown one with cash or leaves. It
// shares the template group "QuestList" with the town field's quest information group and shows the
// page widgets only it has.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

struct QuestMasterRecord;

// The views of the field the quest list uses.
using QuestListViews = FieldViews<FieldLink::Held, FieldLink::Balloons, FieldLink::QuestInfo>;

class SceneQuestList : public Scene {
public:
    static constexpr const char* kSceneName = "QuestList";

    SceneQuestList();
    ~SceneQuestList() override;

    // The registered scene (before start-up: an instance the scene manager takes over).
    static SceneQuestList& Get();
    // The town field's views, handed at registration, through which the screen reaches the field.
    static void Register(const QuestListViews& field);
    void Reset();

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    void BuildUI();
    void BuildQuestPage();
    // Pages to the open quest before (-1) or after (+1) the shown one.
    void Page(int32_t direction);
    void FinishWithCash();
    void ResetQuestsForDeveloper();

    // The quest on show; -1 none (the next opening shows the first open quest). It lives for the
    // run: the finish dialogue of a quest clears it.
    int32_t shownQuestId = -1;

private:
    static inline HandedFieldViews<QuestListViews> field_{"SceneQuestList"};

    void FillCondition(const char* panel, int32_t index, const QuestMasterRecord& quest,
                       const std::string& title, int32_t done);
};
