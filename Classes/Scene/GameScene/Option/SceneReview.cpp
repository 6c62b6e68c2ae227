/*
 * Turns a click on one of two panels into an answer string for the field that was handed over in
 * Register. The prompt itself decides nothing and stores nothing.
 */
#include "Scene/GameScene/Option/SceneReview.h"

#include <memory>

#include "Scene/GameScene/Field/FieldViews.h"
#include "Scene/GameScene/FieldCore/FieldAnswers.h"
#include "UI/SceneManager.h"

SceneReview::SceneReview() : Scene(kName) {}

void SceneReview::Register(const ReviewViews& field) {
    field_.Keep(field);
    SceneManager::RegisterScene(kName, [] { return std::make_unique<SceneReview>(); });
}

SceneReview::~SceneReview() = default;

void SceneReview::OnInit() { BuildUI(); }

void SceneReview::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
}

int32_t SceneReview::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    // A literal, so it stays valid after the scene is closed below. Any other widget leaves it
    // null, and the click is reported as unhandled with the prompt still open.
    const char* answer = name == "ConfirmPanel_Review"  ? "GotoReview"
                         : name == "CancelPanel_Review" ? "DelayReview"
                                                        : nullptr;
    if (answer == nullptr) return 0;
    SceneManager::Get().CloseScene(kName);
    field_->answers().Answer(answer);
    return 1;
}
