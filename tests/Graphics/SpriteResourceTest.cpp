/*
 * Takes sprites from files on disk to motions, boxes and drawn pixels. The tests write small PNG
 * and XML files into temporary folders, load them through SpriteResourceManager or SpriteLayers,
 * and compare frame counts, rectangles and object identity with values worked out from the XML.
 * The manager keeps both loaded sprites and failed lookups, so within a test it matters whether a
 * file is written before or after it is first asked for. The manager is also shared between tests,
 * which is why the fixture resets the graphics state after each one.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "Graphics/QuadBatch.h"
#include "Graphics/SpriteLayers.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "GraphicsTestUtil.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

// A sprite file in the shared format: one 16 x 16 image, the given motions (name, frame elements).
std::string SpriteXml(const std::string& texture, const std::string& body) {
    // The image's name is the texture's file name, a backslash and "p". A piece has to spell it
    // the same way to find the picture, which is what the "unknown image" case gets wrong on
    // purpose.
    return "<Resource><textures FILE=\"" + texture + "\"><image NAME=\"" + texture +
           "\\p\" X=\"0\" Y=\"0\" WIDTH=\"16\" HEIGHT=\"16\"/></textures>" + body + "</Resource>";
}

// The count is of Frame elements, not of frames shown: two elements with REPEAT 3 make six. The
// extra text follows the tag name directly, so it must begin with a space. Each piece covers {-8,
// -16, 8, 0}, centred above the origin.
std::string Frames(const std::string& texture, int count, const std::string& extra = "") {
    std::string frames;
    for (int i = 0; i < count; ++i) {
        frames += "<Frame" + extra + "><Piece IMAGE=\"" + texture + "\\p\" X=\"-8\" Y=\"-16\"/></Frame>";
    }
    return frames;
}

// One piece with free attributes, for tests that need their own offsets, flips or scales. The
// caller supplies X and Y as well.
std::string PieceXml(const std::string& texture, const std::string& attributes) {
    return "<Piece IMAGE=\"" + texture + "\\p\" " + attributes + "/>";
}

// Each test gets fresh folders but the same manager, so sprites loaded by one test must be gone
// before the next reuses names such as "a" or "dragon". TearDown sees to that.
class SpriteResourceTest : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_GL_CONTEXT(); }
    void TearDown() override { GlTestContext::ResetGraphics(); }

    // Writes "<name>.png" and "<name>.xml" (or a given file name) into the bundle.
    void WriteSprite(const std::string& xmlName, const std::string& texture, const std::string& body,
                     const std::string& folder = "") {
        // The texture is a full file name, ".png" included, and serves both as the picture's path
        // and as its name in the XML. An empty folder means the bundle.
        WritePng(folder.empty() ? folders_.Bundle() : folder, texture, SolidImage(16, 16, 0xFF00FF00u));
        TempFolders::Write((folder.empty() ? folders_.Bundle() : folder) + "/" + xmlName,
                           SpriteXml(texture, body));
    }
    // The number of frames depends on the costume, 1 + costume % 3, so a test can tell from a
    // frame count which costume is in use: costume 0 has one frame, costume 2 has three.
    void WritePart(const std::string& kind, int part, int costume) {
        const std::string base = SpriteResourceManager::PartFileName(kind, part, costume, "");
        WriteSprite(base + ".xml", base + ".png",
                    "<Motion NAME=\"stand_00\">" + Frames(base + ".png", 1 + costume % 3) + "</Motion>");
    }

    // "m.png", a 16 x 16 picture drawing only columns 4 to 9 of rows 2 to 15, whose top row there is
    // faint (alpha 1) and still draws; "clear.png", one that draws nothing at all.
    void WriteMarginPictures() {
        RgbaImage margins = SolidImage(16, 16, 0);
        for (int y = 2; y < 16; ++y) {
            // Only the alpha byte is set and the colour stays 0. With alpha 1 in row 2, a box that
            // ignored faint texels would start a row too low.
            for (int x = 4; x < 10; ++x) margins.Row(y)[x * 4 + 3] = y == 2 ? 1 : 255;
        }
        WritePng(folders_.Bundle(), "m.png", margins);
        // White with alpha 0: a box judged by colour instead of alpha would wrongly take in the
        // whole picture.
        WritePng(folders_.Bundle(), "clear.png", SolidImage(16, 16, 0x00FFFFFFu));
    }

    SpriteResourceManager& resources_ = SpriteResourceManager::Get();
    TempFolders folders_;
};

TEST_F(SpriteResourceTest, SpriteXmlRegistersMotionsAndTouchArea) {
    WriteSprite("fx_Export.xml", "fx.png",
                "<TouchArea x1=\"-10\" y1=\"-20\" x2=\"10\" y2=\"0\"/>"
                "<Motion NAME=\"stand_00\">" +
                    Frames("fx.png", 2) +
                    "</Motion>"
                    "<Motion NAME=\"walk_00\">" +
                    Frames("fx.png", 2, " REPEAT=\"3\"") + "</Motion>");
    ASSERT_TRUE(resources_.LoadSpriteXml("fx_Export.xml", "fx"));
    MotionSpritePtr sprite = resources_.GetSprite("fx");
    ASSERT_NE(sprite, nullptr);
    // Both motions have two Frame elements; REPEAT 3 turns those of walk_00 into six frames.
    EXPECT_EQ(sprite->GetMotion("stand_00")->FrameCount(), 2);
    EXPECT_EQ(sprite->GetMotion("walk_00")->FrameCount(), 6);
    EXPECT_TRUE(resources_.HasMotion("fx", "walk_00"));
    EXPECT_FALSE(resources_.HasMotion("fx", "cloud_stand_01"));
    EXPECT_EQ(resources_.GetTouchArea("fx"), (SpriteRect{-10, -20, 10, 0}));
    EXPECT_EQ(sprite->GetMotion("stand_00")->frames[0].Bounds(), (SpriteRect{-8, -16, 8, 0}));

    // A rectangle set by hand replaces the one from the file. An unknown key is refused and no
    // entry is made for it, so its area still reads as the default rectangle.
    EXPECT_TRUE(resources_.SetTouchArea("fx", 1, 2, 3, 4));
    EXPECT_EQ(resources_.GetTouchArea("fx"), (SpriteRect{1, 2, 3, 4}));
    EXPECT_FALSE(resources_.SetTouchArea("nobody", 1, 2, 3, 4));
    EXPECT_EQ(resources_.GetTouchArea("nobody"), SpriteRect{});

    // A known key is not read again, even when another file is named.
    EXPECT_TRUE(resources_.LoadSpriteXml("absent_Export.xml", "fx"));
    EXPECT_EQ(resources_.GetSprite("fx"), sprite);
}

// A bad motion is dropped by itself: the file still registers as long as one good motion remains,
// and fails when none does. The limit also holds for the total, as 20 elements shown 120 times
// each would make 2400 frames.
TEST_F(SpriteResourceTest, DamagedOrOutOfRangeSpriteFilesAreRefused) {
    const std::string good = "<Motion NAME=\"ok\">" + Frames("s.png", 1) + "</Motion>";
    const struct {
        const char* label;
        std::string body;
        bool registered;
        bool keepsGoodMotion;
    } cases[] = {
        {"huge repeat",
         good + "<Motion NAME=\"bad\">" + Frames("s.png", 1, " REPEAT=\"100000\"") + "</Motion>", true, true},
        {"negative repeat",
         good + "<Motion NAME=\"bad\">" + Frames("s.png", 1, " REPEAT=\"-2\"") + "</Motion>", true, true},
        {"too many frames",
         good + "<Motion NAME=\"bad\">" + Frames("s.png", 20, " REPEAT=\"120\"") + "</Motion>", true, true},
        {"unknown image",
         good + "<Motion NAME=\"bad\"><Frame><Piece IMAGE=\"nope\" X=\"0\" Y=\"0\"/></Frame></Motion>", true,
         true},
        {"offset without number",
         good + "<Motion NAME=\"bad\"><Frame><Piece IMAGE=\"s.png\\p\" X=\"left\" Y=\"0\"/></Frame></Motion>",
         true, true},
        {"empty motion", good + "<Motion NAME=\"bad\"></Motion>", true, true},
        {"only bad motions", "<Motion NAME=\"bad\"></Motion>", false, false},
    };
    for (const auto& c : cases) {
        WriteSprite("s_Export.xml", "s.png", c.body);
        // Every case reuses the key "s", and a known key is not read again. Without clearing,
        // later cases would be answered from the first file.
        resources_.Clear();
        EXPECT_EQ(resources_.LoadSpriteXml("s_Export.xml", "s"), c.registered) << c.label;
        EXPECT_EQ(resources_.HasMotion("s", "ok"), c.keepsGoodMotion) << c.label;
        EXPECT_FALSE(resources_.HasMotion("s", "bad")) << c.label;
    }
    TempFolders::Write(folders_.Bundle() + "/garbage_Export.xml", "<Resource><Motion");
    TempFolders::Write(folders_.Bundle() + "/root_Export.xml", "<Other/>");
    // Unfinished XML, a wrong root element, an absent file and a path leading out of the folder
    // must each fail without leaving a sprite under the key.
    for (const char* file :
         {"garbage_Export.xml", "root_Export.xml", "absent_Export.xml", "../s_Export.xml"}) {
        EXPECT_FALSE(resources_.LoadSpriteXml(file, file)) << file;
        EXPECT_EQ(resources_.GetSprite(file), nullptr) << file;
    }
}

// In these cases the eastern or western prefix falls away for dragons and hatchlings, and other
// sets keep their name. Part 9 is taken from "dragon" whichever set asks: eastern_hatchling with
// part 9 gives "dragon", while western_hatchling with part 3 gives "hatchling".
TEST_F(SpriteResourceTest, KindOfSetNormalisesDragonsAndHatchlings) {
    const struct {
        const char* set;
        int part;
        const char* kind;
    } cases[] = {{"western_dragon", 0, "dragon"},       {"eastern_dragon", 9, "dragon"},
                 {"western_hatchling", 3, "hatchling"}, {"eastern_hatchling", 9, "dragon"},
                 {"effect_monster", 9, "dragon"},       {"effect_monster", 2, "effect_monster"},
                 {"npc_farmer", 0, "npc_farmer"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SpriteResourceManager::KindOfSet(c.set, c.part), c.kind) << c.set << " " << c.part;
    }
    // The part is padded to two digits and the costume to three. These are minimum widths, as the
    // file name dragon_00_10001 used further down shows.
    EXPECT_EQ(SpriteResourceManager::PartFileName("dragon", 3, 7, ".png"), "dragon_03_007.png");
}

TEST_F(SpriteResourceTest, PartSpritesLoadOnceAndRememberFailures) {
    WritePart("dragon", 0, 1);
    MotionSpritePtr body = resources_.GetPartSprite(0, 1, "western_dragon");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->GetCostume(), 1);
    EXPECT_EQ(resources_.GetPartSprite(0, 1, "eastern_dragon"), body);  // same kind, same files
    EXPECT_EQ(resources_.GetPartSprite(14, 1, "western_dragon"), nullptr);
    EXPECT_EQ(resources_.GetPartSprite(-1, 1, "western_dragon"), nullptr);

    // Asked before the file exists, because this first miss is what the manager has to remember.
    EXPECT_EQ(resources_.GetPartSprite(0, 2, "western_dragon"), nullptr);
    WritePart("dragon", 0, 2);  // appears later: the failure stays remembered
    EXPECT_EQ(resources_.GetPartSprite(0, 2, "western_dragon"), nullptr);

    // Costumes past 10000 are never loaded from files, only found when registered.
    WritePart("dragon", 0, 10001);
    EXPECT_EQ(resources_.GetPartSprite(0, 10001, "western_dragon"), nullptr);
    // Registering by hand takes two steps: first the textures, then the sprite whose pieces name
    // them. It succeeds although the lookup just before found nothing.
    ASSERT_TRUE(TextureManager::LoadSpriteTextures("dragon_00_10001.xml", "sprite"));
    ASSERT_TRUE(resources_.RegisterPartSprite("dragon_00_10001.xml", "western_dragon", 0, 10001));
    EXPECT_NE(resources_.GetPartSprite(0, 10001, "western_dragon"), nullptr);

    // Counts the sprites present, not the highest number plus one, and the failed costume 2 is
    // left out.
    EXPECT_EQ(resources_.GetCostumeCount("dragon", 0), 2);  // costumes 1 and 10001
    EXPECT_EQ(resources_.GetCostumeCount("dragon", 5), 0);
}

// The last argument of GetPartSprite asks for a friend's copy, a separate object even though it
// comes from the same files. Unloading the kind "friend" must therefore leave the player's own
// sprite cached.
TEST_F(SpriteResourceTest, UnloadingFriendsKeepsOwnSpritesAndHeldOnes) {
    WritePart("hatchling", 1, 0);
    MotionSpritePtr own = resources_.GetPartSprite(1, 0, "western_hatchling");
    MotionSpritePtr visited = resources_.GetPartSprite(1, 0, "western_hatchling", true);
    ASSERT_TRUE(own && visited);
    EXPECT_NE(own, visited);
    resources_.UnloadSpriteKind("friend");
    EXPECT_EQ(resources_.GetPartSprite(1, 0, "western_hatchling"), own);
    // The friend sprite still held by a drawable stays drawable.
    GlTestContext::ClearFrame();
    // Drawn at (100, 100), the piece covers x 92 to 108 and y 84 to 100, so the pixel read at
    // (100, 92) is its centre. Finding green there shows that the picture outlived the unloading
    // too, not just the frame data.
    DrawMotionFrame(visited->GetMotion("stand_00")->frames[0], 100, 100);
    FlushQuadBatch();
    EXPECT_EQ(GlTestContext::PixelAt(GlTestContext::ReadFrame(), 100, 92), 0xFF00FF00u);
}

TEST_F(SpriteResourceTest, LayersTakeCostumesAndFallBackToEmpty) {
    WritePart("dragon", 0, 0);
    WritePart("dragon", 1, 2);
    WritePart("dragon", 12, 0);
    SpriteLayers layers;
    // The list gives the costumes of layers 0 to 11 in order. Layer 12 lies beyond it and is
    // expected to wear costume 0.
    layers.SetParts({0, 2, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "western_dragon");
    EXPECT_EQ(layers.GetLayerCostume(0), 0);
    EXPECT_EQ(layers.GetLayerCostume(1), 2);
    EXPECT_EQ(layers.GetLayerCostume(2), -1);  // no files for part 2
    EXPECT_EQ(layers.GetLayerCostume(12), 0);
    // The longest layer decides: layers 0 and 12 have one frame each, layer 1 has three.
    EXPECT_EQ(layers.GetFrameCount("stand_00"), 3);  // costume 2 has three frames
    EXPECT_FALSE(layers.HasMotion("walk_00"));
    EXPECT_EQ(layers.GetFrameBounds("stand_00", 0), (SpriteRect{-8, -16, 8, 0}));

    // No set name is passed here, yet the set is still western_dragon. Layer 1 now asks for
    // costume 0, which has no file, so only layers with one frame remain.
    layers.SetDragonParts({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(layers.GetSetName(), "western_dragon");
    EXPECT_EQ(layers.GetFrameCount("stand_00"), 1);
}

TEST_F(SpriteResourceTest, LayersAnswerForTheFrameMotionAndPartsAskedEvenWhenAskedAgain) {
    // Each frame, motion and costume has its own box, so an answer kept from an earlier question
    // would show.
    const auto frame = [](const std::string& texture, int x) {
        return "<Frame><Piece IMAGE=\"" + texture + "\\p\" X=\"" + std::to_string(x) +
               "\" Y=\"-16\"/></Frame>";
    };
    for (int costume : {0, 1}) {
        const std::string base = SpriteResourceManager::PartFileName("dragon", 0, costume, "");
        const std::string png = base + ".png";
        // Costume 0 has its left edges at -8, 0 and 10, costume 1 at 12, 20 and 30. As no two
        // agree, a wrong box tells which frame, motion or costume it came from.
        const int shift = 20 * costume;
        WriteSprite(base + ".xml", png,
                    "<Motion NAME=\"stand_00\">" + frame(png, -8 + shift) + frame(png, shift) +
                        "</Motion><Motion NAME=\"walk_00\">" + frame(png, 10 + shift) + "</Motion>");
    }
    const auto box = [](int left) { return SpriteRect{left, -16, left + 16, 0}; };
    SpriteLayers layers;
    // An empty list puts every part in costume 0. Only part 0 has files here, so its box is the
    // whole answer.
    layers.SetParts({}, "western_dragon");
    EXPECT_EQ(layers.GetFrameCount("stand_00"), 2);
    // A frame past the end answers with the last one, so 7 gives the box of frame 1, while a
    // negative frame or an unknown motion gives an empty box. A valid question follows each empty
    // answer, to show that the emptiness does not stick.
    const struct {
        std::string_view motion;
        int frame;
        SpriteRect expected;
    } asked[] = {
        {"stand_00", 0, box(-8)}, {"stand_00", 0, box(-8)},       {"stand_00", 1, box(0)},
        {"stand_00", 7, box(0)},  {"stand_00", -1, SpriteRect{}}, {"stand_00", 0, box(-8)},
        {"walk_00", 0, box(10)},  {"run_00", 0, SpriteRect{}},    {"stand_00", 1, box(0)},
    };
    for (const auto& question : asked) {
        EXPECT_EQ(layers.GetFrameBounds(question.motion, question.frame), question.expected)
            << question.motion << " frame " << question.frame;
    }
    // New parts answer at once, for the very motion and frame asked last.
    layers.SetDragonParts({1});
    EXPECT_EQ(layers.GetFrameBounds("stand_00", 1), box(20));
    EXPECT_EQ(layers.GetFrameBounds("walk_00", 0), box(30));
    // Repeats the question just answered with box(30), so a kept answer that survived Clear would
    // show.
    layers.Clear();
    EXPECT_EQ(layers.GetFrameBounds("walk_00", 0), SpriteRect{});
    EXPECT_EQ(layers.GetFrameCount("walk_00"), 0);
}

TEST_F(SpriteResourceTest, AFramesDrawnBoxLeavesOutItsPiecesSeeThroughMarginsWhereTheyAreDrawn) {
    WriteMarginPictures();
    const std::string at = "X=\"-8\" Y=\"-16\"";
    // The motion has four Frame elements: plain, mirrored, scaled, and two pieces with REPEAT 2.
    // That makes the five frames expected below.
    TempFolders::Write(
        folders_.Bundle() + "/m_Export.xml",
        SpriteXml("m.png", "<Motion NAME=\"m\"><Frame>" + PieceXml("m.png", at) + "</Frame><Frame>" +
                               PieceXml("m.png", at + " FLIP=\"true\"") + "</Frame><Frame>" +
                               PieceXml("m.png", at + " SX=\"2\" SY=\"0.5\"") +
                               "</Frame><Frame REPEAT=\"2\">" + PieceXml("m.png", at) +
                               PieceXml("m.png", "X=\"10\" Y=\"-16\"") + "</Frame></Motion>"));
    TempFolders::Write(folders_.Bundle() + "/clear_Export.xml",
                       SpriteXml("clear.png", "<Motion NAME=\"m\"><Frame>" + PieceXml("clear.png", at) +
                                                  "</Frame></Motion>"));
    ASSERT_TRUE(resources_.LoadSpriteXml("m_Export.xml", "m"));
    ASSERT_TRUE(resources_.LoadSpriteXml("clear_Export.xml", "clear"));
    // Points into the sprite held by the manager, so the sprite must stay loaded while the motion
    // is used.
    const Motion* motion = resources_.GetSprite("m")->GetMotion("m");
    ASSERT_EQ(motion->FrameCount(), 5);
    // Right and bottom edges lie one past the last texel, so columns 4 to 9 span 4 to 10, or -4 to
    // 2 from x = -8. Mirrored, they become columns 6 to 11, hence -2 to 4. Doubled, 8 to 20 gives
    // 0 to 12, and halved rows 1 to 8 give -15 to -8. The second piece at x = 10 reaches 20.
    const SpriteRect expected[] = {
        {-4, -14, 2, 0},   // columns 4 to 9 and rows 2 to 15, from the piece's corner at (-8, -16)
        {-2, -14, 4, 0},   // mirrored: the wide left margin shows on the right
        {0, -15, 12, -8},  // twice as wide, half as high
        {-4, -14, 20, 0},  // two pieces side by side, the frame shown twice
        {-4, -14, 20, 0},
    };
    // Asked out of order and again: each frame answers with its own box every time.
    for (const int frame : {3, 0, 4, 2, 1, 0, 3}) {
        const MotionFrame& shown = motion->frames[static_cast<size_t>(frame)];
        EXPECT_EQ(shown.Drawn(), expected[frame]) << "frame " << frame;
        EXPECT_EQ(shown.Drawn(), shown.PaintedBounds()) << "frame " << frame;
    }
    EXPECT_EQ(motion->frames[0].Bounds(), (SpriteRect{-8, -16, 8, 0})) << "the whole picture";
    const MotionFrame& clear = resources_.GetSprite("clear")->GetMotion("m")->frames[0];
    // A picture that draws nothing has an empty drawn box, while the piece still counts with its
    // full size in Bounds.
    EXPECT_TRUE(clear.Drawn().IsEmpty());
    EXPECT_EQ(clear.Bounds(), (SpriteRect{-8, -16, 8, 0}));
}

TEST_F(SpriteResourceTest, LayersDrawnBoxJoinsOnlyTheLayersThatDrawSomething) {
    WriteMarginPictures();
    const struct {
        int part;
        const char* texture;
        const char* at;
    } parts[] = {{0, "m.png", "X=\"10\" Y=\"-30\""},
                 {1, "clear.png", "X=\"-8\" Y=\"-16\""},
                 {2, "m.png", "X=\"-20\" Y=\"-24\""}};
    for (const auto& part : parts) {
        TempFolders::Write(
            folders_.Bundle() + "/" + SpriteResourceManager::PartFileName("dragon", part.part, 0, ".xml"),
            SpriteXml(part.texture,
                      "<Motion NAME=\"m\"><Frame>" + PieceXml(part.texture, part.at) + "</Frame></Motion>"));
    }
    SpriteLayers layers;
    layers.SetParts({}, "western_dragon");
    // Part 0 draws {14, -28, 20, -14} and part 2 {-16, -22, -10, -8}; the empty part 1 adds nothing
    // (not even its foot point).
    EXPECT_EQ(layers.GetDrawnBounds("m", 0), (SpriteRect{-16, -28, 20, -8}));
    // Here the clear part 1 does count: its whole box {-8, -16, 8, 0} supplies the bottom edge 0,
    // whereas the drawn box above ends at -8. Parts 0 and 2 supply the other three edges.
    EXPECT_EQ(layers.GetFrameBounds("m", 0), (SpriteRect{-20, -30, 26, 0})) << "every piece whole";
    EXPECT_EQ(layers.GetDrawnBounds("walk_00", 0), SpriteRect{});
}

TEST_F(SpriteResourceTest, ExportedSpritesAreFoundInEveryFolderAndPatchesWin) {
    const std::string patched = "<Motion NAME=\"patched\">" + Frames("b.png", 1) + "</Motion>";
    WriteSprite("a_Export.xml", "a.png", "<Motion NAME=\"stand_00\">" + Frames("a.png", 1) + "</Motion>");
    WriteSprite("b_Export.xml", "b.png", "<Motion NAME=\"stand_00\">" + Frames("b.png", 1) + "</Motion>");
    // The same file name in Caches, with a different motion, so the motion found later tells which
    // copy was read.
    WriteSprite("b_Export.xml", "b.png", patched, folders_.Caches());
    WriteSprite("c_Export.xml", "c.png", "<Motion NAME=\"stand_00\">" + Frames("c.png", 1) + "</Motion>",
                folders_.Documents());
    // The name is nothing but the suffix, which would leave an empty key, so it must not add to
    // the count.
    TempFolders::Write(folders_.Bundle() + "/_Export.xml", "<Resource/>");
    // Three sprites from four usable files: a from the bundle, c from Documents, and b once
    // although it lies in two folders.
    EXPECT_EQ(LoadSpriteAnimations(), 3);
    EXPECT_TRUE(resources_.HasMotion("a", "stand_00"));
    EXPECT_TRUE(resources_.HasMotion("b", "patched"));
    EXPECT_TRUE(resources_.HasMotion("c", "stand_00"));
    // For a set drawn from one file, part 0 is the exported sprite itself, and other parts are not
    // filled in with it.
    EXPECT_EQ(resources_.GetPartSprite(0, 0, "a"), resources_.GetSprite("a"));
    EXPECT_EQ(resources_.GetPartSprite(1, 0, "a"), nullptr);

    resources_.SetTouchArea("a", 1, 1, 5, 5);
    EXPECT_EQ(LoadSpriteAnimations(), 3);  // reloading keeps the table's touch rectangle
    EXPECT_EQ(resources_.GetTouchArea("a"), (SpriteRect{1, 1, 5, 5}));
}

TEST_F(SpriteResourceTest, AWholeSetsOtherLayersComeOnlyFromItsOwnPartFiles) {
    WriteSprite("a_Export.xml", "a.png", "<Motion NAME=\"stand_00\">" + Frames("a.png", 1) + "</Motion>");
    ASSERT_TRUE(resources_.LoadSpriteXml("a_Export.xml", "a"));
    EXPECT_EQ(resources_.GetPartSprite(0, 0, "a"), resources_.GetSprite("a"));
    EXPECT_EQ(resources_.GetPartSprite(1, 0, "a"), nullptr);
    // The treasure chests' icons: layer 2 of a set drawn from one file.
    WriteSprite("a_02_005.xml", "a.png", "<Motion NAME=\"stand_00\">" + Frames("a.png", 1) + "</Motion>");
    // The name is built from the set, part and costume: a_02_005. Costume 4 of the same layer has
    // no file and must not fall back to this one or to the whole sprite.
    const MotionSpritePtr icon = resources_.GetPartSprite(2, 5, "a");
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(icon, resources_.GetSprite("a"));
    EXPECT_EQ(icon->GetCostume(), 5);
    EXPECT_EQ(resources_.GetPartSprite(2, 4, "a"), nullptr);
    // A whole set whose name shares a word with a part kind does not borrow that kind's parts.
    WriteSprite("dragon_01_000.xml", "a.png",
                "<Motion NAME=\"stand_00\">" + Frames("a.png", 1) + "</Motion>");
    WriteSprite("boss_dragon_Export.xml", "a.png",
                "<Motion NAME=\"stand_00\">" + Frames("a.png", 1) + "</Motion>");
    ASSERT_TRUE(resources_.LoadSpriteXml("boss_dragon_Export.xml", "boss_dragon"));
    // Proves first that dragon_01_000 exists and loads. Only then does the missing result for
    // boss_dragon show that the kind's parts were not borrowed, rather than that the file was
    // absent.
    EXPECT_NE(resources_.GetPartSprite(1, 0, "western_dragon"), nullptr);
    EXPECT_EQ(resources_.GetPartSprite(1, 0, "boss_dragon"), nullptr);
}

TEST_F(SpriteResourceTest, SpritesOfTwoSetsOnOnePageDrawWithOneCall) {
    WriteSprite("one_Export.xml", "one.png", "<Motion NAME=\"m\">" + Frames("one.png", 1) + "</Motion>");
    WriteSprite("two_Export.xml", "two.png", "<Motion NAME=\"m\">" + Frames("two.png", 1) + "</Motion>");
    ASSERT_TRUE(resources_.LoadSpriteXml("one_Export.xml", "one"));
    ASSERT_TRUE(resources_.LoadSpriteXml("two_Export.xml", "two"));
    const MotionFrame& one = resources_.GetSprite("one")->GetMotion("m")->frames[0];
    const MotionFrame& two = resources_.GetSprite("two")->GetMotion("m")->frames[0];
    // All of one set is drawn before the other, up to 1000 sprites in a round, so changing sets
    // must not end the batch. The count is per round: added up, it would be 3 by the last.
    for (int sprites : {1, 10, 500}) {
        GlTestContext::ClearFrame();
        for (int i = 0; i < sprites; ++i) DrawMotionFrame(one, i % 300, 20 + i % 200);
        for (int i = 0; i < sprites; ++i) DrawMotionFrame(two, i % 300, 20 + i % 200);
        FlushQuadBatch();
        // The two sprite sets lie on one texture page: one call, however many sprites.
        EXPECT_EQ(QuadBatch::Get().DrawCallCount(), 1) << sprites;
    }
}

}  // namespace
