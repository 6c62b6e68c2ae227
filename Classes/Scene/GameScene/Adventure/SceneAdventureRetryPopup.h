#pragma once
// The yes/no popup of the adventure's last panel ("AdventureRetryPopup"): either answer takes the
// dragon home; "btn_yes" also notes the wish to retry.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneAdventureRetryPopup : public Scene {
public:
    static constexpr const char* kName = "AdventureRetryPopup";

    static SceneAdventureRetryPopup& Get();
    static void Register();

    SceneAdventureRetryPopup();
    ~SceneAdventureRetryPopup() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
};
