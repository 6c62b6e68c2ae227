#pragma once
// The gift box and the money-tree list against the local test server: the town field opened with
// the box, its accept popup, the money-tree screens and the message wall registered, the player logged in
// with presents and friend gifts switched on (the sample login leaves them off), the box's lists empty and
// its replies handled.
#include <cstdint>
#include <string>
#include <vector>

#include "Field/FieldTestSupport.h"

class Scene;
class SceneGiftbox;
class UIScrollablePanel;

class GiftboxServerTest : public FieldShownOnServerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    SceneGiftbox& Box();
    // Sends what is queued, lets the replies in and runs the scene commands they left; the
    // requests the server received since the last call.
    std::vector<ServerLogEntry> Answer();
    void Click(Scene& scene, const std::string& widget);
    // Drags the list up by `points` in steps, the scene updating after each, as a finger pulls it.
    static void PullPanel(UIScrollablePanel& panel, int32_t points, Scene& updated);
    // Whether "Loading" is up once the scene commands queued so far have run.
    bool LoadingShown();
    // The box's slot of that name in the tab's panel, or null.
    UIElement* Unit(UIScrollablePanel* panel, const std::string& name);
    std::vector<int32_t> PresentNumbers();
    std::vector<int32_t> FriendGiftNumbers();
    // The number a logged request carried under "n" in its JSON body.
    static int32_t BodyNumber(const ServerLogEntry& entry, const char* key = "n");
    std::string Popup() const;
};
