#pragma once
// The store-review prompt ("Review"): asks the player to rate the game and hands the answer to the
// town field ("GotoReview" or "DelayReview"), which opens the store page or paces the next prompt.
#include <cstdint>
#include <string>

#include "Scene/GameScene/Field/HandedFieldViews.h"
#include "UI/Scene.h"

// The views of the field the review request uses.
using ReviewViews = FieldViews<FieldLink::Answers>;

class SceneReview : public Scene {
public:
    static constexpr const char* kName = "Review";

    SceneReview();
    ~SceneReview() override;

    // The request is made with the town field's views: the answer goes to the field that asked.
    static void Register(const ReviewViews& field);

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    void BuildUI();

private:
    static inline HandedFieldViews<ReviewViews> field_{"SceneReview"};
};
