#pragma once
// A scene for end-to-end tests: its widgets come from the test's build function (run at every
// opening, as OnInit), and it records every message its widgets send as "name:event".
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "UI/Scene.h"

class ProbeScene : public Scene {
public:
    using Build = std::function<void(ProbeScene&)>;

    ProbeScene(std::string_view name, Build build);

    // Registers a probe under the name (before the engine starts); the scene manager's typed getter
    // finds it afterwards: SceneManager::Get().GetScene<ProbeScene>(name).
    static void Register(const std::string& name, Build build);
    // Whether a test registered the name as a probe (no screen of the game).
    static bool IsProbe(std::string_view name);

    std::vector<std::string> messages;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

private:
    Build build_;
};
