/*
 * Shows a question prepared by the caller and acts on the answer. The message is copied into the
 * text widget once, in OnInit, so a later change to it does not reach an alert already on screen.
 */
#include "Scene/GameScene/Platform/SceneSwitchUserAlert.h"

#include "App/Sound/SoundManager.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"

SceneSwitchUserAlert::SceneSwitchUserAlert() : Scene(kName) {}

void SceneSwitchUserAlert::OnInit() {
    SceneManager::Get().BuildUITemplate(kName, this);
    if (UIElement* box = SceneManager::FindChildByName(this, "msg_switch_user_alert", true)) {
        if (UIElement* text = SceneManager::FindChildByName(box, "txt_message", true)) text->SetText(message);
    }
    vesk::SoundManager::Get().PlaySound("Sound_UI_005", false);
}

int32_t SceneSwitchUserAlert::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    if (name == "btn_yes") {
        SceneManager::Get().CloseScene(kName);
        SceneTitle::Get().SwitchUser();
    } else if (name == "btn_no") {
        SceneManager::Get().CloseScene(kName);
    }
    // Clicks on other widgets also count as handled and leave the alert open.
    return 1;
}
