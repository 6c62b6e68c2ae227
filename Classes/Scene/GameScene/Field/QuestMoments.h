#pragma once
// A quest's moments as the player state reports them: started, progressed, completed. Each marks
// the quest in the player's settings and shows on the quest strip; while a friend's town is on show
// or the field is not shown, the moment waits in the field's event queue and plays on the return.
#include <cstdint>

#include "Scene/GameScene/Field/QuestStartView.h"

class FieldEventQueue;
class FieldQuestStrip;
class FieldSceneCalls;
class FieldSidePanels;

class QuestMoments final : public QuestStartView {
public:
    // The quest strip, help panels and event queue are the field's, shown or not with it; the
    // scene says whether it is shown.
    struct Targets {
        FieldSceneCalls& scene;
        FieldEventQueue& eventQueue;
        FieldQuestStrip& questStrip;
        FieldSidePanels& sidePanels;
    };
    explicit QuestMoments(const Targets& targets)
        : scene_(targets.scene),
          eventQueue_(targets.eventQueue),
          questStrip_(targets.questStrip),
          sidePanels_(targets.sidePanels) {}

    void Start(int32_t questId) override;
    // A quest whose start dialogue is still unseen keeps its new mark.
    void Progress(int32_t questId);
    void Complete(int32_t questId);

private:
    bool Deferred() const;
    void Defer(const char* kind, int32_t questId);

    FieldSceneCalls& scene_;
    FieldEventQueue& eventQueue_;
    FieldQuestStrip& questStrip_;
    FieldSidePanels& sidePanels_;
};
