#include "Scene/GameScene/Field/FieldShareButtons.h"

#include "Scene/GameScene/Field/SceneMainField.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"

void ShowFieldShareButtons() {
    const Scene* field = SceneManager::Get().FindScene(SceneMainField::kSceneName);
    if (!field) return;
    for (const char* name : {"ShareToWXF", "ShareToWXFC"}) {
        if (UIElement* button = SceneManager::FindChildByName(field, name, true)) button->SetRender(true);
    }
}
