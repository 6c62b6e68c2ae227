#pragma once
// The developer console ("ConsoleCommand"): one line typed into the hidden console field goes to the
// server whole as a developer command (dev/cheat). The client neither checks, splits nor trims the
// line; the server interprets it and its reply closes the console.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneConsoleCommand : public Scene {
public:
    static constexpr const char* kName = "ConsoleCommand";

    SceneConsoleCommand();
    ~SceneConsoleCommand() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    // Every step while shown: once a line was entered (Return or Done), it is sent.
    void OnUpdate() override;
    void OnHide() override;

    void BuildUI();
    // The line last taken from the field.
    const std::string& Command() const { return m_strCommand; }

private:
    // The desktop has no native field over the screen: the screen draws the field's text itself.
    void ShowTypedText();

    std::string m_strCommand;
};
