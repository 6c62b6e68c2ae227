#pragma once
// The breeding screens over the sample bundle: the real mating request screen and hatchery
// registered with the scene manager beside plain stand-ins for the screens they open, an own town
// with dragons, and a friend's town with a partner.
#include <cstddef>
#include <cstdint>
#include <string>

#include "State/SampleScreensTestSupport.h"

class DragonData;
class Scene;
class SceneMatingRequest;
class SceneMatingResult;
class TownObject;
class UIElement;
struct PopupRequest;

class BreedingScreensTest : public SampleScreensTest {
protected:
    void SetUp() override;
    void TearDown() override;

    DragonData& AddDragon(TownObject& owner, int32_t number, int32_t price = 1000);

    void OpenScene(const char* scene);

    // Opens the request screen for the partner of the town on show.
    void OpenRequest(int32_t partner);

    void Click(Scene* scene, const char* name);

    static UIElement* Child(const UIElement* parent, const char* name);
    std::string TextOf(const UIElement* parent, const char* name) const;
    static bool Shown(const UIElement* parent, const char* name);

    // The popup asked for last; null when none waits.
    const PopupRequest* Popup() const;
    size_t PopupCount() const;
    std::string PopupCommand() const;

    // The one queued request's body; fails when not exactly one was queued.
    std::string OnlyQueued(int32_t messageId) const;

    void AddBuff(const char* effect, int32_t value);

    TownObject* town = nullptr;
    SceneMatingRequest* request = nullptr;
    SceneMatingResult* hatchery = nullptr;
};
