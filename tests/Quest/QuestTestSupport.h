#pragma once
// The quest screens over the sample bundle: the quest list and the NPC dialogue registered with the
// scene manager beside the town field and plain stand-ins for the screens they open, an own town of
// level 5 and a few quest rows a test writes into the master data.
#include <cstdint>
#include <string>

#include "State/SampleScreensTestSupport.h"

class Scene;
class SceneNPCTalk;
class SceneQuestList;
class TownObject;
class UIElement;
struct QuestMasterRecord;

class QuestSceneTest : public SampleScreensTest {
protected:
    // The screen under the quest screens in these tests.
    static constexpr const char* kBase = "Base";

    void SetUp() override;

    // A quest row: the conditions' types and required counts (an empty second type: one condition)
    // and the cash price when none is met.
    QuestMasterRecord& AddQuest(int32_t id, const std::string& type2, const std::string& need1,
                                const std::string& need2, int32_t price);

    void Open(const char* scene);

    static std::string Top();

    // A widget of the scene, found anywhere below it.
    static UIElement* Widget(const Scene& scene, const char* name, const char* child = nullptr);

    static int32_t Click(Scene& scene, const char* name);

    TownObject* town = nullptr;
    SceneQuestList* list = nullptr;
    SceneNPCTalk* talk = nullptr;
};
