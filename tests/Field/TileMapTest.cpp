// The town's tile map: loading from the bundle, map size, which tiles and layers are drawn.
#include <gtest/gtest.h>

#include "Field/FieldTestSupport.h"
#include "Graphics/QuadBatch.h"
#include "Graphics/RCTexture.h"
#include "Scene/GameScene/Field/RanchZeus.h"
#include "Scene/GameScene/Field/TileMapGrid.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

class TileMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        // Every map loaded before (the sample town's among them) left its SETUP behind.
        RanchZeus::ResetTileSize();
        WriteBundlePng(folders_.Bundle(), "tiles.png", PartlyOpaqueImage(96, 48, 0));
    }
    void TearDown() override {
        zeus_.Clear();
        QuadBatch::Get().Discard();
        GlTestContext::ResetGraphics();
    }

    void UseMap(const std::string& fixture, const char* bundleName = "Kestrune_TestMap.xml") {
        TempFolders::Write(folders_.Bundle() + "/" + bundleName,
                           ReadWholeFile(FixturePath("field/" + fixture)));
    }

    // The quads one draw of the layer queues.
    int QuadsDrawn(int32_t layer) {
        QuadBatch::Get().Discard();
        zeus_.Draw(layer);
        const int quads = QuadBatch::Get().PendingQuads();
        QuadBatch::Get().Discard();
        return quads;
    }

    TempFolders folders_;
    RanchZeus zeus_;
};

TEST_F(TileMapTest, TwoMapsGiveTheLargestSizeAndOnlyUsableTilesAreDrawn) {
    UseMap("tilemap_two_maps.xml");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    ASSERT_EQ(zeus_.GridCount(), 2u);
    EXPECT_EQ(zeus_.GetMapPixelSize(), (UISize{576, 384}));
    EXPECT_EQ(zeus_.TileSets().size(), 2u);  // the unusable entry keeps its index
    EXPECT_EQ(zeus_.TileSets()[1], nullptr);

    const TileMapGrid* first = zeus_.GetGrid(0);
    ASSERT_EQ(first->layers.size(), 3u);
    EXPECT_TRUE(first->layers[0]->show);
    EXPECT_TRUE(first->layers[1]->show);
    EXPECT_FALSE(first->layers[2]->show);  // loaded, never drawn
    EXPECT_EQ(first->layers[2]->TileCount(), 1u);
    // A layer with too few tiles ends at the last one read.
    const TileMapLayer& ground = *zeus_.GetGrid(1)->layers[0];
    ASSERT_EQ(ground.rows.size(), 2u);
    EXPECT_EQ(ground.rows[0].size(), 12u);
    ASSERT_EQ(ground.rows[1].size(), 1u);
    EXPECT_EQ(ground.rows[1][0].column, 0);
    EXPECT_EQ(ground.rows[1][0].row, 1);

    // Map 1: three of seven tiles (outside the atlas, an unusable set, index = count and -1 are
    // skipped), one on layer 1, none hidden; map 2: thirteen.
    EXPECT_EQ(QuadsDrawn(-1), 3 + 1 + 13);
    EXPECT_EQ(QuadsDrawn(0), 3 + 13);
    EXPECT_EQ(QuadsDrawn(1), 1);
    EXPECT_EQ(QuadsDrawn(2), 0);
}

// The map runs far past the screen, and a tile off it is skipped before its piece is copied: the
// tiles queued are those whose 48 px square meets the view, also under a pushed scale.
TEST_F(TileMapTest, OnlyTilesReachingTheViewAreQueued) {
    UseMap("tilemap_two_maps.xml");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    QuadBatch& batch = QuadBatch::Get();
    const auto queued = [&](float pushedScale) {
        batch.Discard();
        batch.SetVisibleBox(100.0f, 0.0f, 300.0f, 40.0f);
        batch.PushScale(0.0f, 0.0f, pushedScale);
        zeus_.Draw(0);
        batch.PopScale();
        const int quads = batch.PendingQuads();
        batch.Discard();
        return quads;
    };
    // Columns 2 to 6 of the second map's first row, and the first map's column 3.
    EXPECT_EQ(queued(1.0f), 5 + 1);
    // Halved, the view holds x 200 to 600: columns 4 to 11 of the second map, none of the first.
    EXPECT_EQ(queued(0.5f), 8);
}

TEST_F(TileMapTest, RefusedAndMissingMaps) {
    UseMap("tilemap_two_maps.xml");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_FALSE(zeus_.LoadMap(44, 40, 1, 1));  // refused at once: the old map stays
    EXPECT_EQ(zeus_.GridCount(), 2u);
    EXPECT_EQ(QuadsDrawn(-1), 17);

    // Clearing releases the tile sets' textures; loading again brings them back.
    const RC_TEXTURE* set = zeus_.TileSets()[0];
    zeus_.Clear();
    EXPECT_LE(set->GetGlId(), 0);
    EXPECT_EQ(zeus_.GetMapPixelSize(), (UISize{}));
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_EQ(QuadsDrawn(-1), 17);

    TempFolders::Write(folders_.Bundle() + "/Kestrune_TestMap.xml", "<TILEMAP><MAP X='1'");
    EXPECT_FALSE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_EQ(zeus_.GridCount(), 0u);
    // The second name is tried when the first does not parse.
    UseMap("tilemap_two_maps.xml", "Kestrune_TestMap11.xml.xml");
    EXPECT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_EQ(zeus_.GridCount(), 2u);
}

TEST_F(TileMapTest, SetupSetsTheTileSizeOfEveryMap) {
    EXPECT_EQ(RanchZeus::TileWidth(), 48);
    UseMap("tilemap_setup.xml");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_EQ(zeus_.GetMapPixelSize(), (UISize{192, 64}));
    // The size stays after clearing; a later setup changes it again.
    zeus_.Clear();
    EXPECT_EQ(RanchZeus::TileHeight(), 32);
    TempFolders::Write(
        folders_.Bundle() + "/Kestrune_TestMap.xml",
        "<TILEMAP><SETUP TILEWIDTH='48' TILEHEIGHT='48'/><SETUP TILEWIDTH='0' TILEHEIGHT='9'/></TILEMAP>");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_EQ(RanchZeus::TileWidth(), 48);  // a damaged setup changes nothing
    EXPECT_EQ(RanchZeus::TileHeight(), 48);

    // A launch's end forgets the size: a map without SETUP places its tiles 48 apart again.
    UseMap("tilemap_setup.xml");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    RanchZeus::ResetTileSize();
    UseMap("tilemap_two_maps.xml");
    ASSERT_TRUE(zeus_.LoadMap(44, 44, 1, 1));
    EXPECT_EQ(zeus_.GetMapPixelSize(), (UISize{576, 384}));
}

}  // namespace
