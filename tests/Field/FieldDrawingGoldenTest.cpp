// The town field as the game draws it, at the fixed clock: the scaled sample town's home view, and
// town edit with its grids and an object held. The golden images were rendered before the field's
// pictures, sprite sets and texts moved onto shared texture pages and glyph sheets; the frames must
// still equal them exactly (llvmpipe renders pixel-exactly).
#include <gtest/gtest.h>

#include "Graphics/GraphicsPreload.h"
#include "Scene/GameScene/Field/SceneMainField.h"
#include "State/GameStateManager.h"
#include "support/GlTestContext.h"
#include "support/GoldenImage.h"
#include "support/ScaledSampleTown.h"

namespace {

TEST(FieldDrawingGolden, HomeViewAndTownEditOfTheScaledTownLookAsBefore) {
    if (!GlTestContext::Ensure(ScaledSampleTown::kWidth, ScaledSampleTown::kHeight))
        GTEST_SKIP() << GlTestContext::Error();
    {
        ScaledSampleTown town;
        ASSERT_TRUE(town.Open());
        town.Settle();
        EXPECT_TRUE(MatchesGoldenImage(town.ReadFrame(), "field/scaled_town_home.png"));
        ASSERT_TRUE(town.EnterTownEditHoldingCentre());
        town.Settle();
        EXPECT_TRUE(MatchesGoldenImage(town.ReadFrame(), "field/scaled_town_edit.png"));
        town.LeaveTownEdit();
        town.Field().Hide();
        town.Field().Unload();
    }
    GameStateManager::Get().Reset();
    ReleaseAllGraphics();
    GlTestContext::Ensure();
}

}  // namespace
