#pragma once
// "BackScreen": a dimmed full-screen layer opened under a screen that must stand out; it takes the
// touches that reach it, so nothing below reacts.
#include "UI/Scene.h"

class SceneBackScreen : public Scene {
public:
    static constexpr const char* kName = "BackScreen";
    SceneBackScreen();

    void OnInit() override;
    int32_t OnTouch(int32_t touchId, UIPoint point, int32_t phase, int32_t travel) override;
};
