#pragma once
// Plays the town field's deferred events: the start-of-field screens first, then at most one
// queued event per step, while the own field is on top. Events that need the player at home wait
// at the back of the queue during a visit.
#include <cstdint>

class FieldSelection;
class SceneMainField;
struct FieldEvent;

class FieldEventRunner final {
public:
    FieldEventRunner(SceneMainField& field, FieldSelection& selection)
        : field_(field), selection_(selection) {}

    // One step of the runner (the field's update step, its entry and a released tap).
    void Run();
    // Plays one event of the queue; false for a kind the field does not know.
    bool Play(const FieldEvent& event);

private:
    void ShowRewardEffect(int32_t kind, int32_t id, int32_t amount, int32_t objectNo);
    void PlayLevelUp(int32_t level);
    void PlayDragonLevelUp(int32_t objectNo);

    SceneMainField& field_;
    FieldSelection& selection_;
};
