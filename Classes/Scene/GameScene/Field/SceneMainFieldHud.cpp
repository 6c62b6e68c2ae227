#include "Scene/GameScene/Field/SceneMainField.h"

int32_t SceneMainField::MsgProc(const std::string& name, int32_t event, UIElement* sender) {
    return Scene::MsgProc(name, event, sender);
}
void SceneMainField::OnPopupResult(const std::string& /*command*/) {}
bool SceneMainField::OnAnimationEnd(Drawable* /*animated*/) { return false; }
