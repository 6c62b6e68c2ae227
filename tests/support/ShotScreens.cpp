/*
 * Turns a shot's path and the scene registry into small text files, handing each to
 * WriteFileAtomically as one finished string.
 */
#include "support/ShotScreens.h"

#include "App/FileUtil.h"
#include "UI/SceneRegistry.h"
#include "support/ProbeScene.h"

void WriteShotScreen(const std::string& shotPath, std::string_view screen) {
    if (screen.empty()) return;
    constexpr std::string_view kPng = ".png";
    // Only a trailing ".png" is cut: "a/town.png" gives "a/town.scene", and "a/town" gives the
    // same.
    const std::string stem =
        shotPath.ends_with(kPng) ? shotPath.substr(0, shotPath.size() - kPng.size()) : shotPath;
    WriteFileAtomically(stem + ".scene", std::string(screen) + "\n");
}

void WriteRegisteredScreens(const std::string& folder) {
    std::string registered;
    for (const std::string& name : RegisteredSceneNames()) {
        if (!ProbeScene::IsProbe(name)) registered += name + "\n";
    }
    WriteFileAtomically(folder + "/registered-screens.txt", registered);
}
