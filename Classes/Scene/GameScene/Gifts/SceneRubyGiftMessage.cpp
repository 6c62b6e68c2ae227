/*
 * Runs the text entry for a ruby gift. OnInit opens the keyboard on an emptied message, and
 * OnUpdate redraws the typed text and polls the input bridge for a finished entry. Once there is
 * one, it stores the text, closes this screen and opens the popup. The send button takes no text
 * itself: it signals the bridge, and the handover stays in OnUpdate alone.
 */
#include "Scene/GameScene/Gifts/SceneRubyGiftMessage.h"

#include <optional>

#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"
#include "Scene/GameScene/Gifts/RubyGiftPopup.h"
#include "UI/KeptScene.h"
#include "UI/SceneCustomPopup.h"
#include "UI/SceneManager.h"

namespace ruby_gift_message {
TextInputBridge& Input() { return TextInputBridge::Get(); }
void CloseMessageKeyboard() { Input().CloseKeyboard(TextField::RubyGiftMessage); }
}  // namespace ruby_gift_message

SceneRubyGiftMessage& SceneRubyGiftMessage::Get() { return KeptScene<SceneRubyGiftMessage>::Get(); }

void SceneRubyGiftMessage::Register() {
    KeptScene<SceneRubyGiftMessage>::Register(kName);
    // The popup kind is registered along with the scene, since OnUpdate opens the popup by that
    // kind.
    RegisterRubyGiftPopup();
}

SceneRubyGiftMessage::SceneRubyGiftMessage() : Scene(kName) { KeptScene<SceneRubyGiftMessage>::Keep(this); }

SceneRubyGiftMessage::~SceneRubyGiftMessage() { KeptScene<SceneRubyGiftMessage>::Forget(this); }

void SceneRubyGiftMessage::OnInit() {
    // Only the last gift's message is dropped. `shopId` must stay: the list wrote it just before
    // opening this screen.
    messageText.clear();
    InitScreenMetrics();
    ruby_gift_message::Input().InitTextFields();
    BuildUI();
    ruby_gift_message::Input().OpenKeyboard(TextField::RubyGiftMessage);
    ShowTypedText();
}

void SceneRubyGiftMessage::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    AddChild(manager.CreateUIElement("BackScreen", "Background_BackScreen"), false);
    manager.BuildUITemplate(kName, this);
}

void SceneRubyGiftMessage::OnHide() { ruby_gift_message::CloseMessageKeyboard(); }

void SceneRubyGiftMessage::ShowTypedText() {
    if (UIElement* text = SceneManager::FindChildByName(this, "txt_input_RubyGiftMessage", true))
        text->SetText(ruby_gift_message::Input().Text(TextField::RubyGiftMessage));
}

void SceneRubyGiftMessage::OnUpdate() {
    using namespace ruby_gift_message;
    ShowTypedText();
    // Until the bridge reports a finished entry, a frame does no more than redraw the text.
    if (!Input().CheckInputText()) return;
    // No shortest length: an empty message is a message too.
    const std::optional<std::string> typed = Input().GetInputText(TextField::RubyGiftMessage);
    // When the bridge has no text to give, the message becomes empty and the handover goes on.
    messageText = typed.value_or(std::string());
    SceneManager& manager = SceneManager::Get();
    manager.CloseScene(kName);
    if (SceneCustomPopup* popup = manager.GetScene<SceneCustomPopup>(SceneCustomPopup::kName)) {
        // Set before the open, so the popup already knows its kind when it starts.
        popup->kind = kPopupKind;
        manager.OpenScene(SceneCustomPopup::kName);
    }
    CloseMessageKeyboard();
}

int32_t SceneRubyGiftMessage::MsgProc(const std::string& name, int32_t event, UIElement*) {
    if (event != kEventClick) return 0;
    if (name == "CloseButton_RubyGiftMessage") {
        // Leaving by the close button stores no text, so `messageText` stays empty as OnInit left
        // it.
        ruby_gift_message::CloseMessageKeyboard();
        SceneManager::Get().CloseScene(kName);
    } else if (name == "SendButton_RubyGiftMessage") {
        ruby_gift_message::Input().setInputText();
    }
    return 0;
}
