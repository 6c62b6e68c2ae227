#include <gtest/gtest.h>

#include "Graphics/QuadBatch.h"
#include "Graphics/TexturePagePacker.h"
#include "GraphicsTestUtil.h"
#include "support/GlTestContext.h"

namespace {

constexpr int kPage = 64;

// The alpha byte of the texture's texel (the packer keeps each texture's alpha for hit tests).
int AlphaAt(const PagePlace& place, int x, int y) {
    return place.texture->AlphaMask()[static_cast<size_t>(y) * place.texture->Width() + x];
}

// A picture whose every texel has the alpha, except its top-left texel, which has alpha 1: the
// border must repeat the corner, the edges and nothing from a neighbour.
RgbaImage Picture(int width, int height, int alpha) {
    RgbaImage image = SolidImage(width, height, MakeRgba(10, 20, 30, static_cast<uint32_t>(alpha)));
    image.pixels[3] = 1;
    return image;
}

class TexturePagePackerTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL_CONTEXT(); }
    void TearDown() override { GlTestContext::ResetGraphics(); }
};

TEST_F(TexturePagePackerTest, PicturesArePlacedLowestFirstWithABorderAndLargeOnesGetTheirOwnTexture) {
    TexturePagePacker packer(kPage);
    struct Case {
        const char* name;
        int width, height;
        int page;  // index of the page in placing order, -1 for a texture of its own
        int x, y;
    };
    // Each picture takes its size plus one texel on every side.
    const Case cases[] = {
        {"a", 30, 20, 0, 1, 1},   // at the top
        {"b", 30, 20, 0, 33, 1},  // beside it: the top row is now full to 64
        {"c", 20, 10, 0, 1, 23},  // below them
        {"d", 62, 40, 1, 1, 1},   // fits no longer on the first page: a second one
        {"e", 63, 10, -1, 0, 0},  // 65 texels with its border: wider than a page
        {"f", 10, 8, 0, 23, 23},  // back on the first page, beside "c" where it lies lowest
        {"g", 62, 62, 2, 1, 1},   // a page of its own, exactly full
    };
    std::vector<GlTexturePtr> pages;
    int alpha = 20;
    for (const Case& c : cases) {
        const PagePlace place = packer.Place(c.name, Picture(c.width, c.height, alpha));
        ASSERT_TRUE(place) << c.name;
        EXPECT_EQ(place.x, c.x) << c.name;
        EXPECT_EQ(place.y, c.y) << c.name;
        EXPECT_EQ(place.width, c.width) << c.name;
        EXPECT_EQ(place.height, c.height) << c.name;
        if (c.page < 0) {
            EXPECT_EQ(place.texture->Width(), c.width) << c.name;
        } else {
            EXPECT_EQ(place.texture->Width(), kPage) << c.name;
            if (static_cast<size_t>(c.page) == pages.size()) pages.push_back(place.texture);
            EXPECT_EQ(place.texture, pages[static_cast<size_t>(c.page)]) << c.name;
        }
        alpha += 20;
    }
    EXPECT_EQ(packer.PageCount(), 3);

    // The picture's texels, and a border repeating its edges: corner, top row, left column, the
    // bottom-right corner.
    const PagePlace b = packer.Find("b");
    const int bAlpha = 40;
    EXPECT_EQ(AlphaAt(b, b.x, b.y), 1);
    EXPECT_EQ(AlphaAt(b, b.x - 1, b.y - 1), 1);
    EXPECT_EQ(AlphaAt(b, b.x + 5, b.y - 1), bAlpha);
    EXPECT_EQ(AlphaAt(b, b.x - 1, b.y + 5), bAlpha);
    EXPECT_EQ(AlphaAt(b, b.x + b.width, b.y + b.height), bAlpha);
    EXPECT_EQ(AlphaAt(b, b.x + 10, b.y + 10), bAlpha);
    // Its left border is its own, not the right edge of "a" beside it.
    const PagePlace a = packer.Find("a");
    EXPECT_EQ(AlphaAt(a, a.x + a.width, a.y + 5), 20);
    EXPECT_EQ(AlphaAt(b, b.x - 1, b.y + 5), bAlpha);
    // Where no picture lies, the page is transparent to hit tests.
    EXPECT_EQ(AlphaAt(a, kPage - 1, kPage - 1), 0);
    EXPECT_FALSE(packer.Find("missing"));
}

