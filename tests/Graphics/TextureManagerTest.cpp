/*
 * Exercises texture loading from end to end: pictures and XML lists are written into a temporary
 * bundle, requested from TextureManager by name, and checked through the pointers, sizes, texture
 * coordinates and alpha masks that come back. Sprite pictures share packed pages, so their
 * coordinates are fractions of a page, while textures that stand alone use the full range from 0
 * to 1. The manager is reached through static calls, so its names and pages are shared state that
 * has to be cleared between tests. Files must be written before the call that reads them. The last
 * test drives GlTexture directly, without the manager.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "Graphics/GlTexture.h"
#include "Graphics/RCTexture.h"
#include "Graphics/TextureManager.h"
#include "GraphicsTestUtil.h"
#include "UI/TextureImage.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

class TextureManagerTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL_CONTEXT(); }
    // Tests reuse names such as sheet.png and list.xml with different contents and count pages
    // from zero, so nothing the manager holds may carry over into the next test.
    void TearDown() override { GlTestContext::ResetGraphics(); }

    // The default colour has every channel at 255, an opaque white whatever the byte order; tests
    // that only look at sizes and places leave it at that.
    void WriteImage(const std::string& name, int width, int height, uint32_t rgba = 0xFFFFFFFFu) {
        WritePng(folders_.Bundle(), name, SolidImage(width, height, rgba));
    }
    void WriteBundle(const std::string& name, const std::string& text) {
        TempFolders::Write(folders_.Bundle() + "/" + name, text);
    }

    // gtest builds a new fixture for each test, constructed before SetUp and destroyed after
    // TearDown, so the folders are there for the whole life of the textures loaded from them.
    TempFolders folders_;
};

TEST_F(TextureManagerTest, LoadedImageIsFoundByNameAndWithUiPrefix) {
    WriteImage("bg_title.png", 30, 20);
    WriteImage("ui/btn.png", 8, 6);
    RC_TEXTURE* title = TextureManager::LoadImageTexture("bg_title.png");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetWidth(), 30);
    EXPECT_EQ(title->GetHeight(), 20);
    EXPECT_EQ(TextureManager::GetTexture("bg_title.png"), title);
    // A second load gives the same object, so callers may compare textures by pointer.
    EXPECT_EQ(TextureManager::LoadImageTexture("bg_title.png"), title);

    // The file was written with a forward slash and is requested with a backslash, so both
    // separators have to lead to one file and one entry. The entry then answers with and without
    // its ui prefix.
    RC_TEXTURE* button = TextureManager::LoadImageTexture("ui\\btn.png");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(TextureManager::GetTexture("btn.png"), button);
    EXPECT_EQ(TextureManager::GetTexture("ui/btn.png"), button);
    EXPECT_EQ(TextureManager::GetTexture("missing.png"), nullptr);
}

TEST_F(TextureManagerTest, JpegImagesDecodeToRgba) {
    const RgbaImage orange = SolidImage(24, 16, MakeRgba(250, 140, 20, 255));
    // SDL does not copy these pixels, it points at them, so the image must outlive the surface.
    // The const_cast is there because SDL takes a plain void pointer. On a little-endian machine
    // ABGR8888 means the bytes lie in the order R, G, B, A, and the pitch is 24 * 4 = 96 bytes a
    // row.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(orange.pixels.data()), 24,
                                                              16, 32, 24 * 4, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(IMG_SaveJPG(surface, (folders_.Bundle() + "/photo.jpg").c_str(), 95), 0);
    SDL_FreeSurface(surface);
    const RgbaImage decoded = LoadImageResource("photo.jpg");
    ASSERT_EQ(decoded.width, 24);
    ASSERT_EQ(decoded.height, 16);
    // Byte 48 of row 8 is the pixel at x 12, the middle of the 24 by 16 picture.
    const uint8_t* pixel = decoded.Row(8) + 12 * 4;
    // JPEG is lossy, so the colours may drift by a few steps. It stores no alpha, so that channel
    // has to come out as exactly 255.
    EXPECT_NEAR(pixel[0], 250, 6);
    EXPECT_NEAR(pixel[1], 140, 6);
    EXPECT_NEAR(pixel[2], 20, 6);
    EXPECT_EQ(pixel[3], 255);
    RC_TEXTURE* piece = TextureManager::LoadImageTexture("photo.jpg");
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->GetWidth(), 24);
}

TEST_F(TextureManagerTest, BadImagesGiveNothing) {
    WriteBundle("garbage.png", "not a png at all");
    // The length is given because the text holds zero bytes, at which a plain C string would end.
    // The 16 bytes are the 8-byte PNG signature, the 4-byte chunk length and the letters IHDR,
    // with the header's data cut off.
    WriteBundle("truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // A valid picture is written one level above the bundle, so a null result for this name comes
    // from its path and not from an absent file.
    WriteImage("../outside.png", 4, 4);
    for (const char* name :
         {"garbage.png", "truncated.png", "absent.png", "../outside.png", "/etc/passwd", ""}) {
        EXPECT_EQ(TextureManager::LoadImageTexture(name), nullptr) << name;
        // A failed load must not leave an entry behind under the name either.
        EXPECT_EQ(TextureManager::GetTexture(name), nullptr) << name;
    }
}

// Texture coordinates of texel column x and row y on a page: every packed picture begins one texel
// into its box.
float OnPage(int texel) { return static_cast<float>(texel) / TextureManager::Get().PageWidth(); }
float OnPageRow(int texel) { return static_cast<float>(texel) / TextureManager::Get().PageHeight(); }

TEST_F(TextureManagerTest, SpriteTexturesArePackedIntoOnePagePerGroup) {
    WriteImage("face_a.png", 100, 50);
    WriteImage("face_b.png", 60, 70);
    // The file lies at the top of the bundle, yet it is found under a name with a folder. The
    // whole name is the key: profile\face_a.png and shop\face_a.png below become two textures made
    // from one file.
    RC_TEXTURE* a = TextureManager::GetSpriteTexture("profile\\face_a.png", 1);
    RC_TEXTURE* b = TextureManager::GetSpriteTexture("profile\\face_b.png", 1);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetGlId(), b->GetGlId());
    EXPECT_EQ(TextureManager::Get().PageCount(1), 1);
    EXPECT_EQ(b->GetWidth(), 60);
    // The picture is 100 texels wide behind a border of one, so it covers texels 1 to 101 of the
    // page.
    EXPECT_FLOAT_EQ(a->GetRect().left, OnPage(1));
    EXPECT_FLOAT_EQ(a->GetRect().right, OnPage(101));
    // Apart on the page: b stands beside a at the top, though it is the taller one.
    EXPECT_GE(b->GetRect().left, a->GetRect().right);
    EXPECT_FLOAT_EQ(b->GetRect().top, a->GetRect().top);
    EXPECT_EQ(TextureManager::GetTexture("profile\\face_a.png"), a);
    EXPECT_EQ(TextureManager::GetSpriteTexture("profile\\face_a.png", 1), a);

    RC_TEXTURE* other = TextureManager::GetSpriteTexture("shop\\face_a.png", 2);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other->GetGlId(), a->GetGlId());

    // Clearing a group takes its names along with its pages, so a and b are not read after this
    // line. Group 2 keeps its page and its texture.
    TextureManager::ClearPackedAtlases(1);
    EXPECT_EQ(TextureManager::GetTexture("profile\\face_a.png"), nullptr);
    EXPECT_EQ(TextureManager::Get().PageCount(1), 0);
    EXPECT_EQ(TextureManager::GetTexture("shop\\face_a.png"), other);
}

TEST_F(TextureManagerTest, PackingOpensANewPageWhenFullAndLargePicturesStandAlone) {
    // Pages are as wide as a picture may be: a picture of the largest width (its border added) is
    // too large for one, and two pictures taller than half a page do not share one.
    const int width = TextureManager::Get().PageWidth();
    const int height = TextureManager::Get().PageHeight();
    // Both sides are over half a page, so a second copy fits neither beside nor below the first.
    // On a page of 1024 by 1024 the picture would be 768 by 522: two need 1536 across or 1044
    // down.
    WriteImage("big.png", width * 3 / 4, height / 2 + 10);
    WriteImage("huge.png", width, 4);
    ASSERT_NE(TextureManager::GetSpriteTexture("x\\big.png", 0), nullptr);
    // The same file under another name counts as another picture, which forces the second page.
    ASSERT_NE(TextureManager::GetSpriteTexture("y\\big.png", 0), nullptr);
    EXPECT_EQ(TextureManager::Get().PageCount(0), 2);
    const RC_TEXTURE* huge = TextureManager::GetSpriteTexture("x\\huge.png", 0);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->GetTexture()->Width(), width);
    // Without a page there is no border either: the picture fills its own texture up to the right
    // edge, and the page count below stays at 2.
    EXPECT_FLOAT_EQ(huge->GetRect().right, 1.0f);
    EXPECT_EQ(TextureManager::Get().PageCount(0), 2);
    EXPECT_EQ(TextureManager::GetSpriteTexture("x\\absent.png", 0), nullptr);
}

TEST_F(TextureManagerTest, SpriteTextureOfASetLoadsTheSet) {
    WriteImage("2_icon_sheet.png", 64, 32);
    WriteBundle("2_icon.xml",
                "<atlases><textures FILE=\"2_icon_sheet.png\">"
                "<image NAME=\"2_icon\\item_07.png\" X=\"32\" Y=\"0\" WIDTH=\"32\" HEIGHT=\"16\"/>"
                "</textures></atlases>");
    // No list is loaded by hand here and the bundle holds no item_07.png. The folder part of the
    // name, 2_icon, leads to 2_icon.xml, which defines the piece.
    RC_TEXTURE* item = TextureManager::GetSpriteTexture("2_icon\\item_07.png", 0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetWidth(), 32);
    // Piece coordinates count from the sheet's place on the page: the sheet begins at texel 1 and
    // the piece at X 32 inside it, so its left edge is texel 33. Its bottom is 1 + 0 + 16 = 17.
    EXPECT_FLOAT_EQ(item->GetRect().left, OnPage(1 + 32));
    EXPECT_FLOAT_EQ(item->GetRect().bottom, OnPageRow(1 + 16));
    // The set's sheet lies on the page whole, beside the field's other pictures.
    const RC_TEXTURE* sheet = TextureManager::GetTexture("2_icon_sheet.png");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->GetTexture(), item->GetTexture());
    EXPECT_EQ(TextureManager::Get().PageCount(0), 1);
}

TEST_F(TextureManagerTest, TextureListFilesPiecesAndAtlases) {
    WriteImage("sheet.png", 64, 64);
    WriteImage("tiles.png", 96, 48);
    WriteBundle(
        "list.xml",
        "<atlases>"
        "<textures FILE=\"sheet.png\">"
        "<image NAME=\"ui\\ok.png\" X=\"0\" Y=\"16\" WIDTH=\"32\" HEIGHT=\"16\" PIVOTX=\"4\" PIVOTY=\"2\"/>"
        "<image NAME=\"neg.png\" X=\"0\" Y=\"0\" WIDTH=\"-5\" HEIGHT=\"16\"/>"
        "<image NAME=\"past.png\" X=\"60\" Y=\"0\" WIDTH=\"10\" HEIGHT=\"16\"/>"
        "<image NAME=\"nosize.png\" X=\"0\" Y=\"0\"/>"
        "</textures>"
        "<RESOURCE FILE=\"tiles.png\" XNUM=\"2\" YNUM=\"1\" WIDTH=\"48\" HEIGHT=\"48\"/>"
        "<RESOURCE NAME=\"bad\" FILE=\"tiles.png\" XNUM=\"100000\" YNUM=\"1\" WIDTH=\"48\" HEIGHT=\"48\"/>"
        "</atlases>");
    // Refused entries do not fail the list. In the 64 wide sheet, past.png would end at 60 + 10 =
    // 70, and the 100000 columns of "bad" run far beyond the 96 pixels of tiles.png.
    ASSERT_TRUE(TextureManager::LoadSpriteTextures("list.xml", "sprite"));
    RC_TEXTURE* ok = TextureManager::GetTexture("ok.png");
    ASSERT_NE(ok, nullptr);
    EXPECT_FLOAT_EQ(ok->GetRect().top, OnPageRow(1 + 16));
    EXPECT_FLOAT_EQ(ok->GetPivotX(), 4.0f);
    for (const char* refused : {"neg.png", "past.png", "nosize.png", "bad"}) {
        EXPECT_EQ(TextureManager::GetTexture(refused), nullptr) << refused;
    }
    // The RESOURCE entry has no NAME, so it is registered under its FILE.
    RC_TEXTURE* tiles = TextureManager::GetTexture("tiles.png");
    ASSERT_NE(tiles, nullptr);
    const RC_TEXTURE* second = tiles->GetPiece(1, 0);
    ASSERT_NE(second, nullptr);
    // The tile sheet is not on a packed page: the second column starts at 48 of 96 pixels, exactly
    // one half, with no border added.
    EXPECT_FLOAT_EQ(second->GetRect().left, 0.5f);
    EXPECT_EQ(second->GetWidth(), 48);
    // Columns and rows count from 0, so a grid of 2 by 1 ends at column 1 and row 0.
    EXPECT_EQ(tiles->GetPiece(2, 0), nullptr);
    EXPECT_EQ(tiles->GetPiece(0, 1), nullptr);

    // The kind is the label passed when the list was loaded, and it drops what came from that
    // list.
    TextureManager::UnloadKind("sprite");
    EXPECT_EQ(TextureManager::GetTexture("ok.png"), nullptr);
}

TEST_F(TextureManagerTest, ReadingAListAgainKeepsHandedOutPiecesValid) {
    WriteImage("sheet.png", 64, 64);
    WriteImage("tiles.png", 96, 48);
    const std::string list =
        "<atlases><textures FILE=\"sheet.png\"><image NAME=\"a.png\" X=\"0\" Y=\"0\" WIDTH=\"%W\" "
        "HEIGHT=\"8\"/>"
        "</textures><RESOURCE FILE=\"tiles.png\" XNUM=\"%X\" YNUM=\"1\" WIDTH=\"48\" "
        "HEIGHT=\"48\"/></atlases>";
    // Fills in the two placeholders. Both must occur in the text, since replace throws when find
    // has returned npos.
    auto withValues = [&](const char* width, const char* xnum) {
        std::string text = list;
        text.replace(text.find("%W"), 2, width);
        text.replace(text.find("%X"), 2, xnum);
        return text;
    };
    WriteBundle("list.xml", withValues("16", "1"));
    ASSERT_TRUE(TextureManager::LoadSpriteTextures("list.xml", "k"));
    RC_TEXTURE* piece = TextureManager::GetTexture("a.png");
    RC_TEXTURE* atlas = TextureManager::GetTexture("tiles.png");
    ASSERT_TRUE(piece && atlas);
    TextureManager::ReleaseTexture("tiles.png");  // as a tile map does when it is cleared
    WriteBundle("list.xml", withValues("32", "2"));
    ASSERT_TRUE(TextureManager::LoadSpriteTextures("list.xml", "k"));
    // The second reading updates the existing objects in place, here from width 16 to 32, because
    // callers keep the raw pointers across a reload.
    EXPECT_EQ(TextureManager::GetTexture("a.png"), piece);
    EXPECT_EQ(piece->GetWidth(), 32);
    EXPECT_EQ(TextureManager::GetTexture("tiles.png"), atlas);
    // Column 1 exists only in the second list, which has two columns. Its GL id above 0 shows that
    // the atlas released earlier has a texture again.
    ASSERT_NE(atlas->GetPiece(1, 0), nullptr);
    EXPECT_GT(atlas->GetPiece(1, 0)->GetGlId(), 0);
}

TEST_F(TextureManagerTest, DamagedTextureListsLoadNothing) {
    WriteBundle("broken.xml", "<atlases><textures FILE=\"sheet.png\">");
    // This list is well formed, unlike broken.xml, whose elements are never closed. It is its FILE
    // path, leading out of the bundle, that must make the load fail.
    WriteBundle("evil.xml", "<atlases><textures FILE=\"../../etc/x.png\"/></atlases>");
    EXPECT_FALSE(TextureManager::LoadSpriteTextures("broken.xml", "k"));
    EXPECT_FALSE(TextureManager::LoadSpriteTextures("absent.xml", "k"));
    EXPECT_FALSE(TextureManager::LoadSpriteTextures("evil.xml", "k"));
    EXPECT_EQ(TextureManager::GetTexture("../../etc/x.png"), nullptr);
}

TEST_F(TextureManagerTest, AlphaMaskFollowsTheImage) {
    RgbaImage image = SolidImage(4, 2, 0x00000000u);
    // Four bytes a pixel with alpha last: this is the alpha of the pixel at x 3 in the second row.
    // The mask holds one byte a pixel, so the same pixel is at 1 * 4 + 3 = 7 there.
    image.Row(1)[3 * 4 + 3] = 200;
    WritePng(folders_.Bundle(), "mask.png", image);
    RC_TEXTURE* piece = TextureManager::LoadImageTexture("mask.png");
    ASSERT_NE(piece, nullptr);
    const AlphaMask mask = TextureManager::GetAlphaMask(piece->GetGlId());
    ASSERT_NE(mask.alpha, nullptr);
    EXPECT_EQ(mask.width, 4);
    EXPECT_EQ(mask.alpha[1 * 4 + 3], 200);
    EXPECT_EQ(mask.alpha[0], 0);
    // An id that belongs to no texture gives a null mask, which callers have to check for.
    EXPECT_EQ(TextureManager::GetAlphaMask(-1).alpha, nullptr);
}

// A picture with no transparent pixel keeps no alpha bytes (a screen-sized backdrop's would be a
// quarter of its texture again, for the whole run): it is hit everywhere, by a piece's hit test and
// a widget's alike, and one pixel below full alpha anywhere keeps the mask and its misses.
TEST_F(TextureManagerTest, AnOpaquePictureKeepsNoMaskAndIsHitEverywhere) {
    const struct {
        const char* name;
        int clearX;  // the bottom row's pixel given the alpha; -1 for none
        uint8_t alpha;
        bool opaque;
    } cases[] = {
        {"opaque.png", -1, 255, true},
        {"first254.png", 0, 254, false},
        {"last127.png", 5, 127, false},
        {"last0.png", 5, 0, false},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        RgbaImage image = SolidImage(6, 4, MakeRgba(10, 20, 30, 255));
        // Row 3 is the last of four, so x 0 and x 5 test both ends of it; the last pixel of all is
        // the one a scan that stops early would miss.
        if (each.clearX >= 0) image.Row(3)[each.clearX * 4 + 3] = each.alpha;
        WritePng(folders_.Bundle(), each.name, image);
        RC_TEXTURE* piece = TextureManager::LoadImageTexture(each.name);
        ASSERT_NE(piece, nullptr);
        ASSERT_NE(piece->GetTexture(), nullptr);
        EXPECT_EQ(piece->GetTexture()->IsOpaque(), each.opaque);
        EXPECT_EQ(piece->GetTexture()->AlphaMask().empty(), each.opaque) << "bytes kept only when needed";
        const AlphaMask mask = TextureManager::GetAlphaMask(piece->GetGlId());
        EXPECT_EQ(mask.opaque, each.opaque);
        EXPECT_EQ(mask.alpha != nullptr, !each.opaque);
        TextureImage widget;
        widget.SetTexture(piece, false, false, true);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 6; ++x) {
                const uint8_t alpha = y == 3 && x == each.clearX ? each.alpha : 255;
                // The two hit tests have different thresholds: the widget is hit by any alpha
                // above 0, so 127 still counts, while a piece needs at least kCoveringAlpha. The
                // added 0.5 aims at the middle of the pixel.
                EXPECT_EQ(widget.Contains({x, y}), alpha != 0) << x << "," << y;
                EXPECT_EQ(piece->CoversPixel(x + 0.5f, y + 0.5f), alpha >= RC_TEXTURE::kCoveringAlpha)
                    << x << "," << y;
            }
        }
    }
}

// A part with transparent pixels uploaded onto an opaque picture gives it its mask: opaque where
// the part did not reach, the part's alpha where it did. An opaque part keeps the picture maskless.
TEST_F(TextureManagerTest, ATransparentPartOnAnOpaquePictureGivesItItsMask) {
    GlTexture texture("backdrop");
    ASSERT_TRUE(texture.Upload(SolidImage(4, 3, MakeRgba(1, 2, 3, 255))));
    ASSERT_TRUE(texture.IsOpaque());
    texture.UploadPart(SolidImage(2, 2, MakeRgba(9, 9, 9, 255)), 0, 0);
    EXPECT_TRUE(texture.IsOpaque());
    EXPECT_TRUE(texture.AlphaMask().empty());
    RgbaImage part = SolidImage(2, 1, MakeRgba(9, 9, 9, 255));
    // Only the first of the part's two pixels is made transparent. Uploaded at x 1, y 2, it lands
    // at index 2 * 4 + 1 = 9 of the mask, and its opaque neighbour at 10 stays 255.
    part.pixels[3] = 40;
    texture.UploadPart(part, 1, 2);
    EXPECT_FALSE(texture.IsOpaque());
    // A span does not own its bytes, so it is read before Release and not after.
    const std::span<const uint8_t> alpha = texture.AlphaMask();
    ASSERT_EQ(alpha.size(), 12u);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(alpha[static_cast<size_t>(y * 4 + x)], y == 2 && x == 1 ? 40 : 255) << x << "," << y;
        }
    }
    texture.Release();
    EXPECT_FALSE(texture.IsOpaque()) << "a released texture tells nothing of its pixels";
}

}  // namespace
