#pragma once
// "LoginPopup": asks a new player for the nickname with which the platform account is created.
// Entering it (the OK button or Return) hands it to the platform layer and starts the login again;
// closing leaves the login where it was.
#include <string>

#include "UI/Scene.h"

class SceneLoginPopup : public Scene {
public:
    static constexpr const char* kName = "LoginPopup";
    SceneLoginPopup();

    void OnInit() override;
    void OnHide() override;
    void OnUpdate() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    // The nickname entered last; kept after entry.
    const std::string& EnteredNickname() const { return nickname_; }

private:
    void ShowTypedText();

    std::string nickname_;
};
