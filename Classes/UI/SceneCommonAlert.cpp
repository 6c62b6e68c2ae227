/*
 * Copies alertText into "txt_message" when OnInit builds the layout, so the opener must write it
 * before the queued open runs; a later change waits for the next opening.
 */
#include "UI/SceneCommonAlert.h"

#include "UI/SceneManager.h"

SceneCommonAlert::SceneCommonAlert() : Scene(kName) {}

void SceneCommonAlert::OnInit() {
    SceneManager& manager = SceneManager::Get();
    manager.BuildUITemplate(kName, this);
    if (UIElement* message = SceneManager::FindChildByName(this, "txt_message", true))
        message->SetText(alertText);
}

int32_t SceneCommonAlert::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event == kEventClick && name == "btn_ok") SceneManager::Get().CloseScene(kName);
    return 1;
}
