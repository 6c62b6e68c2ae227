#pragma once
// "CommonAlert": a one-button alert. The opener writes alertText; "btn_ok" closes it.
#include <string>

#include "UI/Scene.h"

class SceneCommonAlert : public Scene {
public:
    static constexpr const char* kName = "CommonAlert";
    SceneCommonAlert();

    std::string alertText;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
};
