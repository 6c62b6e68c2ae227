// Research on the sample town: the dragon the login reports at research stands on its trail point
// beside the lab, and once its research has ended a tap collects it, the harvest batch names it to
// the server and it stands at home again.
#include <gtest/gtest.h>

#include <string>

#include "App/Clock.h"
#include "App/PropertyTree.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"

namespace {

constexpr int32_t kResearchingDragon = 12;  // the login's RESEARCHES row: research 2 at the lab
constexpr int32_t kSampleLab = 6;
constexpr int32_t kLoginHearts = 100, kLoginXp = 120;  // the sample login's status array

// The research list ("r") of the harvest batches the server received.
std::string CollectedResearches(const TestServer& server) {
    std::string collected;
    for (const ServerLogEntry& entry : server.Log()) {
        if (entry.Action() != "field/harvest_batch") continue;
        PropertyTree body;
        if (body.Parse(entry.Field("j"))) collected += body.GetString("r");
    }
    return collected;
}

TEST(ResearchScenario, TheResearchingDragonStandsBesideTheLabUntilItIsCollected) {
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    ResearchTrailTable& trail = ResearchTrailTable::Get();
    int32_t building = -1;
    ASSERT_TRUE(trail.GetDragonBuilding(kResearchingDragon, building, 0));
    EXPECT_EQ(building, kSampleLab);
    ResearchTrailPoint point;
    ASSERT_TRUE(trail.GetDragonTrailPoint(kResearchingDragon, point, 0));
    EXPECT_EQ(point.position, 0) << "the lowest point id of the lab's class";

    const RanchOnTileObjectInstance* lab = field.objects.FindObjectByRecordNo(kSampleLab);
    DragonSprite* dragon = DragonOnField(kResearchingDragon);
    ASSERT_NE(lab, nullptr);
    ASSERT_NE(dragon, nullptr);
    ASSERT_NE(dragon->GetSprite(), nullptr);
    const UIPoint foot = lab->GetBasePoint();
    EXPECT_EQ(dragon->GetSprite()->GetPosition(), (UIPoint{foot.x + point.posX, foot.y + point.posY}));
    EXPECT_EQ(dragon->GetSprite()->IsFlipX(), point.flip);
    ASSERT_FALSE(game.SaveShot("ResearchScenario.BesideTheLab").empty());

    // The research has ended: a tap on the dragon collects it.
    DragonData* record = GameStateManager::Get().GetMyTown()->GetDragonData(kResearchingDragon);
    ASSERT_NE(record, nullptr);
    record->researchEndMs = GetServerTimeMs() - 1000;
    // The arrival's last tap (the server message's OK) leaves a land balloon open that would take
    // the next touch; a player's next tap elsewhere closes it.
    field.RemoveChild(SceneMainField::kUnlockTilePanelName);
    UIPoint at;
    // The townspeople walk about; the tap waits until none of them stands in front of the dragon.
    ASSERT_TRUE(game.WaitUntil([&] { return BodyPointOn(*dragon, at); }, 900));
    ASSERT_TRUE(game.TapAt(at.x, at.y));
    EXPECT_EQ(record->researchId, -1);
    EXPECT_FALSE(trail.GetDragonBuilding(kResearchingDragon, building, 0));
    dragon = DragonOnField(kResearchingDragon);
    ASSERT_NE(dragon, nullptr);
    const FieldObjectData* home =
        GameStateManager::Get().GetMyTown()->GetFieldObjectOfDragon(kResearchingDragon);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(dragon->GetDrawOffset(), (UIPoint{0, 0})) << "off the trail";
    ASSERT_TRUE(game.WaitUntil(
        [&] { return CollectedResearches(*game.Server()).find("12") != std::string::npos; }, 900));
    ASSERT_FALSE(game.SaveShot("ResearchScenario.BackHome").empty());
    // Research 2 pays 20 hearts and 50 town XP: the server's answer brings the amounts the server
    // kept, and the research is over there too.
    const TownObject& own = *GameStateManager::Get().GetMyTown();
    ASSERT_TRUE(
        game.WaitUntil([&] { return own.hearts == kLoginHearts + 20 && own.townXp == kLoginXp + 50; }, 300))
        << own.hearts << " hearts, " << own.townXp << " XP";
    const std::unique_ptr<PropertyTree> stored = StoredOwnTown(game);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetInt("T", 5), kLoginHearts + 20);
    EXPECT_EQ(stored->GetInt("T", 1), kLoginXp + 50);
    EXPECT_EQ(stored->GetArraySize("RESEARCHES"), 0);
}

}  // namespace
