#pragma once
// "SwitchUserAlert": asks whether to switch to the town of the account that the signed-in
// game-service player belongs to. Yes switches the identity and logs out to the title; no keeps
// everything as it is.
#include <string>

#include "UI/Scene.h"

class SceneSwitchUserAlert : public Scene {
public:
    static constexpr const char* kName = "SwitchUserAlert";
    SceneSwitchUserAlert();

    // The question, written before the scene is opened.
    std::string message;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
};
