#pragma once
// A museum chapter's completion reward ("MuseumCompletePopup"), opened by the museum/reward_chapter
// reply: a message and the shared reward list as a centred row of item boxes; OK closes it.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneMuseumCompletePopup : public Scene {
public:
    static constexpr const char* kName = "MuseumCompletePopup";

    SceneMuseumCompletePopup();

    // The x of the first of n boxes w wide standing 2 apart, centred on a screen that wide.
    static int32_t FirstBoxX(int32_t screenWidth, int32_t n, int32_t w);

    void OnInit() override;
    void OnHide() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;
};
