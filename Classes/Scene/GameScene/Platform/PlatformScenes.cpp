/*
 * Makes the two platform popups known to the scene manager and, separately, names them as the
 * screens for the login and switch roles. The platform code then reaches them through a role or a
 * callback and needs no knowledge of the scene classes.
 */
#include "Scene/GameScene/Platform/PlatformScenes.h"

#include <memory>
#include <string>

#include "Network/ScreenRoles.h"
#include "Platform/TandrelViewController.h"
#include "Scene/GameScene/Platform/SceneLoginPopup.h"
#include "Scene/GameScene/Platform/SceneSwitchUserAlert.h"
#include "UI/SceneManager.h"

void RegisterPlatformScenes() {
    SceneManager::RegisterScene(SceneLoginPopup::kName, [] { return std::make_unique<SceneLoginPopup>(); });
    SceneManager::RegisterScene(SceneSwitchUserAlert::kName,
                                [] { return std::make_unique<SceneSwitchUserAlert>(); });
    // Puts the question into the alert before it opens, because the alert copies its message to
    // the screen only in OnInit. False tells the caller that no alert was found and nothing was
    // written.
    TandrelViewController::SetSwitchQuestionWriter([](const std::string& question) {
        auto* alert = SceneManager::Get().GetScene<SceneSwitchUserAlert>(SceneSwitchUserAlert::kName);
        if (alert == nullptr) return false;
        alert->message = question;
        return true;
    });
}

void RegisterPlatformSceneRoles() {
    SetScreenOfRole(ScreenRole::LoginPopup, SceneLoginPopup::kName);
    SetScreenOfRole(ScreenRole::SwitchUserAlert, SceneSwitchUserAlert::kName);
}
