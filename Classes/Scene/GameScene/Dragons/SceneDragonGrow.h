#pragma once
// The growth screen ("DragonGrow"): an island, a shine and the dragon as a hatchling, which turns
// into the grown dragon when the timing motion ends; beside it the offer of the shop item that keeps
// a dragon a hatchling. The opener writes the dragon number first. Nothing in the game opens it yet
// (no dragon is ready to grow), so its only way out is the close button the layout gives it.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneDragonGrow : public Scene {
public:
    static constexpr const char* kSceneName = "DragonGrow";
    // The title and text buffers held 300 bytes with their terminator.
    static constexpr size_t kTextLimit = 299;

    SceneDragonGrow();

    static SceneDragonGrow* Find();

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;
    bool OnAnimationEnd(Drawable* animated) override;

    int32_t dragonNo = -1;
};
