// The dragon list drawn headless over the sample bundle: the town tab of a town with dragons of both
// races and stages, a master dragon and empty slots, as a committed golden frame, also saved to
// build/test-shots/<test>.png.
#include <gtest/gtest.h>

#include <string>

#include "Dragons/DragonScreensTestSupport.h"
#include "Scene/GameScene/Dragons/SceneDragonGrow.h"
#include "Scene/GameScene/Dragons/SceneDragonList.h"
#include "State/DragonData.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/Sprite.h"
#include "UI/UIScrollablePanel.h"
#include "UI/UISpriteBox.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/WidgetBoxes.h"

namespace {

class DragonListRenderTest : public OnScreenTest<DragonScreensTest> {};

TEST_F(DragonListRenderTest, TownTab) {
    town->maxDragon = 5;
    town->remainMatingCount = 2;
    DragonData& ember = AddDragon(*town, 11);
    ember.name = "赤焰";
    ember.isMaster = true;
    ember.costume[0] = 1;
    ember.costume[1] = 2;
    DragonData& gale = AddDragon(*town, 12);
    gale.name = "疾风";
    gale.race = 1;
    gale.ballId = 7002;
    DragonData& pip = AddDragon(*town, 13);
    pip.name = "Pip";
    pip.hatchlingByLevel = true;
    pip.ballId = 7003;
    Open(SceneDragonList::kSceneName);
    SceneManager::Get().Update();
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawSceneStack("DragonListRenderTest.TownTab"),
                                   "dragons/list_town_tab.png"));
}

// Every kind of dragon (each race, grown and hatchling, on its cloud or not), placed in the town or
// stored, stands inside its list card's frame: the western dragon's snout reached the frame.
TEST_F(DragonListRenderTest, EveryKindOfDragonStandsInItsListCard) {
    struct Look {
        int32_t race;
        bool hatchling;
        int32_t cloud;
    };
    constexpr Look kLooks[] = {{0, false, 0}, {0, true, 0}, {1, false, 0}, {1, false, 3}, {1, true, 0}};
    // The card frame's drawn border (gold and its dark edge, 8 px) and a little air inside it.
    constexpr int32_t kFrameRim = 10;
    for (const bool stored : {false, true}) {
        for (const Look& look : kLooks) {
            SCOPED_TRACE(std::string(stored ? "stored" : "placed") + " race " + std::to_string(look.race) +
                         (look.hatchling ? " hatchling" : " grown") + " cloud " + std::to_string(look.cloud));
            town->dragons.clear();
            DragonData& dragon = AddDragon(*town, 21, stored);
            dragon.race = look.race;
            dragon.hatchlingByLevel = look.hatchling;
            dragon.costume[4] = look.cloud;
            Open(SceneDragonList::kSceneName);
            if (stored) list->MsgProc("InvenDragonListTab", kEventClick, nullptr);
            SceneManager::Get().Update();
            UIScrollablePanel* tab = stored ? list->InventoryListPanel() : list->TownListPanel();
            ASSERT_NE(tab, nullptr);
            const UIElement* card = tab->GetChild(stored ? "InvenSlot_DragonList_21" : "Slot_DragonList_21");
            ASSERT_NE(card, nullptr);
            auto* box = dynamic_cast<UISpriteBox*>(card->GetChild("unit_dragon"));
            ASSERT_NE(box, nullptr);
            const UIRect drawn = DrawnSpriteBox(*box);
            ASSERT_GT(drawn.width, 0);
            const UIRect frame = ScreenBox(*card);
            EXPECT_TRUE(BoxInside(drawn, frame, kFrameRim))
                << drawn.x << "," << drawn.y << " " << drawn.width << "x" << drawn.height << " in " << frame.x
                << "," << frame.y << " " << frame.width << "x" << frame.height;
            SceneManager::Get().CloseScene(SceneDragonList::kSceneName, true);
            SceneManager::Get().ProcessCommands();
        }
    }
}

// The growth screen has no opener in the game yet, so it is drawn here: its offer line reads whole
// between the dragon and the buy button.
TEST_F(DragonListRenderTest, GrowthScreen) {
    DragonData& pip = AddDragon(*town, 13);
    pip.name = "Pip";
    SceneDragonGrow* grow = SceneDragonGrow::Find();
    ASSERT_NE(grow, nullptr);
    grow->dragonNo = 13;
    Open(SceneDragonGrow::kSceneName);
    SceneManager::Get().Update();
    const RgbaImage frame = GlTestContext::DrawSceneStack("DragonListRenderTest.GrowthScreen");
    // The offer's light letters are drawn in its own row, which the buy button leaves free.
    const UIElement* text = SceneManager::FindChildByName(grow, "text", true);
    ASSERT_NE(text, nullptr);
    const UIPoint at = text->GetAbsolutePosition();
    int letters = 0;
    for (int y = at.y; y < at.y + text->GetSize().height; ++y) {
        for (int x = at.x; x < at.x + text->GetSize().width; ++x) {
            const uint32_t pixel = GlTestContext::PixelAt(frame, x, y);
            if ((pixel & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200) ++letters;
        }
    }
    EXPECT_GT(letters, 200) << "the offer's text is drawn";
    // The dragon stands on its island: its feet reach the island's grass, neither hovering above it
    // nor sunk below its rim.
    auto* dragon = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(grow, "dragon_sprite", true));
    auto* island = dynamic_cast<UISpriteBox*>(SceneManager::FindChildByName(grow, "island", true));
    ASSERT_NE(dragon, nullptr);
    ASSERT_NE(island, nullptr);
    const SpriteRect body = dragon->GetSprite().GetLayers().GetFrameBounds("stand_00", 0);
    const SpriteRect ground = island->GetSprite().GetLayers().GetFrameBounds("dragon_levelup2_island", 0);
    ASSERT_FALSE(body.IsEmpty());
    ASSERT_FALSE(ground.IsEmpty());
    const int feet = dragon->GetAbsolutePosition().y + dragon->spriteOffset.y +
                     static_cast<int>(static_cast<float>(body.bottom) * dragon->spriteScale);
    const int grass = island->GetAbsolutePosition().y + island->spriteOffset.y +
                      static_cast<int>(static_cast<float>(ground.top) * island->spriteScale);
    // The grass is the island's top 20 pixels.
    EXPECT_GE(feet, grass);
    EXPECT_LE(feet, grass + 20);
}

}  // namespace
