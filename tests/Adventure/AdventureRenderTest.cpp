// The adventure island screen built from its layout template and drawn headless over the sample
// bundle (nothing in the game opens it yet): every widget the step machine addresses is in the
// template (the map's and the retry popup's buttons in theirs), and a landed board of three chests (one
// poisoned), the dragon and the minimap after a few hop steps match a committed golden frame (also saved to
// build/test-shots/).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Battle/BattleTestSupport.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "Scene/GameScene/Adventure/SceneAdventureMain.h"
#include "State/TownObject.h"
#include "UI/SceneManager.h"
#include "UI/UIPanelImage.h"
#include "UI/UISpriteBox.h"
#include "UI/UIStatic.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"

namespace {

// Builds the adventure island from its template on top of a battle scene's test setup, then checks
// it by widget name, by sprite layer and by picture. The fixture prepares the GL screen and the
// sprite sets first and fills the island last. The screen under test is a single shared object, so
// its children and board are cleared around each test. One test only looks widgets up, one builds
// two further templates into panels of their own, and the last sets the island's state by hand,
// steps it and compares the drawing.
constexpr int kAdvShotWidth = 960, kAdvShotHeight = 640;
// Index of the last turn panel, not a count: the panels are 0, 1 and 2, so loops over them use <=
// and index 3 must not exist.
constexpr int32_t kAdvTemplateLastPanel = 2;

class AdventureRenderTest : public BattleSceneTest {
protected:
    // A fatal assertion in the base SetUp only returns from that function, so the failure has to
    // be tested before going on. An early return here leaves island null, which TearDown relies
    // on.
    void SetUp() override {
        BattleSceneTest::SetUp();
        if (HasFatalFailure()) return;
        REQUIRE_GL_CONTEXT(kAdvShotWidth, kAdvShotHeight);
        GlTestContext::PrepareScreen(kAdvShotWidth, kAdvShotHeight);
        // Each set's file name is built from its own name, for example
        // effect_treasurebox_Export.xml, and the set is registered under the bare name that the
        // last test looks up again.
        for (const char* set :
             {"effect_treasurebox", "adventure_island", "adventure_cursor", "adventure_value_timing"})
            ASSERT_TRUE(SpriteResourceManager::Get().LoadSpriteXml(std::string(set) + "_Export.xml", set))
                << set;
        island = &SceneAdventureMain::Get();
        island->DeleteAllChildren();
        ASSERT_GT(SceneManager::Get().BuildUITemplate(SceneAdventureMain::kName, island), 0);
    }

    // GoogleTest calls this even when SetUp stopped early, hence the null check. The board is
    // emptied because the island outlives the test and would carry its entries into the next one.
    void TearDown() override {
        if (island != nullptr) {
            island->DeleteAllChildren();
            island->board.clear();
        }
        GlTestContext::ReleaseScreen();
        BattleSceneTest::TearDown();
    }

    void RegisterNeighbourScreens() override { SceneAdventureMain::Register(); }

    // A negative panel searches the whole island. Names such as ani_dragon occur in every turn
    // panel, so those need the panel index to reach the right copy. A panel that does not exist
    // gives null, the same as a missing widget.
    UIElement* Widget(const std::string& name, int32_t panel = -1) const {
        const UIElement* root =
            panel < 0 ? static_cast<const UIElement*>(island) : island->GetTurnPanel(panel);
        return root != nullptr ? SceneManager::FindChildByName(root, name, true) : nullptr;
    }

