#pragma once
// The store-review prompt ("Review"): asks the player to rate the game and hands the answer to the
// town field ("GotoReview" or "DelayReview"), which opens the store page or paces the next prompt.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

struct FieldLinks;

class SceneReview : public Scene {
public:
    static constexpr const char* kName = "Review";

    // The town field's views: the answer goes to the field that asked.
    explicit SceneReview(const FieldLinks& field);
    ~SceneReview() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void BuildUI();

private:
    const FieldLinks& field_;
};
