/*
 * Makes the field's two share buttons visible again, and does nothing for a field scene or a
 * button that can't be found.
 */
#include "Scene/GameScene/Field/FieldShareButtons.h"

#include "Scene/GameScene/FieldCore/FieldSceneName.h"
#include "UI/Scene.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

void ShowFieldShareButtons() {
    const Scene* field = SceneManager::Get().FindScene(kMainFieldSceneName);
    if (!field) return;
    for (const char* name : {"ShareToWXF", "ShareToWXFC"}) {
        if (UIElement* button = SceneManager::FindChildByName(field, name, true)) button->SetRender(true);
    }
}
