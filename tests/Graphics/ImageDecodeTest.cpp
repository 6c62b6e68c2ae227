#include <gtest/gtest.h>


#include "Graphics/RgbaImage.h"
#include "GraphicsTestUtil.h"
#include "support/TempFolders.h"

namespace {

void PutBigEndian(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>(value >> (24 - 8 * i));
}

TEST(ImageDecodeTest, SizesAreReadFromHeadersAndBounded) {
    TempFolders folders;
    WritePng(folders.Bundle(), "p.png", SolidImage(7, 5, 0xFF102030u));
    const std::string png = ReadWholeFile(folders.Bundle() + "/p.png");
    std::string huge = png;
    PutBigEndian(huge, 16, 100000);
    std::string zero = png;
    PutBigEndian(zero, 20, 0);
    // A minimal JPEG header: SOI, an APP0 segment, then SOF0 with height 300 and width 4000.
    const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x01\x2C\x0F\xA0\x03", 18);
    std::string wideJpeg = jpeg;
    wideJpeg[15] = '\x20';  // width 0x20A0 = 8352
    const struct {
        const char* label;
        std::string bytes;
        bool accepted;
        int width;
        int height;
    } cases[] = {
        {"png", png, true, 7, 5},
        {"png too wide", huge, false, 0, 0},
        {"png of height 0", zero, false, 0, 0},
        {"png cut in the header", png.substr(0, 20), false, 0, 0},
        {"jpeg", jpeg, true, 4000, 300},
        {"jpeg too wide", wideJpeg, false, 0, 0},
        {"jpeg without frame", jpeg.substr(0, 10), false, 0, 0},
        {"gif", "GIF89a\x01\x00\x01\x00", false, 0, 0},
        {"empty", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        int width = 0;
        int height = 0;
        EXPECT_EQ(ReadImageSize(c.bytes, width, height), c.accepted) << c.label;
        EXPECT_EQ(width, c.width) << c.label;
        EXPECT_EQ(height, c.height) << c.label;
    }
    EXPECT_TRUE(DecodeImage(huge, "huge").Empty());
    const RgbaImage decoded = DecodeImage(png, "png");
    ASSERT_EQ(decoded.width, 7);
    EXPECT_EQ(decoded.pixels[0], 0x30);
    EXPECT_EQ(decoded.pixels[2], 0x10);
}

// Every byte value in every channel, alpha included, at an odd width and in noise that does not
// compress (the encoder's output room must still hold it), comes back exactly through the loader.
TEST(ImageDecodeTest, SavedPngReadsBackPixelExact) {
    TempFolders folders;
    RgbaImage image;
    image.width = 257;
    image.height = 33;
    image.pixels.resize(static_cast<size_t>(image.width) * image.height * 4);
    uint32_t noise = 12345;
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        image.pixels[i] = static_cast<uint8_t>(i < 1024 ? i / 4 : noise >> 24);
    }
    const std::string path = folders.Bundle() + "/saved.png";
    ASSERT_TRUE(SaveImagePng(image, path));
    const RgbaImage decoded = DecodeImage(ReadWholeFile(path), "saved.png");
    EXPECT_EQ(decoded.width, image.width);
    EXPECT_EQ(decoded.height, image.height);
    EXPECT_TRUE(decoded.pixels == image.pixels);
    EXPECT_FALSE(SaveImagePng(RgbaImage{}, folders.Bundle() + "/empty.png"));
}

}  // namespace