    SceneAdventureMain* island = nullptr;
};

TEST_F(AdventureRenderTest, TheTemplateHoldsEveryWidgetTheIslandAddresses) {
    std::vector<std::string> scene = {"pnl_main",
                                      "txt_info",
                                      "pnl_bg",
                                      "img_bottom_txt",
                                      "pnl_map",
                                      "ani_map_cursor",
                                      "pnl_btn_adventure",
                                      "txt_btn_adventure",
                                      "pnl_btn_adventure_disable",
                                      "pnl_btn_home",
                                      "pnl_btn_home_completed"};
    // The small dots lie between two big ones, so the last panel has none: 3 big names and 2 times
    // 6 small ones, from img_map_small_0_0 to img_map_small_1_5.
    for (int32_t p = 0; p <= kAdvTemplateLastPanel; ++p) {
        scene.push_back("img_map_big_" + std::to_string(p));
        if (p < kAdvTemplateLastPanel) {
            for (int32_t i = 0; i < 6; ++i)
                scene.push_back("img_map_small_" + std::to_string(p) + "_" + std::to_string(i));
        }
    }
    for (const std::string& name : scene) EXPECT_NE(Widget(name), nullptr) << name;
    EXPECT_EQ(island->GetTurnPanel(kAdvTemplateLastPanel + 1), nullptr) << "the template's panel count";
    for (int32_t p = 0; p <= kAdvTemplateLastPanel; ++p) {
        SCOPED_TRACE(p);
        ASSERT_NE(island->GetTurnPanel(p), nullptr);
        // One screen width apart, so each hop scrolls exactly one screen.
        EXPECT_EQ(island->GetTurnPanel(p)->GetPosition().x, kAdvShotWidth * p);
        std::vector<std::string> sprites = {"ani_dragon", "ani_island_big"};
        for (int32_t s = 0; s < 3; ++s) {
            for (const char* stem : {"ani_island_", "ani_item_", "ani_txt_value_timing_"})
                sprites.push_back(stem + std::to_string(s));
            // The cast checks presence and type together, since a missing widget stays null
            // through it.
            EXPECT_NE(dynamic_cast<UIStatic*>(Widget("txt_item_value_" + std::to_string(s), p)), nullptr);
        }
        for (const std::string& name : sprites)
            EXPECT_NE(dynamic_cast<UISpriteBox*>(Widget(name, p)), nullptr) << name;
    }
    EXPECT_NE(dynamic_cast<UIStatic*>(Widget("txt_btn_adventure")), nullptr);
    EXPECT_NE(dynamic_cast<UIPanelImage*>(Widget("img_map_small_1_5")), nullptr);
    EXPECT_NE(dynamic_cast<UISpriteBox*>(Widget("ani_map_cursor")), nullptr);
}

TEST_F(AdventureRenderTest, TheMapAndRetryTemplatesHoldTheButtonsTheirScreensAnswer) {
    struct Case {
        const char* group;
        std::vector<std::string> buttons;
    };
    const Case cases[] = {
        {"AdventureMap",
         {"btn_map_select_0", "btn_map_select_1", "btn_map_select_2", "btn_map_select_3", "btn_map_select_4",
          "btn_back"}},
        {"AdventureRetryPopup", {"btn_yes", "btn_no"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        // A new panel for each group, so a button found here can't come from the group built
        // before it.
        UIPanel screen("screen");
        ASSERT_GT(SceneManager::Get().BuildUITemplate(c.group, &screen), 0);
        for (const std::string& name : c.buttons) {
            const UIElement* button = SceneManager::FindChildByName(&screen, name, true);
            // Fatal rather than EXPECT, because the next line dereferences the button.
            ASSERT_NE(button, nullptr) << name;
            EXPECT_TRUE(button->IsRender()) << name;
        }
        // Nothing opens these screens yet: their layout is all there is to see of them.
        GlTestContext::DrawWidgetTree(screen, std::string("AdventureRenderTest.") + c.group, 0xFF000000u,
                                      c.group);
    }
}

TEST_F(AdventureRenderTest, ALandedBoardWithAPoisonedChest) {
    // The island gets a plain pointer; the town's smart pointer keeps hold of the dragon.
    island->adventureDragon = town->dragons[kDragonNo].get();
    island->lastPanel = kAdvTemplateLastPanel;
    island->currentPanel = 0;
    // The banner's resting place and size are read from the built template, so a layout change
    // there carries over without editing numbers here.
    const UIElement* banner = Widget("img_bottom_txt");
    island->bannerX = banner->GetPosition().x;
    island->bannerY = banner->GetPosition().y;
    island->bannerWidth = banner->GetSize().width;
    island->bannerHeight = banner->GetSize().height;
    island->bannerFontSize = 20;
    island->board[0] = {"GOLD", 300, false};
    island->board[1] = {"BALL2", 6502, true};
    island->board[2] = {"CASH", 5, false};
    for (int32_t slot = 0; slot < 3; ++slot) {
        island->ShowIslandItem(slot, slot, false);
        // Slot 1 is the poisoned entry and gets the poison loop; slots 0 and 2 get the open chest.
        const char* motion =
            island->BoardEntry(slot).poisoned ? "box_down_poison_item_repeat" : "box_open_repeat";
        island->PlayWidgetMotion(Widget("ani_island_" + std::to_string(slot), 0), motion);
    }
    // Slot 1 is left out, so this test sets a value text only for the two good items, 300 and 5.
    for (int32_t slot : {0, 2}) {
        UIElement* value = Widget("txt_item_value_" + std::to_string(slot), 0);
        value->SetText(std::to_string(island->BoardEntry(slot).value));
        value->SetRender(true);
    }
    island->PlayDragonMotion("stand_00", 0);
    Widget("txt_info")->SetText("已收集2件物品");
    island->PopInfoBanner(1.1f);
    // Half way along the first hop's route: dot 0 passed, dot 1 lit.
    island->minimapTick = 0;
    // The bound is inclusive: 19 updates, counted from the tick reset above.
    for (int step = 0; step <= 18; ++step) island->UpdateMinimap();
    island->SetWidgetImage(Widget("img_map_big_0"), SceneAdventureMain::kDotReached);
    EXPECT_EQ(dynamic_cast<UIPanelImage*>(Widget("img_map_small_0_1"))->GetImageName(),
              SceneAdventureMain::kDotPassing);
    // The chests carry their icons on layer 2 over the set drawn from one file: the poisoned one the
    // poison's icon, the others their own.
    for (const auto& [slot, part] : {std::pair{0, 14}, std::pair{1, 0}, std::pair{2, 15}}) {
        SCOPED_TRACE(slot);
        const SpriteLayers& layers =
            dynamic_cast<UISpriteBox*>(Widget("ani_island_" + std::to_string(slot), 0))
                ->GetSprite()
                .GetLayers();
        EXPECT_EQ(layers.GetLayerCostume(2), part);
        EXPECT_EQ(layers.GetLayer(0), SpriteResourceManager::Get().GetSprite("effect_treasurebox"));
    }
    // Drawn last, so the picture includes all the state set above.
    EXPECT_TRUE(MatchesGoldenImage(GlTestContext::DrawWidgetTree(*island, "AdventureRenderTest.Board"),
                                   "adventure/adventure_main.png"));
}

}  // namespace
