#pragma once
// The adventure's map selection ("AdventureMap"): five map buttons check the adventuring dragon's
// level and the town's gold, cash, energy and hearts against the map's costs, explain the first
// shortage in a one-button popup, or store the map in the island scene and send adventure/start.
// Nothing in the game opens it yet; its set-up asserts in debug builds.
#include <cstdint>
#include <string>

#include "UI/Scene.h"

class SceneAdventureMap : public Scene {
public:
    static constexpr const char* kName = "AdventureMap";
    static constexpr const char* kMapButtonPrefix = "btn_map_select_";
    static constexpr int32_t kMapButtons = 5;

    static SceneAdventureMap& Get();
    static void Register();

    SceneAdventureMap();
    ~SceneAdventureMap() override;

    void OnInit() override;
    int32_t MsgProc(const std::string& name, int32_t event, UIElement* sender) override;

    // The map at the list position, checked and sent as its button does: false when the list has
    // no map there or something is missing (its popup then shows).
    bool SelectMap(int32_t position);
};
