// Research on the sample town: the dragon the login reports at research stands on its trail point
// beside the lab, and once its research has ended a tap collects it, the harvest batch names it to
// the server and it stands at home again.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "App/Clock.h"
#include "App/LocalizedTextTable.h"
#include "App/PropertyTree.h"
#include "App/ScreenMetrics.h"
#include "Data/DataManager.h"
#include "Graphics/Camera.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/DragonSprite.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "Scene/GameScene/FieldHud/FieldHud.h"
#include "State/DragonData.h"
#include "State/FieldObjectData.h"
#include "State/GameStateManager.h"
#include "State/ResearchTrailTable.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIPanel.h"
#include "e2e/FieldScenarioSupport.h"
#include "e2e/OnceMeansOnceFieldLogins.h"
#include "support/ScenarioDriver.h"
#include "support/TextLayoutCheck.h"
#include "support/WidgetBoxes.h"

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

    const RanchOnTileObjectInstance* lab = field.Objects().FindObjectByRecordNo(kSampleLab);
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

// The research list a dragon's bar opens reads as one of the game's panels: titled, with the one
// close button, a research that brings no hearts shows no heart line ("+ 0"), and no text runs out of
// its box or over another; its close button takes the list and the dragon's menu away, as a tap on
// the dragon would.
TEST(ResearchScenario, TheResearchListIsTitledClosesByItsButtonAndHidesAHeartlessReward) {
    constexpr int32_t kIdleDragon = 13;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    const auto shown = [&](const char* name) {
        const UIElement* widget = game.FindWidget(name);
        return widget != nullptr && widget->IsRender();
    };
    ASSERT_TRUE(TapDragon(game, kIdleDragon));
    ASSERT_TRUE(game.WaitUntil([&] { return shown("ResearchPanel_MainField"); }, 30));
    ASSERT_TRUE(game.Tap("ResearchPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return shown("CloseButton_ResearchList"); }, 60));
    ASSERT_TRUE(game.StepFrames(20));
    ASSERT_FALSE(game.SaveShot("ResearchScenario.ResearchList").empty());

    const UIPanel* list = field.Hud().GetSubPanel(EUGResearchList);
    ASSERT_NE(list, nullptr);
    const UIElement* title = SceneManager::FindChildByName(list, "txt_title", true);
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(title->IsRender());
    EXPECT_EQ(title->GetText(), GetText("SceneMainField.0315"));
    for (const std::string& fault : TextLayoutFaults(*list, ScreenWidth(), ScreenHeight()))
        ADD_FAILURE() << fault;
    // Every open research of the bundle: its heart line shows exactly when it brings hearts.
    int32_t heartless = 0;
    for (const auto& [id, row] : GetDataManager()->researches) {
        const UIElement* unit =
            SceneManager::FindChildByName(list, "Slot_Research_" + std::to_string(id), true);
        if (unit == nullptr) continue;
        const UIElement* hearts = SceneManager::FindChildByName(unit, "reward_heart", true);
        const UIElement* icon = SceneManager::FindChildByName(unit, "icon_heart", true);
        ASSERT_NE(hearts, nullptr);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(hearts->IsRender(), row.reward_heart > 0) << "research " << id << ": " << hearts->GetText();
        EXPECT_EQ(icon->IsRender(), row.reward_heart > 0) << "research " << id;
        heartless += row.reward_heart > 0 ? 0 : 1;
        // Both costs of the start stand on the card, the energy beside the gold.
        const UIElement* energy = SceneManager::FindChildByName(unit, "cost_energy", true);
        const UIElement* energyIcon = SceneManager::FindChildByName(unit, "icon_energy", true);
        ASSERT_TRUE(energy != nullptr && energyIcon != nullptr) << "research " << id;
        EXPECT_TRUE(energy->IsRender() && energyIcon->IsRender()) << "research " << id;
        EXPECT_EQ(energy->GetText(), std::to_string(row.try_energy)) << "research " << id;
    }
    EXPECT_GE(heartless, 1) << "the bundle's list holds a research without hearts";
    // The cards stand across the middle of their frame, taking most of its width, not at one end.
    {
        const UIElement* frame = SceneManager::FindChildByName(list, "Background_ResearchList", true);
        ASSERT_NE(frame, nullptr);
        const UIRect held = frame->GetDrawnRect();
        int32_t left = held.x + held.width, right = held.x, cardWidth = 0;
        for (const auto& [id, row] : GetDataManager()->researches) {
            for (const std::string name : {"Slot_Research_", "Slot_Disabled_Research_"}) {
                const UIElement* unit = SceneManager::FindChildByName(list, name + std::to_string(id), true);
                if (unit == nullptr) continue;
                const UIRect card = unit->GetDrawnRect();
                EXPECT_TRUE(BoxInside(card, held, 0)) << unit->GetName() << " outside its frame";
                left = std::min(left, card.x);
                right = std::max(right, card.x + card.width);
                cardWidth = card.width;
            }
        }
        ASSERT_GT(cardWidth, 0);
        EXPECT_NEAR(left - held.x, held.x + held.width - right, 2) << "cards " << left << "-" << right;
        EXPECT_GE((right - left) * 5, held.width * 3)
            << "the frame runs " << held.width << " px for cards " << left << "-" << right;
    }

    ASSERT_TRUE(game.Tap("CloseButton_ResearchList"));
    ASSERT_TRUE(game.WaitUntil([&] { return !field.Hud().IsSubPanelShown(EUGResearchList); }, 60));
    EXPECT_EQ(field.Selection().DragonNo(), -1) << "the dragon's menu closed with its list";
    EXPECT_TRUE(shown("FriendPanel_MainField")) << "the field's own bar is back";
}

}  // namespace

namespace {

// The research list's first row shown, found anew each time (a frame may replace it).
const UIElement* FirstResearchRow(ScenarioDriver& game) {
    for (const auto& [id, row] : GetDataManager()->researches) {
        const UIElement* unit = game.FindWidget("Slot_Research_" + std::to_string(id));
        if (unit != nullptr && unit->IsRender()) return unit;
    }
    return nullptr;
}

}  // namespace

// A press on a research row made before the list had been on screen for a double-tap interval cannot
// click: it neither sounds nor sends (nor does the field behind the list take it); a press in time
// sounds and starts the research.
TEST(ResearchScenario, APressOnAResearchRowTooEarlyIsSilentAndSendsNothing) {
    constexpr int32_t kIdleDragon = 13;
    ScenarioDriver game;
    ASSERT_TRUE(ReachFieldReadyForTouches(game));
    SceneMainField& field = *GetSceneMainField();
    ASSERT_TRUE(TapDragon(game, kIdleDragon));
    ASSERT_TRUE(game.WaitUntil([&] { return game.FindWidget("ResearchPanel_MainField") != nullptr; }, 30));
    ASSERT_TRUE(game.Tap("ResearchPanel_MainField"));
    ASSERT_TRUE(game.WaitUntil([&] { return FirstResearchRow(game) != nullptr; }, 60));
    const int started = CountRequests(game, "research/start");
    size_t sounds = SoundRecordMark();
    const UIElement* row = FirstResearchRow(game);
    const UIPoint corner = row->GetAbsolutePosition();
    const UIPoint middle{corner.x + row->GetSize().width / 2, corner.y + row->GetSize().height / 2};
    ASSERT_LT(GetSteadyTimeMs() - row->GetShownSinceMs(), kDoubleTapIntervalMs) << "the row is new";
    ASSERT_TRUE(game.DragThrough({middle}));  // pressed and released at once, as the list shows
    ASSERT_TRUE(game.StepFrames(10));
    EXPECT_FALSE(SoundPlayedSince(sounds, "Sound_UI_005")) << "a press too early sounds";
    EXPECT_EQ(CountRequests(game, "research/start"), started);
    EXPECT_TRUE(field.Hud().IsSubPanelShown(EUGResearchList)) << "the list took the press, not the field";
    EXPECT_EQ(field.Selection().DragonNo(), kIdleDragon);

    // The tap in time starts the research; the store takes the gold and the energy its card showed.
    const std::unique_ptr<PropertyTree> before = StoredOwnTown(game);
    ASSERT_NE(before, nullptr);
    const UIElement* card = FirstResearchRow(game);
    const UIElement* gold = SceneManager::FindChildByName(card, "cost_gold", true);
    const UIElement* energy = SceneManager::FindChildByName(card, "cost_energy", true);
    ASSERT_TRUE(gold != nullptr && energy != nullptr);
    const int shownGold = std::stoi(gold->GetText()), shownEnergy = std::stoi(energy->GetText());
    ASSERT_GE(shownEnergy, 1) << "a research that takes energy";
    sounds = SoundRecordMark();
    ASSERT_TRUE(game.Tap(card->GetName()));
    ASSERT_TRUE(game.WaitUntil([&] { return CountRequests(game, "research/start") == started + 1; }, 120));
    EXPECT_EQ(SoundPlayedSince(sounds, "Sound_UI_005"), BundleHasSound("Sound_UI_005"));
    std::unique_ptr<PropertyTree> after;
    ASSERT_TRUE(game.WaitUntil(
        [&] {
            after = StoredOwnTown(game);
            return after != nullptr && after->GetInt("T", 2) != before->GetInt("T", 2);
        },
        120));
    EXPECT_EQ(after->GetInt("T", 2), before->GetInt("T", 2) - shownGold);
    EXPECT_EQ(after->GetInt("T", 4), before->GetInt("T", 4) - shownEnergy);
}
