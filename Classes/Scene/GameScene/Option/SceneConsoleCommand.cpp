#include "Scene/GameScene/Option/SceneConsoleCommand.h"

#include <memory>
#include <optional>

#include "App/LocalizedTextTable.h"
#include "App/Log.h"
#include "App/ScreenMetrics.h"
#include "App/TextInputBridge.h"
#include "Network/RequestBuilders.h"
#include "UI/SceneManager.h"

namespace console_command {
TextInputBridge& Input() { return TextInputBridge::Get(); }
}  // namespace console_command

SceneConsoleCommand::SceneConsoleCommand() : Scene(kName) {}

SceneConsoleCommand::~SceneConsoleCommand() = default;

void SceneConsoleCommand::OnInit() {
    InitScreenMetrics();
    console_command::Input().InitTextFields();
    m_strCommand.clear();
    BuildUI();
    if (UIElement* background = GetChild("Background_DragonNewName")) {
        if (UIElement* title = SceneManager::FindChildByName(background, "title", true))
            title->SetText(::GetText("SceneConsoleCommand", 0));
        // The naming screen's hint asks for a minimum length; a console line has none.
        if (UIElement* hint = SceneManager::FindChildByName(background, "txt_hint_DragonNewName", true))
            hint->SetRender(false);
    }
    console_command::Input().OpenKeyboard(TextField::ConsoleCommand);
    ShowTypedText();
}

void SceneConsoleCommand::BuildUI() {
    SceneManager& manager = SceneManager::Get();
    if (std::unique_ptr<UIElement> backdrop = manager.CreateUIElement("BackScreen", "Background_BackScreen"))
        AddChild(std::move(backdrop), true);
    manager.BuildUITemplate("DragonNewName", this);
}

void SceneConsoleCommand::OnHide() { console_command::Input().CloseKeyboard(TextField::ConsoleCommand); }

void SceneConsoleCommand::ShowTypedText() {
    if (UIElement* text = SceneManager::FindChildByName(this, "txt_input_DragonNewName", true))
        text->SetText(console_command::Input().Text(TextField::ConsoleCommand));
}

void SceneConsoleCommand::OnUpdate() {
    ShowTypedText();
    TextInputBridge& input = console_command::Input();
    if (!input.CheckInputText()) return;
    const std::optional<std::string> typed = input.GetInputText(TextField::ConsoleCommand);
    if (!typed) return;
    m_strCommand = *typed;
    if (RequestDevCheat(m_strCommand) == 1) {
        // Sent: the keyboard goes and the field keeps its text, so Done can send it again.
        input.CloseKeyboard(TextField::ConsoleCommand);
        return;
    }
    // Not queued: the mark is cleared rather than offering the same line again at every step, and
    // the keyboard stays for the player to enter it again.
    LogPrintf("console command not sent\n");
    input.clearInputText();
}

int32_t SceneConsoleCommand::MsgProc(const std::string& name, int32_t event, UIElement* /*sender*/) {
    if (event != kEventClick) return 0;
    if (name == "CloseButton_DragonNewName") {
        console_command::Input().CloseKeyboard(TextField::ConsoleCommand);
        SceneManager::Get().CloseScene(kName);
    } else if (name == "DoneButton_DragonNewName") {
        console_command::Input().setInputText();
    }
    return 0;
}
