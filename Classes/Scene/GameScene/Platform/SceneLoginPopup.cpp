/*
 * Collects a nickname through the text input bridge and restarts the login with it. Neither the
 * button nor the keyboard finishes the entry directly: OnUpdate polls the bridge each time it runs
 * and does the rest once a text has been submitted. The keyboard opened in OnInit is closed on
 * entry, on the close button and in OnHide.
 */
#include "Scene/GameScene/Platform/SceneLoginPopup.h"

#include "App/ScreenMetrics.h"
#include "App/Sound/SoundManager.h"
#include "App/TextInputBridge.h"
#include "Platform/TandrelManager.h"
#include "Platform/TandrelPlatformIOS.h"
#include "Scene/GameScene/Startup/SceneTitle.h"
#include "UI/SceneManager.h"

SceneLoginPopup::SceneLoginPopup() : Scene(kName) {}

void SceneLoginPopup::OnInit() {
    SceneManager::Get().BuildUITemplate(kName, this);
    InitScreenMetrics();
    TextInputBridge& input = TextInputBridge::Get();
    input.InitTextFields();
    input.OpenKeyboard(TextField::LoginPopup);
    ShowTypedText();
}

void SceneLoginPopup::OnHide() { TextInputBridge::Get().CloseKeyboard(TextField::LoginPopup); }

// The desktop has no native text field over the popup: the field's text is drawn by the popup.
void SceneLoginPopup::ShowTypedText() {
    if (UIElement* text = SceneManager::FindChildByName(this, "txt_input_LoginPopup", true))
        text->SetText(TextInputBridge::Get().Text(TextField::LoginPopup));
}

void SceneLoginPopup::OnUpdate() {
    ShowTypedText();
    TextInputBridge& input = TextInputBridge::Get();
    // Until a text is submitted, an update only redraws what has been typed so far.
    if (!input.CheckInputText()) return;
    const std::optional<std::string> typed = input.GetInputText(TextField::LoginPopup);
    if (!typed) return;
    nickname_ = *typed;
    SceneTitle::Get().SetAccountName(nickname_);
    input.CloseKeyboard(TextField::LoginPopup);
    SceneManager::Get().CloseScene(kName);
    // The nickname must be with the platform layer before ProcessLogin runs, since the restarted
    // login is what uses it.
    TandrelPlatformIOS::sharedInstance().setNickName(nickname_);
    TandrelManager::Get().ProcessLogin();
}

int32_t SceneLoginPopup::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 1;
    vesk::SoundManager::Get().PlaySound("effect02", false);
    if (name == "LoginButton_LoginPopup") {
        // Only submits the text; the popup stays open until OnUpdate picks the entry up.
        TextInputBridge::Get().setInputText();
        return 1;
    }
    if (name == "CloseButton_LoginPopup") {
        TextInputBridge::Get().CloseKeyboard(TextField::LoginPopup);
        SceneManager::Get().CloseScene(kName);
        return 1;
    }
    return 0;
}
