#include "support/PopupDismissal.h"

#include "UI/SceneManager.h"
#include "UI/ScenePopup.h"

void DismissPopups() {
    SceneManager& scenes = SceneManager::Get();
    ScenePopup* popup = scenes.GetScenePopup();
    if (popup == nullptr) return;
    // Each pass shows the next waiting box (a queued open) and closes it unanswered.
    for (int i = 0; i < 16 && popup->PendingCount() > 0; ++i) {
        scenes.ProcessCommands();
        scenes.CloseScene(ScenePopup::kName, true);
    }
    scenes.ProcessCommands();
}
