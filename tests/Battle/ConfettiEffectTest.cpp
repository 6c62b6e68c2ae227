/*
 * Checks a confetti piece over its whole life: the random values it starts with, its fall in steps
 * of 66 ms while it shrinks, and its restart once its life is over. Time comes from the fixture's
 * clock, so a test advances it and then calls Update to see the new position and scale. The last
 * test covers a piece made without an owner widget and the sprite of each variant.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Battle/BattleEffectsTestSupport.h"
#include "Scene/GameScene/Battle/ConfettiEffect.h"
#include "UI/UISpriteBox.h"

class ConfettiEffectTest : public BattleEffectsTest {};

TEST_F(ConfettiEffectTest, RestartDrawsItsValuesInTheirRanges) {
    std::set<int32_t> variants;
    // The values are random, so many pieces are made: with five variants drawn evenly, the chance
    // that 200 draws miss one is negligible.
    for (int i = 0; i < 200; ++i) {
        ConfettiEffect piece(*host);
        EXPECT_GE(piece.GetLife(), 5000);
        EXPECT_LE(piece.GetLife(), 7999);
        EXPECT_GE(piece.GetStartX(), -96.0f);
        EXPECT_LE(piece.GetStartX(), 1151.0f);
        EXPECT_GE(piece.GetStartY(), -100.0f);
        EXPECT_LE(piece.GetStartY(), -81.0f);
        EXPECT_GE(piece.GetDrift(), -2.0f);
        EXPECT_LE(piece.GetDrift(), 1.0f);
        EXPECT_GE(piece.GetFall(), 5.0f);
        EXPECT_LE(piece.GetFall(), 9.0f);
        EXPECT_GE(piece.GetScale(), 0.79f);
        EXPECT_LE(piece.GetScale(), 1.11f);
        variants.insert(piece.GetVariant());
        EXPECT_EQ(piece.GetBorn(), now);
    }
    EXPECT_EQ(variants, (std::set<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(ConfettiEffectTest, APieceFallsItsStepsTimesFallOverItsLifeAndShrinksToNothing) {
    ConfettiEffect piece(*host);
    ASSERT_NE(piece.GetPanel(), nullptr);
    ASSERT_EQ(piece.GetPanel()->GetParent(), host.get()) << "drawn over the owner's other widgets";
    const int64_t life = piece.GetLife();
    // The integer division counts whole steps, so a life of 5000 ms makes 75 steps. With a fall of
    // 5 such a piece ends 375 below its start.
    const float steps = static_cast<float>(life / 66);
    AdvanceMs(life);
    piece.Update();
    EXPECT_EQ(piece.GetPanel()->GetPosition().y,
              static_cast<int32_t>(piece.GetStartY() + steps * piece.GetFall()));
    EXPECT_EQ(piece.GetPanel()->GetPosition().x,
              static_cast<int32_t>(piece.GetStartX() + steps * piece.GetDrift()));
    EXPECT_FLOAT_EQ(piece.GetSpriteBox()->spriteScale, 0.0f);

    // The end of life is inclusive: at exactly life ms the piece is still in its old fall, and one
    // millisecond more restarts it.
    AdvanceMs(1);
    piece.Update();
    EXPECT_EQ(piece.GetBorn(), now) << "past its life the piece starts again above the screen";
    // Starting heights lie between -100 and -81, so a value below -80 shows that the panel itself
    // was moved back up, not just the birth time reset.
    EXPECT_LT(piece.GetPanel()->GetPosition().y, -80);
}

TEST_F(ConfettiEffectTest, APieceWithoutOwnerKeepsItsPanelToItself) {
    ConfettiEffect piece;
    ASSERT_NE(piece.GetPanel(), nullptr);
    EXPECT_EQ(piece.GetPanel()->GetParent(), nullptr);
    for (int32_t v = 0; v < ConfettiEffect::kVariants; ++v) {
        piece.SetVariant(v);
        EXPECT_EQ(piece.GetVariant(), v);
        EXPECT_FALSE(piece.GetSpriteBox()->GetSprite().GetCurrentMotion().name.empty()) << v;
    }
}
