/*
 * Turns the three touch callbacks into one path: each passes its phase to DeliverTouch, which
 * converts the screen point to UI space and offers it to the widgets through OnTouch. A subclass
 * that overrides a callback bypasses that conversion for its phase.
 */
#include "UI/Scene.h"

#include "UI/SceneManager.h"

Scene::Scene(std::string_view name) : UIPanel(name) {}
Scene::~Scene() = default;

void Scene::OnTouchPress(int32_t touchId, UIPoint screen, int32_t travel) {
    DeliverTouch(touchId, screen, kTouchPress, travel);
}

void Scene::OnTouchMove(int32_t touchId, UIPoint screen, int32_t travel) {
    DeliverTouch(touchId, screen, kTouchMove, travel);
}

void Scene::OnTouchRelease(int32_t touchId, UIPoint screen, int32_t travel) {
    DeliverTouch(touchId, screen, kTouchRelease, travel);
}

void Scene::DeliverTouch(int32_t touchId, UIPoint screen, int32_t phase, int32_t travel) {
    OnTouch(touchId, SceneManager::Get().ScreenToUI(screen), phase, travel);
}

int32_t Scene::MsgProc(const std::string& /*name*/, int32_t /*event*/, UIElement* /*sender*/) { return 0; }

SceneManager* Scene::GetSceneManager() const { return &SceneManager::Get(); }
