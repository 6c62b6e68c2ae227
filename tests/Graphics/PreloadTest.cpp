#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "App/ResourceFolders.h"
#include "Graphics/GraphicsPreload.h"
#include "Graphics/SpriteResourceManager.h"
#include "Graphics/TextureManager.h"
#include "support/GlTestContext.h"
#include "support/TempFolders.h"

namespace {

class PreloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_GL_CONTEXT();
        ResourceFolders::Get().SetBundle(SourceAssetsFolder());
    }
    void TearDown() override { GlTestContext::ResetGraphics(); }

    TempFolders folders_;  // empty Caches and Documents
};

TEST_F(PreloadTest, StartupImagesAreFoundByTheTitle) {
    EXPECT_EQ(PreloadStartupImages(), 11) << "ten images and the UI texture list";
    EXPECT_NE(TextureManager::GetTexture("popup_frame"), nullptr)
        << "a stock popup can open before the title";
    for (const char* name : {"bg_title.png", "black.png", "touchscreen.png", "bg_title_02.png",
                             "loadingres.png", "loginplatform.png", "notice_default.png", "shop_stand.png"}) {
        RC_TEXTURE* piece = TextureManager::GetTexture(name);
        ASSERT_NE(piece, nullptr) << name;
        EXPECT_GT(piece->GetGlId(), 0) << name;
    }
    EXPECT_EQ(TextureManager::GetTexture("bg_title.png")->GetWidth(), 960);
}

TEST_F(PreloadTest, SampleAnimationsRegisterUnderTheirKeys) {
    EXPECT_EQ(LoadUpdateAnimation(), 1);
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    EXPECT_TRUE(resources.HasMotion("update", "stand_00"));
    EXPECT_GE(LoadSpriteAnimations(), 2);
    EXPECT_TRUE(resources.HasMotion("sample_effect", "walk_00"));
    EXPECT_EQ(resources.GetTouchArea("sample_effect"), (SpriteRect{-16, -32, 16, 0}));
}

TEST_F(PreloadTest, SpriteFilesAreKeyedWithoutTheSuffix) {
    EXPECT_EQ(PreloadSpriteFiles({"sample_effect_Export.xml", "missing_Export.xml", "../x_Export.xml"}), 1);
    EXPECT_NE(SpriteResourceManager::Get().GetSprite("sample_effect"), nullptr);
    EXPECT_EQ(SpriteResourceManager::Get().GetSprite("missing"), nullptr);
}

TEST_F(PreloadTest, SamplePartSpritesMakeALayeredDragon) {
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    // Load costumes until the first one missing, as the dragon maker does.
    int costume = 0;
    while (resources.GetPartSprite(0, costume, "western_dragon")) ++costume;
    EXPECT_EQ(costume, 4);  // the sample's bodies 0 to 3, 3 the eastern start (body 50 stands apart)
    EXPECT_EQ(resources.GetCostumeCount("dragon", 0), 4);
    EXPECT_NE(resources.GetPartSprite(1, 0, "eastern_dragon"), nullptr);
}

// What a frame's drawn box would have been had it been worked out as its file was read, for every
// frame of the sample's sprite files read one after another: asked only once all are read (their
// pictures packed onto the same pages after it), each frame still answers with those boxes.
TEST_F(PreloadTest, EverySampleFrameAsksItsDrawnBoxAsItsFileWasRead) {
    SpriteResourceManager& resources = SpriteResourceManager::Get();
    struct Read {
        MotionSpritePtr sprite;
        std::vector<SpriteRect> boxes;  // of every frame of every motion, in the sprite's order
    };
    std::vector<Read> reads;
    const auto keep = [&reads](MotionSpritePtr sprite) {
        if (!sprite) return;
        Read read{sprite, {}};
        for (const auto& [name, motion] : sprite->Motions()) {
            for (const MotionFrame& frame : motion.frames) read.boxes.push_back(frame.PaintedBounds());
        }
        reads.push_back(std::move(read));
    };
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(SourceAssetsFolder()))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    constexpr std::string_view suffix = SpriteResourceManager::kExportSuffix;
    for (const std::string& file : files) {
        int part = 0;
        int costume = 0;
        char tail = 0;
        if (file.ends_with(suffix)) {
            const std::string key = file.substr(0, file.size() - suffix.size());
            ASSERT_TRUE(resources.ReloadSpriteXml(file, key)) << file;
            keep(resources.GetSprite(key));
        } else if (file.size() > 11 &&
                   std::sscanf(file.c_str() + file.size() - 11, "_%2d_%3d.xm%c", &part, &costume, &tail) ==
                       3 &&
                   tail == 'l') {
            keep(resources.GetPartSprite(part, costume, file.substr(0, file.size() - 11)));
        }
    }
    ASSERT_GE(reads.size(), 150u) << "the sample's exported and part sprites";
    int frames = 0;
    int tighter = 0;
    for (const Read& read : reads) {
        size_t at = 0;
        for (const auto& [name, motion] : read.sprite->Motions()) {
            for (const MotionFrame& frame : motion.frames) {
                ASSERT_LT(at, read.boxes.size());
                EXPECT_EQ(frame.Drawn(), read.boxes[at]) << name << " frame " << at;
                ++at;
                ++frames;
                tighter += frame.Drawn() != frame.Bounds() ? 1 : 0;
            }
        }
    }
    // Most sample pictures have see-through margins: the boxes come from their pixels.
    EXPECT_GT(tighter, frames / 2) << tighter << " of " << frames;
}

}  // namespace
