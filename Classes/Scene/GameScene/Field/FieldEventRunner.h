#pragma once
// Plays the town field's deferred events: the start-of-field screens first, then at most one
// queued event per step, while the own field is on top. Events that need the player at home wait
// at the back of the queue during a visit.
#include <cstdint>

class FieldBalloons;
class FieldEventQueue;
class FieldHud;
class FieldQuestStrip;
class FieldSceneCalls;
class FieldSelection;
class QuestMoments;
class RanchOnTileObjectManager;
class StartOfFieldFlags;
struct FieldEvent;

class FieldEventRunner final {
public:
    // The queue and the start-of-field screens it plays, and what the events change: the quest
    // strip and moments, the lair balloon, the objects the figures rise over, the HUD's taskbar;
    // the scene says whether it is shown and whose town, and keeps its townsfolk and readouts.
    struct Targets {
        FieldSceneCalls& scene;
        FieldSelection& selection;
        FieldEventQueue& eventQueue;
        StartOfFieldFlags& startFlags;
        RanchOnTileObjectManager& objects;
        FieldHud& hud;
        QuestMoments& quests;
        FieldQuestStrip& questStrip;
        FieldBalloons& balloons;
    };
    explicit FieldEventRunner(const Targets& targets)
        : scene_(targets.scene),
          selection_(targets.selection),
          eventQueue_(targets.eventQueue),
          startFlags_(targets.startFlags),
          objects_(targets.objects),
          hud_(targets.hud),
          quests_(targets.quests),
          questStrip_(targets.questStrip),
          balloons_(targets.balloons) {}

    // One step of the runner (the field's update step, its entry and a released tap).
    void Run();
    // Plays one event of the queue; false for a kind the field does not know.
    bool Play(const FieldEvent& event);

private:
    // Whether the field holds every event back: while the town is edited or an object is placed.
    bool HoldsEvents() const;
    void ShowRewardEffect(int32_t kind, int32_t id, int32_t amount, int32_t objectNo);
    void PlayLevelUp(int32_t level);
    void PlayDragonLevelUp(int32_t objectNo);

    FieldSceneCalls& scene_;
    FieldSelection& selection_;
    FieldEventQueue& eventQueue_;
    StartOfFieldFlags& startFlags_;
    RanchOnTileObjectManager& objects_;
    FieldHud& hud_;
    QuestMoments& quests_;
    FieldQuestStrip& questStrip_;
    FieldBalloons& balloons_;
};
