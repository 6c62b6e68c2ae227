#pragma once
// The dragon screens over the sample bundle: the real scenes registered with the scene manager
// beside plain stand-ins for the screens they open, and an own town to show.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "State/SampleScreensTestSupport.h"

class DragonData;
class SceneDragonInfo;
class SceneDragonList;
class TownObject;
class UIElement;
class UIScrollablePanel;
struct PopupRequest;

class DragonScreensTest : public SampleScreensTest {
protected:
    void SetUp() override;

    DragonData& AddDragon(TownObject& owner, int32_t number, bool stored = false);

    void Open(const char* scene);

    // The units of a list panel in the order they were laid out, with their left edges.
    static std::vector<std::pair<std::string, int32_t>> Units(const UIScrollablePanel* panel);

    static UIElement* Child(const UIElement* parent, const char* name);

    const PopupRequest* Popup() const;

    TownObject* town = nullptr;
    SceneDragonList* list = nullptr;
    SceneDragonInfo* info = nullptr;
};
