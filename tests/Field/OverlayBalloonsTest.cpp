// Screens opened over the town field bring its object balloons in line with the town records at
// once: a producer that became ready while nothing stepped the field shows its harvest balloon
// the moment the dialogue or the level-up popup opens, not one field step later.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "App/Clock.h"
#include "Data/DataManager.h"
#include "Field/FieldTestSupport.h"
#include "Scene/GameScene/Field/RanchOnTileObjectInstance.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/Quest/SceneLevelUp.h"
#include "Scene/GameScene/Quest/SceneNPCTalk.h"
#include "State/FieldObjectData.h"
#include "State/MasterRows.h"
#include "UI/SceneManager.h"
#include "UI/UIElement.h"
#include "support/AllFieldViewsForTests.h"

namespace {

void RegisterOverlayScenes() {
    SceneLevelUp::Register(TestAllFieldViews());
    SceneNPCTalk::Register(TestAllFieldViews());
}

class OverlayBalloons : public FieldShownOnServerTest {
protected:
    void SetUp() override {
        FieldShownOnServerTest::SetUp();
        if (HasFatalFailure()) return;
        ReopenFieldWith(RegisterOverlayScenes);
    }

    // A producer of the own town standing on the field with nothing hung on it, its harvest
    // made ready behind the field's back; null when the sample town has none.
    RanchOnTileObjectInstance* ReadyProducer() {
        for (const auto& [id, object] : Field().Objects().Objects()) {
            FieldObjectData* record = object ? object->record : nullptr;
            if (record == nullptr || record->isTileGroupObject || record->HasArbeitWorker() ||
                record->IsSpreadLab())
                continue;
            if (FindMasterRow(&DataManager::harvests, record->masterObjectId) == nullptr) continue;
            if (object->GetChildElement("Harvest") != nullptr ||
                object->GetChildElement("ObjectBalloon") != nullptr)
                continue;
            record->harvestState = 2;
            record->harvestCooldownSec = 60;
            record->lastHarvestMs = GetServerTimeMs() - 61 * 1000LL;
            return object.get();
        }
        return nullptr;
    }
};

TEST_F(OverlayBalloons, OpeningTheDialogueOrTheLevelUpHangsTheHarvestBalloonAtOnce) {
    const struct {
        const char* name;
        std::function<void()> open;
    } openers[] = {
        {"level-up popup",
         [] {
             SceneLevelUp::Get().level = 4;
             SceneManager::Get().OpenScene(SceneLevelUp::kName);
         }},
        {"quest dialogue",
         [] {
             SceneNPCTalk& talk = SceneNPCTalk::Get();
             talk.firstEntry = false;
             talk.mode = SceneNPCTalk::kQuestMode;
             talk.questId = 4001;
             talk.start = true;
             SceneManager::Get().OpenScene(SceneNPCTalk::kSceneName);
         }},
    };
    for (const auto& opener : openers) {
        SCOPED_TRACE(opener.name);
        RanchOnTileObjectInstance* producer = ReadyProducer();
        ASSERT_NE(producer, nullptr) << "the sample town has a producer without a balloon";
        // No field step between the record's change and the opening.
        opener.open();
        SceneManager::Get().ProcessCommands();
        const UIElement* balloon = producer->GetChildElement("Harvest");
        EXPECT_TRUE(balloon != nullptr && !balloon->IsMarkedForRemoval());
    }
}

}  // namespace