// A tall narrow picture takes only its own columns: wide pictures placed after it stack beside it
// and fill the page's height, where rows as tall as their tallest picture would have sent the
// second one to a new page.
TEST_F(TexturePagePackerTest, ATallNarrowPictureLeavesTheRestOfThePageFree) {
    TexturePagePacker packer(kPage);
    const PagePlace tall = packer.Place("tall", Picture(2, 50, 30));
    const PagePlace wide = packer.Place("wide", Picture(58, 30, 30));
    const PagePlace wide2 = packer.Place("wide2", Picture(58, 28, 30));
    EXPECT_EQ(packer.PageCount(), 1);
    EXPECT_EQ(wide.texture, tall.texture);
    EXPECT_EQ(wide2.texture, tall.texture);
    EXPECT_EQ(wide.x, 5);
    EXPECT_EQ(wide.y, 1);
    EXPECT_EQ(wide2.x, 5);
    EXPECT_EQ(wide2.y, 33);
    // The gap under the tall picture still takes a small one; after that the page is full.
    const PagePlace under = packer.Place("under", Picture(2, 10, 30));
    EXPECT_EQ(under.texture, tall.texture);
    EXPECT_EQ(under.y, 53);
    const PagePlace over = packer.Place("over", Picture(2, 10, 30));
    EXPECT_NE(over.texture, tall.texture);
    EXPECT_EQ(packer.PageCount(), 2);
}

TEST_F(TexturePagePackerTest, APatchedPictureReplacesItsPlace) {
    TexturePagePacker packer(kPage);
    const PagePlace first = packer.Place("sheet", Picture(20, 20, 50));
    packer.Place("other", Picture(20, 20, 60));
    // The same size, new pixels: the same place shows them.
    const PagePlace patched = packer.Place("sheet", Picture(20, 20, 200));
    EXPECT_EQ(patched.texture, first.texture);
    EXPECT_EQ(patched.x, first.x);
    EXPECT_EQ(patched.y, first.y);
    EXPECT_EQ(AlphaAt(patched, patched.x + 3, patched.y + 3), 200);
    // Larger than its old box: a new place, and the old box is free for the next picture that fits.
    const PagePlace larger = packer.Place("sheet", Picture(30, 30, 90));
    EXPECT_FALSE(larger.x == first.x && larger.y == first.y);
    EXPECT_EQ(AlphaAt(larger, larger.x + 3, larger.y + 3), 90);
    const PagePlace reuse = packer.Place("small", Picture(18, 18, 120));
    EXPECT_EQ(reuse.x, first.x);
    EXPECT_EQ(reuse.y, first.y);
    EXPECT_EQ(packer.PictureCount(), 3);
}

TEST_F(TexturePagePackerTest, GroupsKeepTheirOwnPagesAndAnEmptyPageGoes) {
    TexturePagePacker packer(kPage);
    const PagePlace field = packer.Place("field", Picture(10, 10, 30), 0);
    const PagePlace profile = packer.Place("profile", Picture(10, 10, 30), 2);
    EXPECT_NE(field.texture, profile.texture);
    EXPECT_EQ(packer.PageCount(0), 1);
    EXPECT_EQ(packer.PageCount(2), 1);
    packer.Remove("profile");
    EXPECT_EQ(packer.PageCount(2), 0);
    EXPECT_EQ(packer.PageCount(0), 1);
    EXPECT_FALSE(packer.Find("profile"));
    EXPECT_FALSE(packer.Place("empty", RgbaImage{}));
}

TEST_F(TexturePagePackerTest, PicturesOfOnePageDrawWithOneCall) {
    TexturePagePacker packer(kPage);
    const PagePlace a = packer.Place("a", Picture(8, 8, 255));
    const PagePlace b = packer.Place("b", Picture(8, 8, 255));
    GlTestContext::ClearFrame();
    QuadBatch::Get().ResetDrawCallCount();
    for (int i = 0; i < 10; ++i) {
        const PagePlace& place = i % 2 == 0 ? a : b;
        const float size = static_cast<float>(kPage);
        DrawTextureQuad(place.texture->GlId(), i * 10, 0, 8, 8,
                        {place.x / size, place.y / size, (place.x + 8) / size, (place.y + 8) / size});
    }
    FlushQuadBatch();
    EXPECT_EQ(QuadBatch::Get().DrawCallCount(), 1);
    EXPECT_EQ(QuadBatch::Get().DistinctTextureCount(), 1);
}

}  // namespace
